/*
 * Checks how references written as {"$asset": [bundle, kind, name]} become assets, and how
 * failures come out: a cycle or a malformed reference gives null and a warning, a throwing
 * resolver gives null and an error. The cycle test loads a real bundle, whose data entries refer
 * to each other through the Linked class; the other tests install a resolver of their own. The
 * resolver, the loaded bundles and the registered class are global state, so the fixture clears
 * them after each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/AssetResolver.h"
#include "engine/assets/DataAsset.h"
#include "engine/content/AssetBundle.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
using kelm::test::ToBytes;

namespace {

// A data class that resolves the reference in its "next" field while it is built.
class Linked : public DataAsset {
public:
    Linked(const std::string& name, const nlohmann::json& fields, Asset* next)
        : DataAsset(name, "Linked", fields), next(next) {}
    // Not owned; null when the reference could not be resolved.
    Asset* next;
};

class AssetsResolver : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAssetKinds();
        // The reference is resolved before the Linked object exists, so building one entry starts
        // building the next inside it. That nesting is what lets a cycle arise.
        DataAssetRegistry::Register("Linked", [](const std::string& name, const nlohmann::json& f, std::string*) {
            return std::make_unique<Linked>(name, f, ResolveAssetReference(f.at("next")));
        });
    }
    void TearDown() override {
        // A test's resolver may capture locals by reference, as the one that counts calls does, so
        // it must not stay installed after the test.
        SetAssetResolver({});
        AssetBundle::UnloadAllAssetBundles(true);
        DataAssetRegistry::Unregister("Linked");
    }
    kelm::test::TempDir dir;
};

}  // namespace

TEST_F(AssetsResolver, ReferenceCyclesEndWithAWarning) {
    const std::string path = dir / "loop.bundle";
    ASSERT_TRUE(WriteBundleFile(
        path, "loop", {},
        {{"data/a", ToBytes(R"({"class": "Linked", "fields": {"next": {"$asset": ["loop", "data", "b"]}}})")},
         {"data/b", ToBytes(R"({"class": "Linked", "fields": {"next": {"$asset": ["loop", "data", "a"]}}})")},
         {"data/self", ToBytes(R"({"class": "Linked", "fields": {"next": {"$asset": ["loop", "data", "self"]}}})")}}));
    AssetBundle* b = AssetBundle::LoadFromFile(path);
    ASSERT_NE(b, nullptr);
    LogCapture cap;
    // Building a asks for b, and b asks for a, which is still being built. That inner request
    // yields null, b is completed with it, and then a is completed with b.
    auto* viaA = dynamic_cast<Linked*>(ResolveAsset("loop", AssetKind::Data, "a"));
    ASSERT_NE(viaA, nullptr);
    auto* next = dynamic_cast<Linked*>(viaA->next);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->name(), "b");
    EXPECT_EQ(next->next, nullptr);  // b's way back to a is cut
    EXPECT_EQ(cap.Count(LogLevel::Warning, "[loop, data, a] unresolved: it refers back to itself"), 1u);

    // Drops the warning from the first cycle, so the count below covers only the entry that names
    // itself.
    cap.Clear();
    auto* self = dynamic_cast<Linked*>(ResolveAsset("loop", AssetKind::Data, "self"));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->next, nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "refers back to itself"), 1u);
}

TEST_F(AssetsResolver, MalformedReferencesAreWarnings) {
    // Each reference with a part of the warning it should cause. The last one is well formed and
    // of a known kind, but the caller asks for a texture.
    const struct {
        const char* json;
        const char* why;
    } cases[] = {
        {R"({"texture": "x"})", "asset reference expected"},
        {R"({"$asset": "Textures/a.png"})", "expected [bundle, kind, name]"},
        {R"({"$asset": ["b", "texture"]})", "expected [bundle, kind, name]"},
        {R"({"$asset": ["b", "picture", "a"]})", "unknown kind picture"},
        {R"({"$asset": ["b", "material", "a"]})", "a texture is expected here"},
    };
    int asked = 0;
    // Returns null like a failed lookup, so only the counter can show whether a bad reference got
    // this far.
    SetAssetResolver([&](const std::string&, AssetKind, const std::string&) -> Asset* {
        ++asked;
        return nullptr;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture cap;
        EXPECT_EQ(ResolveAssetReference(nlohmann::json::parse(c.json), AssetKind::Texture), nullptr);
        EXPECT_EQ(cap.Count(LogLevel::Warning, c.why), 1u);
    }
    EXPECT_EQ(asked, 0);  // none of them reached the resolver
}

TEST_F(AssetsResolver, AThrowingResolverIsAnError) {
    SetAssetResolver(
        [](const std::string&, AssetKind, const std::string&) -> Asset* { throw std::runtime_error("disk on fire"); });
    LogCapture cap;
    // The exception stops inside ResolveAsset, and the caller sees only null.
    EXPECT_EQ(ResolveAsset("b", AssetKind::Texture, "t"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error, "disk on fire"), 1u);
    // The guard against cycles let go of the triple: a second try gets as far again.
    EXPECT_EQ(ResolveAsset("b", AssetKind::Texture, "t"), nullptr);
    // Had the triple stayed marked as in progress, the second call would have been cut off as a
    // cycle and this count would still be 1.
    EXPECT_EQ(cap.Count(LogLevel::Error, "disk on fire"), 2u);
}
