/*
 * Controls the camera follow and the board input from Lua and checks the effect on the C++ side.
 * Scripts run through Run, either on the ChessboardPlayWarper facade or on the component
 * instances, and the tests then read the fields of the follow component. Building clicks travel
 * the other way: the detector raises a static event that calls functions registered from Lua.
 * Because that event outlives a Lua environment, its listeners have to go when the environment is
 * disposed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Screen.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "lua/LuaModule.h"
#include "support/LogCapture.h"
#include "support/LuaContentTest.h"
#include "support/TempDir.h"
#include "world/CameraFllowMgr.h"
#include "world/SwipeDetector.h"

using namespace kelm;
using engine::GameObject;
using engine::Vector3;
using world::CameraFllowMgr;
using world::SwipeDetector;

namespace {

// Lua over a board: a main camera looking straight down with the follow and the board input,
// a building right under the screen centre and a target.
class ChessboardPlayWarperTest : public test::LuaContentTest {
protected:
    void SetUp() override {
        engine::Screen::Reset();
        test::TempDir project;
        project.Write("BundleResources/Board/Init.txt", "return 1");
        StartLua(project);
        if (HasFatalFailure()) return;

        GameObject* cam = Make("MainCamera");
        cam->set_tag("MainCamera");
        cam->transform()->set_position(Vector3(0, 20, 0));
        // A pitch of 90 degrees from (0, 20, 0) looks straight down at the origin, where the Hall
        // is created.
        cam->transform()->set_rotation(engine::Euler(90, 0, 0));
        cam->AddComponent<engine::Camera>();
        follow = cam->AddComponent<CameraFllowMgr>();
        Make("board")->AddComponent<SwipeDetector>();
        hall = Make("Hall");
        hall->set_tag("Building");
        hall->AddComponent<engine::BoxCollider>();
        target = Make("target")->transform();
        // One frame runs here so that the components are already going when a script first uses
        // them.
        Step();
    }
    // The script must return at least one value, since front() on an empty result is undefined.
    std::string Str(const std::string& code) { return Run(code).front().AsString(); }

    CameraFllowMgr* follow = nullptr;
    GameObject* hall = nullptr;
    engine::Transform* target = nullptr;
};

TEST_F(ChessboardPlayWarperTest, TheFacadeDrivesTheFollow) {
    Run(R"(
        ChessboardPlayWarper.SetCameraTarget(GameObject.Find("target").transform)
        ChessboardPlayWarper.SetSmoothSpeed(2.5)
        ChessboardPlayWarper.SetCameraFollowEnabled(false)
    )");
    EXPECT_EQ(follow->target.Get(), target);
    EXPECT_FLOAT_EQ(follow->smoothSpeed, 2.5f);
    EXPECT_FALSE(follow->enabled());
    // Passing nil from Lua clears the target, which reads back as a null pointer.
    Run("ChessboardPlayWarper.SetCameraFollowEnabled(true) ChessboardPlayWarper.SetCameraTarget(nil)");
    EXPECT_TRUE(follow->enabled());
    EXPECT_EQ(follow->target.Get(), nullptr);
    // Calling the facade like a constructor yields a component on an object that carries the
    // facade's name.
    EXPECT_EQ(Str("local w = ChessboardPlayWarper() return w.gameObject.name"), "ChessboardPlayWarper");
}

TEST_F(ChessboardPlayWarperTest, TheFollowAndBoardInputAreReachedAsComponents) {
    const float w = static_cast<float>(engine::Screen::width());
    // A heading of -z uses the right edge. The fraction 0.9 is cut to 0.5, so the anchor lies at
    // (1 - 0.5) * w = 0.5 * w; without the clamp it would be 0.1 * w.
    EXPECT_NEAR(Run("local f = CameraFllowMgr.Instance "
                    "f:SetEdgeOffsets(0.1, 0.9, 0.2, 0.3) "
                    "return f:CalculateScreenPosition(Vector3(0, 0, -1)).x")
                    .front()
                    .AsNumber(),
                0.5 * w, 1e-3)
        << "the right fraction is clamped to 0.5";
    // GetCameraFollow hands back the component itself, so the change to enabled shows on the C++
    // pointer.
    Run("CameraFllowMgr.Instance:GetCameraFollow().enabled = false");
    EXPECT_FALSE(follow->enabled());
    Run("CameraFllowMgr.Instance:SetTarget(GameObject.Find('target').transform) "
        "CameraFllowMgr.Instance:SetSmoothSpeed(7)");
    EXPECT_EQ(follow->target.Get(), target);
    EXPECT_FLOAT_EQ(follow->smoothSpeed, 7.0f);
}

TEST_F(ChessboardPlayWarperTest, ALuaListenerReceivesTheClickedBuilding) {
    // The table is a global on purpose: a local would be gone when this chunk ends, and the next
    // Run could not read it.
    Run(R"(
        clicked = {}
        ChessboardPlayWarper.addClickBuildingListener(function(b) clicked[#clicked + 1] = b.name end)
        SwipeDetector.Instance:CenterBuildingOnScreen(GameObject.Find("Hall"))
    )");
    EXPECT_EQ(Str("return table.concat(clicked, ',')"), "Hall");
}

TEST_F(ChessboardPlayWarperTest, ListenersOfADisposedEnvironmentAreDropped) {
    Run("ChessboardPlayWarper.addClickBuildingListener(function(b) end)");
    EXPECT_EQ(SwipeDetector::OnBuildingClicked.Count(), 1u);
    // Disposal must drop the listener. The event is static, so an entry left behind would later
    // call a function of an environment that no longer exists.
    lua::LuaModule::Instance().DisposeEnv();
    EXPECT_EQ(SwipeDetector::OnBuildingClicked.Count(), 0u);

    lua::LuaModule::Instance().InitEnv();
    Run("ChessboardPlayWarper.addClickBuildingListener(function(b) later = b.name end)");
    test::LogCapture log;
    // Raised from C++ this time. The new listener must run in the new environment, and the log
    // must stay free of warnings from the old one.
    SwipeDetector::Instance()->CenterBuildingOnScreen(hall);
    EXPECT_EQ(Str("return later"), "Hall");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << "nothing left of the old environment is called";
}

}  // namespace
