// Scene items streaming in ahead of a centre and out behind it, with their light maps.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"
#include "scenes/SceneItemLoader.h"
#include "scenes/TemplateLightmapsData.h"
#include "scenes/support/ScenesTest.h"
#include "support/LogCapture.h"

using namespace kelm;
using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;
using engine::Vector4;
using scenes::SceneItemLoader;

namespace {

// Each test sets up the loader with a record asset and a root template, then lets frame time and a
// centre position decide which items exist. Most checks go by object name, since a created item
// takes its record's name.
class SceneItemLoaderTest : public test::ScenesTest {
protected:
    // ScenesTest::SetUp calls this after writing the shared files and before starting Lua, so
    // these assets are in the project when it starts.
    void Content(test::TempDir& project) override {
        // The fields are id, item template, object name and z.
        project.Write("BundleResources/Records/Edge.asset", Records({{7, "Tree", "Edge", 10}}));
        // The object names repeat the renderer names in the Street root's baked records; that
        // shared name is how an item finds its light map.
        project.Write("BundleResources/Records/Lit.asset",
                      Records({{1, "Tree", "Tree_5", 5}, {2, "Tree", "Unlit_6", 6}, {3, "Bare", "Bare_15", 15}}));
        // Id 1 appears twice, at z 5 and z 50, with another record between them.
        project.Write("BundleResources/Records/Dup.asset",
                      Records({{1, "Tree", "First", 5}, {2, "Tree", "Other", 6}, {1, "Tree", "Second", 50}}));
        // No template called Nowhere is written, while Tree exists, so one record fails and its
        // neighbour has to go on.
        project.Write("BundleResources/Records/Missing.asset",
                      Records({{1, "Nowhere", "Lost", 5}, {2, "Tree", "Found", 6}}));
        // Written out because Records sets neither rotation nor scale. The quaternion is 90
        // degrees about y, as 2 * asin(0.7071068) shows.
        project.Write("BundleResources/Records/Placed.asset", R"({"class": "DeletedTransformData", "fields": {
          "deletedTransforms": [{"id": 9, "templatePath": "Assets/BundleResources/Items/Tree.template",
            "sceneObjectName": "Placed", "position": [1, 2, 3], "rotation": [0, 0.7071068, 0, 0.7071068],
            "scale": [2, 3, 4]}]}})");
    }
    SceneItemLoader& Loader() { return *SceneItemLoader::Instance(); }
    void Init(const std::string& records, const std::string& root = "Roots/Street.template",
              engine::Transform* parent = nullptr) {
        // Bundle paths start below BundleResources, so the asset written as
        // BundleResources/Records/Edge.asset is asked for as Records/Edge.asset.
        Loader().InitSceneLoader(root, "Records/" + records + ".asset", parent);
    }
    // Follows a new centre object at z, range ahead.
    GameObject* Follow(float z, float range) {
        // Nothing streams in this call itself; the centre is looked at in later frames, so a Step
        // has to follow before items can be expected.
        GameObject* centre = Make("Centre");
        centre->transform()->set_position(Vector3(0, 0, z));
        Loader().AutoUpdateSceneLogic(centre->transform(), range);
        return centre;
    }
    static void MoveTo(GameObject* centre, float z) { centre->transform()->set_position(Vector3(0, 0, z)); }
    static bool Has(const char* name) { return GameObject::Find(name) != nullptr; }
    static size_t CountNamed(const std::string& name) {
        // GameObject::Find gives one object at most and cannot show a duplicate, so copies are
        // counted among the objects with the item tag.
        size_t n = 0;
        for (GameObject* go : GameObject::FindGameObjectsWithTag(SceneItemLoader::kItemTag)) n += go->name() == name;
        return n;
    }
};

