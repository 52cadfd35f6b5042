// The animation bridges as content places them, packed by kelm-pack and reached from Lua:
// animation assets by path, the components' fields from a template.
#include <gtest/gtest.h>

#include <string>

#include "boot/Builtins.h"
#include "engine/assets/Shader.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/render/Spline.h"
#include "engine/render/SplineController.h"
#include "engine/render/TimelinePlayer.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/LuaContentTest.h"
#include "world/AnimationC.h"
#include "world/PositionAnimAsset.h"
#include "world/PositionAnimController.h"
#include "world/TimelineSpeedChanger.h"
#include "world/UiAnimAsset.h"
#include "world/WalkController.h"

using namespace kelm;
using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;
using resources::ResMgr;

namespace {

// The two roads carry ids so that the Walker's $ref entries can bind to their splines.
// TimelineSpeedChanger sits on the same object as the TimelinePlayer it drives.
constexpr const char* kUnits = R"({"root": {"name": "Units", "children": [
  {"name": "Boat", "transform": {"position": [1, 0, 0]},
   "components": [{"class": "PositionAnimController", "fields": {
     "posAnimAsset": {"$asset": "Anim/Drift.asset"}, "speed": 2}}]},
  {"name": "Cutscene", "components": [
     {"class": "TimelinePlayer", "fields": {"duration": 10, "loop": true}},
     {"class": "TimelineSpeedChanger", "fields": {"speed": 1}}]},
  {"name": "Sway", "components": [{"class": "SpritesAnimationControl", "fields": {"speed": 0.5, "distortion": 2}}]},
  {"name": "Garage", "components": [{"class": "AnimationC", "fields": {
     "Tanke": [{"$asset": "Ui/Pop.asset"}, {"$asset": "Anim/Drift.asset"}], "Group": []}}]},
  {"id": 1, "name": "RoadA", "components": [{"class": "Spline", "fields": {"points": [[0, 0, 0], [0, 0, 4]]}}]},
  {"id": 2, "name": "RoadB", "components": [{"class": "Spline", "fields": {"points": [[0, 0, 0], [2, 0, 0]]}}]},
  {"name": "Walker", "components": [
     {"class": "SplineController", "fields": {"speed": 3}},
     {"class": "WalkController", "fields": {"spline1": {"$ref": 1}, "spline2": {"$ref": 2}}}]}
]}})";

class AnimationBridgesContentTest : public test::LuaContentTest {
protected:
    void SetUp() override {
        // Assets and template name their classes as strings, so the types are registered before
        // anything is loaded.
        boot::Builtins::Register();
        // The source tree is a local that ends with SetUp, while the tests go on loading assets
        // afterwards. They work on what StartLua packed from it.
        test::TempDir project;
        // A straight curve from 0 to 1 with tangents of 1 makes positions easy to predict: halfway
        // through the 2 seconds the offset is half of 6, that is 3.
        project.Write("BundleResources/Anim/Drift.asset",
                      R"({"class": "PositionAnimAsset", "fields": {"isLoop": false, "duration": 2,)"
                      R"( "offset": [0, 0, 6], "animationCurve": {"keys": [{"time": 0, "value": 0, "outTangent": 1},)"
                      R"( {"time": 1, "value": 1, "inTangent": 1}]}}})");
        // The duration is text where a number belongs, so that reading this asset fails on that
        // field.
        project.Write("BundleResources/Anim/Broken.asset",
                      R"({"class": "PositionAnimAsset", "fields": {"duration": "long"}})");
        project.Write("BundleResources/Ui/Pop.asset",
                      R"({"class": "UiAnimAsset", "fields": {"duration": 0.3, "animationCurve": {"keys": [)"
                      R"({"time": 0, "value": 0, "outTangent": 3}, {"time": 1, "value": 1}]}}})");
        // A valid asset of an unrelated class, for the script that assigns it to a component
        // expecting a PositionAnimAsset.
        project.Write("BundleResources/Cameras/Near.asset",
                      R"({"class": "CameraConfigAsset", "fields": {"fieldOfView": 40}})");
        project.Write("BundleResources/Templates/Units.template", kUnits);
        StartLua(project);
        // An ASSERT that fails inside StartLua returns from StartLua alone, so SetUp has to stop
        // by itself before it uses the resource manager.
        if (HasFatalFailure()) return;
        auto* tmpl = ResMgr::Instance().LoadTemplateSync("Templates/Units.template");
        ASSERT_NE(tmpl, nullptr);
        root = engine::Instantiate(*tmpl);
        ASSERT_NE(root, nullptr);
    }
    // The Sway component writes global shader values, which would otherwise still be set when the
    // next test starts.
    void TearDown() override {
        LuaContentTest::TearDown();
        engine::Shader::ResetGlobals();
    }
    // The name has to be a child of the Units root, because the lookup result is dereferenced at
    // once. A missing component, by contrast, comes back from GetComponent.
    template <class T>
    T* Find(const char* name) {
        return root->transform()->Find(name)->gameObject()->GetComponent<T>();
    }

