#include <gtest/gtest.h>

#include <string>

#include "DownloadFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "hotupdate/DownloadTaskMgr.h"
#include "hotupdate/DynamicObjectCreator.h"
#include "hotupdate/DynamicRes.h"
#include "kelm-devserver/DevServer.h"
#include "support/LogCapture.h"

namespace kelm {
namespace {

using engine::LogLevel;
using hotupdate::DynamicObjectCreator;
using hotupdate::DynamicRes;

// The Lua side of the hooks: keeps what it was given, withdraws by identity.
constexpr const char* kHooks = R"(
    calls = {}
    DynamicRes.trygetluafunc = function(urls, fcb, pcb, doCb)
        calls[#calls + 1] = { url = urls[1], fcb = fcb, pcb = pcb, doCb = doCb }
    end
    undone = 0
    DynamicRes.undoluafunc = function(cb)
        for _, c in ipairs(calls) do if c.fcb == cb then undone = undone + 1 end end
    end
)";

class DynamicResTest : public test::DownloadFixture {
protected:
    void SetUp() override {
        project.Write(
            "BundleResources/Prefabs/Tree.template",
            R"({"root": {"name": "Tree", "transform": {"position": [5, 6, 7], "scale": [2, 2, 2], "rotation": [0, 90, 0]}}})");
        DownloadFixture::SetUp();
    }
    void TearDown() override {
        DynamicRes::trygetluafunc = {};
        DynamicRes::undoluafunc = {};
        DownloadFixture::TearDown();
    }
    engine::lua::LuaResults Lua(const std::string& code) { return lua::LuaModule::Instance()._luaEnv->DoString(code); }
    DynamicObjectCreator* Creator() {
        auto* go = Make("spot");
        go->SetActive(false);  // fields first, then Awake, as a scene does
        auto* c = go->AddComponent<DynamicObjectCreator>();
        c->object_url = "Prefabs/Tree";
        go->SetActive(true);
        return c;
    }
};

TEST_F(DynamicResTest, WithoutHooksNothingHappens) {
    hotupdate::Callback cb([] { FAIL() << "no callback may run"; });
    DynamicRes::Ins().TryGetFiles({"a", "b"}, cb, cb, true);
    DynamicRes::Ins().Undo(cb);
    auto* c = Creator();
    EXPECT_FALSE(c->isDownloading);
    EXPECT_EQ(c->transform()->childCount(), 0);
}

TEST_F(DynamicResTest, ReadyCallbackPlacesTheTemplateAsChild) {
    Lua(kHooks);
    auto* c = Creator();
    ASSERT_EQ(Lua("return #calls, calls[1].url, calls[1].doCb")[0].AsInteger(), 1);
    EXPECT_EQ(Lua("return calls[1].url")[0].AsString(), "Prefabs/Tree");
    Lua("calls[1].pcb()");
    EXPECT_TRUE(c->isDownloading);
    Lua("calls[1].fcb()");
    EXPECT_FALSE(c->isDownloading);
    ASSERT_EQ(c->transform()->childCount(), 1);
    engine::Transform* child = c->transform()->GetChild(0);
    EXPECT_EQ(child->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(child->localScale(), engine::Vector3(1, 1, 1));
    // Ready: nothing left to withdraw.
    world->DestroyImmediate(c->gameObject());
    EXPECT_EQ(Lua("return undone")[0].AsInteger(), 0);
}

TEST_F(DynamicResTest, DestroyBeforeReadyWithdrawsAndALateCallDoesNothing) {
    Lua(kHooks);
    auto* c = Creator();
    auto* parent = Make("keep");
    c->transform()->SetParent(parent->transform());
    world->DestroyImmediate(c->gameObject());
    EXPECT_EQ(Lua("return undone")[0].AsInteger(), 1);  // withdrawn although no progress came
    Lua("calls[1].fcb()");
    EXPECT_EQ(parent->transform()->childCount(), 0);
}

TEST_F(DynamicResTest, MissingTemplateRaisesToTheHookCaller) {
    Lua(kHooks);
    auto* c = Creator();
    c->object_url = "Prefabs/Missing";
    test::LogCapture log;
    EXPECT_FALSE(Lua("return pcall(calls[1].fcb)")[0].AsBool());
}

// The queue from Lua: a Lua function added twice counts once; the file lands in place.
TEST_F(DynamicResTest, LuaQueuesADownload) {
    test::TempDir served;
    served.Write("a.txt", "fresh");
    tools::DevServerOptions o;
    o.httpRoot = served.path();
    tools::DevServer server(o);
    ASSERT_TRUE(server.Start());
    Lua("url = '" + server.HttpUrl("/a.txt") + "'\n" + R"(
        got = 0
        local function done() got = got + 1 end
        local mgr = DownloadTaskMgr.Ins
        mgr.maxDoingCount = 0
        mgr:AddTask(url, done, nil, "dl/a.txt", false)
        assert(mgr.taskCount == 1 and mgr.doingCount == 0)
        mgr.maxDoingCount = 3
        mgr:CheckDo()
        assert(mgr.doingCount == 1)
        local t = HotUpdate.DownloadTask(url, nil)
        t:AddCb(done, nil); t:AddCb(done, nil)
        assert(not t:IsEmpty())
        t:DelCb(done, nil)
        assert(t:IsEmpty())
    )");
    ASSERT_TRUE(StepUntil([] { return hotupdate::DownloadTaskMgr::Ins().doingCount == 0; }));
    EXPECT_EQ(Lua("return got")[0].AsInteger(), 1);
    EXPECT_EQ(folders.doc.Read("dl/a.txt"), "fresh");
}

TEST_F(DynamicResTest, VersionObjectsReadFromLua) {
    folders.app.Write("version.txt", "1.2.3");
    const auto r = Lua(R"(
        HotUpdateMgr.Clear()
        local m = HotUpdateMgr.Ins
        m:InitVersion()
        local v = HotUpdate.VersionCode("2.5")
        local copy = VersionCode(v)
        m.curVersion.c = 9   -- writes through
        return m.appVersion.b, m.appVersion:ToString(), v.b, v.c, copy:Reach(v), m.curVersion.c,
               VersionCode():IsNull(), SingleFileInfo("p|0123456789abcdef0123456789abcdef|12|1").dyna, HotUpdateMgr.VersionFileName
    )");
    EXPECT_EQ(r[0].AsInteger(), 2);
    EXPECT_EQ(r[1].AsString(), "1.2.3");
    EXPECT_EQ(r[2].AsInteger(), 5);
    EXPECT_EQ(r[3].AsInteger(), 0);
    EXPECT_TRUE(r[4].AsBool());
    EXPECT_EQ(r[5].AsInteger(), 9);
    EXPECT_TRUE(r[6].AsBool());
    EXPECT_TRUE(r[7].AsBool());
    EXPECT_EQ(r[8].AsString(), "version.txt");
}

}  // namespace
}  // namespace kelm
