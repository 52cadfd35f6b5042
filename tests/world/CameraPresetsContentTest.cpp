// Presets and the camera components as content places them: packed by kelm-pack, loaded
// through the resource manager, reached from Lua.
#include <gtest/gtest.h>

#include <string>

#include "boot/Builtins.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/LuaContentTest.h"
#include "world/CameraConfigAsset.h"
#include "world/CameraConfigController.h"
#include "world/CameraControl.h"
#include "world/CameraFollower.h"

using namespace kelm;
using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;
using resources::ResMgr;
using world::CameraConfigAsset;
using world::CameraConfigController;

namespace {

// The hierarchy the tests load. The Chaser's "$ref" 1 points at the Hero's "id" 1, and the
// "$asset" paths are relative to BundleResources. No offset is given for the Chaser, so it has to
// come from the two positions: (4, 6, -8) - (4, 0, 2) = (0, 6, -10). Bare has a CameraControl but
// no Camera, which the failing Stretch call relies on.
constexpr const char* kRig = R"({"root": {"name": "Rig", "children": [
  {"id": 1, "name": "Hero", "transform": {"position": [4, 0, 2]}},
  {"name": "RigCamera", "transform": {"position": [0, 0, -5]},
   "components": [
     {"class": "Camera", "fields": {"orthographic": true, "orthographicSize": 8}},
     {"class": "CameraControl"},
     {"class": "CameraConfigController", "fields": {
       "beforeConfig": {"$asset": "Cameras/Far.asset"},
       "currentConfig": {"$asset": "Cameras/Near.asset"},
       "applyScale": false}}]},
  {"name": "Chaser", "transform": {"position": [4, 6, -8], "rotation": [40, 0, 0]},
   "components": [{"class": "CameraFollower", "fields": {
     "target": {"$ref": 1}, "useBoundaries": true,
     "minX": -5, "maxX": 5, "minY": 0, "maxY": 20, "minZ": -20, "maxZ": 20}}]},
  {"name": "Bare", "components": [{"class": "CameraControl"}]}
]}})";

class CameraPresetsContentTest : public test::LuaContentTest {
protected:
    // Writes three presets and the template, starts Lua on the packed project and instantiates the
    // rig. The files must be written before StartLua, which does the packing. Far leaves out its
    // scale to show the default, and Broken gives its position as a string.
    void SetUp() override {
        boot::Builtins::Register();  // component classes and the preset data class, as at start-up
        test::TempDir project;
        project.Write("BundleResources/Cameras/Near.asset",
                      R"({"class": "CameraConfigAsset", "fields": {"position": [0, 2, -6], "rotation": [20, 0, 0],)"
                      R"( "scale": [1, 1, 1], "fieldOfView": 40, "description": "close to the hero"}})");
        project.Write("BundleResources/Cameras/Far.asset",
                      R"({"class": "CameraConfigAsset", "fields": {"position": [0, 12, -20], "rotation": [60, 0, 0],)"
                      R"( "fieldOfView": 70}})");
        project.Write("BundleResources/Cameras/Broken.asset",
                      R"({"class": "CameraConfigAsset", "fields": {"position": "up"}})");
        project.Write("BundleResources/Templates/Rig.template", kRig);
        StartLua(project);
        // A fatal assertion inside StartLua returns only from StartLua, so SetUp has to check for
        // it and stop before using the resource manager.
        if (HasFatalFailure()) return;
        auto* tmpl = ResMgr::Instance().LoadTemplateSync("Templates/Rig.template");
        ASSERT_NE(tmpl, nullptr);
        // Instantiating also wakes the components, so the current preset has already been applied
        // to RigCamera when the tests begin.
        rig = engine::Instantiate(*tmpl);
        ASSERT_NE(rig, nullptr);
        camera = rig->transform()->Find("RigCamera")->gameObject();
        controller = camera->GetComponent<CameraConfigController>();
        ASSERT_NE(controller, nullptr);
    }

    // These objects belong to the world; the fixture only points at them.
    GameObject* rig = nullptr;
    GameObject* camera = nullptr;
    CameraConfigController* controller = nullptr;
};

}  // namespace

