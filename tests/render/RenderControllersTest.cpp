/*
 * Drives three render components inside a stepped test world and checks the objects they act on:
 * trails that are cleared, particle systems and animators whose speed is set, and a camera that is
 * given a render texture. What a component finds is gathered when it is added, so the tests build
 * the hierarchy first and add the component after it; objects made later or destroyed since then
 * test the limits of that list. Screen size and graphics capabilities are process-wide state,
 * changed by some tests and reset by the base fixture.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/device/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "render/CameraRenderCapture.h"
#include "render/ParticleSpeedController.h"
#include "render/TrailRendererController.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace kelm::render {
namespace {

using engine::Animator;
using engine::ParticleSystem;
using engine::RenderTextureFormat;

class RenderControllersTest : public test::WorldTest {
protected:
    // Runs after each test, passed or failed, so a resolution or a removed format never reaches
    // the next test.
    ~RenderControllersTest() override {
        engine::SystemInfo::Reset();
        engine::Screen::Reset();
    }
    // A trail that has laid down points.
    engine::TrailRenderer* MovingTrail(engine::GameObject* go) {
        // The trail is added before the object moves, and each move is followed by a step, so the
        // trail sees x = 0, 1 and 2 in separate frames.
        auto* trail = go->AddComponent<engine::TrailRenderer>();
        for (int i = 0; i < 3; ++i) {
            go->transform()->set_position({static_cast<float>(i), 0, 0});
            Step();
        }
        return trail;
    }
};

TEST_F(RenderControllersTest, DisablingClearsTheTrailsFoundAtCreationOnly) {
    auto* root = Make("Effect");
    auto* early = MovingTrail(Make("Early", root));
    auto* controller = root->AddComponent<TrailRendererController>();
    // Added after the controller, so it is missing from the controller's list and keeps its points
    // when the controller is disabled.
    auto* late = MovingTrail(Make("Late", root));
    ASSERT_GT(early->positionCount(), 0);
    ASSERT_GT(late->positionCount(), 0);

    controller->set_enabled(false);
    EXPECT_EQ(early->positionCount(), 0);
    EXPECT_GT(late->positionCount(), 0);
    // A trail destroyed since is skipped.
    controller->set_enabled(true);
    engine::DestroyImmediate(early);
    // There is no expectation here: the test passes if disabling gets past the destroyed entry.
    controller->set_enabled(false);
}

class ParticleSpeedTest : public RenderControllersTest {
protected:
    // Order matters: the controller collects when it is added, so it comes last, after Hidden has
    // been switched off. That leaves one particle system and one animator in its lists.
    ParticleSpeedTest() {
        root = Make("Fx");
        particles = root->AddComponent<ParticleSystem>();
        animator = Make("Child", root)->AddComponent<Animator>();
        auto* hidden = Make("Hidden", root);
        hiddenParticles = hidden->AddComponent<ParticleSystem>();
        hidden->SetActive(false);
        controller = root->AddComponent<ParticleSpeedController>();
    }
    void ExpectSpeed(float systems, float animators) {
        EXPECT_FLOAT_EQ(particles->main().simulationSpeed, systems);
        EXPECT_FLOAT_EQ(animator->speed(), animators);
        EXPECT_FLOAT_EQ(hiddenParticles->main().simulationSpeed, 1.0f);  // inactive: never collected
    }

    engine::GameObject* root = nullptr;
    ParticleSystem* particles = nullptr;
    ParticleSystem* hiddenParticles = nullptr;
    Animator* animator = nullptr;
    ParticleSpeedController* controller = nullptr;
};

TEST_F(ParticleSpeedTest, ResetSpeedFreezesAndRestoresWhatWasCollected) {
    EXPECT_EQ(controller->particleSystems().size(), 1u);
    EXPECT_EQ(controller->animators().size(), 1u);
    Step();
    controller->ResetSpeed(0.0f);
    ExpectSpeed(0.0f, 0.0f);
    // Both clocks are read after the freeze, so the five frames that follow must leave them
    // exactly here.
    const float frozenAt = particles->time(), animatorAt = animator->stateTime();
    Frames(5);
    EXPECT_FLOAT_EQ(particles->time(), frozenAt);
    EXPECT_FLOAT_EQ(animator->stateTime(), animatorAt);

    controller->ResetSpeed(1.0f);
    ExpectSpeed(1.0f, 1.0f);
    // At speed 1 a step of 0.25 moves both clocks by 0.25 from the frozen value, which shows that
    // no time was saved up during the freeze.
    Step(0.25);
    EXPECT_NEAR(particles->time(), frozenAt + 0.25f, 1e-5f);
    EXPECT_NEAR(animator->stateTime(), animatorAt + 0.25f, 1e-5f);
}

TEST_F(ParticleSpeedTest, AfterClearListNothingChangesUntilTheListIsCollectedAgain) {
    controller->ClearList();
    EXPECT_TRUE(controller->particleSystems().empty());
    EXPECT_TRUE(controller->animators().empty());
    controller->ResetSpeed(0.0f);
    // The lists are empty, so the 0 given above reaches nothing and the speeds stay at 1.
    ExpectSpeed(1.0f, 1.0f);

    controller->ResetParticleList();
    controller->ResetSpeed(0.5f);
    ExpectSpeed(0.5f, 0.5f);

    // Components destroyed since collection are skipped.
    engine::DestroyImmediate(animator->gameObject());
    controller->ResetSpeed(2.0f);
    // Read directly and not through ExpectSpeed, which would use the animator destroyed above.
    EXPECT_FLOAT_EQ(particles->main().simulationSpeed, 2.0f);
}

// The static call searches below the object each time, so it also reaches Later, which the
// controller's list, filled in the fixture, does not hold.
TEST_F(ParticleSpeedTest, SetObjectParticleSpeedReachesWhatIsUnderTheObjectNow) {
    auto* later = Make("Later", root)->AddComponent<ParticleSystem>();
    ParticleSpeedController::SetObjectParticleSpeed(root, 3.0f);
    ExpectSpeed(3.0f, 3.0f);
    EXPECT_FLOAT_EQ(later->main().simulationSpeed, 3.0f);
    EXPECT_EQ(controller->particleSystems().size(), 1u);  // nothing kept

    // An object with nothing under it, and no object at all.
    ParticleSpeedController::SetObjectParticleSpeed(Make("Empty"), 0.0f);
    // Capturing starts after the call on Empty; the two warnings counted below come from the null
    // pointer and from the destroyed object.
    test::LogCapture log;
    ParticleSpeedController::SetObjectParticleSpeed(nullptr, 0.0f);
    auto* gone = Make("Gone");
    engine::DestroyImmediate(gone);
    ParticleSpeedController::SetObjectParticleSpeed(gone, 0.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "SetObjectParticleSpeed: no object"), 2u);
    ExpectSpeed(3.0f, 3.0f);
}

TEST_F(RenderControllersTest, TheCaptureTextureIsMadeForTheChildCameraAndFreedOnDestroy) {
    // Set before the capture is added, because the texture takes its 320 by 200 size from the
    // screen at that point.
    engine::Screen::SetResolution(320, 200);
    auto* rig = Make("Rig");
    auto* camera = Make("Lens", rig)->AddComponent<engine::Camera>();
    auto* capture = rig->AddComponent<CameraRenderCapture>();

    engine::RenderTexture* target = capture->renderTexture();
    ASSERT_NE(target, nullptr);
    // The handle lets the test look at the texture after the component that made it is gone.
    const engine::Ref<engine::RenderTexture> kept(target);
    EXPECT_EQ(camera->targetTexture(), target);
    EXPECT_EQ(target->width(), 320);
    EXPECT_EQ(target->height(), 200);
    EXPECT_EQ(target->depth(), 24);
    EXPECT_EQ(target->format(), RenderTextureFormat::RGB111110Float);

    // Destroy is deferred, so a step has to pass before the camera is checked.
    engine::Destroy(capture);
    Step();
    EXPECT_EQ(camera->targetTexture(), nullptr);
    // Its texels go at once; the texture itself by the end of the next frame.
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->IsCreated());
    Step();
    EXPECT_FALSE(kept.IsAlive());
}

TEST_F(RenderControllersTest, CaptureWithoutACameraOrItsFormatIsGuarded) {
    test::LogCapture log;
    auto* lonely = Make("NoCamera")->AddComponent<CameraRenderCapture>();
    EXPECT_EQ(lonely->renderTexture(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no Camera on the object or its children"), 1u);
    engine::DestroyImmediate(lonely);

    auto& caps = engine::SystemInfo::Values().graphics;
    // Zero usages make the preferred format unsupported. This must come before the capture is
    // added, as the format is chosen then.
    caps.SetUsages(engine::GraphicsFormatUtility::GetGraphicsFormat(RenderTextureFormat::RGB111110Float), 0);
    auto* go = Make("Old device");
    auto* camera = go->AddComponent<engine::Camera>();
    auto* capture = go->AddComponent<CameraRenderCapture>();
    ASSERT_NE(capture->renderTexture(), nullptr);
    // The fallback is not pinned to one format; it only has to differ from the preferred one and
    // be supported by the device.
    EXPECT_NE(capture->renderTexture()->format(), RenderTextureFormat::RGB111110Float);
    EXPECT_TRUE(engine::SystemInfo::SupportsRenderTextureFormat(capture->renderTexture()->format()));
    EXPECT_EQ(camera->targetTexture(), capture->renderTexture());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "RGB111110Float render textures are not supported"), 1u);
}

}  // namespace
}  // namespace kelm::render
