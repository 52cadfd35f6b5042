// What Lua reaches of the scene loaders: the facade SceneMgrWraper.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "scenes/SceneItemLoader.h"
#include "scenes/SceneMainLoader.h"
#include "scenes/support/ScenesTest.h"
#include "support/LogCapture.h"
#include "world/CameraFllowMgr.h"

using namespace kelm;
using engine::GameObject;
using engine::LogLevel;
using scenes::SceneItemLoader;
using scenes::SceneMainLoader;

namespace {

// These tests go through Lua and check the result on the C++ side, so they cover the passing of
// arguments as well as the calls; the loaders' own rules have their tests elsewhere.
class SceneMgrWraperTest : public test::ScenesTest {};

TEST_F(SceneMgrWraperTest, ScriptsDriveTheItemStreaming) {
    // The exception the loader throws for a bad record asset has to arrive as an ordinary Lua
    // error that pcall can catch, and its text has to survive the crossing.
    auto r = Run(R"(
        local ok, err = pcall(SceneMgrWraper.InitSceneLoader, "Roots/Street.template", "Records/Nowhere.asset")
        return ok, tostring(err)
    )");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FALSE(r[0].AsBool()) << "a missing record asset is a Lua error";
    EXPECT_NE(r[1].AsString().find("Records/Nowhere.asset cannot be loaded"), std::string::npos) << r[1].AsString();

    // The optional third argument is the parent for the root, here a new object's transform.
    Run(R"(
        SceneMgrWraper.InitSceneLoader("Roots/Street.template", "Records/Street.asset", GameObject("Holder").transform)
        centre = GameObject("Centre")
        SceneMgrWraper.AutoUpdateSceneLogic(centre.transform, 20)
    )");
    Step(0.1);
    // The path checks the whole chain in one go: the item under the root, and the root under the
    // parent given by the script.
    EXPECT_NE(GameObject::Find("Holder/Street/Tree_5"), nullptr);
    EXPECT_EQ(GameObject::Find("Tree_40"), nullptr);

    Run("SceneMgrWraper.ClearSceneLoader()");
    EXPECT_FALSE(SceneItemLoader::Instance()->_inited);
    // The parent is left out this time. Tree_40 is 10 ahead of z 30 and appears without another
    // Step.
    Run(R"(
        SceneMgrWraper.InitSceneLoader("Roots/Street.template", "Records/Street.asset")
        SceneMgrWraper.ManualUpdateSceneLogic(Vector3(0, 0, 30), 20)
    )");
    EXPECT_NE(GameObject::Find("Tree_40"), nullptr) << "the last frame's 0.1 s counts for the manual step";
}

TEST_F(SceneMgrWraperTest, ScriptsLoadScenesAndDriveTheGroundTiles) {
    // The result goes into a global, since each Run is a chunk of its own and could not read a
    // local of this one.
    Run(R"(SceneMgrWraper.LoadScene("Scenes/Main/City", function(ok) loaded = ok end))");
    // Nil means that the callback has not come yet, which a false result would not be mistaken
    // for.
    for (int i = 0; i < 20 && Run("return loaded")[0].IsNil(); ++i) Step();
    EXPECT_TRUE(Run("return loaded")[0].AsBool());
    EXPECT_EQ(engine::Camera::main()->overlays().size(), 1u);

    // City's tiles lie at 0 and 128. A camera at 130 is in the second slot, so TileA has to go
    // from 0 to 128.
    Run(R"(
        local camera = GameObject.Find("MainCamera"):GetComponent("Camera")
        SceneMgrWraper.InitializeGrounds(camera, 128)
        camera.transform.position = Vector3(0, 0, 130)
    )");
    SceneMainLoader& loader = *SceneMainLoader::Instance();
    EXPECT_TRUE(loader.initialized);
    Step();
    EXPECT_FLOAT_EQ(GameObject::Find("TileA")->transform()->position().z, 128);
    Run("SceneMgrWraper.ResetGroundsPosition()");
    // The request is pending until the next frame, which is the one that puts the tile back.
    EXPECT_TRUE(loader.needReset);
    Step();
    // The camera is still at 130, so 0 also shows that the reset frame does not follow it.
    EXPECT_FLOAT_EQ(GameObject::Find("TileA")->transform()->position().z, 0);
    Run("SceneMgrWraper.StopSceneLogic()");
    EXPECT_FALSE(loader.initialized);

    test::LogCapture log;
    Run(R"(SceneMgrWraper.FindAndOverlayStageCameraToMain("Nobody"))");
    EXPECT_EQ(log.Count(LogLevel::Warning, "未能找到Stage Camera或MainCamera，无法完成叠加处理"), 1u);
}

TEST_F(SceneMgrWraperTest, ScriptsSetTheCameraFollowTarget) {
    Run(R"(
        target = GameObject("Target")
        SceneMgrWraper.SetCameraFollowTarget(target.transform)
    )");
    GameObject* target = GameObject::Find("Target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(world::CameraFllowMgr::Instance()->target.Get(), target->transform());
    // Nil from Lua clears the target instead of raising an error.
    Run("SceneMgrWraper.SetCameraFollowTarget(nil)");
    EXPECT_FALSE(world::CameraFllowMgr::Instance()->target);
}

}  // namespace
