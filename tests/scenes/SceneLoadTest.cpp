// Scene loads by path from the scenes' bundles, and the stage camera laid over the main camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "scenes/SceneMainLoader.h"
#include "scenes/support/ScenesTest.h"
#include "support/LogCapture.h"

using namespace kelm;
using engine::Camera;
using engine::GameObject;
using engine::LogLevel;
using scenes::SceneMainLoader;

namespace {

// The scenes come from the bundles of a small project, and each load is driven by stepping frames
// until its callback arrives.
class SceneLoadTest : public test::ScenesTest {
protected:
    // Adds two scenes to the shared City: Bare has a main camera and no stage camera, and in Solo
    // a single camera is both, by its name and its tag.
    void Content(test::TempDir& project) override {
        project.Write(
            "BundleResources/Scenes/Main/Bare.scene",
            R"({"roots": [{"name": "MainCamera", "tag": "MainCamera", "components": [{"class": "Camera"}]}]})");
        project.Write("BundleResources/Scenes/Main/Solo.scene",
                      R"({"roots": [{"name": "Stage Camera", "tag": "MainCamera",
                          "components": [{"class": "Camera", "fields": {"depth": 4}}]}]})");
    }
    // Loads through the loader and steps until the callback came (at most 20 frames).
    std::vector<bool> Load(const std::string& path) {
        // A vector instead of one flag, so that a missing callback shows as an empty list and a
        // repeated one as two entries.
        std::vector<bool> results;
        SceneMainLoader::Instance()->LoadScene(path, [&results](bool ok) { results.push_back(ok); });
        // Stops at the first result; the limit keeps a load that never calls back from hanging the
        // test.
        for (int i = 0; i < 20 && results.empty(); ++i) Step();
        Step();  // nothing more arrives
        return results;
    }
    // Null when either the object or its camera is missing, so callers can use it before the scene
    // is there.
    static Camera* CameraOf(const char* name) {
        GameObject* go = GameObject::Find(name);
        return go ? go->GetComponent<Camera>() : nullptr;
    }
};

TEST_F(SceneLoadTest, ThePathsLastPartNamesTheScene) {
    EXPECT_EQ(SceneMainLoader::SceneNameOf("Scenes/Main/City"), "City");
    EXPECT_EQ(SceneMainLoader::SceneNameOf("City"), "City");
    // A path that ends in a slash has an empty last part, and the result is an empty name, not the
    // folder's.
    EXPECT_EQ(SceneMainLoader::SceneNameOf("Scenes/"), "");
}

TEST_F(SceneLoadTest, ASceneLoadsFromItsBundleAndTheStageCameraIsLaidOverTheMainCamera) {
    test::LogCapture log;
    bool overlaidFirst = false;
    std::vector<bool> results;
    // The overlay state is read inside the callback, since checking it after the loop could not
    // tell which of the two came first.
    SceneMainLoader::Instance()->LoadScene("Scenes/Main/City", [&](bool ok) {
        results.push_back(ok);
        Camera* stage = CameraOf("Stage Camera");
        overlaidFirst = stage && stage->renderType() == engine::CameraRenderType::Overlay;
    });
    for (int i = 0; i < 20 && results.empty(); ++i) Step();
    Step();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(overlaidFirst) << "the overlay is done before the callback";
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "City");
    // At least one, because the number of progress lines depends on how many frames the load
    // takes.
    EXPECT_GE(log.Count(LogLevel::Info, "Scene loading progress: 0"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Info, "找到Stage Camera，正在叠加到MainCamera上"), 1u);

    Camera* main = Camera::main();
    Camera* stage = CameraOf("Stage Camera");
    ASSERT_NE(main, nullptr);
    ASSERT_NE(stage, nullptr);
    // The stage camera takes its values from the main one: depth 2 + 1 = 3 in place of its own -5,
    // and the width 0.5 of the main camera's rect. Its Skybox clearing turns into Depth.
    EXPECT_EQ(stage->depth(), 3.0f);
    EXPECT_EQ(stage->rect().width, 0.5f);
    EXPECT_EQ(stage->clearFlags(), engine::CameraClearFlags::Depth);
    EXPECT_EQ(main->overlays(), std::vector<Camera*>{stage});

    // Laid over again: the stack keeps it once.
    SceneMainLoader::Instance()->FindAndOverlayStageCameraToMain("Stage Camera");
    EXPECT_EQ(main->overlays(), std::vector<Camera*>{stage});
    // A destroyed stage camera leaves the stack.
    engine::Destroy(stage->gameObject());
    Step();
    EXPECT_TRUE(main->overlays().empty());
}

