/*
 * Builds the small project that the scene tests share and brings the engine's global state to a
 * known start. SetUp registers the component and asset classes first, writes templates, records,
 * light maps and a scene, lets the derived fixture add its own files through Content, and then
 * starts Lua on the result. The parts are tied together by name and number: baked renderer records
 * name the items that the record assets create, and each template path comes from ItemPath.
 * TearDown undoes the global registrations, so one test's set-up does not reach the next.
 */
#include "scenes/support/ScenesTest.h"

#include <nlohmann/json.hpp>

#include "engine/assets/DataAsset.h"
#include "engine/host/EngineComponents.h"
#include "engine/render/LightmapSettings.h"
#include "scenes/DeletedTransformData.h"
#include "scenes/SceneItemLoader.h"
#include "scenes/SceneMainLoader.h"
#include "scenes/TemplateLightmapsData.h"
#include "support/TestImages.h"

namespace kelm::test {

namespace {

// The root's light maps: two colour maps, one direction map; four baked renderers.
constexpr const char* kStreet = R"({"root": {"id": 1, "name": "Street",
  "components": [{"class": "TemplateLightmapsData", "fields": {
    "m_RendererInfo": [
      {"renderer": {"$ref": 11}, "rendererName": "House", "lightmapIndex": 1, "lightmapOffsetScale": [0.5, 0.5, 0, 0.5]},
      {"terrain": {"$ref": 21}, "rendererName": "Ground", "lightmapIndex": 0, "lightmapOffsetScale": [1, 1, 0, 0]},
      {"rendererName": "Lamp", "lightmapIndex": -1},
      {"rendererName": "Tree_5", "lightmapIndex": 1, "lightmapOffsetScale": [0.25, 0.25, 0.5, 0]},
      {"rendererName": "Unlit_6", "lightmapIndex": -1, "lightmapOffsetScale": [2, 2, 0, 0]},
      {"rendererName": "Bare_15", "lightmapIndex": 0}],
    "m_LightmapsColor": [{"$asset": "Roots/lm0.png"}, {"$asset": "Roots/lm1.png"}],
    "_lightmaps": [{"$asset": "Roots/dir0.png"}]}}],
  "children": [
    {"id": 10, "name": "House", "components": [{"id": 11, "class": "MeshRenderer"}]},
    {"id": 20, "name": "Ground", "components": [{"id": 21, "class": "Terrain"}]}]}})";

// A main camera, a stage camera and two ground tiles.
constexpr const char* kCity = R"({"roots": [
  {"name": "MainCamera", "tag": "MainCamera", "components": [{"class": "Camera", "fields": {"depth": 2, "rect": [0, 0, 0.5, 1]}}]},
  {"name": "Stage Camera", "components": [{"class": "Camera", "fields": {"depth": -5, "clearFlags": "Skybox"}}]},
  {"name": "TileA", "tag": "SceneBoard", "children": [{"name": "A1", "static": true}]},
  {"name": "TileB", "tag": "SceneBoard", "transform": {"position": [0, 0, 128]}}]})";

}  // namespace

// Turns the short C++ rows into the JSON of a record asset. Rotation and scale are left out, so a
// test that needs them writes its asset by hand. The z of a row becomes the position (0, 0, z),
// which is all that streaming along z needs.
std::string ScenesTest::Records(const std::vector<Record>& records) {
    // Made an array explicitly: a default json value is null, and an empty list of records would
    // then be written as null instead of [].
    nlohmann::json list = nlohmann::json::array();
    for (const Record& r : records)
        list.push_back({{"id", r.id},
                        {"templateName", r.item},
                        {"templatePath", ItemPath(r.item)},
                        {"sceneObjectName", r.name},
                        {"position", {0, 0, r.z}}});
    // The class name comes from the type itself, so the asset matches what SetUp registers.
    return nlohmann::json{{"class", scenes::DeletedTransformData::kClassName},
                          {"fields", {{"deletedTransforms", list}}}}
        .dump();
}

// The registrations come before the content because files name their classes as text, and a class
// has to be known when its name is read.
void ScenesTest::SetUp() {
    // The light map list is global and would otherwise carry over from an earlier test; the base
    // index expected in a test depends on its length.
    engine::LightmapSettings::Reset();
    engine::RegisterEngineComponents();
    scenes::DeletedTransformData::Register();
    // A known class that is not the one for records: its asset can load and still be the wrong
    // kind.
    engine::DataAssetRegistry::RegisterGeneric("OtherData");
    (void)scenes::TemplateLightmapsData::StaticType();
    (void)scenes::SceneMainLoader::StaticType();
    (void)scenes::SceneItemLoader::StaticType();

    TempDir project;
    // The root's name differs from each record's object name, so finding an item by its record's
    // name proves that it was renamed.
    project.Write("BundleResources/Items/Tree.template",
                  R"({"root": {"name": "TreeTemplate", "components": [{"class": "MeshRenderer"}]}})");
    // Has no MeshRenderer, for the case of a baked record with nothing to take it.
    project.Write("BundleResources/Items/Bare.template", R"({"root": {"name": "BareTemplate"}})");
    project.Write("BundleResources/Roots/Street.template", kStreet);
    // A root without a TemplateLightmapsData component.
    project.Write("BundleResources/Roots/Plain.template", R"({"root": {"name": "Plain"}})");
    project.Write("BundleResources/Roots/lm0.png", SolidPng(2, 2, {10, 10, 10, 255}));
    project.Write("BundleResources/Roots/lm1.png", SolidPng(2, 2, {20, 20, 20, 255}));
    project.Write("BundleResources/Roots/dir0.png", SolidPng(2, 2, {30, 30, 30, 255}));
    // With a range of 20 from z 0, two of these are in reach and the third is not.
    project.Write("BundleResources/Records/Street.asset",
                  Records({{1, "Tree", "Tree_5", 5}, {2, "Bare", "Bare_15", 15}, {3, "Tree", "Tree_40", 40}}));
    project.Write("BundleResources/Records/Other.asset", R"({"class": "OtherData", "fields": {}})");
    project.Write("BundleResources/Scenes/Main/City.scene", kCity);
    // Has to stay between the shared files and StartLua: a file added later would miss the project
    // that is handed over.
    Content(project);
    StartLua(project);
}

// This override hides the base version, so that one has to be called by name. It goes first, and
// the asset class and light maps are dropped once the content is shut down.
void ScenesTest::TearDown() {
    LuaContentTest::TearDown();
    engine::DataAssetRegistry::Unregister("OtherData");
    engine::LightmapSettings::Reset();
}

}  // namespace kelm::test
