#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LuaContentTest.h"
#include "boot/ProcessState.h"
#include "engine/core/World.h"
#include "engine/lua/LuaClass.h"
#include "kelm-pack/Packer.h"
#include "lua/LuaAnimationEvent.h"
#include "lua/LuaEventRegistry.h"
#include "lua/LuaModule.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/RaisingFinalizers.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace kelm;
using engine::GameObject;
using engine::lua::LuaException;
using engine::lua::LuaResults;
using engine::lua::LuaValue;
using lua::LuaAnimationEvent;
using lua::LuaEventRegistry;
using lua::LuaModule;
using resources::ResMgr;

namespace {

class LuaEventRegistryTest : public test::LuaContentTest {
protected:
    void SetUp() override {
        test::TempDir project;
        project.Write("BundleResources/LDt/Init.txt", "return 1");
        StartLua(project);
        if (HasFatalFailure()) return;
        Run("calls = {}");
    }
    void TearDown() override {
        LuaEventRegistry::Clear();
        LuaAnimationEvent::Clear();
        LuaContentTest::TearDown();
    }
    std::string Calls() { return Run("return table.concat(calls, ',')").front().AsString(); }
    // Lua functions stored (only) in the host maps are watched through a weak table.
    int64_t Watched() {
        return Run("collectgarbage() collectgarbage() local n = 0 for _ in pairs(watch) do n = n + 1 end return n")
            .front()
            .AsInteger();
    }
};

}  // namespace

