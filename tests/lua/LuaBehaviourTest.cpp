#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LuaContentTest.h"
#include "boot/ProcessState.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Instantiate.h"
#include "engine/core/World.h"
#include "engine/device/Input.h"
#include "engine/lua/LuaClass.h"
#include "kelm-pack/Packer.h"
#include "lua/LuaBehaviour.h"
#include "lua/LuaModule.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/RaisingFinalizers.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace kelm;
using engine::GameObject;
using engine::KeyCode;
using engine::lua::LuaException;
using engine::lua::LuaValue;
using lua::LuaBehaviour;
using lua::LuaModule;
using resources::ResMgr;

namespace {

// Every hook appends its name to the global list `log`; Awake and OnDestroy add "=self"
// when their argument is the component New was given, the bool hooks add their value.
constexpr const char* kRecorder = R"(
local C = {}
function C.New(target)
    news = (news or 0) + 1
    local inst = { target = target }
    local function hook(name)
        return function(self, ...)
            assert(self == inst, name .. ' got no instance')
            local n, a = select('#', ...), ...
            local entry = name
            if name == 'Awake' or name == 'OnDestroy' then
                if n == 1 and a == inst.target then entry = entry .. '=self' end
            elseif n > 0 then
                entry = entry .. '=' .. tostring(a)
            end
            log[#log + 1] = entry
        end
    end
    for _, name in ipairs({ 'Awake', 'Start', 'Update', 'LateUpdate', 'FixedUpdate', 'OnDestroy',
                            'OnApplicationFocus', 'OnApplicationPause', 'KeyEscape' }) do
        inst[name] = hook(name)
    end
    return inst
end
return C
)";

class LuaBehaviourTest : public test::LuaContentTest {
protected:
    void SetUp() override {
        test::TempDir project;
        auto mod = [&](const std::string& name, const std::string& text) {
            project.Write("BundleResources/LDt/" + name + ".txt", text);
        };
        mod("Comp/Recorder", kRecorder);
        mod("Comp/Other", kRecorder);
        mod("Comp/OnlyUpdate",
            "local C = {}\nfunction C.New(t) return { Update = function(self) log[#log + 1] = 'Update' end } end\n"
            "return C");
        // Allocates nothing in Lua: what allocates is the host pushing the component.
        mod("Comp/Quiet",
            "local inst = {}\nfunction inst.Update(self) end\nfunction inst.OnDestroy(self, go) end\n"
            "local C = {}\nfunction C.New(t) return inst end\nreturn C");
        mod("Comp/NotClass", "return 5");
        mod("Comp/Raises", "local C = {}\nfunction C.New(t) error('New failed') end\nreturn C");
        mod("Comp/NoInstance", "local C = {}\nfunction C.New(t) return 42 end\nreturn C");
        mod("Comp/UpdateRaises",
            "local C = {}\nfunction C.New(t) return { Update = function(self) error('update broke') end } end\n"
            "return C");
        project.Write("BundleResources/Templates/Hero.template", R"({"root": {"name": "Hero"}})");
        project.Write("BundleResources/Templates/Bound.template",
                      R"({"root": {"name": "Bound", "components": [)"
                      R"({"class": "LuaBehaviour", "fields": {"LuaPath": "Comp/Recorder"}}]}})");
        project.Write("BundleResources/Templates/Silent.template",
                      R"({"root": {"name": "Silent", "components": [)"
                      R"({"class": "LuaBehaviour", "fields": {"LuaPath": ""}}]}})");
        StartLua(project);
        if (HasFatalFailure()) return;
        Run("log = {}");
    }
    void TearDown() override {
        LuaBehaviour::CreateObjs.clear();
        LuaContentTest::TearDown();
    }
    std::string Log() { return Run("return table.concat(log, ',')").front().AsString(); }
    int64_t News() { return Run("return news or 0").front().AsInteger(); }
    void ClearLog() { Run("log = {}"); }
};

}  // namespace

