// Light maps as content places them: the record and its textures packed by kelm-pack into
// the built-in resources, components in scenes, the shipped loader, and the restart.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "boot/Builtins.h"
#include "boot/CoreMain.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "kelm-pack/Packer.h"
#include "lua/LuaModule.h"
#include "render/CustomLmRecorcCustomAssetLoader.h"
#include "render/LightMapLight.h"
#include "render/LightMapRender.h"
#include "render/LightMapRoot.h"
#include "render/support/LightMapFixture.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace kelm::render {
namespace {

using engine::GameObject;
using engine::LightmapSettings;
using engine::LogLevel;

// The instance ids 101, 102 and 103 are the keys under which kRecord holds the values for the
// root, the renderer and the light. If one side changes alone, that component finds no entry. In
// the second and third objects the engine component is listed before the light-map component that
// works on it.
const char* kScene = R"({"roots": [
  {"name": "lightmap", "components": [
    {"class": "LightMapMgrInit"},
    {"class": "LightmapsToolEditor"},
    {"class": "LightMapRoot", "fields": {"instanceId": 101, "lightmapRecordPath": "LightMap/Day"}}]},
  {"name": "building", "components": [
    {"class": "MeshRenderer"},
    {"class": "LightMapRender", "fields": {"instanceId": 102}}]},
  {"name": "sun", "components": [
    {"class": "Light"},
    {"class": "LightMapLight", "fields": {"instanceId": 103}}]}
]})";

// Keys and values are parallel lists, so the first value belongs to the first key: the offset
// (0.5, 0.5, 0, 0.5) goes to id 102. The asset paths are relative to Resources and must match the
// files that SetUp writes.
const char* kRecord = R"({"class": "LightMapRecord", "fields": {
  "recordPath": "LightMap/Day",
  "blendMat": {"$asset": "LightMap/Blend.mat"},
  "configs": {"keys": [101], "values": [{
    "lightmapsMode": "CombinedDirectional",
    "lightProbes": {"$asset": "LightMap/Day.lightprobes"},
    "lightmaps": [{"lightmapColor": {"$asset": "LightMap/Day.png"}, "lightmapDir": null}]}]},
  "samples": {"keys": [102], "values": [{"lightmapIndex": 0, "lightmapScaleOffset": [0.5, 0.5, 0, 0.5]}]},
  "bakings": {"keys": [103], "values": [{"isBaked": true, "lightmapBakeType": "Mixed",
                                          "mixedLightingMode": "Shadowmask", "occlusionMaskChannel": 0}]}}})";

class LightMapContentTest : public test::LightMapTest {
protected:
    // The fixture is built anew for each test, so each one packs its own small project. The files
    // must all be written before Build reads them. If the build fails, the fatal assertion ends
    // SetUp and the test body is not run.
    void SetUp() override {
        boot::Builtins::Register();
        project.Write("version.txt", "1.0.0");
        project.Write("Scenes/Game.scene", kScene);
        // The restart goes to Game_0 rather than Game, so the same scene is packed under both
        // names.
        project.Write("Scenes/Game_0.scene", kScene);
        project.Write("Resources/LightMap/LightMapRecord.asset", kRecord);
        project.Write("Resources/LightMap/Blend.mat", R"({"shader": "Kelm/TextureBlend"})");
        project.Write("Resources/LightMap/Day.png", test::SolidPng(4, 4, {200, 150, 100, 255}));
        project.Write("Resources/LightMap/Day.lightprobes", R"({"positions": [[0, 0, 0], [4, 0, 0]], "cellCount": 1})");
        project.Write("BundleResources/Texts/Hello.txt", "hello");
        auto r = tools::Packer::Build(project.path(), folders.app.path(), {});
        ASSERT_TRUE(r.ok) << r.error;
    }
    void TearDown() override {
        lua::LuaModule::Instance().DisposeEnv();
        resources::ResMgr::DisposeAll(true);
    }
    // The Step after the request lets the scene load take place, so callers can look up objects
    // straight away. A failed ASSERT leaves only this helper, not the test that called it.
    void LoadGame(const char* scene = "Game") {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        Step();
    }
    static GameObject* Find(const char* name) { return GameObject::Find(name); }

    test::TempDir project;
    test::StoreFolders folders;
};

