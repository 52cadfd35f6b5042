#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace kelm::engine {
namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public test::WorldTest {
protected:
    CameraTest() { Screen::SetResolution(800, 600); }
    ~CameraTest() override { Screen::Reset(); }

    Camera* MakeCamera(const std::string& name, Vector3 pos = Vector3Zero(), Vector3 euler = Vector3Zero()) {
        auto* go = Make(name);
        go->transform()->set_position(pos);
        go->transform()->set_eulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, Defaults) {
    auto* cam = MakeCamera("cam");
    EXPECT_FALSE(cam->orthographic());
    EXPECT_EQ(cam->fieldOfView(), 60.0f);
    EXPECT_EQ(cam->orthographicSize(), 5.0f);
    EXPECT_FLOAT_EQ(cam->nearClipPlane(), 0.3f);
    EXPECT_EQ(cam->farClipPlane(), 1000.0f);
    EXPECT_EQ(cam->rect(), (Rect{0, 0, 1, 1}));
    EXPECT_EQ(cam->clearFlags(), CameraClearFlags::Skybox);
    EXPECT_EQ(cam->renderType(), CameraRenderType::Base);
    EXPECT_EQ(cam->pixelWidth(), 800);
    EXPECT_EQ(cam->pixelHeight(), 600);
    EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 600.0f);
}

TEST_F(CameraTest, RoundTripsTable) {
    struct Case {
        const char* what;
        bool ortho;
        Vector3 pos, euler;
        Rect rect;
        Vector3 world;
    } cases[] = {
        {"persp identity", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, {1, 2, 10}},
        {"persp moved and turned", false, {3, -1, 2}, {20, 130, 10}, {0, 0, 1, 1}, {-4, 5, -3}},
        {"persp offset rect", false, {0, 1, -5}, {0, 0, 0}, {0.5f, 0.25f, 0.5f, 0.5f}, {0.5f, -0.3f, 4}},
        {"ortho identity", true, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, {2, -3, 7}},
        {"ortho turned, offset rect", true, {1, 2, 3}, {0, 90, 0}, {0.1f, 0.2f, 0.6f, 0.7f}, {8, 4, 1}},
    };
    for (const auto& c : cases) {
        auto* cam = MakeCamera(c.what, c.pos, c.euler);
        cam->set_orthographic(c.ortho);
        cam->set_rect(c.rect);
        const Vector3 screen = cam->WorldToScreenPoint(c.world);
        const Vector3 local = cam->transform()->InverseTransformPoint(c.world);
        EXPECT_NEAR(screen.z, local.z, 1e-3f) << c.what;
        ExpectVec(cam->ScreenToWorldPoint(screen), c.world);
        const Vector3 vp = cam->WorldToViewportPoint(c.world);
        ExpectVec(cam->ViewportToWorldPoint(vp), c.world);
        ExpectVec(cam->ViewportToScreenPoint(vp), screen);
        ExpectVec(cam->ScreenToViewportPoint(screen), vp);
        // The ray through the screen point passes through the world point.
        const Ray ray = cam->ScreenPointToRay(screen);
        const float along = Dot(c.world - ray.origin, ray.direction);
        ExpectVec(ray.GetPoint(along), c.world);
        // Projection matrix agrees with the viewport mapping.
        const Vector4 clip = cam->projectionMatrix() * (cam->worldToCameraMatrix() * Vector4(c.world, 1.0f));
        EXPECT_NEAR(0.5f + 0.5f * clip.x / clip.w, vp.x, 1e-3f) << c.what;
        EXPECT_NEAR(0.5f + 0.5f * clip.y / clip.w, vp.y, 1e-3f) << c.what;
    }
}