TEST_F(SceneLoadTest, WithoutAStageCameraTheWarningAndTheCallbackStill) {
    test::LogCapture log;
    // The overlay is an extra: its failure leaves the load's result true.
    EXPECT_EQ(Load("Scenes/Main/Bare"), std::vector<bool>{true});
    EXPECT_EQ(log.Count(LogLevel::Warning, "未能找到Stage Camera或MainCamera，无法完成叠加处理"), 1u);
}

TEST_F(SceneLoadTest, AStageCameraThatIsTheMainCameraIsLeftAsItIs) {
    test::LogCapture log;
    EXPECT_EQ(Load("Scenes/Main/Solo"), std::vector<bool>{true});
    Camera* camera = CameraOf("Stage Camera");
    ASSERT_NE(camera, nullptr);
    // An overlay would have made the depth 4 + 1 = 5 and changed the clear flags, so these values
    // show that the camera was not laid over itself.
    EXPECT_EQ(camera->depth(), 4.0f);
    EXPECT_EQ(camera->renderType(), engine::CameraRenderType::Base);
    EXPECT_EQ(camera->clearFlags(), engine::CameraClearFlags::Skybox);
    EXPECT_EQ(log.Count(LogLevel::Warning, "is the main camera; nothing to overlay"), 1u);
}

TEST_F(SceneLoadTest, ALoadThatCannotStartCallsBackFalse) {
    // The bundle opens but holds no such scene, or no bundle opens at all.
    for (const char* path : {"Scenes/Main/Nowhere", "Elsewhere/Nowhere"}) {
        test::LogCapture log;
        // Exactly one false: a failed start must neither stay silent nor call back again later.
        EXPECT_EQ(Load(path), std::vector<bool>{false}) << path;
        EXPECT_EQ(log.Count(LogLevel::Warning, "scene Nowhere was not loaded"), 1u) << path;
        // After a failed load no overlay is tried, so cameras of the scene still open are left
        // alone.
        EXPECT_EQ(log.Count(LogLevel::Info, "找到Stage Camera"), 0u) << path;
    }
}

TEST_F(SceneLoadTest, TheCallbackTellsWhetherTheBundleOpenedNotWhetherTheSceneLoaded) {
    // Written to the application's own folder and to no bundle, so the bundle fails to open while
    // the scene can still be loaded by its name.
    folders.app.Write("Scenes/Builtin.scene", R"({"roots": [{"name": "FromTheApp"}]})");
    EXPECT_EQ(Load("Elsewhere/Builtin"), std::vector<bool>{false});
    EXPECT_NE(GameObject::Find("FromTheApp"), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Builtin");
}

TEST_F(SceneLoadTest, AnEditorLoadCallsBackFalse) {
    std::vector<bool> results;
    SceneMainLoader* loader = SceneMainLoader::Instance();
    // No Step is needed before the check: the routine runs up to the callback as soon as it is
    // started. City exists, so the false does not come from a missing scene.
    loader->StartRoutine(loader->LoadEditorSceneAsync("Scenes/Main/City", {}, [&](bool ok) { results.push_back(ok); }));
    EXPECT_EQ(results, std::vector<bool>{false});
}

}  // namespace
