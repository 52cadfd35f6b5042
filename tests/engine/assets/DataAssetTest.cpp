/*
 * Checks how a JSON entry in a bundle becomes a DataAsset through a registry keyed by class name.
 * The fixture registers one class with its own factory and one generic class, then writes a bundle
 * mixing good and faulty entries. Loading by name looks up the entry's "class", and the matching
 * factory gets its "fields". The registry and the loaded bundles outlive a single test, so
 * TearDown clears them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/DataAsset.h"
#include "engine/content/AssetBundle.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
using kelm::test::ToBytes;

namespace {

// A data class with its own type, as game code would write one.
class LightMapRecord : public DataAsset {
public:
    LightMapRecord(const std::string& name, const nlohmann::json& fields, int count)
        : DataAsset(name, "LightMapRecord", fields), count(count) {}
    int count;
};

// The count must be stored as a JSON integer: 3 passes, while "three" or a missing key gives null
// with the reason in the error. That reason ends up in the load warning that the refusal test
// looks for.
std::unique_ptr<DataAsset> MakeRecord(const std::string& name, const nlohmann::json& fields, std::string* error) {
    auto it = fields.find("count");
    if (it == fields.end() || !it->is_number_integer()) {
        *error = "LightMapRecord needs an integer count";
        return nullptr;
    }
    return std::make_unique<LightMapRecord>(name, fields, it->get<int>());
}

class AssetsData : public ::testing::Test {
protected:
    // The faulty entries do not stop the bundle from opening, because their contents are judged
    // when they are loaded. A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override {
        RegisterAssetKinds();
        DataAssetRegistry::Register("LightMapRecord", &MakeRecord);
        DataAssetRegistry::RegisterGeneric("Settings");
        const std::string path = dir / "data.bundle";
        ASSERT_TRUE(WriteBundleFile(
            path, "data", {},
            {{"data/record", ToBytes(R"({"class": "LightMapRecord", "fields": {"count": 3, "maps": ["a"]}})")},
             {"data/settings", ToBytes(R"({"class": "Settings"})")},
             {"data/refused", ToBytes(R"({"class": "LightMapRecord", "fields": {"count": "three"}})")},
             {"data/unknown", ToBytes(R"({"class": "Nobody", "fields": {}})")},
             {"data/noclass", ToBytes(R"({"fields": {}})")},
             {"data/badfields", ToBytes(R"({"class": "Settings", "fields": [1]})")},
             {"data/notjson", ToBytes("{")}}));
        bundle = AssetBundle::LoadFromFile(path);
        ASSERT_NE(bundle, nullptr);
    }
    // Runs before the members are destroyed, so the bundles are unloaded while the temporary
    // directory still exists. Unregistering a name that is already gone must be harmless, as one
    // test removes "Settings" itself.
    void TearDown() override {
        AssetBundle::UnloadAllAssetBundles(true);
        DataAssetRegistry::Unregister("LightMapRecord");
        DataAssetRegistry::Unregister("Settings");
    }

    kelm::test::TempDir dir;
    AssetBundle* bundle = nullptr;
};

}  // namespace

TEST_F(AssetsData, RegisteredClassesBuildTheirOwnType) {
    auto* record = bundle->LoadAsset<LightMapRecord>(AssetKind::Data, "record");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name(), "record");
    EXPECT_EQ(record->className(), "LightMapRecord");
    EXPECT_EQ(record->count, 3);
    // The factory never looks at "maps", yet the raw fields stay readable on the asset.
    EXPECT_EQ(record->fields()["maps"][0], "a");

    // A generic class needs no type of its own and loads as a plain DataAsset. This entry has no
    // "fields" key, which counts as an empty object.
    auto* settings = bundle->LoadAsset<DataAsset>(AssetKind::Data, "settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->className(), "Settings");
    EXPECT_EQ(settings->fields(), nlohmann::json::object());
}

TEST_F(AssetsData, UnknownClassesAndBadEntriesAreRefused) {
    // The first reason comes from the class's own factory and the others from the checks around
    // it, yet they reach the log the same way, as one warning.
    const std::pair<const char*, const char*> cases[] = {
        {"refused", "LightMapRecord needs an integer count"},
        {"unknown", "unknown data class Nobody"},
        {"noclass", "\"class\" must be a non-empty string"},
        {"badfields", "\"fields\" must be an object"},
        {"notjson", "not a JSON object"},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        LogCapture cap;
        EXPECT_EQ(bundle->LoadAsset(AssetKind::Data, name), nullptr);
        EXPECT_EQ(cap.Count(LogLevel::Warning, why), 1u);
    }
    EXPECT_TRUE(DataAssetRegistry::IsRegistered("Settings"));
    // With the name removed, Create must fail even for a class that worked before, and it reports
    // through the error string.
    DataAssetRegistry::Unregister("Settings");
    std::string error;
    EXPECT_EQ(DataAssetRegistry::Create("x", "Settings", nlohmann::json::object(), &error), nullptr);
    EXPECT_EQ(error, "unknown data class Settings");
}
