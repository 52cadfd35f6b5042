/*
 * Checks the ResMgr loaders against bundle files that each test writes into a temporary folder. A
 * load turns the asset path into a bundle name, opens that bundle, records the asset as its user
 * and keeps the result in a static cache per kind; the tests observe the returned pointer, the
 * cache, the user table and the log. A table of kinds sends the synchronous loaders through one
 * shared scenario, while separate tests cover keys, sprites from atlases, resumable loaders,
 * skeletal animation and the debug template loader. Bundles must be written before the load that
 * should find them, and the static state is reset around each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/EntranceDefine.h"
#include "core/Util.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Shader.h"
#include "engine/assets/SkeletonAnimation.h"
#include "engine/assets/SkeletonData.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/SpriteAtlasManager.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/object/Ref.h"
#include "resources/BundleRef.h"
#include "resources/ObjectTemplateLoader.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::core::EntranceDefine;
using kelm::core::Util;
using kelm::resources::BundleRef;
using kelm::resources::ObjectTemplateLoader;
using kelm::resources::ResMgr;
using kelm::test::LogCapture;

namespace {

// The material row of the kind table names this shader in its JSON, so the fixture registers it
// before anything is loaded.
constexpr const char* kShader = "Unlit/Texture";

Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes Png(int w = 4, int h = 4) { return kelm::test::SolidPng(w, h, {200, 200, 200, 200}); }

// 16-bit mono PCM, 8000 Hz, 100 frames of silence.
Bytes Wav() {
    Bytes b;
    // Copies exactly four characters, which is why the tag "fmt " below needs its trailing space.
    auto text = [&](const char* s) { b.insert(b.end(), s, s + 4); };
    // WAV numbers are little-endian, so the low byte goes first: 200 becomes C8 00 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    // 100 frames * 1 channel * 2 bytes per sample.
    const uint32_t data = 200;
    text("RIFF");
    // The RIFF size counts what follows this field: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus 200 bytes of samples gives 236.
    u32(36 + data);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    // Bytes per second: 8000 frames * 2 bytes per frame. It has to change together with the sample
    // rate above and the frame size below.
    u32(16000);
    u16(2);
    u16(16);
    text("data");
    u32(data);
    // Appends the samples as zeros, which is silence in signed 16-bit PCM.
    b.resize(b.size() + data, 0);
    return b;
}

std::string TemplateJson(const std::string& rootName) { return R"({"root": {"name": ")" + rootName + R"("}})"; }

class LoaderTest : public kelm::test::WorldTest {
protected:
    LoaderTest() {
        Reset();
        EntranceDefine::ReadInnerOnly = false;
        Shader::Register(kShader);
        DataAssetRegistry::RegisterGeneric("TestData");
        const std::string manifest = AssetBundleManifest::ToJson({});
        // The manifest bundle is named after the build platform and has to be on disk before
        // preloadManifest runs. It is an empty manifest, enough for tests that declare nothing in
        // it.
        WriteNamed(ResMgr::GetBuildPlatformName(), {{"manifest/manifest", ToBytes(manifest)}});
        ResMgr::Instance().preloadManifest();
        host = Make("host")->AddComponent<Behaviour>();
    }
    ~LoaderTest() override { Reset(); }
    // Everything touched here is static, so it would leak into the next test: an atlas handler or
    // a shader left registered could make a later "missing" case succeed. It runs in the
    // constructor too, in case an earlier test left something behind.
    static void Reset() {
        ResMgr::DisposeAll(true);
        ResMgr::ClearAssetCaches();
        BundleRef::WaitingDisposeBundle.clear();
        SpriteAtlasManager::RemoveAllHandlers();
        Resources::UnloadAll();
        Shader::UnregisterAll();
    }

    void WriteNamed(const std::string& bundleName, const std::vector<BundleEntry>& entries) const {
        const std::string path = folders.app.path() + "/Bundles/" + bundleName;
        // Takes the parent of the full path, so a bundle name that itself contains folders works
        // too.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // A fatal assertion leaves only this helper; the calling test is marked as failed but
        // keeps running.
        ASSERT_TRUE(WriteBundleFile(path, bundleName, Util::NameBytes(bundleName), entries));
    }
    // Writes the bundle that the asset path belongs to.
    void WriteFor(const std::string& assetPath, const std::vector<BundleEntry>& entries) const {
        // Uses the same path-to-bundle mapping as the loaders, so the file ends up where they will
        // look for it.
        WriteNamed(ResMgr::GetBundleName(assetPath), entries);
    }

    // Users are recorded under the short lower-case asset name, such as "coin" for
    // "Templates/Coin.template", not under the path. A bundle without an entry, or an entry
    // without an asset set, has no such user.
    static bool HasAssetUser(const std::string& bundleName, const std::string& user) {
        auto it = BundleRef::BundleRefInfos.find(bundleName);
        return it != BundleRef::BundleRefInfos.end() && it->second.AssetRef && it->second.AssetRef->contains(user);
    }
    // Builds a bundle with one atlas whose sprites all use the texture "sheet", stored beside it.
    // The comma goes before every sprite but the first, so {"btn"} gives {"sprites": [{"name":
    // "btn", "texture": "sheet"}]}.
    static std::vector<BundleEntry> AtlasEntries(const std::string& atlasAsset,
                                                 const std::vector<std::string>& sprites) {
        std::string json = R"({"sprites": [)";
        for (size_t i = 0; i < sprites.size(); ++i)
            json += (i ? "," : "") + std::string(R"({"name": ")") + sprites[i] + R"(", "texture": "sheet"})";
        json += "]}";
        return {{"texture/sheet", Png()}, {"atlas/" + atlasAsset, ToBytes(json)}};
    }

    // A member, so it exists before the constructor body runs, which already writes the manifest
    // bundle into it.
    kelm::test::StoreFolders folders;
    Behaviour* host = nullptr;
};

// ---- miss caching per kind ---------------------------------------------------------------------

enum class Failure { Warns, LogsError, Throws };

// One row for each asset kind: how to store such an asset, how to load it, how to ask its cache
// and how it behaves on failure. A new kind gets the whole scenario by adding a row.
struct KindCase {
    const char* kind;
    std::string folder;  // every path of the case is in one bundle
    std::string ext;
    // Receives the short name, such as "coin", and returns everything the bundle needs for that
    // asset, including a texture it refers to.
    std::function<std::vector<BundleEntry>(const std::string& asset)> entries;
    std::function<Asset*(const std::string& path)> load;
    // True for a remembered miss as well as for a loaded asset, since it only asks whether the key
    // is present.
    std::function<bool(const std::string& path)> cached;
    // Whether a load that opened the bundle but did not find the asset leaves an entry behind.
    bool cachesMiss;
    Failure failure;
    std::string failText;  // the warning or error when the bundle does not open
};

// GoogleTest finds this by argument-dependent lookup and prints the kind's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.kind; }

// Captures the cache by reference, so each call sees its current content. That is valid because
// the caches passed in are static members; a temporary here would dangle.
template <typename T>
std::function<bool(const std::string&)> Holds(const ResMgr::AssetCache<T>& cache) {
    return [&cache](const std::string& key) { return cache.contains(key); };
}

std::vector<BundleEntry> One(const std::string& entry, Bytes bytes) { return {{entry, std::move(bytes)}}; }

const std::vector<KindCase>& KindCases() {
    // The path given to the cache lookup must match the stored key exactly. Texture keys are
    // lower-cased, so the texture row uses the folder "textures/" in lower case where the others
    // may keep capitals. That row is also the only one that does not remember a miss, and the
    // material row the only one that throws.
    static const std::vector<KindCase> cases = {
        {"template", "Templates/", ".template",
         [](const std::string& a) { return One("template/" + a + ".template", ToBytes(TemplateJson(a))); },
         [](const std::string& p) -> Asset* { return ResMgr::Instance().LoadTemplateSync(p); },
         Holds(ResMgr::LoadedTemplates), true, Failure::Warns, "load template fail: "},
        {"texture", "textures/", ".png", [](const std::string& a) { return One("texture/" + a, Png()); },
         [](const std::string& p) -> Asset* { return ResMgr::LoadTextureSync(p); }, Holds(ResMgr::LoadedTexture2D),
         false, Failure::LogsError, "GetAssetSync bundle is null"},
        {"sprite", "Sprites/", ".png",
         [](const std::string& a) {
             // The sprite entry names its texture, so the bundle needs both entries for the load
             // to succeed.
             return std::vector<BundleEntry>{{"texture/" + a, Png()},
                                             {"sprite/" + a, ToBytes(R"({"texture": ")" + a + R"("})")}};
         },
         [](const std::string& p) -> Asset* { return ResMgr::LoadSpriteSync(p); }, Holds(ResMgr::LoadedSingleSprites),
         true, Failure::LogsError, "GetAssetSync bundle is null"},
        {"atlas", "UiAtlases/", ".spriteatlas",
         [](const std::string& a) {
             return std::vector<BundleEntry>{
                 {"texture/sheet", Png()},
                 {"atlas/" + a, ToBytes(R"({"sprites": [{"name": "btn", "texture": "sheet"}]})")}};
         },
         [](const std::string& p) -> Asset* { return ResMgr::LoadSpriteAtlasSync(p); },
         Holds(ResMgr::LoadedSpriteAtlas), true, Failure::Warns, "load atlas fail: "},
        {"clip", "Audio/", ".wav", [](const std::string& a) { return One("clip/" + a, Wav()); },
         [](const std::string& p) -> Asset* { return ResMgr::LoadClipSync(p); }, Holds(ResMgr::LoadedClip), true,
         Failure::Warns, "load clip fail: "},
        {"material", "Materials/", ".mat",
         [](const std::string& a) { return One("material/" + a, ToBytes(R"({"shader": "Unlit/Texture"})")); },
         [](const std::string& p) -> Asset* { return ResMgr::Instance().LoadMaterialSync(p); },
         Holds(ResMgr::LoadedMaterials), true, Failure::Throws, ""},
        {"data", "Configs/", ".asset",
         [](const std::string& a) { return One("data/" + a, ToBytes(R"({"class": "TestData"})")); },
         [](const std::string& p) -> Asset* { return ResMgr::LoadScriptObj(p); }, Holds(ResMgr::LoadedScriptObj), true,
         Failure::Warns, "load data asset fail: "},
        {"rendertexture", "Targets/", ".rendertexture",
         [](const std::string& a) { return One("rendertexture/" + a, ToBytes(R"({"width": 8, "height": 8})")); },
         [](const std::string& p) -> Asset* { return ResMgr::LoadRenderTextureSync(p); },
         Holds(ResMgr::LoadedRenderTexture), true, Failure::Warns, "load render texture fail: "},
        {"lightmap", "LightMaps/", ".png", [](const std::string& a) { return One("texture/" + a, Png()); },
         [](const std::string& p) -> Asset* { return ResMgr::Instance().LoadLightMapSync(p, "_dir"); },
         Holds(ResMgr::LoadedLightMap), true, Failure::Warns, "load lightmap fail: "},
    };
    return cases;
}

class LoaderKindTest : public LoaderTest, public ::testing::WithParamInterface<KindCase> {};

// One bundle, three moments: not there yet, open without the asset, unloaded with its
// objects after a load.
TEST_P(LoaderKindTest, CachesMissesOnlyWhereTheKindDoes) {
    const KindCase& c = GetParam();
    const std::string coin = c.folder + "coin" + c.ext;
    const std::string gem = c.folder + "gem" + c.ext;
    const std::string bundle = ResMgr::GetBundleName(coin);
    // Both assets must share a bundle; otherwise "gem" would test an unopened bundle again instead
    // of an open one that lacks the asset.
    ASSERT_EQ(ResMgr::GetBundleName(gem), bundle);

    {  // The bundle does not open: null and the kind's log line, nothing cached.
        LogCapture logs;
        if (c.failure == Failure::Throws) {
            EXPECT_THROW(c.load(coin), std::exception);
        } else {
            EXPECT_EQ(c.load(coin), nullptr);
            const LogLevel level = c.failure == Failure::Warns ? LogLevel::Warning : LogLevel::Error;
            EXPECT_EQ(logs.Count(level, c.failText), 1u) << c.kind;
            if (c.failure == Failure::Warns) {
                // Warnings end with the path that was asked for. For the kinds that log an error
                // only the fixed text is checked.
                EXPECT_TRUE(logs.Contains(c.failText + coin));
            }
        }
        // A failure to open must not be remembered, or the load after the bundle is written would
        // still answer null.
        EXPECT_FALSE(c.cached(coin));
    }
    WriteFor(coin, c.entries("coin"));
    Asset* loaded = c.load(coin);  // tried again now that the bundle is there
    ASSERT_NE(loaded, nullptr) << c.kind;
    EXPECT_TRUE(c.cached(coin));
    EXPECT_EQ(c.load(coin), loaded);

    // The bundle is open but lacks "gem". After its user is released, a kind that remembers
    // the miss answers without the bundle; one that does not asks the bundle again.
    EXPECT_EQ(c.load(gem), nullptr);
    EXPECT_EQ(c.cached(gem), c.cachesMiss) << c.kind;
    // Releases the user but leaves the cache alone. If "gem" shows up as a user again after the
    // next load, the bundle was asked; if not, the cache answered. "coin" remains a user, so the
    // bundle stays in use meanwhile.
    ResMgr::UnloadAsset(gem);
    ASSERT_FALSE(HasAssetUser(bundle, "gem"));
    EXPECT_EQ(c.load(gem), nullptr);
    EXPECT_EQ(HasAssetUser(bundle, "gem"), !c.cachesMiss) << c.kind;

    // Unloading the bundle with its objects destroys the cached asset: the next load is a
    // miss and loads it again, while the remembered miss stays a miss.
    const Ref<Asset> old(loaded);
    // The flag destroys the loaded objects too, which leaves the pointer in "loaded" dangling.
    // That is why a Ref was taken first: it can report that its object is gone.
    ResMgr::UnloadBundle(bundle, true);
    ASSERT_FALSE(old);
    Asset* reloaded = c.load(coin);
    ASSERT_NE(reloaded, nullptr) << c.kind;
    EXPECT_TRUE(reloaded->IsAlive());
    // Compares ids rather than addresses, because a new object may be placed where the old one
    // was.
    EXPECT_NE(reloaded->GetInstanceID(), old.id());
    EXPECT_EQ(c.cached(gem), c.cachesMiss);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LoaderKindTest, ::testing::ValuesIn(KindCases()),
                         [](const auto& info) { return std::string(info.param.kind); });

// ---- keys ----------------------------------------------------------------------------------------

TEST_F(LoaderTest, TextureKeysAreLowerCasedSpriteKeysKeepTheirCase) {
    WriteFor("Icons/Hero", {{"texture/hero", Png()}, {"sprite/hero", ToBytes(R"({"texture": "hero"})")}});
    Texture2D* texture = ResMgr::LoadTextureSync("Icons/Hero");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(ResMgr::LoadTextureSync("icons/hero"), texture);
    // Both spellings share one entry, stored under the lower-case form.
    EXPECT_EQ(ResMgr::LoadedTexture2D.size(), 1u);
    EXPECT_TRUE(ResMgr::LoadedTexture2D.contains("icons/hero"));

    Sprite* sprite = ResMgr::LoadSpriteSync("Icons/Hero");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(ResMgr::LoadSpriteSync("icons/hero"), sprite);
    // The two spellings make two entries that point to one sprite: the cache keeps the case, while
    // the lookup inside the bundle ignores it.
    EXPECT_EQ(ResMgr::LoadedSingleSprites.size(), 2u);
}

TEST_F(LoaderTest, LightMapSuffixDoesNotChangeTheEntry) {
    WriteFor("LightMaps/lm_0", {{"texture/lm_0", Png()}});
    Texture2D* map = ResMgr::Instance().LoadLightMapSync("LightMaps/lm_0", "_light");
    ASSERT_NE(map, nullptr);
    // The suffix is part of neither the key nor the name looked up, so a different one returns the
    // same map from the same single entry.
    EXPECT_EQ(ResMgr::Instance().LoadLightMapSync("LightMaps/lm_0", "_dir"), map);
    EXPECT_EQ(ResMgr::LoadedLightMap.size(), 1u);
}

TEST_F(LoaderTest, SpritesFromAtlasesAreKeyedByAtlasAndSpriteName) {
    WriteFor("Atlas/UI", AtlasEntries("ui", {"btn"}));
    Sprite* btn = ResMgr::Instance().GetSprite("Atlas/UI", "btn");
    ASSERT_NE(btn, nullptr);
    // The sprite handed out is the atlas's own object and not a copy, so it lives and dies with
    // that atlas.
    EXPECT_EQ(btn, ResMgr::LoadSpriteAtlasSync("Atlas/UI")->GetSprite("btn"));
    EXPECT_TRUE(ResMgr::LoadedSpriteFromAtlasCache.contains({"Atlas/UI", "btn"}));

    // Joined with "_" these two would be one key.
    WriteFor("Atlas/a_b", AtlasEntries("a_b", {"c"}));
    // "a_b" with "c" and "a" with "b_c" would both join to "a_b_c", and the second lookup would
    // return the first one's sprite. The pair key keeps them apart.
    WriteFor("Atlas/a", AtlasEntries("a", {"b_c"}));
    Sprite* first = ResMgr::Instance().GetSprite("Atlas/a_b", "c");
    Sprite* second = ResMgr::Instance().GetSprite("Atlas/a", "b_c");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
}

TEST_F(LoaderTest, GetSpriteRemembersAMissingSpriteButNotAMissingAtlas) {
    {
        LogCapture logs;
        EXPECT_EQ(ResMgr::Instance().GetSprite("Atlas/UI", "btn"), nullptr);
        EXPECT_EQ(logs.Count(LogLevel::Warning, "load sprite fail: btn"), 1u);
        // With no atlas nothing is known about the sprite, so no entry is made and the same call
        // succeeds once the bundle has been written.
        EXPECT_TRUE(ResMgr::LoadedSpriteFromAtlasCache.empty());
    }
    WriteFor("Atlas/UI", AtlasEntries("ui", {"btn"}));
    EXPECT_NE(ResMgr::Instance().GetSprite("Atlas/UI", "btn"), nullptr);
    EXPECT_EQ(ResMgr::Instance().GetSprite("Atlas/UI", "none"), nullptr);
    ASSERT_TRUE(ResMgr::LoadedSpriteFromAtlasCache.contains({"Atlas/UI", "none"}));
    // The flag tells a remembered absence from an entry whose sprite has been destroyed: the first
    // stays null, the second is loaded again.
    EXPECT_TRUE(ResMgr::LoadedSpriteFromAtlasCache.at({"Atlas/UI", "none"}).miss);
}

TEST_F(LoaderTest, GetSpriteReloadsASpriteDestroyedWithItsAtlas) {
    WriteFor("Atlas/UI", AtlasEntries("ui", {"btn"}));
    const Ref<Sprite> old(ResMgr::Instance().GetSprite("Atlas/UI", "btn"));
    ASSERT_TRUE(old);
    // Destroys the atlas together with its sprite, so the cached atlas and the cached sprite are
    // both stale and both have to be replaced by the next call.
    ResMgr::UnloadBundle(ResMgr::GetBundleName("Atlas/UI"), true);
    ASSERT_FALSE(old);
    Sprite* again = ResMgr::Instance().GetSprite("Atlas/UI", "btn");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsAlive());
}

// ---- atlas requests from the engine --------------------------------------------------------------

TEST_F(LoaderTest, AtlasRequestsLoadFromTheFolderTheNameSelects) {
    struct Case {
        const char* request;
        const char* path;
    };
    // "dy_map" is looked up under DynamicRes/Atlas and "common" under Atlas; the request carries
    // only the name, so the handler has to work out the folder.
    const Case cases[] = {{"dy_map", "DynamicRes/Atlas/dy_map"}, {"common", "Atlas/common"}};
    // Must come before the requests, which reach ResMgr through this handler. The fixture's reset
    // removes it again.
    ResMgr::RegisterAtlasHandler();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        WriteFor(c.path, AtlasEntries(c.request, {"icon"}));
        EXPECT_EQ(SpriteAtlasManager::RequestAtlas(c.request), 1);
        SpriteAtlas* atlas = SpriteAtlasManager::GetRegisteredAtlas(c.request);
        ASSERT_NE(atlas, nullptr);
        // The same pointer shows that the request went through the ordinary atlas cache, so a
        // direct load does not create a second atlas.
        EXPECT_EQ(atlas, ResMgr::LoadSpriteAtlasSync(c.path));
    }
}

TEST_F(LoaderTest, AtlasRequestWithoutAnAtlasDoesNotCallBack) {
    // Holds only the sheet texture, so no atlas entry exists for either name. The callback must
    // then stay uncalled, rather than be called with null.
    WriteFor("Atlas/empty", {{"texture/sheet", Png()}});
    bool called = false;
    ResMgr::Instance().OnAtlasRequested("empty", [&](SpriteAtlas*) { called = true; });
    ResMgr::Instance().OnAtlasRequested("missing", [&](SpriteAtlas*) { called = true; });
    EXPECT_FALSE(called);
}

// ---- uncached loaders ----------------------------------------------------------------------------

TEST_F(LoaderTest, TextAndGameDataGiveTheEntryBytesOrNothing) {
    WriteFor("Data/levels.json", {{"text/levels", ToBytes("[1,2,3]")}});
    // LoadGameData puts "Data/" in front of the name, so this and the next line read the same
    // entry.
    EXPECT_EQ(ResMgr::LoadGameData("levels.json"), ToBytes("[1,2,3]"));
    EXPECT_EQ(ResMgr::LoadTextBytes("Data/levels.json"), ToBytes("[1,2,3]"));
    EXPECT_TRUE(ResMgr::LoadTextBytes("Data/none.json").empty());

    LogCapture logs;
    // No bundle exists for this path. The result is empty just as for a missing entry, and the
    // warning names the path.
    EXPECT_TRUE(ResMgr::LoadTextBytes("Lua/main.lua").empty());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "load Text fail: Lua/main.lua"), 1u);
}

TEST_F(LoaderTest, FontsAreLoadedEachTimeFromTheBundle) {
    Bytes ttf = {0x00, 0x01, 0x00, 0x00};
    // Padded with zeros to 64 bytes; the test only needs data() to return exactly what was stored.
    ttf.resize(64, 0);
    WriteFor("Fonts/Main.ttf", {{"font/main", ttf}});
    Font* font = ResMgr::LoadFontSync("Fonts/Main.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->data(), ttf);

    LogCapture logs;
    EXPECT_EQ(ResMgr::LoadFontSync("Other/Title.ttf"), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "load font fail: Other/Title.ttf"), 1u);
}

// ---- cache access and removal --------------------------------------------------------------------

TEST_F(LoaderTest, GetTemplateRaisesForANameNotCached) {
    // GetTemplate reads the cache and does not load, so it throws for a path that has not been
    // loaded before.
    EXPECT_THROW(ResMgr::Instance().GetTemplate("Templates/Coin.template"), std::out_of_range);
    WriteFor("Templates/Coin.template", One("template/coin.template", ToBytes(TemplateJson("Coin"))));
    TemplateAsset* coin = ResMgr::Instance().LoadTemplateSync("Templates/Coin.template");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(ResMgr::Instance().GetTemplate("Templates/Coin.template"), coin);
}

TEST_F(LoaderTest, RemovalDropsTheEntryAndReleasesTheUser) {
    WriteFor("Templates/Coin.template", One("template/coin.template", ToBytes(TemplateJson("Coin"))));
    WriteFor("Icons/Hero", {{"texture/hero", Png()}});
    ASSERT_NE(ResMgr::Instance().LoadTemplateSync("Templates/Coin.template"), nullptr);
    ASSERT_NE(ResMgr::LoadTextureSync("Icons/Hero"), nullptr);
    const std::string templates = ResMgr::GetBundleName("Templates/Coin.template");
    const std::string icons = ResMgr::GetBundleName("Icons/Hero");

    ResMgr::RemoveTemplateCache("Templates/Coin.template");
    // The capitals are deliberate: removal must lower-case the path as loading did, or it would
    // miss the entry "icons/hero".
    ResMgr::RemoveTextureCache("ICONS/HERO");
    EXPECT_TRUE(ResMgr::LoadedTemplates.empty());
    EXPECT_TRUE(ResMgr::LoadedTexture2D.empty());
    // Each bundle had one user. Removing the cache entry releases it, and the bundle starts
    // waiting for expiry instead of being unloaded on the spot.
    EXPECT_TRUE(BundleRef::WaitingDisposeBundle.contains(templates));
    EXPECT_TRUE(BundleRef::WaitingDisposeBundle.contains(icons));
}

TEST_F(LoaderTest, ClearAssetCachesEmptiesEveryAssetCache) {
    WriteFor("Templates/Coin.template", One("template/coin.template", ToBytes(TemplateJson("Coin"))));
    WriteFor("Atlas/UI", AtlasEntries("ui", {"btn"}));
    ResMgr::Instance().LoadTemplateSync("Templates/Coin.template");
    ResMgr::Instance().GetSprite("Atlas/UI", "btn");
    ResMgr::LoadClipSync("Audio/none.wav");
    ResMgr::urlTextureList["someone"] = {};
    ResMgr::ClearAssetCaches();
    EXPECT_TRUE(ResMgr::LoadedTemplates.empty());
    EXPECT_TRUE(ResMgr::LoadedSpriteAtlas.empty());
    EXPECT_TRUE(ResMgr::LoadedSpriteFromAtlasCache.empty());
    EXPECT_TRUE(ResMgr::LoadedClip.empty());
    // Downloaded user images are not bundle assets, so ClearAssetCaches leaves them alone. The
    // next line therefore clears the list by hand to keep it out of later tests.
    EXPECT_TRUE(ResMgr::urlTextureList.contains("someone"));
    ResMgr::urlTextureList.clear();
}

// ---- resumable loaders ---------------------------------------------------------------------------

class LoaderRoutineTest : public LoaderTest {
protected:
    LoaderRoutineTest() {
        WriteFor(kCoin, One("template/coin.template", ToBytes(TemplateJson("Coin"))));
        bundle = ResMgr::GetBundleName(kCoin);
    }
    // Starts LoadTemplate; the returned count grows with each callback.
    std::shared_ptr<std::vector<TemplateAsset*>> StartTemplate(const std::string& path) {
        // Shared between the test and the callback, so the vector stays valid for whichever of
        // them lasts longer.
        auto calls = std::make_shared<std::vector<TemplateAsset*>>();
        // StartRoutine runs the routine up to its first wait before it returns, so a load with
        // nothing to wait for has already called back by then.
        host->StartRoutine(ResMgr::Instance().LoadTemplate(path, [calls](TemplateAsset* t) { calls->push_back(t); }));
        return calls;
    }
    static constexpr const char* kCoin = "Templates/Coin.template";
    std::string bundle;
};

TEST_F(LoaderRoutineTest, CachedTemplateCallsBackOneFrameLater) {
    TemplateAsset* coin = ResMgr::Instance().LoadTemplateSync(kCoin);
    ASSERT_NE(coin, nullptr);
    auto calls = StartTemplate(kCoin);
    // A cache hit still waits for a frame, unlike a load from a bundle that is already open, which
    // calls back inside StartRoutine.
    EXPECT_TRUE(calls->empty());
    Step();
    ASSERT_EQ(calls->size(), 1u);
    EXPECT_EQ(calls->front(), coin);
}

TEST_F(LoaderRoutineTest, TemplateFromAClosedBundleLoadsCachesAndCallsBack) {
    auto calls = StartTemplate(kCoin);
    EXPECT_TRUE(calls->empty());
    Frames(3);
    ASSERT_EQ(calls->size(), 1u);
    ASSERT_NE(calls->front(), nullptr);
    // The template takes its name from the lower-case bundle entry, not from its root object,
    // which is called "Coin".
    EXPECT_EQ(calls->front()->name(), "coin.template");
    EXPECT_EQ(ResMgr::LoadedTemplates.at(kCoin).Get(), calls->front());
    EXPECT_TRUE(HasAssetUser(bundle, "coin"));
}

TEST_F(LoaderRoutineTest, TemplateFromAnOpenBundleRecordsItsUser) {
    // Opens the bundle without loading anything from it, so a user "coin" found later can only
    // come from the routine.
    ASSERT_NE(ResMgr::LoadBundleSync(bundle), nullptr);
    ASSERT_FALSE(HasAssetUser(bundle, "coin"));
    auto calls = StartTemplate(kCoin);
    ASSERT_EQ(calls->size(), 1u);  // nothing to wait for
    EXPECT_NE(calls->front(), nullptr);
    EXPECT_TRUE(HasAssetUser(bundle, "coin"));
}

TEST_F(LoaderRoutineTest, TwoTemplateLoadsAtOnceShareOneEntry) {
    auto a = StartTemplate(kCoin);
    // Started before any frame has run, so neither routine finds the template in the cache. The
    // one that finishes second has to use the entry of the first instead of storing its own.
    auto b = StartTemplate(kCoin);
    Frames(3);
    ASSERT_EQ(a->size(), 1u);
    ASSERT_EQ(b->size(), 1u);
    EXPECT_EQ(a->front(), b->front());
    EXPECT_EQ(ResMgr::LoadedTemplates.size(), 1u);
}

TEST_F(LoaderRoutineTest, TemplateWhoseBundleDoesNotOpenFailsWithoutCallback) {
    LogCapture logs;
    auto calls = StartTemplate("Elsewhere/Gem.template");
    Frames(3);
    // The log is the only sign of failure: the callback is not called with null, so a caller must
    // not wait for it without a limit.
    EXPECT_TRUE(calls->empty());
    EXPECT_EQ(logs.Count(LogLevel::Error, "LoadTemplate: bundle"), 1u);
    EXPECT_TRUE(ResMgr::LoadedTemplates.empty());
}

TEST_F(LoaderRoutineTest, SceneBundleCallsBackWhetherItOpened) {
    WriteFor("Scenes/Level1.scene", One("scene/level1", ToBytes(R"({"roots": []})")));
    // The loader below gets the path without ".scene" and still has to reach this bundle.
    const std::string scenes = ResMgr::GetBundleName("Scenes/Level1.scene");
    std::vector<bool> results;
    auto record = [&results](bool ok) { results.push_back(ok); };

    // Open already: true at once, and the scene is recorded as a user.
    ASSERT_NE(ResMgr::LoadBundleSync(scenes), nullptr);
    host->StartRoutine(ResMgr::Instance().LoadSceneBundle("Scenes/Level1", record));
    ASSERT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(HasAssetUser(scenes, "level1"));

    // Not open: true once the load has finished.
    ResMgr::UnloadBundle(scenes);
    results.clear();
    host->StartRoutine(ResMgr::Instance().LoadSceneBundle("Scenes/Level1", record));
    EXPECT_TRUE(results.empty());
    Frames(3);
    EXPECT_EQ(results, std::vector<bool>{true});

    // No file: false.
    results.clear();
    // No such bundle was written. In contrast to LoadTemplate, the failure is reported through the
    // callback.
    host->StartRoutine(ResMgr::Instance().LoadSceneBundle("Cinematics/Intro", record));
    Frames(3);
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(LoaderRoutineTest, MaterialRoutineGivesTheCachedMaterialAtItsNextStep) {
    WriteFor("Materials/glow.mat", One("material/glow", ToBytes(R"({"shader": "Unlit/Texture"})")));
    // Carries the result out of the routine. The routine holds the object as well, so it must be
    // shared rather than a local of the test.
    auto first = std::make_shared<ResMgr::RoutineValue<Material>>();
    host->StartRoutine(ResMgr::Instance().LoadMaterial("Materials/glow.mat", first));
    Frames(3);
    ASSERT_TRUE(first->done);
    ASSERT_TRUE(first->value);
    EXPECT_EQ(ResMgr::LoadedMaterials.at("Materials/glow.mat").Get(), first->value.Get());

    auto second = std::make_shared<ResMgr::RoutineValue<Material>>();
    host->StartRoutine(ResMgr::Instance().LoadMaterial("Materials/glow.mat", second));
    // For a cached material the value is set at once but done follows one step later, so code that
    // polls done sees the result a frame after it is available.
    EXPECT_EQ(second->value, first->value);
    EXPECT_FALSE(second->done);
    Step();
    EXPECT_TRUE(second->done);
}

TEST_F(LoaderRoutineTest, TwoAtlasLoadsAtOnceBothEndWithTheFirstAtlas) {
    WriteFor("Atlas/UI", AtlasEntries("ui", {"btn"}));
    auto a = std::make_shared<ResMgr::RoutineValue<SpriteAtlas>>();
    auto b = std::make_shared<ResMgr::RoutineValue<SpriteAtlas>>();
    LogCapture logs;
    host->StartRoutine(ResMgr::Instance().LoadSpriteAtlas("Atlas/UI", a));
    // Starts while the first load is still under way and the cache is empty. Having no errors in
    // the log matters here, because two loads of one bundle overlap.
    host->StartRoutine(ResMgr::Instance().LoadSpriteAtlas("Atlas/UI", b));
    Frames(3);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0u);
    ASSERT_TRUE(a->done);
    ASSERT_TRUE(b->done);
    ASSERT_TRUE(a->value);
    EXPECT_EQ(a->value, b->value);
    EXPECT_EQ(ResMgr::LoadedSpriteAtlas.at("Atlas/UI").Get(), a->value.Get());

    // Cached: done at once with the same atlas.
    auto c = std::make_shared<ResMgr::RoutineValue<SpriteAtlas>>();
    host->StartRoutine(ResMgr::Instance().LoadSpriteAtlas("Atlas/UI", c));
    // Needs no further step, unlike a cached material.
    EXPECT_TRUE(c->done);
    EXPECT_EQ(c->value, a->value);
}

// ---- skeletal animation --------------------------------------------------------------------------

class LoaderSkeletonTest : public LoaderTest {
protected:
    LoaderSkeletonTest() {
        // Needed by "hero_mat"; without it the material behind the skeleton's atlas would name an
        // unregistered shader.
        Shader::Register("Spine/Skeleton");
        const std::string spine = ResMgr::GetBundleName(kHero);
        // The atlas refers to its material by bundle, kind and entry name, so the bundle's name
        // has to be known before the JSON is put together. Here the reference points back into the
        // same bundle.
        const std::string skeleton = R"({"skeleton": {"animations": {"idle": {}}}, "atlases": [{"name": "hero",
            "material": {"$asset": [")" +
                                     spine + R"(", "material", "hero_mat"]}}]})";
        // "bare" has no atlases and so no material to override, which is the case of the quiet
        // test further down.
        WriteFor(kHero, {{"material/hero_mat", ToBytes(R"({"shader": "Spine/Skeleton"})")},
                         {"skeleton/hero", ToBytes(skeleton)},
                         {"skeleton/bare", ToBytes(R"({"skeleton": {}})")}});
        hero = Make("Hero");
        animation = hero->AddComponent<SkeletonAnimation>();
    }
    static constexpr const char* kHero = "Spine/Hero.skel";
    GameObject* hero = nullptr;
    SkeletonAnimation* animation = nullptr;
};

TEST_F(LoaderSkeletonTest, EachFailedStepLogsAndStops) {
    struct Case {
        const char* name;
        GameObject* target;
        std::string path;
        // Whether the effect shader exists. The shader of the source material is registered in
        // every case.
        bool registerShader;
        LogLevel level;
        std::string fragment;
        // Whether the component ends up with its data despite the failure. Only the shader case
        // expects this, because the shader is looked up after the data has been assigned and
        // initialised.
        bool dataSet;
    };
    GameObject* plain = Make("Plain");
    const std::vector<Case> cases = {
        {"no object", nullptr, kHero, true, LogLevel::Error, "LoadSkeletalAnimationSync: the scene object is null",
         false},
        {"no component", plain, kHero, true, LogLevel::Error,
         "LoadSkeletalAnimationSync: Plain has no SkeletonAnimation component", false},
        {"no bundle", hero, "Other/Hero.skel", true, LogLevel::Error,
         "LoadSkeletalAnimationSync: bundle not found: " + ResMgr::GetBundleName("Other/Hero.skel"), false},
        {"no asset", hero, "Spine/Villain.skel", true, LogLevel::Error,
         "LoadSkeletalAnimationSync: cannot load the skeletal-animation data asset Spine/Villain.skel", false},
        {"no shader", hero, kHero, false, LogLevel::Warning,
         "LoadSkeletalAnimationSync: shader not found: Tovarek/New/FX_Combine", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one component, so shaders, data and animation state go back to the start
        // each time. Otherwise data left by one case could satisfy the checks of the next.
        Shader::UnregisterAll();
        Shader::Register("Spine/Skeleton");
        if (c.registerShader) Shader::Register(ResMgr::kSkeletonShader);
        animation->skeletonDataAsset.Reset();
        animation->ClearState();
        LogCapture logs;
        ResMgr::LoadSkeletalAnimationSync(c.target, c.path);
        EXPECT_EQ(logs.Count(c.level, c.fragment), 1u);
        EXPECT_FALSE(logs.Contains("Successfully set shader"));
        // Looks at the hero's component even where the target was null or "Plain", which also
        // shows that the call did not touch another object.
        EXPECT_EQ(static_cast<bool>(animation->skeletonDataAsset), c.dataSet);
        EXPECT_EQ(animation->initialized(), c.dataSet);
        EXPECT_TRUE(animation->CustomMaterialOverride().empty());
    }
}

TEST_F(LoaderSkeletonTest, DataWithoutAnAtlasMaterialStopsQuietly) {
    Shader::Register(ResMgr::kSkeletonShader);
    LogCapture logs;
    ResMgr::LoadSkeletalAnimationSync(hero, "Spine/Bare.skel");
    EXPECT_TRUE(animation->initialized());
    EXPECT_TRUE(animation->CustomMaterialOverride().empty());
    // Data without an atlas material is valid input: the animation is initialised and only the
    // shader step is skipped, so neither a warning nor an error may appear.
    EXPECT_EQ(logs.Count(LogLevel::Warning) + logs.Count(LogLevel::Error), 0u);
    EXPECT_FALSE(logs.Contains("Successfully set shader"));
}

TEST_F(LoaderSkeletonTest, SetsTheEffectShaderOnACopyAndFreesTheCopyItReplaces) {
    Shader* fx = Shader::Register(ResMgr::kSkeletonShader);
    LogCapture logs;
    ResMgr::LoadSkeletalAnimationSync(hero, kHero);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Successfully set shader for Hero"), 1u);
    ASSERT_TRUE(animation->skeletonDataAsset);
    Material* source = animation->skeletonDataAsset->atlases().front().material();
    ASSERT_NE(source, nullptr);
    // Held as a Ref so that the end of the test can tell whether this copy was destroyed.
    const Ref<Material> copy(animation->GetMaterialOverride(source));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), source);
    EXPECT_EQ(copy->shader(), fx);
    // The source belongs to the loaded data asset, which other objects may share, so the effect
    // shader goes on a copy and the source keeps its own.
    EXPECT_EQ(source->shaderName(), "Spine/Skeleton");
    EXPECT_EQ(animation->sharedMaterials(), std::vector<Material*>{copy.Get()});

    // Loading again makes another copy for the same source material. The component then no longer
    // uses the first one, so the loader has to destroy it or each reload would leak a material.
    ResMgr::LoadSkeletalAnimationSync(hero, kHero);
    const Ref<Material> second(animation->GetMaterialOverride(source));
    ASSERT_TRUE(second);
    EXPECT_NE(second.id(), copy.id());
    EXPECT_FALSE(copy);  // the replaced copy is gone, not left behind
}

// ---- the debug template loader -------------------------------------------------------------------

class ObjectTemplateLoaderTest : public LoaderTest {
protected:
    ObjectTemplateLoaderTest() {
        std::filesystem::create_directories(folders.app / "Resources");
        // This loader reads from Resources rather than Bundles, and the path "Prefabs/Coin"
        // matches the lower-case entry. EXPECT is used because a fatal assertion cannot return
        // from a constructor.
        EXPECT_TRUE(WriteBundleFile(folders.app / "Resources/resources", "resources", {},
                                    {{"template/prefabs/coin.template",
                                      ToBytes(R"({"root": {"name": "Coin", "transform": {"scale": [2, 2, 2]}}})")}}));
        loader = Make("Loader")->AddComponent<ObjectTemplateLoader>();
    }
    ObjectTemplateLoader* loader = nullptr;
};

TEST_F(ObjectTemplateLoaderTest, LoadAtPositionTurnsAZeroScaleIntoOne) {
    struct Case {
        Vector3 scale;
        Vector3 placed;
    };
    // The template itself has scale 2, so a result of 2 would mean the argument was ignored. Zero
    // is taken as "not given" and becomes 1; 3 is used as it is.
    const Case cases[] = {{Vector3Zero(), Vector3One()}, {Vector3(3, 3, 3), Vector3(3, 3, 3)}};
    loader->templatePath = "Prefabs/Coin";
    for (const auto& c : cases) {
        LogCapture logs;
        GameObject* coin = loader->LoadAtPosition(Vector3(1, 2, 3), Vector3(0, 90, 0), c.scale);
        ASSERT_NE(coin, nullptr);
        EXPECT_EQ(coin->name(), "Coin");
        EXPECT_EQ(coin->transform()->localScale(), c.placed);
        // Position and rotation are compared with a tolerance because they go through float
        // transform and quaternion arithmetic.
        EXPECT_NEAR(Distance(coin->transform()->position(), Vector3(1, 2, 3)), 0.0f, 1e-5f);
        EXPECT_NEAR(Angle(coin->transform()->rotation(), Euler(0, 90, 0)), 0.0f, 1e-3f);
        EXPECT_TRUE(logs.Contains("在位置 (1, 2, 3) 成功加载模板体: Prefabs/Coin"));
    }
}

TEST_F(ObjectTemplateLoaderTest, LoadSpecifiedTemplateUsesTheSpawnFields) {
    loader->spawnPosition = Vector3(4, 0, -1);
    loader->spawnScale = Vector3(0.5f, 0.5f, 0.5f);
    LogCapture logs;
    // Stores the path and loads in one call, so the spawn fields have to be set beforehand.
    loader->SetTemplatePathAndLoad("Prefabs/Coin");
    EXPECT_EQ(loader->templatePath, "Prefabs/Coin");
    EXPECT_TRUE(logs.Contains("成功加载模板体: Prefabs/Coin 到位置: (4, 0, -1)"));
    // The call hands nothing back, so the new object is found by the name of the template's root.
    GameObject* coin = GameObject::Find("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(loader->LabelText(), "模板体: Prefabs/Coin");
}

TEST_F(ObjectTemplateLoaderTest, MissingPathOrTemplateIsLoggedAndGivesNothing) {
    {
        LogCapture logs;
        loader->LoadSpecifiedTemplate();
        EXPECT_EQ(logs.Count(LogLevel::Warning, "模板体路径为空，请在Inspector中设置templatePath"), 1u);
        EXPECT_EQ(loader->LoadAtPosition(Vector3Zero(), Vector3Zero(), Vector3One()), nullptr);
        // Counts 2 because this text is also the beginning of the longer warning logged by
        // LoadSpecifiedTemplate: one from each call.
        EXPECT_EQ(logs.Count(LogLevel::Warning, "模板体路径为空"), 2u);
        EXPECT_EQ(loader->LabelText(), "未设置模板体路径");
    }
    LogCapture logs;
    loader->templatePath = "Prefabs/Gem";
    loader->LoadSpecifiedTemplate();
    EXPECT_EQ(logs.Count(LogLevel::Error, "无法在Resources文件夹中找到模板体: Prefabs/Gem"), 1u);
    EXPECT_EQ(loader->LoadAtPosition(Vector3Zero(), Vector3Zero(), Vector3One()), nullptr);
    // The two methods word their errors differently and neither text contains the other, so each
    // is counted once although both calls failed on the same path.
    EXPECT_EQ(logs.Count(LogLevel::Error, "无法找到模板体: Prefabs/Gem"), 1u);
}

}  // namespace