TEST_F(LuaEventRegistryTest, CallEventPassesExactlyTheArguments) {
    Run(R"(
        LuaEventRegistry.AddEvent("Pay", function(...)
            local parts = { tostring(select('#', ...)) }
            for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
            calls[#calls + 1] = table.concat(parts, ' ')
        end)
    )");
    struct Case {
        LuaResults args;
        const char* seen;
    };
    const std::vector<Case> cases = {
        {{}, "0"},
        {{LuaValue("ok")}, "1 ok"},
        {{LuaValue("a"), LuaValue("b")}, "2 a b"},
        {{LuaValue("x"), LuaValue(), LuaValue("")}, "3 x nil "},
    };
    for (const auto& c : cases) {
        Run("calls = {}");
        LuaEventRegistry::CallEvent("Pay", c.args);
        EXPECT_EQ(Calls(), c.seen);
    }
    Run("calls = {}");
    Run(R"(LuaEventRegistry.CallEvent("Pay", {"from", "lua"}) LuaEventRegistry.CallEvent("Pay"))");
    EXPECT_EQ(Calls(), "2 from lua,0");
}

TEST_F(LuaEventRegistryTest, UnknownNamesWarnAndASecondAddReplaces) {
    test::LogCapture logs;
    LuaEventRegistry::CallEvent("SelectPictureResult", {LuaValue("pic")});
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning, "=LuaEventRegistry=CallEvent=SelectPictureResult=Not Find="), 1u);
    Run(R"(
        LuaEventRegistry.AddEvent("Login", function() calls[#calls + 1] = 'first' end)
        LuaEventRegistry.AddEvent("Login", function(s) calls[#calls + 1] = 'second ' .. s end)
    )");
    LuaEventRegistry::CallEvent("Login", {LuaValue("uid")});
    EXPECT_EQ(Calls(), "second uid");
    EXPECT_EQ(LuaEventRegistry::callbacks.size(), 1u);
}

TEST_F(LuaEventRegistryTest, RaisingFinalizersDuringCallEventAreLuaErrorsAtTheCaller) {
    Run(R"(received = 0
           LuaEventRegistry.AddEvent("Big", function(s) received = received + #s end))");
    engine::lua::LuaEnv& env = *LuaModule::Instance()._luaEnv;
    const auto core = env.core();
    test::LogCapture logs;
    const LuaResults args = {LuaValue(std::string(64 * 1024, 'e'))};
    constexpr int kArmed = 8, kCalls = 40;
    test::RaisingFinalizers::Arm(env, kArmed);
    int thrown = 0;
    for (int i = 0; i < kCalls; ++i) {
        try {
            LuaEventRegistry::CallEvent("Big", args);
        } catch (const LuaException& e) {
            ++thrown;
            EXPECT_NE(e.message().find("finalizer raised"), std::string::npos) << e.what();
        }
    }
    ASSERT_TRUE(test::RaisingFinalizers::Drain(env));
    EXPECT_GT(thrown, 0) << "no finalizer raised during a call";
    EXPECT_EQ(thrown + static_cast<int>(logs.Count(engine::LogLevel::Error, "finalizer raised")), kArmed);
    EXPECT_EQ(Run("return received").front().AsInteger(), static_cast<int64_t>(kCalls - thrown) * 64 * 1024);
    EXPECT_EQ(core->callDepth, 0);
    LuaModule::Instance().DisposeEnv();
    EXPECT_TRUE(core->L == nullptr && core->closing == nullptr) << "the state is closed";
    kelm::boot::ProcessState::Install();
    LuaModule::Instance().InitEnv();  // TearDown disposes again
}

TEST_F(LuaEventRegistryTest, ErrorsPropagateAndNonFunctionsAreRefused) {
    Run(R"(LuaEventRegistry.AddEvent("Bad", function() error("event failed") end))");
    try {
        LuaEventRegistry::CallEvent("Bad", {LuaValue("x")});
        ADD_FAILURE() << "no error";
    } catch (const LuaException& e) {
        EXPECT_NE(e.message().find("event failed"), std::string::npos) << e.message();
    }
    auto r = Run(R"(return pcall(LuaEventRegistry.AddEvent, "Nil", nil))");
    ASSERT_GE(r.size(), 2u);
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_NE(r[1].ToString().find("not a function"), std::string::npos) << r[1].ToString();
    EXPECT_FALSE(LuaEventRegistry::callbacks.contains("Nil"));
}

TEST_F(LuaEventRegistryTest, ClearLeavesNoLuaFunctionReachable) {
    Run(R"(
        watch = setmetatable({}, { __mode = 'k' })
        local function keep(f) watch[f] = true return f end
        LuaEventRegistry.AddEvent("A", keep(function() end))
        LuaEventRegistry.AddEvent("B", keep(function() end))
        local go = GameObject("animated")
        local anim = go:AddComponent("LuaAnimationEvent")
        anim:AddEvent("Hit", keep(function() end))
    )");
    LuaModule::Instance().Tick();
    EXPECT_EQ(Watched(), 3) << "the host maps keep them alive";
    LuaEventRegistry::Clear();
    LuaAnimationEvent::Clear();
    EXPECT_TRUE(LuaEventRegistry::callbacks.empty());
    EXPECT_TRUE(LuaAnimationEvent::events.empty());
    LuaModule::Instance().Tick();  // frees the released reference slots
    EXPECT_EQ(Watched(), 0);
}

TEST_F(LuaEventRegistryTest, AnimationEventsOfTwoObjectsKeepSeparateKeys) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    auto* ea = a->AddComponent<LuaAnimationEvent>();
    auto* eb = b->AddComponent<LuaAnimationEvent>();
    auto add = [&](LuaAnimationEvent* e, const std::string& tag) {
        auto fn = Run("return function(...) calls[#calls + 1] = '" + tag + "' .. select('#', ...) end");
        e->AddEvent("Hit", fn.front().AsRef());
    };
    add(ea, "a");
    add(eb, "b");
    const std::string keyA = "Hit_" + std::to_string(a->GetInstanceID());
    const std::string keyB = "Hit_" + std::to_string(b->GetInstanceID());
    EXPECT_TRUE(LuaAnimationEvent::events.contains(keyA));
    EXPECT_TRUE(LuaAnimationEvent::events.contains(keyB));

    EXPECT_TRUE(a->SendMessage("DoAction", "Hit"));
    EXPECT_EQ(Calls(), "a0") << "only this object's function, with no arguments";
    b->SendMessage("DoAction", "Hit");
    EXPECT_EQ(Calls(), "a0,b0");
    a->SendMessage("DoAction", "Miss");
    EXPECT_EQ(Calls(), "a0,b0") << "an unregistered name calls nothing";

    add(ea, "A");
    EXPECT_EQ(ea->cacheEventNames, std::vector<std::string>{keyA}) << "replaced, listed once";
    a->SendMessage("DoAction", "Hit");
    EXPECT_EQ(Calls(), "a0,b0,A0");

    engine::DestroyImmediate(a);
    EXPECT_FALSE(LuaAnimationEvent::events.contains(keyA));
    EXPECT_TRUE(LuaAnimationEvent::events.contains(keyB));
}

TEST_F(LuaEventRegistryTest, RemoveAndClearEventsFromLua) {
    auto r = Run(R"(
        local go = GameObject("anim")
        local e = go:AddComponent("LuaAnimationEvent")
        e:AddEvent("Hit", function() calls[#calls + 1] = 'hit' end)
        e:AddEvent("Step", function() calls[#calls + 1] = 'step' end)
        e:RemoveEvent("Hit")
        e:RemoveEvent("Never")
        e:DoAction("Hit")
        e:DoAction("Step")
        e:ClearEvents()
        e:DoAction("Step")
        local ok, err = pcall(e.AddEvent, e, "Bad", 5)
        local okNil = pcall(e.DoAction, nil, "Step")
        Object.DestroyImmediate(e)
        local okGone, errGone = pcall(function() e:DoAction("Step") end)
        return table.concat(calls, ','), ok, tostring(err), okNil, okGone, tostring(errGone)
    )");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_FALSE(r[3].AsBool()) << "a nil component raises";
    EXPECT_FALSE(r[4].AsBool());
    EXPECT_NE(r[5].AsString().find("destroyed"), std::string::npos) << r[5].AsString();
    EXPECT_EQ(r[0].AsString(), "step");
    EXPECT_FALSE(r[1].AsBool());
    EXPECT_NE(r[2].AsString().find("not a function"), std::string::npos) << r[2].AsString();
    EXPECT_TRUE(LuaAnimationEvent::events.empty());
}

TEST_F(LuaEventRegistryTest, AnimationErrorsReachSendMessageAndDirectCallers) {
    GameObject* go = Make("anim");
    auto* e = go->AddComponent<LuaAnimationEvent>();
    e->AddEvent("Boom", Run("return function() error('clip event failed') end").front().AsRef());
    EXPECT_THROW(e->DoAction("Boom"), LuaException);
    test::LogCapture logs;
    EXPECT_TRUE(go->SendMessage("DoAction", "Boom"));
    EXPECT_TRUE(logs.Contains("clip event failed"));
}

TEST_F(LuaEventRegistryTest, CallsAfterDisposeAreSkipped) {
    GameObject* go = Make("anim");
    auto* e = go->AddComponent<LuaAnimationEvent>();
    e->AddEvent("Hit", Run("return function() calls[#calls + 1] = 'hit' end").front().AsRef());
    Run(R"(LuaEventRegistry.AddEvent("Pay", function() end))");
    LuaModule::Instance().DisposeEnv();
    test::LogCapture logs;
    EXPECT_NO_THROW(LuaEventRegistry::CallEvent("Pay", {LuaValue("x")}));
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning, "=LuaEventRegistry=CallEvent=Pay=Not Find="), 1u);
    EXPECT_TRUE(go->SendMessage("DoAction", "Hit"));
    EXPECT_NO_THROW(e->DoAction("Hit"));
    engine::DestroyImmediate(go);
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0u);
    kelm::boot::ProcessState::Install();
    LuaModule::Instance().InitEnv();  // TearDown disposes again
}