TEST_F(CameraPresetsContentTest, PresetsFromTheBundleAreAppliedOnAwakeAndBlended) {
    CameraConfigAsset* near = controller->GetCurrentConfig();
    CameraConfigAsset* far = controller->GetBeforeConfig();
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(near->description, "close to the hero");
    EXPECT_EQ(far->scale, Vector3(1, 1, 1)) << "left out: the default";
    EXPECT_FLOAT_EQ(far->fieldOfView, 70.0f);

    auto* t = camera->transform();
    // The template puts RigCamera at (0, 0, -5) and does not mention applyOnAwake. Seeing the Near
    // position here shows that the option is on by default and that the preset wins over the
    // template's transform.
    EXPECT_EQ(t->localPosition(), Vector3(0, 2, -6)) << "applyOnAwake with the current preset";
    EXPECT_FLOAT_EQ(camera->GetComponent<engine::Camera>()->fieldOfView(), 40.0f);

    // Halfway between the two presets: y is (2 + 12) / 2 = 7, z is (-6 - 20) / 2 = -13, the pitch
    // is (20 + 60) / 2 = 40 and the field of view is (40 + 70) / 2 = 55.
    controller->CameraUpdate(0.5f);
    EXPECT_EQ(t->localPosition(), Vector3(0, 7, -13));
    // Rotations are compared by the angle between them, since blending leaves small rounding
    // differences in the components.
    EXPECT_LT(engine::Angle(t->localRotation(), engine::Euler(40, 0, 0)), 0.01f);
    EXPECT_FLOAT_EQ(camera->GetComponent<engine::Camera>()->fieldOfView(), 55.0f);
}

TEST_F(CameraPresetsContentTest, AFollowerPlacedByContentKeepsItsOffsetWithinBounds) {
    auto* chaser = rig->transform()->Find("Chaser");
    auto* follower = chaser->gameObject()->GetComponent<world::CameraFollower>();
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->offset, Vector3(0, 6, -10));
    EXPECT_NEAR(follower->initialRotation.x, 40.0f, 1e-3f);

    auto* hero = rig->transform()->Find("Hero");
    // The target plus offset would be (20, 7, -8). Only x breaks its limit and becomes 5, while y
    // and z lie inside theirs.
    hero->set_position({20, 1, 2});
    // The rotation is disturbed on purpose: the follower must put back the 40 degrees it recorded
    // as its initial rotation.
    chaser->set_eulerAngles({0, 0, 0});
    Step();
    EXPECT_EQ(chaser->position(), Vector3(5, 7, -8)) << "x clamped to maxX";
    EXPECT_NEAR(chaser->eulerAngles().x, 40.0f, 1e-3f);
}

// A field of the wrong type rejects the whole preset instead of leaving a half-filled one, and the
// single warning names both the field and the class.
TEST_F(CameraPresetsContentTest, APresetOfTheWrongShapeIsRefused) {
    test::LogCapture cap;
    EXPECT_EQ(ResMgr::LoadScriptObj("Cameras/Broken.asset"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "field position on CameraConfigAsset"), 1u);
}

// One script covers field access, method calls and a raised error, and returns eight values that
// are checked by position. The preset's field of view is read after CameraUpdate, so it also shows
// that blending leaves the preset itself unchanged. Shake must report animating until Stop ends
// it.
TEST_F(CameraPresetsContentTest, ScriptsReachTheComponentsAndThePresets) {
    auto r = Run(R"(
        local cam = GameObject.Find("RigCamera")
        local ctl = cam:GetComponent("CameraConfigController")
        local near = ctl.currentConfig
        ctl.applyRotation = false
        ctl:CameraUpdate(1)
        local nearFov = near.fieldOfView
        ctl:ApplyConfig(ctl:GetBeforeConfig())
        local effects = cam:GetComponent("CameraControl")
        effects:Shake(0.5, 10, 1)
        local animating = effects.isAnimating
        effects:Stop()
        local bare = GameObject.Find("Bare"):GetComponent("CameraControl")
        local ok, err = pcall(function() bare:Stretch(0.5, 2, Vector3(0, 0, 0), 1) end)
        return near.description, nearFov, cam.transform.localPosition.y, animating, effects.isAnimating,
               ok, tostring(err), bare.isAnimating
    )");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].AsString(), "close to the hero");
    EXPECT_DOUBLE_EQ(r[1].AsNumber(), 40.0);
    // ApplyConfig ran after CameraUpdate, so the height is that of the Far preset, 12.
    EXPECT_DOUBLE_EQ(r[2].AsNumber(), 12.0) << "the before preset applied";
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_FALSE(r[4].AsBool());
    EXPECT_FALSE(r[5].AsBool());
    // Stretch needs a Camera on the same object. The error reaches pcall as text that names the
    // object, and the search is for a part of it, so any prefix Lua adds does not matter.
    EXPECT_NE(r[6].AsString().find("object 'Bare' has no Camera"), std::string::npos) << r[6].AsString();
    EXPECT_FALSE(r[7].AsBool()) << "the failed Stretch left it free";
}