TEST_F(LuaBehaviourTest, EveryMomentReachesTheInstanceInOrder) {
    GameObject* go = Make("hero");
    LuaBehaviour* b = LuaBehaviour::AddLuaComponent(go, "Comp/Recorder");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->bound());
    EXPECT_EQ(Log(), "Awake=self") << "the engine's own Awake came with an empty path";
    ClearLog();

    Step(0.02);
    Step(0.02);
    EXPECT_EQ(Log(), "Start,Update,LateUpdate,FixedUpdate,Update,LateUpdate") << "no fixed step in the first frame";
    ClearLog();

    engine::Input::InjectKey(KeyCode::Escape, true);
    Step(0.02);
    EXPECT_EQ(Log(), "FixedUpdate,Update,KeyEscape,LateUpdate") << "Escape comes right after Update";
    ClearLog();
    engine::Input::InjectKey(KeyCode::Escape, false);
    Step(0.02);
    EXPECT_EQ(Log(), "FixedUpdate,Update,LateUpdate") << "held or released Escape is no key-down";
    ClearLog();

    world->SendApplicationFocus(false);
    world->SendApplicationPause(true);
    engine::DestroyImmediate(go);
    EXPECT_EQ(Log(), "OnApplicationFocus=false,OnApplicationPause=true,OnDestroy=self");
}

TEST_F(LuaBehaviourTest, RaisingFinalizersFailOnlyTheMomentsTheyHit) {
    engine::lua::LuaEnv& env = *LuaModule::Instance()._luaEnv;
    const auto core = env.core();
    test::LogCapture logs;
    // Binding pushes each new component to New, OnDestroy pushes it again once Lua let
    // go of it; Update runs in between. The module is loaded first: only the pushes remain.
    engine::DestroyImmediate(LuaBehaviour::AddLuaComponent(Make("first"), "Comp/Quiet")->gameObject());
    test::RaisingFinalizers::Arm(env, 12);
    int refused = 0;
    for (int i = 0; i < 40; ++i) {
        GameObject* go = Make("hero" + std::to_string(i));
        try {
            LuaBehaviour::AddLuaComponent(go, "Comp/Quiet");
        } catch (const LuaException&) {
            ++refused;
        }
        Step(0.02);
        engine::DestroyImmediate(go);
    }
    ASSERT_TRUE(test::RaisingFinalizers::Drain(env));
    EXPECT_GT(refused, 0) << "no finalizer raised while binding";
    EXPECT_EQ(refused + static_cast<int>(logs.Count(engine::LogLevel::Error, "finalizer raised")), 12)
        << "each finalizer error fails one binding or one moment";
    EXPECT_EQ(core->callDepth, 0);

    // The frames went on, and a new component gets its moments again.
    ClearLog();
    GameObject* go = Make("after");
    ASSERT_NE(LuaBehaviour::AddLuaComponent(go, "Comp/Recorder"), nullptr);
    Step(0.02);
    engine::DestroyImmediate(go);
    const std::string seen = Log();
    for (const char* moment : {"Awake=self", "Start", "Update", "LateUpdate", "OnDestroy=self"})
        EXPECT_NE(seen.find(moment), std::string::npos) << moment << " in " << seen;
    LuaModule::Instance().DisposeEnv();
    EXPECT_TRUE(core->L == nullptr && core->closing == nullptr) << "the state is closed";
    kelm::boot::ProcessState::Install();
    LuaModule::Instance().InitEnv();  // TearDown disposes again
}

TEST_F(LuaBehaviourTest, AddLuaComponentReusesASamePathAndBindsAnotherPathApart) {
    GameObject* go = Make("hero");
    LuaBehaviour* a = LuaBehaviour::AddLuaComponent(go, "Comp/Recorder");
    EXPECT_EQ(LuaBehaviour::AddLuaComponent(go, "Comp/Recorder"), a);
    EXPECT_EQ(News(), 1);
    LuaBehaviour* other = LuaBehaviour::AddLuaComponent(go, "Comp/Other");
    EXPECT_NE(other, a);
    EXPECT_EQ(News(), 2);
    EXPECT_FALSE(a->_cacheTable.SameSlot(other->_cacheTable));
    EXPECT_EQ(Log(), "Awake=self,Awake=self");
}