TEST_F(SceneItemLoaderTest, ItemsStreamInAheadAndOutBehindAsTheCentrePasses) {
    Init("Street");
    GameObject* centre = Follow(0, 20);
    // A tenth of a second is the least frame time that lets the loader take a step, hence the 0.1
    // in most tests here.
    Step(0.1);
    // With the centre at 0 and a range of 20, the items at 5 and 15 are in reach and the one at 40
    // is not.
    EXPECT_TRUE(Has("Tree_5"));
    EXPECT_TRUE(Has("Bare_15"));
    EXPECT_FALSE(Has("Tree_40"));
    GameObject* tree = GameObject::Find("Tree_5");
    EXPECT_EQ(tree->tag(), "Addable");
    EXPECT_EQ(tree->transform()->parent(), Loader()._sceneRootTemplate->transform());

    MoveTo(centre, 6.9f);  // 1.9 behind
    Step(0.1);
    EXPECT_TRUE(Has("Tree_5"));
    MoveTo(centre, 8);  // 3 behind
    Step(0.1);
    EXPECT_FALSE(Has("Tree_5"));
    EXPECT_TRUE(Has("Bare_15"));
    // Bare_15 is now 10 behind and Tree_40 is 15 ahead, so one step both destroys and creates.
    MoveTo(centre, 25);
    Step(0.1);
    EXPECT_FALSE(Has("Bare_15"));
    EXPECT_TRUE(Has("Tree_40"));
    // Destroyed items leave the map too; Tree_40 is the one entry left.
    EXPECT_EQ(Loader()._haveInstantMap.size(), 1u);
}

TEST_F(SceneItemLoaderTest, AnItemTakesItsRecordsNameAndLocalPlacement) {
    GameObject* parent = Make("Parent");
    // The parent stands away from the origin so that keeping the world place and keeping the local
    // place give different results.
    parent->transform()->set_position(Vector3(0, 0, 100));
    Init("Placed", "Roots/Street.template", parent->transform());
    GameObject* root = Loader()._sceneRootTemplate.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform()->parent(), parent->transform());
    EXPECT_EQ(root->transform()->position(), Vector3(0, 0, 0)) << "the root keeps its world place";

    // Creates the items within the call, with no centre and no frame in between.
    Loader().InitAllTemplate();
    GameObject* placed = GameObject::Find("Placed");
    ASSERT_NE(placed, nullptr);
    // The checks are on local values because a record's placement is relative to the root it is
    // created under.
    EXPECT_EQ(placed->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(placed->transform()->localScale(), Vector3(2, 3, 4));
    // Compared with a margin, since the angle comes back from a quaternion with rounded parts.
    EXPECT_NEAR(placed->transform()->localEulerAngles().y, 90.0f, 0.01f);
}

TEST_F(SceneItemLoaderTest, AnItemAtTheCentreIsCreatedAndOneExactlyTheDestroyRangeBehindIsDestroyed) {
    Init("Edge");
    // Gives the manual update below the frame time it needs; without the step it would come too
    // early and do nothing.
    Step(0.1);
    // The item lies at exactly 10, so a distance of 0 has to count as ahead.
    Loader().ManualUpdateSceneLogic(Vector3(0, 0, 10), 5);
    EXPECT_TRUE(Has("Edge"));
    Step(0.1);
    // 11.99 - 10 = 1.99 keeps the item, and 12 - 10 = 2 destroys it, so the limit of 2 itself
    // belongs to the destroyed side.
    Loader().ManualUpdateSceneLogic(Vector3(0, 0, 11.99f), 5);
    Step(0.1);
    EXPECT_TRUE(Has("Edge"));
    Loader().ManualUpdateSceneLogic(Vector3(0, 0, 12), 5);
    Step(0.1);
    EXPECT_FALSE(Has("Edge"));
}

