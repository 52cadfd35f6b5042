// The render controllers as scripts reach them.
#include <gtest/gtest.h>

#include "engine/host/EngineExports.h"
#include "engine/lua/LuaEnv.h"
#include "engine/lua/LuaValue.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "render/ParticleSpeedController.h"
#include "render/RenderExports.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace kelm::render {
namespace {

// Gives each test its own Lua environment with the engine's and the render exports registered. The
// scripts need both: GameObject.Find comes from the first, the particle speed controller from the
// second.
class RenderExportsTest : public test::WorldTest {
protected:
    RenderExportsTest() {
        engine::lua::RegisterEngineExports(env);
        RegisterRenderExports(env);
    }
    engine::lua::LuaEnv env;
};

TEST_F(RenderExportsTest, ScriptsSetParticleSpeedsAndANilObjectIsAWarning) {
    auto* fx = Make("Fx");
    auto* particles = fx->AddComponent<engine::ParticleSystem>();
    auto* animator = Make("Rig", fx)->AddComponent<engine::Animator>();
    fx->AddComponent<ParticleSpeedController>();

    env.DoString(R"(
        Tovarek.ParticleSpeedController.SetObjectParticleSpeed(GameObject.Find('Fx'), 0.5)
    )");
    EXPECT_FLOAT_EQ(particles->main().simulationSpeed, 0.5f);
    EXPECT_FLOAT_EQ(animator->speed(), 0.5f);

    // The last call runs on an emptied list, so the speed stays at the 2 set before ClearList and
    // does not become 3.
    env.DoString(R"(
        local c = GameObject.Find('Fx'):GetComponent('ParticleSpeedController')
        c:ResetSpeed(2)
        c:ClearList()
        c:ResetSpeed(3)
    )");
    EXPECT_FLOAT_EQ(particles->main().simulationSpeed, 2.0f);

    test::LogCapture log;
    // Here the class is reached without the Tovarek prefix, so both spellings are covered. Nil
    // arrives as no object, which warns once and changes no speed.
    env.DoString("ParticleSpeedController.SetObjectParticleSpeed(nil, 1)");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "SetObjectParticleSpeed: no object"), 1u);
    EXPECT_FLOAT_EQ(particles->main().simulationSpeed, 2.0f);
}

}  // namespace
}  // namespace kelm::render