TEST_F(LuaBehaviourTest, MissingHooksAreSkippedAndUnboundComponentsStaySilent) {
    GameObject* go = Make("hero");
    LuaBehaviour::AddLuaComponent(go, "Comp/OnlyUpdate");
    auto* plain = go->AddComponent<LuaBehaviour>();
    EXPECT_FALSE(plain->bound());
    Step();
    world->SendApplicationPause(true);
    engine::DestroyImmediate(go);
    EXPECT_EQ(Log(), "Update");
}

TEST_F(LuaBehaviourTest, ContentPathBindsOnCreationAndAnEmptyOneStaysSilent) {
    auto* bound = engine::Instantiate(*ResMgr::Instance().LoadTemplateSync("Templates/Bound.template"));
    ASSERT_NE(bound, nullptr);
    EXPECT_TRUE(bound->GetComponent<LuaBehaviour>()->bound());
    auto* silent = engine::Instantiate(*ResMgr::Instance().LoadTemplateSync("Templates/Silent.template"));
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->GetComponent<LuaBehaviour>()->bound());
    Step();
    EXPECT_EQ(News(), 1);
    EXPECT_EQ(Log(), "Awake=self,Start,Update,LateUpdate");
}

TEST_F(LuaBehaviourTest, CreateRecordsGetAndDisposeFromLua) {
    auto r = Run(R"(
        local go = LuaBehaviour.Create("Templates/Hero.template", "Comp/Recorder")
        local b = LuaBehaviour.GetBehaviour("Templates/Hero.template")
        local recorded = LuaBehaviour.CreateObjs["Templates/Hero.template"] == go
        local path, name = b.LuaPath, go.name
        LuaBehaviour.DisposeBehaviour("Templates/Hero.template")
        local during = table.concat(log, ',')
        LuaBehaviour.DisposeBehaviour("Templates/Hero.template")
        return name, recorded, path, during, IsNull(go), LuaBehaviour.CreateObjs["Templates/Hero.template"] == nil
    )");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].AsString(), "Hero");
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_EQ(r[2].AsString(), "Comp/Recorder");
    EXPECT_EQ(r[3].AsString(), "Awake=self,OnDestroy=self") << "destroyed at once, inside the call";
    EXPECT_TRUE(r[4].AsBool());
    EXPECT_TRUE(r[5].AsBool());
}

TEST_F(LuaBehaviourTest, SecondCreateUnderARecordedNameFailsBeforeInstantiating) {
    GameObject* first = LuaBehaviour::Create("Templates/Bound.template", "Comp/Recorder");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(News(), 1) << "the content component already has the path";
    test::LogCapture logs;
    EXPECT_THROW(LuaBehaviour::Create("Templates/Bound.template", "Comp/Recorder"), LuaException);
    EXPECT_EQ(News(), 1) << "nothing was instantiated";
    EXPECT_TRUE(logs.Contains("already created"));
    EXPECT_EQ(LuaBehaviour::CreateObjs["Templates/Bound.template"].Get(), first);
}

TEST_F(LuaBehaviourTest, RecordsOfObjectsDestroyedElsewhereAreSafe) {
    GameObject* go = LuaBehaviour::Create("Templates/Hero.template", "Comp/Recorder");
    engine::DestroyImmediate(go);
    EXPECT_THROW(LuaBehaviour::GetBehaviour("Templates/Hero.template"), LuaException);
    EXPECT_EQ(LuaBehaviour::CreateObjs.size(), 1u) << "the record stays until DisposeBehaviour";
    LuaBehaviour::DisposeBehaviour("Templates/Hero.template");
    EXPECT_TRUE(LuaBehaviour::CreateObjs.empty());
    EXPECT_NE(LuaBehaviour::Create("Templates/Hero.template", "Comp/Recorder"), nullptr);
}

