/*
 * Checks the ObjectUtil helpers against a small live scene that the fixture builds for each test.
 * A test makes objects, calls a helper, then reads the result back from the Transform, renderer or
 * camera itself, so a setter is not judged by its own getter alone. Many helpers take either a
 * GameObject or a Transform, and the tests alternate between the two. Effects that wait for the
 * end of a frame need a Step() before they are checked. Failures are expected both as an
 * ObjectUtilError and as a log line naming the helper.
 */
#include <gtest/gtest.h>

#include "core/ObjectUtil.h"
#include "engine/device/Handheld.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using namespace kelm;
using core::ObjectUtil;
using core::ObjectUtilError;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

class ObjectUtilTest : public test::WorldTest {
protected:
    // Tests of the missing-camera errors must run their checks before calling this, because the
    // tagged object is then found as the main camera.
    engine::Camera* MakeMainCamera() {
        auto* go = Make("Main Camera");
        go->set_tag("MainCamera");
        return go->AddComponent<engine::Camera>();
    }
};

// The tolerance is absolute and per component. Angles are not wrapped, so 359.99 against 0 would
// fail although the rotations nearly agree.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(ObjectUtilTest, PositionsAreLocal) {
    auto* parent = Make("parent");
    auto* child = Make("child", parent);
    // The offset parent separates local from world space: local (1, 2, 3) must show up as world
    // (11, 2, 3).
    parent->transform()->set_position({10, 0, 0});
    ObjectUtil::SetObjectTransform(child, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(ObjectUtil::GetLocalPosition(child), Vector3(1, 2, 3));
    ExpectNear(child->transform()->position(), {11, 2, 3});
    ObjectUtil::SetObjectTransform(child->transform(), Vector3(4, 5, 6));
    EXPECT_EQ(ObjectUtil::GetLocalPosition(child->transform()), Vector3(4, 5, 6));
    ObjectUtil::SetObjectTransform(child, Vector3(0, 0, 1));
    ObjectUtil::SetObjectTransform(child->transform(), 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(ObjectUtil::GetTransform(child)->localPosition(), Vector3(0, 1, 0));

    ObjectUtil::SetScale(child, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(child->transform()->localScale(), Vector3(2, 3, 4));
    ObjectUtil::SetScale(child, Vector3(1, 1, 1));
    EXPECT_EQ(child->transform()->localScale(), Vector3(1, 1, 1));

    test::LogCapture log;
    ObjectUtil::LogPos(child);
    // The logged position is the world one: local (0, 1, 0) under the parent at (10, 0, 0).
    EXPECT_TRUE(log.Contains("(10, 1, 0)"));
}

TEST_F(ObjectUtilTest, Rotations) {
    auto* parent = Make("parent");
    auto* child = Make("child", parent);
    // With the parent turned by 90, a local yaw of 30 differs from a world yaw of 30, so mixing up
    // the two setters would show.
    parent->transform()->set_eulerAngles({0, 90, 0});
    ObjectUtil::SetObjectLocalRotation(child->transform(), 0, 30, 0);
    ExpectNear(child->transform()->localEulerAngles(), {0, 30, 0});
    ObjectUtil::SetObjectRotation(child->transform(), 10, 20, 30);
    ExpectNear(child->transform()->eulerAngles(), {10, 20, 30});
    const auto before = child->transform()->rotation();
    ObjectUtil::AddObjectRotation(child->transform(), 0, 0, 0);
    // Compares the angle between the two rotations, because a round trip through Euler angles may
    // change the last digits.
    EXPECT_LT(engine::Angle(before, child->transform()->rotation()), 0.01f);
    ObjectUtil::AddObjectRotation(child->transform(), 0, 5, 0);
    // The 5 is added to the world yaw, 20 + 5 = 25, and the other two angles stay.
    ExpectNear(child->transform()->eulerAngles(), {10, 25, 30});
}

TEST_F(ObjectUtilTest, ActivationParentingAndDestruction) {
    auto* parent = Make("parent");
    auto* child = Make("child", parent);
    ObjectUtil::SetActive(parent, false);
    // Only the parent was switched off, so the helper has to report the state that includes the
    // ancestors, not the child's own flag.
    EXPECT_FALSE(ObjectUtil::GetObjectActive(child)) << "inactive parent";
    ObjectUtil::SetActive(parent, true);
    EXPECT_TRUE(ObjectUtil::GetObjectActive(child));

    auto* other = Make("other");
    other->transform()->set_position({5, 0, 0});
    parent->transform()->set_position({1, 0, 0});
    ObjectUtil::SetParent(other, parent);
    EXPECT_EQ(other->transform()->parent(), parent->transform());
    // The world position survives reparenting, so the local x becomes 5 - 1 = 4. Keeping the local
    // value instead would put the object at world x 6.
    ExpectNear(other->transform()->position(), {5, 0, 0});
    ObjectUtil::SetParent(other->transform(), child->transform());
    EXPECT_EQ(other->transform()->parent(), child->transform());

    engine::FunctionTemplate tmpl("t", [](Transform* p) {
        auto* go = GameObject::Create("made");
        go->transform()->set_localPosition({0, 2, 0});
        // Passing false keeps the local position, so (0, 2, 0) under the parent at (1, 0, 0) ends
        // up at world (1, 2, 0).
        if (p) go->transform()->SetParent(p, false);
        return go;
    });
    GameObject* made = ObjectUtil::AttachChild(parent, &tmpl);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform()->parent(), parent->transform());
    ExpectNear(made->transform()->position(), {1, 2, 0});

    ObjectUtil::DestoryObj(other);
    // Destruction is deferred: the object is still alive here and leaves its parent's child list
    // only with the next Step().
    EXPECT_TRUE(other->IsAlive());
    Step();
    EXPECT_EQ(child->transform()->childCount(), 0);
}

TEST_F(ObjectUtilTest, SpritesAndVibration) {
    auto* go = Make("sprite");
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    ObjectUtil::SetTexture(go, nullptr);
    EXPECT_EQ(renderer->sprite(), nullptr);
    ObjectUtil::ReSetSpriteRendererColor(renderer, 0.1f, 0.2f, 0.3f, 0.4f);
    // Runs after the colour call so that the check can show red, green and blue surviving while
    // alpha goes from 0.4 to 0.9.
    ObjectUtil::ReSetSpriteRendererAlpha(renderer, 0.9f);
    const auto c = renderer->color();
    EXPECT_FLOAT_EQ(c.r, 0.1f);
    EXPECT_FLOAT_EQ(c.g, 0.2f);
    EXPECT_FLOAT_EQ(c.b, 0.3f);
    EXPECT_FLOAT_EQ(c.a, 0.9f);

    test::LogCapture log;
    EXPECT_THROW(ObjectUtil::SetTexture(Make("plain"), nullptr), ObjectUtilError);
    EXPECT_TRUE(log.Contains("ObjectUtil.SetTexture: object plain has no SpriteRenderer"));

    // The vibration counter is static, so it is cleared first to make the expected count
    // independent of earlier tests.
    engine::Handheld::Reset();
    ObjectUtil::Vibrate();
    EXPECT_EQ(engine::Handheld::VibrationCount(), 1);
}

TEST_F(ObjectUtilTest, CameraMoves) {
    test::LogCapture log;
    // These checks have to come before the camera is made, while the lookup still fails.
    EXPECT_THROW(ObjectUtil::GetCameraTran(), ObjectUtilError);
    EXPECT_THROW(ObjectUtil::LerpCameraPos(1, 1), ObjectUtilError);
    EXPECT_TRUE(log.Contains("ObjectUtil.LerpCameraPos: there is no main camera"));

    auto* camera = MakeMainCamera();
    EXPECT_EQ(ObjectUtil::GetCameraTran(), camera->transform());
    ObjectUtil::SetCameraPos(0, 7, 0);
    EXPECT_EQ(camera->transform()->position(), Vector3(0, 7, 0));
    // The message carries the position from before the move, which is why it shows the origin and
    // not (0, 7, 0).
    EXPECT_TRUE(log.Contains("ObjectUtil.SetCameraPos: camera Main Camera at (0, 0, 0)"));

    Step(0.1);  // step 0.5: half way, height kept
    ObjectUtil::LerpCameraPos(10, 20);
    // The static vec3 holds the target of the last move: x and z come from the arguments, y from
    // the camera's current height.
    EXPECT_EQ(ObjectUtil::vec3, Vector3(10, 7, 20));
    ExpectNear(camera->transform()->position(), {5, 7, 10});

    // Far from the target a full step computed as a + (b - a) misses b by rounding.
    ObjectUtil::SetCameraPos(1e8f, 7, 0);
    Step(0.25);
    // In float, 0.1 - 1e8 rounds to -1e8, so a + (b - a) would give 0 instead of 0.1. If 0.1 s
    // makes a step of 0.5, then 0.25 s makes 1.25, so the step also has to stop at 1.
    ObjectUtil::LerpCameraPos(0.1f, 0.3f);
    EXPECT_EQ(camera->transform()->position(), Vector3(0.1f, 7, 0.3f));
}

TEST_F(ObjectUtilTest, NullArgumentsRaise) {
    test::LogCapture log;
    // Typed null pointers select the overload. A bare nullptr would be ambiguous for helpers that
    // accept both a GameObject and a Transform.
    GameObject* none = nullptr;
    Transform* noTransform = nullptr;
    EXPECT_THROW(ObjectUtil::SetActive(none, true), ObjectUtilError);
    EXPECT_THROW(ObjectUtil::GetObjectActive(none), ObjectUtilError);
    EXPECT_THROW(ObjectUtil::GetTransform(none), ObjectUtilError);
    EXPECT_THROW(ObjectUtil::SetObjectTransform(noTransform, Vector3(1, 1, 1)), ObjectUtilError);
    EXPECT_THROW(ObjectUtil::GetLocalPosition(none), ObjectUtilError);
    EXPECT_THROW(ObjectUtil::AddObjectRotation(noTransform, 0, 0, 0), ObjectUtilError);
    EXPECT_THROW(ObjectUtil::SetParent(Make("a"), none), ObjectUtilError);
    EXPECT_THROW(ObjectUtil::AttachChild(Make("b"), nullptr), ObjectUtilError);
    EXPECT_THROW(ObjectUtil::ReSetSpriteRendererAlpha(nullptr, 1), ObjectUtilError);
    EXPECT_THROW(ObjectUtil::DestoryObj(none), ObjectUtilError);
    auto* gone = Make("gone");
    // Takes effect at once, without a Step(), so the pointer is not null but its object is already
    // destroyed. The helper must treat that like null.
    engine::DestroyImmediate(gone);
    EXPECT_THROW(ObjectUtil::SetActive(gone, true), ObjectUtilError);
    EXPECT_TRUE(log.Contains("ObjectUtil.SetActive: the object is null or destroyed"));
}
