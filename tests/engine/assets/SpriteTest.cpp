/*
 * Checks sprites made from bundle entries and from code, atlases that own sprites, and the request
 * mechanism that supplies atlases by name. Apart from the one that calls Sprite::Create directly,
 * the sprite and atlas tests write their entries into one bundle next to a 64x32 texture, load
 * them back and compare the object or the warning. The manager tests work on static lists of
 * handlers and atlases instead, so they clear these before registering and again before their
 * local variables go out of scope.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/SpriteAtlasManager.h"
#include "engine/content/AssetBundle.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
using kelm::test::SolidPng;
using kelm::test::ToBytes;

namespace {

class AssetsSprites : public ::testing::Test {
protected:
    void SetUp() override { RegisterAssetKinds(); }
    void TearDown() override { AssetBundle::UnloadAllAssetBundles(true); }

    // A bundle "art" holding a 64x32 texture "sheet" and the given entries.
    AssetBundle* Open(std::vector<BundleEntry> entries) {
        // The entries refer to "sheet" by name, so the texture travels in the same bundle.
        entries.insert(entries.begin(), {"texture/sheet", SolidPng(64, 32, Color32{10, 20, 30, 255})});
        const std::string path = dir / "art.bundle";
        // ASSERT_TRUE needs a function that returns void, so a failed write is only recorded here
        // and the callers check the bundle they get for null.
        EXPECT_TRUE(WriteBundleFile(path, "art", {}, entries));
        return AssetBundle::LoadFromFile(path);
    }

    kelm::test::TempDir dir;
};

}  // namespace

TEST_F(AssetsSprites, SpriteEntryDefaultsToTheWholeTexture) {
    AssetBundle* b = Open({{"sprite/whole", ToBytes(R"({"texture": "sheet"})")},
                           {"sprite/part", ToBytes(R"({"texture": "sheet", "rect": [16, 8, 32, 16],
                                                      "pivot": [0, 1], "pixelsPerUnit": 16})")}});
    ASSERT_NE(b, nullptr);
    auto* whole = b->LoadAsset<Sprite>(AssetKind::Sprite, "whole");
    ASSERT_NE(whole, nullptr);
    // Loading the texture by name gives the very object the sprite uses, so the two share one
    // copy.
    EXPECT_EQ(whole->texture(), b->LoadAsset<Texture2D>(AssetKind::Texture, "sheet"));
    EXPECT_EQ(whole->rect(), (Rect{0, 0, 64, 32}));
    EXPECT_EQ(whole->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(whole->pixelsPerUnit(), 100.0f);

    auto* part = b->LoadAsset<Sprite>(AssetKind::Sprite, "part");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->rect(), (Rect{16, 8, 32, 16}));
    EXPECT_EQ(part->pivot(), Vector2(0.0f, 1.0f));
    // Size is in world units: 32x16 pixels at 16 pixels per unit make 2x1.
    EXPECT_EQ(part->size(), Vector2(2.0f, 1.0f));
}

TEST_F(AssetsSprites, BadSpriteEntriesAreRefused) {
    // The rectangles sit just past the limits: a width of 65 on a 64-pixel texture, an x of -1, a
    // width of 0, and three numbers where four are needed.
    const struct {
        const char* json;
        const char* why;
    } cases[] = {
        {R"(not json)", "not valid JSON"},
        {R"([1, 2])", "not a JSON object"},
        {R"({"rect": [0, 0, 1, 1]})", "no texture name"},
        {R"({"texture": "missing"})", "no loadable texture missing"},
        {R"({"texture": "sheet", "rect": [0, 0, 65, 32]})", "leaves the 64x32 texture"},
        {R"({"texture": "sheet", "rect": [-1, 0, 4, 4]})", "leaves the 64x32 texture"},
        {R"({"texture": "sheet", "rect": [0, 0, 0, 4]})", "is empty"},
        {R"({"texture": "sheet", "rect": [0, 0, 4]})", "rect must be [x, y, w, h]"},
        {R"({"texture": "sheet", "pivot": "centre"})", "pivot must be [x, y]"},
        {R"({"texture": "sheet", "pixelsPerUnit": 0})", "is not positive"},
    };
    // The cases share one bundle under the names s0 to s9. It still opens, because an entry is
    // checked when it is loaded, not when the bundle is.
    std::vector<BundleEntry> entries;
    for (size_t i = 0; i < std::size(cases); ++i)
        entries.push_back({"sprite/s" + std::to_string(i), ToBytes(cases[i].json)});
    AssetBundle* b = Open(entries);
    ASSERT_NE(b, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].json);
        LogCapture cap;
        EXPECT_EQ(b->LoadAsset(AssetKind::Sprite, "s" + std::to_string(i)), nullptr);
        EXPECT_EQ(cap.Count(LogLevel::Warning, cases[i].why), 1u);
    }
}

TEST_F(AssetsSprites, CreateChecksLikeTheEntry) {
    Texture2D tex(8, 8);
    auto ok = Sprite::Create(&tex, {0, 0, 8, 8}, {0.5f, 0.5f}, 100, "ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->texture(), &tex);
    LogCapture cap;
    EXPECT_EQ(Sprite::Create(nullptr, {0, 0, 1, 1}), nullptr);
    // The rectangle starts at 4 and is 8 wide, so it ends at 12 on an 8-pixel texture. Calls from
    // code report an Error, where bundle entries give a Warning.
    EXPECT_EQ(Sprite::Create(&tex, {4, 4, 8, 8}), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error, "Sprite.Create"), 2u);
}

TEST_F(AssetsSprites, AtlasOwnsItsSpritesByName) {
    AssetBundle* b = Open({{"atlas/icons", ToBytes(R"({"sprites": [
        {"name": "coin", "texture": "sheet", "rect": [0, 0, 16, 16]},
        {"name": "gem", "texture": "sheet", "rect": [16, 0, 16, 16], "pivot": [0.5, 0]}]})")}});
    ASSERT_NE(b, nullptr);
    auto* atlas = b->LoadAsset<SpriteAtlas>(AssetKind::Atlas, "icons");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->spriteCount(), 2);
    Sprite* gem = atlas->GetSprite("gem");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->rect(), (Rect{16, 0, 16, 16}));
    EXPECT_EQ(gem->pivot(), Vector2(0.5f, 0.0f));
    EXPECT_EQ(atlas->GetSprite("gem"), gem);  // the atlas's own object, not a copy
    // Names are compared with their case.
    EXPECT_EQ(atlas->GetSprite("Gem"), nullptr);
    ASSERT_EQ(atlas->GetSprites().size(), 2u);
    // The list keeps the order of the entry, so "coin" comes first.
    EXPECT_EQ(atlas->GetSprites()[0]->name(), "coin");

    Ref<Sprite> held(gem);
    // Unloading with true destroys the atlas and with it the sprites it owns. The plain pointers
    // atlas and gem are dead from here on; the Ref shows it by turning false.
    b->Unload(true);
    EXPECT_FALSE(held);
}

TEST_F(AssetsSprites, BadAtlasEntriesAreRefused) {
    // One bad sprite refuses the whole atlas. In the last case x = 60 plus a width of 8 gives 68,
    // past the 64 pixels, and the message names the sprite.
    const struct {
        const char* json;
        const char* why;
    } cases[] = {
        {R"({"sprite": []})", "\"sprites\" must be a list"},
        {R"({"sprites": [{"texture": "sheet"}]})", "non-empty \"name\""},
        {R"({"sprites": [{"name": "a", "texture": "sheet"}, {"name": "a", "texture": "sheet"}]})", "appears twice"},
        {R"({"sprites": [{"name": "a", "texture": "sheet", "rect": [60, 0, 8, 8]}]})", "sprite a: rect"},
    };
    std::vector<BundleEntry> entries;
    for (size_t i = 0; i < std::size(cases); ++i)
        entries.push_back({"atlas/a" + std::to_string(i), ToBytes(cases[i].json)});
    AssetBundle* b = Open(entries);
    ASSERT_NE(b, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].json);
        LogCapture cap;
        EXPECT_EQ(b->LoadAsset(AssetKind::Atlas, "a" + std::to_string(i)), nullptr);
        EXPECT_EQ(cap.Count(LogLevel::Warning, cases[i].why), 1u);
    }
}

TEST(AssetsAtlasManager, EveryRegistrationIsCalledOncePerRequest) {
    // The handler list is static and outlives a test, so leftovers would change the counts below.
    SpriteAtlasManager::RemoveAllHandlers();
    SpriteAtlas atlas("icons", {});
    std::vector<std::string> calls;
    // Answers at once through the callback, which registers the atlas with the manager.
    auto handler = [&](const std::string& name, const SpriteAtlasManager::AtlasCallback& done) {
        calls.push_back(name);
        done(&atlas);
    };
    SpriteAtlasManager::AddAtlasRequested(handler);
    // Adding the same handler twice is not merged: it is called twice for one request.
    SpriteAtlasManager::AddAtlasRequested(handler);
    // The exception is logged and the next handler still runs.
    SpriteAtlasManager::AddAtlasRequested(
        [](const std::string&, const SpriteAtlasManager::AtlasCallback&) { throw std::runtime_error("boom"); });
    SpriteAtlasManager::AddAtlasRequested(
        [&](const std::string& name, const SpriteAtlasManager::AtlasCallback&) { calls.push_back("last:" + name); });

    LogCapture cap;
    // The result counts the handlers called, including the one that throws: 2 + 1 + 1 = 4. That
    // one logs no name, so calls holds three.
    EXPECT_EQ(SpriteAtlasManager::RequestAtlas("icons"), 4);
    EXPECT_EQ(calls, (std::vector<std::string>{"icons", "icons", "last:icons"}));
    EXPECT_EQ(cap.Count(LogLevel::Error, "boom"), 1u);
    EXPECT_EQ(SpriteAtlasManager::GetRegisteredAtlas("icons"), &atlas);
    EXPECT_EQ(SpriteAtlasManager::GetRegisteredAtlas("other"), nullptr);

    // This also forgets the registered atlas, which matters because the manager holds a pointer to
    // a local variable.
    SpriteAtlasManager::RemoveAllHandlers();
    calls.clear();
    EXPECT_EQ(SpriteAtlasManager::RequestAtlas("icons"), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(SpriteAtlasManager::GetRegisteredAtlas("icons"), nullptr);
}

TEST(AssetsAtlasManager, HandlersAddedDuringARequestWaitForTheNext) {
    SpriteAtlasManager::RemoveAllHandlers();
    int inner = 0;
    SpriteAtlasManager::AddAtlasRequested([&](const std::string&, const SpriteAtlasManager::AtlasCallback&) {
        SpriteAtlasManager::AddAtlasRequested(
            [&](const std::string&, const SpriteAtlasManager::AtlasCallback&) { ++inner; });
    });
    // The handler added while this request runs is neither called nor counted. The second request
    // calls both, giving 2 and one increment, and adds a third that waits in turn.
    EXPECT_EQ(SpriteAtlasManager::RequestAtlas("a"), 1);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(SpriteAtlasManager::RequestAtlas("a"), 2);
    EXPECT_EQ(inner, 1);
    // The handlers left over refer to the local counter, so they have to go before it does.
    SpriteAtlasManager::RemoveAllHandlers();
}