    GameObject* root = nullptr;
};

TEST_F(AnimationBridgesContentTest, ComponentsReadTheirFieldsFromTheTemplate) {
    auto* boat = Find<world::PositionAnimController>("Boat");
    ASSERT_NE(boat->posAnimAsset.Get(), nullptr);
    EXPECT_EQ(boat->posAnimAsset->offset, Vector3(0, 0, 6));
    EXPECT_EQ(boat->speed, 2.0f);
    EXPECT_EQ(Find<engine::TimelinePlayer>("Cutscene")->duration, 10.0);
    // No frame has been stepped since the template was instantiated, so placing the Sway component
    // is enough to publish its speed and distortion as shader globals.
    EXPECT_EQ(engine::Shader::GetGlobalFloat("_SwingSpeed"), 0.5f);
    EXPECT_EQ(engine::Shader::GetGlobalFloat("_DistortionStrength"), 2.0f);
    auto* garage = Find<world::AnimationC>("Garage");
    ASSERT_EQ(garage->Tanke.size(), 2u);
    // The asset's name is the lower-case file name without folder or extension: Ui/Pop.asset gives
    // "pop".
    EXPECT_EQ(garage->Tanke[0]->name(), "pop");
    EXPECT_TRUE(garage->Group.empty());
    auto* walk = Find<world::WalkController>("Walker");
    EXPECT_EQ(walk->spline1.Get(), Find<engine::Spline>("RoadA"));
    EXPECT_EQ(walk->spline2.Get(), Find<engine::Spline>("RoadB"));

    // The boat runs its two seconds at speed 2 in one second and comes back.
    boat->StartAnim();
    // Two frames of 0.25 s at speed 2 advance the animation by 1 of its 2 seconds. The curve gives
    // 0.5 there, and 0.5 x 6 puts z at 3.
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(boat->transform()->localPosition().z, 3.0f);
    // Five frames in all make 5 x 0.25 x 2 = 2.5 seconds, past the duration of 2. As isLoop is
    // false, the boat stops and returns to its starting position.
    Frames(3, 0.25);
    EXPECT_FALSE(boat->isRunning);
    EXPECT_EQ(boat->transform()->localPosition(), Vector3(1, 0, 0));

    test::LogCapture cap;
    // A field of the wrong type makes the whole load return null, with a single warning naming the
    // field and the class.
    EXPECT_EQ(ResMgr::LoadScriptObj("Anim/Broken.asset"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "field duration on PositionAnimAsset"), 1u);
}

TEST_F(AnimationBridgesContentTest, ScriptsLoadAnimationsByPathAndReachTheComponents) {
    test::LogCapture cap;
    // The script walks one component through three loads. An asset of the wrong class leaves
    // posAnimAsset nil, and StartAnim then does not start. A path that fails is still kept in
    // currentPath, which is how the repeated call is recognised. A good path afterwards recovers
    // the component.
    auto r = Run(R"(
        local boat = GameObject.Find("Boat"):GetComponent("PositionAnimController")
        boat:ReloadPosAssetPath("Cameras/Near.asset")      -- a data asset of another class
        local other = boat.posAnimAsset == nil
        boat:StartAnim()
        local ranOther = boat.isRunning
        boat:ReloadPosAssetPath("Nowhere/None.asset")
        boat:ReloadPosAssetPath("Nowhere/None.asset")      -- the same path: not tried again
        local path = boat.currentPath
        boat:ReloadPosAssetPath("Anim/Drift.asset")
        boat:ResetSpeed(4)
        boat:StartAnim()
        local pop = ResMgr.LoadScriptObj("Ui/Pop.asset")
        local cut = GameObject.Find("Cutscene"):GetComponent("TimelineSpeedChanger")
        cut.speed = 0
        SpritesAnimation.SetAnimationSpeed(7)
        return other, ranOther, path, boat.isRunning, boat.posAnimAsset.duration, pop:GetDuration(),
               pop:Evaluate(1), pop.animationCurve:Evaluate(0)
    )");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_FALSE(r[1].AsBool());
    EXPECT_EQ(r[2].AsString(), "Nowhere/None.asset");
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_EQ(r[4].AsNumber(), 2.0);
    EXPECT_FLOAT_EQ(static_cast<float>(r[5].AsNumber()), 0.3f);
    EXPECT_EQ(r[6].AsNumber(), 1.0);
    EXPECT_EQ(r[7].AsNumber(), 0.0);
    // Two reloads of the missing path give one warning, which proves that the second was skipped.
    EXPECT_EQ(cap.Count(LogLevel::Warning, "Nowhere/None.asset"), 1u);
    // The script's static call replaces the 0.5 that the template's Sway component had set.
    EXPECT_EQ(engine::Shader::GetGlobalFloat("_SwingSpeed"), 7.0f);

    // Setting cut.speed from Lua does not have to reach the player at once: one frame runs before
    // its root speed is read as 0.
    Step();
    EXPECT_EQ(Find<engine::TimelinePlayer>("Cutscene")->GetRootSpeed(), 0.0);
}

}  // namespace