TEST_F(LuaBehaviourTest, BadInputRaisesLuaErrors) {
    struct Case {
        const char* call;
        const char* fragment;
    };
    const std::vector<Case> cases = {
        {"LuaBehaviour.AddLuaComponent(nil, 'Comp/Recorder')", "null or destroyed"},
        {"local g = GameObject('x') Object.DestroyImmediate(g) LuaBehaviour.AddLuaComponent(g, 'Comp/Recorder')",
         "null or destroyed"},
        {"LuaBehaviour.GetBehaviour('Templates/Nope.template')", "is not created"},
        {"LuaBehaviour.Create('Templates/Nope.template', 'Comp/Recorder')", "no template"},
        {"LuaBehaviour.AddLuaComponent(GameObject('y'), 'Comp/Missing')", "Comp/Missing"},
        {"LuaBehaviour.AddLuaComponent(GameObject('z'), 'Comp/NotClass')", "class table"},
        {"LuaBehaviour.AddLuaComponent(GameObject('w'), 'Comp/Raises')", "New failed"},
        {"LuaBehaviour.AddLuaComponent(GameObject('v'), 'Comp/NoInstance')", "no instance table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        auto r = Run(std::string("return pcall(function() ") + c.call + " end)");
        ASSERT_GE(r.size(), 2u);
        EXPECT_FALSE(r[0].AsBool());
        EXPECT_NE(r[1].ToString().find(c.fragment), std::string::npos) << r[1].ToString();
    }
    EXPECT_TRUE(LuaBehaviour::CreateObjs.empty());
}

// An error inside a hook is that moment's error: logged for the component, and the frame
// and the other components go on.
TEST_F(LuaBehaviourTest, AnErrorInAHookReachesTheMomentsErrorReport) {
    LuaBehaviour::AddLuaComponent(Make("broken"), "Comp/UpdateRaises");
    LuaBehaviour::AddLuaComponent(Make("fine"), "Comp/OnlyUpdate");
    test::LogCapture logs;
    Step();
    EXPECT_EQ(logs.Count(engine::LogLevel::Error, "update broke"), 1u);
    EXPECT_EQ(Log(), "Update") << "the other component still updated";
}

TEST_F(LuaBehaviourTest, CreateWhoseBindingFailsLeavesTheObjectUnrecorded) {
    EXPECT_THROW(LuaBehaviour::Create("Templates/Hero.template", "Comp/Raises"), LuaException);
    EXPECT_TRUE(LuaBehaviour::CreateObjs.empty());
    EXPECT_NE(GameObject::Find("Hero"), nullptr);
}

TEST_F(LuaBehaviourTest, HooksAfterDisposeAreSkipped) {
    engine::Ref<GameObject> go(Make("hero"));
    LuaBehaviour::AddLuaComponent(go.Get(), "Comp/Recorder");
    GameObject* kept = Make("kept");
    LuaBehaviour::AddLuaComponent(kept, "Comp/Recorder");
    engine::DontDestroyOnLoad(kept);
    LuaModule::Instance().DisposeEnv();
    test::LogCapture logs;
    engine::Input::InjectKey(KeyCode::Escape, true);
    Step();
    world->SendApplicationFocus(true);
    world->LoadScene("Next", [] {});
    Step();
    EXPECT_EQ(go.Get(), nullptr) << "the scene load destroyed it; its OnDestroy was skipped";
    LuaBehaviour::DestroyBehaviours(kept);
    EXPECT_EQ(kept->GetComponent<LuaBehaviour>(), nullptr);
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0u);
    kelm::boot::ProcessState::Install();
    LuaModule::Instance().InitEnv();  // TearDown disposes again
}