TEST_F(LightMapContentTest, TheComponentsRegisterTheirNamesAndReadTheirFieldsFromContent) {
    // LightMapTerrain appears in no scene here, so this lookup by name is what covers its
    // registration.
    for (const char* name : {"LightMapMgrInit", "LightMapRoot", "LightMapRender", "LightMapTerrain", "LightMapLight",
                             "LightmapsToolEditor"})
        EXPECT_NE(engine::ComponentRegistry::Find(name), nullptr) << name;
    test::LogCapture log;
    LoadGame();
    auto* root = Find("lightmap")->GetComponent<LightMapRoot>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->instanceId, 101);
    EXPECT_EQ(root->lightmapRecordPath, "LightMap/Day");
    EXPECT_EQ(Mgr()->recordPath(), "LightMap/Day");
    // The scene sets no fields on LightMapMgrInit, so these three are the values in force without
    // any settings.
    EXPECT_EQ(Mgr()->BlendSpeed(), 1.0f);
    EXPECT_EQ(Mgr()->BlendDeltaFrame(), 1);
    EXPECT_FALSE(Mgr()->IsUpdateByFramework());

    // The built-in record, switched to.
    auto maps = LightmapSettings::lightmaps();
    ASSERT_EQ(maps.size(), 1u);
    ASSERT_NE(maps[0].lightmapColor(), nullptr);
    // The packed name is the path below Resources in lower case and without its extension.
    EXPECT_EQ(maps[0].lightmapColor()->name(), "lightmap/day");
    EXPECT_EQ(maps[0].lightmapDir(), nullptr);
    EXPECT_EQ(LightmapSettings::lightmapsMode(), engine::LightmapsMode::CombinedDirectional);
    ASSERT_NE(LightmapSettings::lightProbes(), nullptr);
    EXPECT_EQ(LightmapSettings::lightProbes()->count(), 2);
    auto* renderer = Find("building")->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(renderer->lightmapScaleOffset(), engine::Vector4(0.5f, 0.5f, 0, 0.5f));
    // The message gives the light-map index of the sample for id 102 and then its offset with two
    // decimals.
    EXPECT_TRUE(log.Contains("LOAD LIGHT MAP ST AT 0 With (0.50, 0.50, 0.00, 0.50)"));
    const auto& baking = Find("sun")->GetComponent<engine::Light>()->bakingOutput();
    EXPECT_TRUE(baking.isBaked);
    EXPECT_EQ(baking.mixedLightingMode, engine::MixedLightingMode::Shadowmask);
    EXPECT_EQ(baking.occlusionMaskChannel, 0);
    ASSERT_NE(Mgr()->record()->BlendMat(), nullptr);
    EXPECT_EQ(Mgr()->record()->BlendMat()->shaderName(), "Kelm/TextureBlend");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(LightMapContentTest, TheShippedLoaderGivesTheOneRecordForEveryPath) {
    LoadGame();
    LightMapRecord* shown = Mgr()->record();
    ASSERT_NE(shown, nullptr);
    // The result is compared right after the call, so the loader has to answer before
    // LoadLightMapCfg returns.
    LightMapRecord* given = nullptr;
    CustomLmRecorcCustomAssetLoader::Instance()->LoadLightMapCfg("LightMap/Night",
                                                                 [&](LightMapRecord* r) { given = r; });
    EXPECT_EQ(given, shown);
    CustomLmRecorcCustomAssetLoader::Instance()->LoadLightMapCfg("LightMap/Night", nullptr);  // nothing, no crash

    auto* renderer = Find("building")->GetComponent<engine::MeshRenderer>();
    // This value is not in the record, so the old offset can only come back if the record is
    // applied a second time.
    renderer->set_lightmapScaleOffset(engine::Vector4(9));
    Mgr()->LoadLightMaps("LightMap/Night", 0.0f);  // the same record again, applied again
    // The manager reports the path it was asked for, although the record's own recordPath field
    // says LightMap/Day.
    EXPECT_EQ(Mgr()->recordPath(), "LightMap/Night");
    EXPECT_EQ(renderer->lightmapScaleOffset(), engine::Vector4(0.5f, 0.5f, 0, 0.5f));
}