TEST_F(SceneItemLoaderTest, OneStepPerTenthOfASecondOfFrameTimeAtMost) {
    Init("Street");
    Follow(0, 20);
    Step(0.05);
    EXPECT_FALSE(Has("Tree_5")) << "0.05 s: too soon";
    // The two short frames add up to 0.1, so time that was too little for a step is carried over,
    // not dropped.
    Step(0.05);
    EXPECT_TRUE(Has("Tree_5"));
    // The first Tree_5 survives the clear, which is why the counts below start at 1 and not at 0.
    // The centre is gone, so manual calls alone drive the loader from here.
    Loader().ClearSceneLoader();
    Init("Street");
    // Manual updates add the frame time as well: 0.04 three times reaches 0.1.
    for (int i = 0; i < 3; ++i) {
        Step(0.04);
        // Checked before each manual call: the sums 0.04 and 0.08 create nothing, and the third
        // call, at 0.12, makes the second copy.
        EXPECT_EQ(CountNamed("Tree_5"), 1u) << i;
        Loader().ManualUpdateSceneLogic(Vector3(0, 0, 0), 20);
    }
    EXPECT_EQ(CountNamed("Tree_5"), 2u);
}

TEST_F(SceneItemLoaderTest, AMissingOrWrongRecordAssetFailsBeforeTheRoot) {
    // Nowhere does not exist; Other loads but is an asset of another class, registered in SetUp
    // for this purpose.
    for (const char* records : {"Nowhere", "Other"}) {
        test::LogCapture log;
        EXPECT_THROW(Init(records), std::runtime_error) << records;
        EXPECT_EQ(log.Count(LogLevel::Error, "SceneItemLoader.InitSceneLoader"), 1u) << records;
        // The records are loaded ahead of the root template, so a failure must leave no root
        // object behind.
        EXPECT_FALSE(Has("Street")) << records;
        EXPECT_FALSE(Loader()._inited);
        EXPECT_FALSE(Loader()._addableData);
    }
}

TEST_F(SceneItemLoaderTest, AMissingRootIsAnErrorLogAndTheLoaderIsStillSetUp) {
    test::LogCapture log;
    Init("Street", "Roots/Nowhere.template");
    // Unlike a bad record asset, a missing root is logged without an exception, and Init returns
    // normally.
    EXPECT_EQ(log.Count(LogLevel::Error, "无法加载场景 根模板体：Roots/Nowhere.template"), 1u);
    EXPECT_TRUE(Loader()._inited);
    Follow(0, 20);
    Step(0.1);
    // Tree_5 and Bare_15 would be in range here, yet without a root to hang them on no item is
    // created.
    EXPECT_TRUE(Loader()._haveInstantMap.empty());
}

TEST_F(SceneItemLoaderTest, AMissingItemTemplateIsSkippedUntilTheNextClear) {
    test::LogCapture log;
    Init("Missing");
    GameObject* centre = Follow(0, 20);
    // Three steps give the loader the chance to ask for the missing template again; the count of
    // one shows that the failure is remembered.
    for (int i = 0; i < 3; ++i) Step(0.1);
    EXPECT_TRUE(Has("Found"));
    EXPECT_FALSE(Has("Lost"));
    EXPECT_EQ(log.Count(LogLevel::Info, "获取模板体: Items/Nowhere, Assets/BundleResources/Items/Nowhere.template"),
              1u);
    // The template that does exist is asked for once as well, so a hit is kept like a miss.
    EXPECT_EQ(log.Count(LogLevel::Info, "获取模板体: Items/Tree, Assets/BundleResources/Items/Tree.template"), 1u);

    Loader().ClearSceneLoader();
    Init("Missing");
    Loader().AutoUpdateSceneLogic(centre->transform(), 20);
    Step(0.1);
    EXPECT_EQ(log.Count(LogLevel::Info, "获取模板体: Items/Nowhere"), 2u) << "a clear forgets the miss";
}

