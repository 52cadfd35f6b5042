// FogController as scripts reach it.
#include <gtest/gtest.h>

#include <string>

#include "engine/device/Application.h"
#include "engine/host/EngineExports.h"
#include "engine/lua/LuaEnv.h"
#include "engine/lua/LuaTestHelpers.h"
#include "render/RenderExports.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace kelm::render {
namespace {

using test::ErrorOf;
using test::FirstResult;

// Gives each test its own script environment and its own persistent data folder. That path is
// application-wide, so the old one is read before it is replaced and put back while the temporary
// folder still exists.
class FogControllerLuaTest : public test::WorldTest {
protected:
    FogControllerLuaTest() {
        previousPersistent = engine::Application::persistentDataPath();
        engine::Application::SetPersistentDataPath(persistent.path());
        engine::lua::RegisterEngineExports(env);
        RegisterRenderExports(env);
    }
    ~FogControllerLuaTest() override { engine::Application::SetPersistentDataPath(previousPersistent); }

    test::TempDir persistent;
    std::string previousPersistent;
    engine::lua::LuaEnv env;
    test::LogCapture log;  // the made object has no mesh: its errors stay out of the output
};

TEST_F(FogControllerLuaTest, ScriptsMakeOneRevealItAndWriteItsMask) {
    // The class is reachable both under Tovarek and as a global, and the curve is nil until set.
    // InitData asks for a 4 x 2 mask and two steps in one second, so a step waits half a second.
    env.DoString(R"(
        fog = Tovarek.FogController()
        same = fog ~= nil and FogController == Tovarek.FogController
        noCurve = fog.disappearCurve == nil
        fog.disappearCurve = AnimationCurve({Keyframe(0, 1), Keyframe(1, 0)})
        fog:InitData(4, 2, 2, 1)
        fog:InitFog({5}, false)
        fog:PlayFogAnim(function() done = true end)
    )");
    EXPECT_TRUE(FirstResult(env, "return same").AsBool());
    EXPECT_TRUE(FirstResult(env, "return noCurve").AsBool());
    EXPECT_NEAR(FirstResult(env, "return fog.disappearCurve:Evaluate(0.5)").AsNumber(), 0.5, 1e-4);
    // A frame of 0.51 s outlasts one wait of 0.5 s, and five frames are more than the two steps
    // need.
    Frames(5, 0.51);
    EXPECT_TRUE(FirstResult(env, "return done").AsBool());

    const std::string inside = persistent / "fog/mask.png";
    EXPECT_TRUE(FirstResult(env, "return fog:WriteTexture('" + inside + "')").AsBool());
    EXPECT_TRUE(persistent.Exists("fog/mask.png"));
    EXPECT_TRUE(FirstResult(env, "fog.disappearCurve = nil return fog.disappearCurve == nil").AsBool());
}

TEST_F(FogControllerLuaTest, AScriptsPathOutsideTheAppAndPersistentFoldersIsRefused) {
    test::TempDir elsewhere;
    env.DoString("fog = FogController() fog:InitData(4, 2, 2, 1) fog:InitFog({}, true)");
    // An absolute path in another folder, a path that climbs out of the permitted one through
    // "..", and a relative path.
    for (const std::string& path :
         {elsewhere / "mask.png", persistent / "../escape.png", std::string("relative.png")}) {
        EXPECT_NE(ErrorOf(env, "fog:WriteTexture('" + path + "')").find("refused"), std::string::npos) << path;
    }
    // The error alone would not show that nothing had been written before the refusal.
    EXPECT_FALSE(elsewhere.Exists("mask.png"));
}

}  // namespace
}  // namespace kelm::render
