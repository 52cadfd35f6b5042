#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "core/EntranceDefine.h"
#include "engine/assets/Resources.h"
#include "kelm-pack/Packer.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/WorldFixture.h"

using namespace kelm;
using engine::AssetBundle;
using engine::AssetKind;
using resources::ResMgr;

namespace {

engine::Bytes TinyPng(int w, int h) { return test::SolidPng(w, h, {200, 200, 200, 200}); }

// A small content project: a Lua module, a template that references a texture in another
// bundle, and a data asset that references the template (so its bundle depends on two).
void WriteProject(const test::TempDir& dir) {
    dir.Write("BundleResources/LDt/Net/Network.txt", "return {}");
    dir.Write("BundleResources/Textures/Coin/coin.png", TinyPng(4, 2));
    dir.Write("Resources/LightMap/LightMapRecord.asset", R"({"class": "LightMapRecord", "fields": {}})");
    dir.Write(
        "BundleResources/Templates/InnerCity/Coin.template",
        R"({"name": "Coin", "components": [{"class": "SpriteRenderer", "fields": {"sprite": {"$asset": "Textures/Coin/coin.png"}}}]})");
    dir.Write("BundleResources/Data/Shop/shop.asset",
              R"({"class": "ShopData", "fields": {"coin": {"$asset": "templates/innercity/coin.template"}}})");
    dir.Write("BundleResources/Data/Shop/.hidden.txt", "skip me");
    dir.Write("BundleResources/Data/Shop/readme.md", "unknown kind");
    dir.Write("version.txt", "1.2.3\n");
    dir.Write("stage.txt", "dev\n");
}

class PackerTest : public test::WorldTest {
protected:
    void SetUp() override {
        WriteProject(project);
        result = tools::Packer::Build(project.path(), out.path(), {});
        ASSERT_TRUE(result.ok) << result.error;
    }
    void TearDown() override {
        ResMgr::DisposeAll(true);
        core::EntranceDefine::ReadInnerOnly = false;
    }
    std::string Bundle(const std::string& assetPath) { return ResMgr::GetBundleName(assetPath); }

    test::TempDir project, out;
    tools::PackResult result;
};

}  // namespace

TEST_F(PackerTest, WritesBundlesAtTheirOffsetWithTheAppFiles) {
    std::string luaBundle = Bundle("LDt/Net/Network.txt");
    ASSERT_TRUE(out.Exists("Bundles/" + luaBundle));
    EXPECT_EQ(out.Read("version.txt"), "1.2.3") << "no line break at the end";
    EXPECT_EQ(out.Read("stage.txt"), "dev\n") << "the stage is copied as it is";
    EXPECT_EQ(result.skipped, (std::vector<std::string>{"Data/Shop/readme.md"}));

    AssetBundle* b = AssetBundle::LoadFromFile(out / ("Bundles/" + luaBundle), ResMgr::BundleOffset(luaBundle));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), luaBundle);
    auto text = b->ReadEntry("text/network");
    ASSERT_TRUE(text);
    EXPECT_EQ(std::string(text->begin(), text->end()), "return {}");
    b->Unload(true);
    if (ResMgr::BundleOffset(luaBundle) > 0) {
        EXPECT_EQ(AssetBundle::LoadFromFile(out / ("Bundles/" + luaBundle), 0), nullptr) << "the prefix is no zip";
    }
}

TEST_F(PackerTest, ImagesGiveATextureAndAWholeImageSpriteAndBuiltinsTheirOwnBundle) {
    std::string tex = Bundle("Textures/Coin/coin.png");
    AssetBundle* b = AssetBundle::LoadFromFile(out / ("Bundles/" + tex), ResMgr::BundleOffset(tex));
    ASSERT_NE(b, nullptr);
    auto sprite = b->ReadEntry("sprite/coin");
    ASSERT_TRUE(sprite);
    auto json = nlohmann::json::parse(sprite->begin(), sprite->end());
    EXPECT_EQ(json["texture"], "coin");
    EXPECT_EQ(json["rect"], nlohmann::json::array({0, 0, 4, 2}));
    EXPECT_EQ(json["pivot"], nlohmann::json::array({0.5, 0.5}));
    EXPECT_EQ(json["pixelsPerUnit"], 100);
    EXPECT_TRUE(b->ReadEntry("texture/coin"));
    b->Unload(true);

    EXPECT_EQ(result.builtin, (std::vector<std::string>{"data/lightmap/lightmaprecord"}));
    AssetBundle* r = AssetBundle::LoadFromFile(out / engine::Resources::kBundleFile, 0);
    ASSERT_NE(r, nullptr) << "built-in resources open at offset 0";
    EXPECT_TRUE(r->ReadEntry("data/lightmap/lightmaprecord"));
    r->Unload(true);

    test::TempDir bad, badOut;
    bad.Write("BundleResources/A/B/broken.png", "not an image");
    auto failed = tools::Packer::Build(bad.path(), badOut.path(), {});
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("broken.png"), std::string::npos) << failed.error;
}