TEST_F(LightMapContentTest, TheRestartUnloadsTheRecordWhileTheManagerSurvivesWithNoDanglingListener) {
    LoadGame();
    // Holding this pointer keeps the manager alive and lets the test tell it apart from a new one
    // made during the restart.
    std::shared_ptr<LightMapMgr> before = Mgr();
    ASSERT_EQ(before->listenerCount(), 3);
    test::LogCapture log;
    boot::CoreMain::doRestart();
    EXPECT_EQ(before->record(), nullptr);  // the resources bundle went; the handle reads null
    Step();                                // the scene load: the old components go, the new ones come
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Game_0");
    EXPECT_EQ(Mgr(), before);
    // The three components of the old scene have left the list and the three of the new one have
    // joined; leftovers would push the count above three.
    EXPECT_EQ(Mgr()->listenerCount(), 3);
    ASSERT_NE(Mgr()->record(), nullptr);
    auto maps = LightmapSettings::lightmaps();
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_NE(maps[0].lightmapColor(), nullptr);
    // The old root gave back its count when its scene went; otherwise this would be 2.
    EXPECT_EQ(LightMapRoot::activeNumber, 1);
    // Every listener is one of the new scene's: stepping a blend reaches no destroyed one.
    Mgr()->LoadLightMaps("LightMap/Other", 0.5f);
    // Six frames of 0.1 s cover the 0.5 s asked for. The shipped loader answers this path with the
    // same record too.
    Frames(6, 0.1);
    EXPECT_FALSE(Mgr()->IsBlending());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(LightMapContentTest, RecordFieldsOfTheWrongShapeRefuseTheRecordAndListProblemsAreLogged) {
    LightMapRecord::RegisterDataClass();
    // Each fields string is valid JSON of the wrong shape, because parse would throw on broken
    // text before Create is reached. The text in why is searched for inside the message, so it may
    // stop short, as the last one does before the list of allowed names. The path in front points
    // at the offending value: configs.keys[0] is the first key. That case has no values list, yet
    // the bad key is what gets reported.
    const struct {
        const char* fields;
        const char* why;
    } refused[] = {
        {R"({"recordPath": 3})", "recordPath: expected a string"},
        {R"({"blendMat": "Blend.mat"})", "blendMat: expected {\"$asset\": ...} or null"},
        {R"({"configs": []})", "configs: expected {\"keys\": [...], \"values\": [...]}"},
        {R"({"configs": {"keys": ["a"]}})", "configs.keys[0]: expected a 32-bit integer"},
        {R"({"configs": {"keys": [1], "values": [{"lightmapsMode": "Directional"}]}})",
         "configs.values[0].lightmapsMode: expected \"NonDirectional\" or \"CombinedDirectional\""},
        {R"({"configs": {"keys": [1], "values": [{"lightmaps": [7]}]}})",
         "configs.values[0].lightmaps[0]: a light-map slot must be an object or null"},
        {R"({"samples": {"keys": [1], "values": [{"lightmapScaleOffset": [1, 2]}]}})",
         "samples.values[0].lightmapScaleOffset: expected [x, y, z, w]"},
        {R"({"bakings": {"keys": [1], "values": [{"lightmapBakeType": "Never"}]}})",
         "bakings.values[0]: \"lightmapBakeType\" must be one of"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.fields);
        std::string error;
        EXPECT_EQ(engine::DataAssetRegistry::Create("r", "LightMapRecord", nlohmann::json::parse(c.fields), &error),
                  nullptr);
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }

    test::LogCapture log;
    std::string error;
    // Faults in pairing keys with values are logged but do not refuse the record, unlike wrong
    // types. In samples the third key repeats 5, so the pairs for 5 and 7 before it stay and the
    // count is 2. In bakings two keys face one value, so none of it is read and the count is 0.
    auto asset = engine::DataAssetRegistry::Create("lists", "LightMapRecord", nlohmann::json::parse(R"({
            "samples": {"keys": [5, 7, 5], "values": [{"lightmapIndex": 1}, {"lightmapIndex": 2}, {"lightmapIndex": 3}]},
            "bakings": {"keys": [5, 7], "values": [{}]}})"),
                                                   &error);
    // The record is owned by asset and is valid only as long as asset lives. If Create returned
    // null, the cast gives null as well and the assertion prints the reason.
    auto* record = dynamic_cast<LightMapRecord*>(asset.get());
    ASSERT_NE(record, nullptr) << error;
    EXPECT_EQ(record->samples.Count(), 2u);
    EXPECT_EQ(record->GetLightMapSample(7)->lightmapIndex, 2);
    EXPECT_EQ(record->bakings.Count(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "LightMapRecord lists: samples: An item with the same key has already been added. Key: 5; "
                        "the 2 pairs before it are kept"),
              1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "LightMapRecord lists: bakings: 2 keys but 1 values; nothing read"), 1u);
}

}  // namespace
}  // namespace kelm::render