TEST_F(CameraTest, KnownProjections) {
    auto* cam = MakeCamera("cam");
    // Top edge of a 90 degree view at distance 10 is 10 up.
    cam->set_fieldOfView(90.0f);
    ExpectVec(cam->WorldToViewportPoint({0, 10, 10}), {0.5f, 1.0f, 10.0f});
    ExpectVec(cam->WorldToScreenPoint({0, 0, 3}), {400, 300, 3});
    cam->set_orthographic(true);
    cam->set_orthographicSize(2.0f);
    ExpectVec(cam->WorldToViewportPoint({0, 2, 50}), {0.5f, 1.0f, 50.0f});
    ExpectVec(cam->WorldToViewportPoint({-2 * cam->aspect(), 0, 1}), {0.0f, 0.5f, 1.0f});
    // With an offset rect the centre of the viewport is the centre of that rect in pixels.
    cam->set_rect({0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(cam->pixelWidth(), 400);
    ExpectVec(cam->WorldToScreenPoint({0, 0, 1}), {600, 450, 1});
}

TEST_F(CameraTest, CentreRayIsForward) {
    for (bool ortho : {false, true}) {
        auto* cam = MakeCamera("cam", {1, 2, 3}, {30, 45, 0});
        cam->set_orthographic(ortho);
        const Ray ray = cam->ScreenPointToRay({400, 300, 0});
        ExpectVec(ray.direction, cam->transform()->forward(), 1e-4f);
        ExpectVec(ray.origin, cam->transform()->position() + cam->transform()->forward() * 0.3f, 1e-4f);
        const Ray vray = cam->ViewportPointToRay({0.5f, 0.5f, 0});
        ExpectVec(vray.direction, cam->transform()->forward(), 1e-4f);
    }
}

TEST_F(CameraTest, MainByTagAndAllCameras) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* a = MakeCamera("a");
    EXPECT_EQ(Camera::main(), nullptr);
    auto* b = MakeCamera("b");
    b->gameObject()->set_tag("MainCamera");
    EXPECT_EQ(Camera::main(), b);
    b->set_enabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    a->gameObject()->set_tag("MainCamera");
    EXPECT_EQ(Camera::main(), a);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
    b->set_enabled(true);
    EXPECT_EQ(Camera::main(), b);
    ASSERT_EQ(Camera::allCameras().size(), 1u);
}

TEST_F(CameraTest, OverlayStack) {
    auto* base = MakeCamera("base");
    auto* over = MakeCamera("over");
    auto* other = MakeCamera("other");
    test::LogCapture log;
    EXPECT_FALSE(base->AddOverlay(over));  // still a Base camera
    over->set_renderType(CameraRenderType::Overlay);
    EXPECT_TRUE(base->AddOverlay(over));
    EXPECT_FALSE(base->AddOverlay(over));
    EXPECT_FALSE(base->AddOverlay(nullptr));
    EXPECT_FALSE(base->AddOverlay(base));
    EXPECT_FALSE(other->AddOverlay(base));
    EXPECT_EQ(log.Count(LogLevel::Warning), 5u);
    ASSERT_EQ(base->overlays().size(), 1u);
    DestroyImmediate(over->gameObject());
    EXPECT_TRUE(base->overlays().empty());
    EXPECT_FALSE(base->RemoveOverlay(other));
}

TEST_F(CameraTest, BadSettingsAreRefused) {
    auto* cam = MakeCamera("cam");
    test::LogCapture log;
    cam->set_orthographicSize(-1.0f);
    EXPECT_EQ(cam->orthographicSize(), 5.0f);
    cam->set_fieldOfView(500.0f);
    EXPECT_EQ(cam->fieldOfView(), 179.0f);
    cam->set_rect({-1, 0.5f, 3, 2});
    EXPECT_EQ(cam->rect(), (Rect{0, 0.5f, 1, 0.5f}));
    cam->set_nearClipPlane(0.0f);
    EXPECT_EQ(cam->projectionMatrix(), Matrix4x4(1.0f));
    EXPECT_EQ(log.Count(LogLevel::Error, "clip planes"), 1u);
    cam->set_rect({0, 0, 0, 0});
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    ExpectVec(cam->ScreenToViewportPoint({10, 10, 2}), {0.5f, 0.5f, 2});
}

}  // namespace
}  // namespace kelm::engine