TEST_F(PackerTest, ResolvesReferencesAndRecordsTheFullClosure) {
    std::string tex = Bundle("Textures/Coin/coin.png"), tmpl = Bundle("Templates/InnerCity/Coin.template"),
                data = Bundle("Data/Shop/shop.asset");
    EXPECT_EQ(result.dependencies[tmpl], (std::vector<std::string>{tex}));
    std::vector<std::string> dataDeps = result.dependencies[data];
    std::sort(dataDeps.begin(), dataDeps.end());
    std::vector<std::string> want{tex, tmpl};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(dataDeps, want) << "indirect dependencies are listed too";
    EXPECT_TRUE(result.dependencies[tex].empty());

    AssetBundle* b = AssetBundle::LoadFromFile(out / ("Bundles/" + tmpl), ResMgr::BundleOffset(tmpl));
    ASSERT_NE(b, nullptr);
    auto json = b->ReadEntry("template/coin.template");
    ASSERT_TRUE(json);
    std::string s(json->begin(), json->end());
    EXPECT_NE(s.find(tex), std::string::npos) << "the reference names the bundle: " << s;
    EXPECT_NE(s.find("\"texture\""), std::string::npos) << s;
    b->Unload(true);
}

TEST_F(PackerTest, BuiltBundleLoadsWithDependenciesFromEitherStore) {
    test::StoreFolders folders;
    std::filesystem::copy(out.path(), folders.app.path(), std::filesystem::copy_options::recursive);
    std::string data = Bundle("Data/Shop/shop.asset"), tmpl = Bundle("Templates/InnerCity/Coin.template");
    ResMgr::Instance().Init();
    ASSERT_NE(ResMgr::assetBundleManifest(), nullptr);
    EXPECT_EQ(ResMgr::GetDepBundles(data).size(), 2u);

    ASSERT_NE(ResMgr::LoadBundleSync(data), nullptr);
    EXPECT_TRUE(ResMgr::LoadedBundles.count(tmpl)) << "dependencies load with it";
    EXPECT_EQ(ResMgr::LoadedBundles[data]->path(), folders.app / ("Bundles/" + data));
    ResMgr::DisposeAll(true);

    // A downloaded copy in the persistent store wins, unless only the app package may be read.
    folders.doc.Write("cur/bundle/" + data, out.Read("Bundles/" + data));
    ResMgr::Instance().Init();
    ASSERT_NE(ResMgr::LoadBundleSync(data), nullptr);
    EXPECT_EQ(ResMgr::LoadedBundles[data]->path(), folders.doc / ("cur/bundle/" + data));
    ResMgr::DisposeAll(true);
    core::EntranceDefine::ReadInnerOnly = true;
    ResMgr::Instance().Init();
    ASSERT_NE(ResMgr::LoadBundleSync(data), nullptr);
    EXPECT_EQ(ResMgr::LoadedBundles[data]->path(), folders.app / ("Bundles/" + data));
}

TEST(Packer, RefusesBrokenProjects) {
    struct Case {
        const char* name;
        const char* file;
        const char* content;
        const char* error;
    } cases[] = {
        {"missing reference", "BundleResources/A/B/x.template", R"({"r": {"$asset": "Nope/none.png"}})",
         "missing asset"},
        {"bad json", "BundleResources/A/B/x.mat", "{not json", "invalid JSON"},
        {"entry clash", "BundleResources/A/B/x.json", "{}", "land on the entry"},
        {"bad bank", "BundleResources/A/B/y.bytes", R"({"kelmBank": 1, "bank": "B", "events": [{"path": "x"}]})",
         "A/B/y.bytes: bank B: event 0: path \"x\" does not begin with"},
        {"bank clip missing", "BundleResources/A/B/y.bytes",
         R"({"kelmBank": 1, "bank": "B", "events": [{"path": "event:/x", "length": 1, "clip": {"$asset": "A/none.wav"}}]})",
         "missing asset: A/none.wav"},
    };
    for (const auto& c : cases) {
        test::TempDir project, out;
        project.Write("BundleResources/A/B/x.txt", "x");
        project.Write(c.file, c.content);
        auto r = tools::Packer::Build(project.path(), out.path(), {});
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
    }
    test::TempDir empty, out;
    EXPECT_FALSE(tools::Packer::Build(empty.path(), out.path(), {}).ok);
}

TEST(Packer, ClosureIsOrderedAndSurvivesCycles) {
    std::map<std::string, std::vector<std::string>> direct = {
        {"a", {"c", "b"}},
        {"b", {"d"}},
        {"c", {"a"}},
        {"d", {"b"}},
    };
    auto closure = tools::Packer::Closure(direct);
    EXPECT_EQ(closure["a"], (std::vector<std::string>{"b", "d", "c"}));
    EXPECT_EQ(closure["d"], (std::vector<std::string>{"b"}));
    EXPECT_EQ(closure["c"], (std::vector<std::string>{"a", "b", "d"}));
}
