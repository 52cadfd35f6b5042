/*
 * Checks two rendering add-ons against the pipeline fixture: a feature that draws character
 * outlines, and a component that gives cameras a shared depth texture. The outline tests go from
 * the choice of adding a pass, through a pipeline read from JSON fields and a rendered frame, to
 * fields that must be refused. The depth tests add and destroy components and follow a static
 * counter, the static texture and the global shader texture, which have to change together.
 * Because that state is static it outlasts a single test, so the exact counts hold only if earlier
 * components have been released.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/assets/Shader.h"
#include "engine/core/World.h"
#include "engine/render/RenderingData.h"
#include "engine/render/ScriptableRenderer.h"
#include "render/CharacterOutlineRenderFeature.h"
#include "render/CharacterOutlineRenderPass.h"
#include "render/DepthTextureManagerForRender.h"
#include "render/support/RenderPipelineFixture.h"
#include "support/LogCapture.h"

namespace kelm::render {
namespace {

using engine::CameraType;
using engine::RenderPipeline;
using engine::RenderPipelineAsset;

class OutlineTest : public test::RenderPipelineTest {
protected:
    // The class has to be registered before a pipeline is read that names it, since an unknown
    // class name makes the whole asset fail. This runs once per test, so Register is called
    // repeatedly in one process.
    OutlineTest() { CharacterOutlineRenderFeature::Register(); }

    // A pipeline asset read from fields, as content gives it.
    std::unique_ptr<RenderPipelineAsset> Pipeline(const nlohmann::json& featureFields) {
        std::string error;
        // In these JSON braces a list of string-keyed pairs becomes an object and other lists
        // become arrays, so this builds an array holding one feature object.
        auto asset = RenderPipelineAsset::FromFields(
            "Pipeline",
            {{"rendererFeatures", {{{"class", "CharacterOutlineRenderFeature"}, {"fields", featureFields}}}}}, &error);
        // A fatal ASSERT cannot be used in a function that returns a value, so after a failed read
        // this records the error and the caller gets a null pointer.
        EXPECT_TRUE(asset) << error;
        // Ownership moves from the base pointer to one of the concrete type; release keeps the
        // asset from being destroyed twice.
        return std::unique_ptr<RenderPipelineAsset>(static_cast<RenderPipelineAsset*>(asset.release()));
    }
};

TEST_F(OutlineTest, ThePassIsAddedOnlyForAllowedCamerasAndMasks) {
    struct Case {
        int mask;
        bool sceneView;
        CameraType type;
        bool added;
    };
    // An empty mask rules out every camera. The scene view flag matters only to SceneView cameras,
    // as a Game camera gets the pass with it off, and Preview and Reflection cameras are refused
    // even with a full mask.
    const Case cases[] = {
        {-1, true, CameraType::Game, true},
        {-1, true, CameraType::SceneView, true},
        {-1, false, CameraType::SceneView, false},
        {-1, false, CameraType::Game, true},
        {0, true, CameraType::Game, false},
        {0, true, CameraType::SceneView, false},
        {-1, true, CameraType::Preview, false},
        {-1, true, CameraType::Reflection, false},
        {1 << kCharacterLayer, true, CameraType::Game, true},
    };
    for (const Case& c : cases) {
        CharacterOutlineRenderFeature feature;
        feature.settings.characterLayerMask = c.mask;
        feature.settings.enableInSceneView = c.sceneView;
        feature.Create();
        camera->set_cameraType(c.type);
        // The type is set on the camera and in the rendering data alike, so the outcome does not
        // depend on which of them is read.
        engine::RenderingData data{{camera, c.type}, engine::CullingResults::Cull(*camera)};
        engine::ScriptableRenderer renderer;
        feature.AddRenderPasses(renderer, data);
        EXPECT_EQ(renderer.activeRenderPassQueue().size(), c.added ? 1u : 0u)
            << "mask " << c.mask << " scene view " << c.sceneView << " type " << static_cast<int>(c.type);
    }
    // Before Create there is no pass to add.
    CharacterOutlineRenderFeature uncreated;
    engine::RenderingData data{{camera, CameraType::Game}, {}};
    engine::ScriptableRenderer renderer;
    uncreated.AddRenderPasses(renderer, data);
    EXPECT_TRUE(renderer.activeRenderPassQueue().empty());
}

// Only Hero meets every condition. Each of the other meshes fails just one, so an extra draw
// points to the check that broke.
TEST_F(OutlineTest, DrawsTheOutlinePassOfVisibleCharactersOnTheirLayers) {
    auto pipeline =
        Pipeline({{"characterLayerMask", 1 << kCharacterLayer}, {"renderPassEvent", "AfterRenderingSkybox"}});
    auto* feature = static_cast<CharacterOutlineRenderFeature*>(pipeline->rendererFeatures().at(0));
    // A pass already exists although the test never calls Create, so loading the asset must have
    // done it.
    ASSERT_NE(feature->outlinePass(), nullptr);
    EXPECT_EQ(feature->outlinePass()->renderPassEvent, engine::RenderPassEvent::AfterRenderingSkybox);
    RenderPipeline::set_asset(pipeline.get());

    auto* hero = Mesh("Hero", character.get(), kCharacterLayer);
    Mesh("Behind", character.get(), kCharacterLayer, false);
    Mesh("OtherLayer", character.get(), 0);
    Mesh("NoOutlinePass", plain.get(), kCharacterLayer);
    // Works on a copy, because switching the pass off on the shared material would also remove
    // Hero's outline. The copy must stay alive until the frame has been rendered.
    engine::Material switchedOff(*character);
    switchedOff.SetShaderPassEnabled("OUTLINE", false);
    Mesh("PassSwitchedOff", &switchedOff, kCharacterLayer);
    Step();

    const auto& draws = RenderPipeline::lastFrameDraws();
    // Stops the test on a wrong count, since the lines below index the first draw.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].renderer.Get(), hero);
    EXPECT_EQ(draws[0].passName, "Outline");
    EXPECT_EQ(draws[0].sample, "CharacterOutline");
    EXPECT_EQ(draws[0].camera.Get(), camera);
    // Every command buffer taken during the frame must be back in the pool.
    EXPECT_EQ(engine::CommandBufferPool::activeCount(), 0);

    // A camera that does not see the character layer draws nothing of it.
    camera->set_cullingMask(1);
    Step();
    EXPECT_TRUE(RenderPipeline::lastFrameDraws().empty());
}

TEST_F(OutlineTest, APipelineAssetWithABadFeatureIsRefused) {
    // The cases are an unknown class, an unknown event name, a mask that is not a number, a
    // feature name that is not a string, and a feature list that is not a list. Each must return
    // null and also explain itself in the error text.
    const nlohmann::json bad[] = {
        {{"rendererFeatures", {{{"class", "NoSuchFeature"}}}}},
        {{"rendererFeatures",
          {{{"class", "CharacterOutlineRenderFeature"}, {"fields", {{"renderPassEvent", "Soon"}}}}}}},
        {{"rendererFeatures",
          {{{"class", "CharacterOutlineRenderFeature"}, {"fields", {{"characterLayerMask", "x"}}}}}}},
        {{"rendererFeatures", {{{"class", "CharacterOutlineRenderFeature"}, {"name", 3}}}}},
        {{"rendererFeatures", 1}},
    };
    for (const auto& fields : bad) {
        std::string error;
        EXPECT_EQ(RenderPipelineAsset::FromFields("Pipeline", fields, &error), nullptr) << fields.dump();
        EXPECT_FALSE(error.empty()) << fields.dump();
    }
}

class DepthTextureTest : public test::RenderPipelineTest {
protected:
    // The camera is added first, so it is already on the object when the depth component is added
    // and looks for one.
    engine::Camera* DepthCamera(const std::string& name) {
        auto* go = Make(name);
        return go->AddComponent<engine::Camera>();
    }
    static engine::Texture* Global() {
        return engine::Shader::GetGlobalTexture(DepthTextureManagerForRender::DEPTH_TEXTURE_NAME);
    }
};

TEST_F(DepthTextureTest, TwoComponentsShareOneTextureUntilTheLastGoes) {
    auto* firstCamera = DepthCamera("DepthA");
    auto* first = firstCamera->gameObject()->AddComponent<DepthTextureManagerForRender>();
    auto* secondCamera = DepthCamera("DepthB");
    auto* second = secondCamera->gameObject()->AddComponent<DepthTextureManagerForRender>();

    engine::RenderTexture* shared = DepthTextureManagerForRender::depthRT.Get();
    ASSERT_NE(shared, nullptr);
    // The static reference is cleared at the end, so a separate Ref is needed to tell a destroyed
    // texture from one that was merely let go.
    const engine::Ref<engine::RenderTexture> kept(shared);
    EXPECT_EQ(shared->name(), "DepthRT");
    EXPECT_EQ(shared->format(), engine::RenderTextureFormat::Depth);
    EXPECT_EQ(shared->depth(), 24);
    // No main camera: the screen's size; the clip planes stay the camera's own.
    EXPECT_EQ(shared->width(), 640);
    EXPECT_EQ(shared->height(), 360);
    EXPECT_FLOAT_EQ(firstCamera->nearClipPlane(), 0.3f);
    EXPECT_EQ(DepthTextureManagerForRender::quoteIndex, 2);
    EXPECT_EQ(firstCamera->targetTexture(), shared);
    EXPECT_EQ(secondCamera->targetTexture(), shared);
    EXPECT_EQ(Global(), shared);

    // The count drops from 2 to 1: this camera loses its target, while the texture and the global
    // binding stay for the second component.
    engine::DestroyImmediate(first);
    Step();
    EXPECT_EQ(firstCamera->targetTexture(), nullptr);
    EXPECT_EQ(DepthTextureManagerForRender::depthRT.Get(), shared);
    EXPECT_EQ(Global(), shared);

    engine::DestroyImmediate(second);
    Step();
    EXPECT_EQ(DepthTextureManagerForRender::quoteIndex, 0);
    EXPECT_EQ(DepthTextureManagerForRender::depthRT.Get(), nullptr);
    EXPECT_FALSE(kept.IsAlive());
    EXPECT_EQ(Global(), nullptr);
    EXPECT_EQ(secondCamera->targetTexture(), nullptr);
}

// The size is the 640x360 screen scaled by the main camera's viewport: 640 * 0.5 = 320 wide, and
// 360 * 0 = 0 high, which is raised to 1 so the texture has a valid size.
TEST_F(DepthTextureTest, FollowsTheMainCameraAndClampsAnEmptyViewport) {
    camera->set_nearClipPlane(2.0f);
    camera->set_farClipPlane(300.0f);
    camera->set_rect({0, 0, 0.5f, 0.0f});  // no height at all
    auto* go = Make("Depth");
    // The object stays inactive until mainCamera is set. On an active object the texture is made
    // as soon as the component is added, which would be too early to use the main camera's
    // viewport and clip planes.
    go->SetActive(false);
    auto* depthCamera = go->AddComponent<engine::Camera>();
    auto* depth = go->AddComponent<DepthTextureManagerForRender>();
    depth->mainCamera = camera;
    go->SetActive(true);

    engine::RenderTexture* rt = DepthTextureManagerForRender::depthRT.Get();
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->width(), 320);
    EXPECT_EQ(rt->height(), 1);
    EXPECT_FLOAT_EQ(depthCamera->nearClipPlane(), 2.0f);
    EXPECT_FLOAT_EQ(depthCamera->farClipPlane(), 300.0f);
}

TEST_F(DepthTextureTest, AnObjectWithoutACameraStillCountsAndWarns) {
    // Capture starts before the component is added, because the warning is logged during that
    // call.
    test::LogCapture log;
    auto* go = Make("NoCamera");
    auto* depth = go->AddComponent<DepthTextureManagerForRender>();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no Camera on the object"), 1u);
    EXPECT_EQ(DepthTextureManagerForRender::quoteIndex, 1);
    EXPECT_NE(DepthTextureManagerForRender::depthRT.Get(), nullptr);
    // Even without a camera the component held one count, so destroying it must bring the counter
    // to 0 and release the texture, here without a frame step in between.
    engine::DestroyImmediate(depth);
    EXPECT_EQ(DepthTextureManagerForRender::quoteIndex, 0);
    EXPECT_EQ(DepthTextureManagerForRender::depthRT.Get(), nullptr);
}

}  // namespace
}  // namespace kelm::render