TEST_F(SceneItemLoaderTest, ClearThenInitCreatesItemsStillInRangeAgain) {
    Init("Street");
    GameObject* centre = Follow(0, 20);
    Step(0.1);
    Loader().ClearSceneLoader();
    EXPECT_TRUE(Has("Tree_5")) << "a clear destroys nothing";
    EXPECT_FALSE(Loader()._centerTran);
    // Supplies a full tenth of a second, so that the manual call below stays idle because of the
    // clear and not for lack of time.
    Step(0.1);

    Loader().ManualUpdateSceneLogic(Vector3(0, 0, 0), 20);  // idle: nothing streams
    EXPECT_EQ(CountNamed("Tree_5"), 1u);

    Init("Street");
    Loader().AutoUpdateSceneLogic(centre->transform(), 20);
    Step(0.1);
    // The clear forgot which items had been created but left the objects, so a second copy stands
    // beside each.
    EXPECT_EQ(CountNamed("Tree_5"), 2u);
    EXPECT_EQ(CountNamed("Bare_15"), 2u);
}

TEST_F(SceneItemLoaderTest, ItemsGetLightMapsOnTheBaseTheirRootAddedItsMapsAt) {
    // Three maps are already there, so the root's own two have to be appended from index 3, and an
    // item that ignored the base would get a wrong map.
    engine::LightmapSettings::set_lightmaps(std::vector<engine::LightmapData>(3));
    test::LogCapture log;
    Init("Lit");
    const auto* lightmaps = Loader()._lightmapsData.Get();
    ASSERT_NE(lightmaps, nullptr);
    EXPECT_EQ(lightmaps->lightmapBaseIndex(), 3);
    auto maps = engine::LightmapSettings::lightmaps();
    ASSERT_EQ(maps.size(), 5u);
    ASSERT_NE(maps[3].lightmapColor(), nullptr);
    EXPECT_EQ(maps[3].lightmapColor()->name(), "lm0");
    EXPECT_EQ(maps[3].lightmapDir()->name(), "dir0");
    EXPECT_EQ(maps[4].lightmapColor()->name(), "lm1");
    EXPECT_EQ(maps[4].lightmapDir(), nullptr) << "fewer direction maps than colour maps";

    // The root's own renderers and terrains.
    auto* house = GameObject::Find("House")->GetComponent<engine::MeshRenderer>();
    // The baked index 1 plus the base 3 gives 4; the terrain's 0 gives 3 in the same way.
    EXPECT_EQ(house->lightmapIndex(), 4);
    EXPECT_EQ(house->lightmapScaleOffset(), Vector4(0.5f, 0.5f, 0, 0.5f));
    EXPECT_EQ(GameObject::Find("Ground")->GetComponent<engine::Terrain>()->lightmapIndex(), 3);

    // Maps added after the root do not shift its items.
    engine::LightmapSettings::set_lightmaps(std::vector<engine::LightmapData>(9));
    Follow(0, 20);
    Step(0.1);
    auto* tree = GameObject::Find("Tree_5")->GetComponent<engine::MeshRenderer>();
    // Still 1 + 3 = 4. Taking the current number of maps as the base would give 1 + 9 = 10.
    EXPECT_EQ(tree->lightmapIndex(), 4);
    EXPECT_EQ(tree->lightmapScaleOffset(), Vector4(0.25f, 0.25f, 0.5f, 0));
    auto* unlit = GameObject::Find("Unlit_6")->GetComponent<engine::MeshRenderer>();
    // -1 means no light map and has to stay -1; adding the base would turn it into map 2.
    EXPECT_EQ(unlit->lightmapIndex(), -1) << "an unlit record is not rebased";
    EXPECT_EQ(unlit->lightmapScaleOffset(), Vector4(2, 2, 0, 0));
    // A record without a mesh renderer to take it: a warning, and the item is there.
    EXPECT_TRUE(Has("Bare_15"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "item 'Bare_15' has a renderer record but no MeshRenderer"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // Each set-up appends the root's maps again.
    Loader().ClearSceneLoader();
    Init("Lit");
    // The nine maps present plus two from the root make 11, and the new base is 9.
    EXPECT_EQ(engine::LightmapSettings::lightmaps().size(), 11u);
    EXPECT_EQ(Loader()._lightmapsData->lightmapBaseIndex(), 9);
}

TEST_F(SceneItemLoaderTest, ARootWithoutLightMapsGivesAWarningAndTheSetUpCompletes) {
    // Only the light maps are lost with this root; the items of the Street records stream in as
    // usual.
    test::LogCapture log;
    Init("Street", "Roots/Plain.template");
    EXPECT_EQ(log.Count(LogLevel::Warning, "has no TemplateLightmapsData"), 1u);
    EXPECT_TRUE(Loader()._inited);
    Follow(0, 20);
    Step(0.1);
    EXPECT_TRUE(Has("Tree_5"));
}

TEST_F(SceneItemLoaderTest, ARecordReplacedByALaterOneOfItsIdIsNeverCreated) {
    Init("Dup");
    GameObject* centre = Follow(0, 20);
    Step(0.1);
    // The later record for id 1 lies at 50, out of reach from 0, so nothing of that id may appear
    // yet, not even at the earlier record's place at 5.
    EXPECT_FALSE(Has("First"));
    EXPECT_TRUE(Has("Other"));
    // Second is now 5 ahead, and Other, at 6, is 39 behind.
    MoveTo(centre, 45);
    Step(0.1);
    EXPECT_TRUE(Has("Second"));
    EXPECT_FALSE(Has("Other"));
    EXPECT_EQ(Loader()._addableDataMap.at(1).sceneObjectName, "Second");
}

TEST_F(SceneItemLoaderTest, ItemsDestroyedByOtherCodeAreSafeToPass) {
    Init("Street");
    GameObject* centre = Follow(0, 20);
    Step(0.1);
    // Two kinds of loss are set up: this object is fully gone when the centre passes, the one
    // below is only marked for destruction.
    engine::Destroy(GameObject::Find("Tree_5"));  // gone at the end of this frame
    Step(0.1);
    engine::Destroy(GameObject::Find("Bare_15"));  // pending as the loader destroys it too
    test::LogCapture log;
    // Both items now lie more than 2 behind, so the loader has to drop them although neither is an
    // ordinary live object.
    MoveTo(centre, 30);
    Step(0.1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_FALSE(Has("Bare_15"));
    // The entries go as well, so lost objects do not stay on in the map.
    EXPECT_EQ(Loader()._haveInstantMap.count(1), 0u);
    EXPECT_EQ(Loader()._haveInstantMap.count(2), 0u);
}

TEST_F(SceneItemLoaderTest, InitAllTemplateCreatesEverythingFromTheOriginOn) {
    // Has to return without an exception; the test would end here otherwise.
    Loader().InitAllTemplate();  // nothing set up: a warning
    Init("Street");
    Loader().InitAllTemplate();
    EXPECT_TRUE(Has("Tree_5"));
    EXPECT_TRUE(Has("Bare_15"));
    // Tree_40 is beyond the range of 20 used elsewhere, so this call does not work with such a
    // limit.
    EXPECT_TRUE(Has("Tree_40"));
}

TEST(SceneItemPathTest, TheProjectPrefixAndTheExtensionGo) {
    struct Case {
        const char* given;
        const char* expected;
    };
    // Both the prefix and an extension have to be present, or the path comes back unchanged. The
    // extension is cut at the first dot after the prefix, so Tree.v2.template becomes Tree.
    for (const Case& c : {Case{"Assets/BundleResources/Items/Tree.template", "Items/Tree"},
                          Case{"Assets/BundleResources/Items/Tree.v2.template", "Items/Tree"},
                          Case{"Items/Tree.template", "Items/Tree.template"},
                          Case{"Assets/BundleResources/Items/Tree", "Assets/BundleResources/Items/Tree"}})
        EXPECT_EQ(SceneItemLoader::TemplateAssetPath(c.given), c.expected) << c.given;
}

}  // namespace
