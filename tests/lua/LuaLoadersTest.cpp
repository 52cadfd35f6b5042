// What scripts reach of the Lua host and of the loaders that run over several frames.
#include <gtest/gtest.h>

#include "support/LuaContentTest.h"
#include "core/RoutineHost.h"
#include "engine/assets/NTexture.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "lua/LuaBehaviour.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/TestImages.h"

using namespace kelm;
using resources::ResMgr;

namespace {

class LuaLoadersTest : public test::LuaContentTest {
protected:
    void SetUp() override {
        test::TempDir project;
        project.Write("BundleResources/LDt/Lib/Pair.txt", "return { a = 1 }");
        project.Write("BundleResources/LDt/Lib/Class.txt",
                      "local C = {}\nfunction C.New(t) return { target = t } end\nreturn C");
        project.Write("BundleResources/Templates/A/Box.template", R"({"root": {"name": "Box"}})");
        project.Write("BundleResources/Materials/glow.mat", R"({"shader": "Unlit/Texture"})");
        project.Write("BundleResources/Scenes/Level1.scene", R"({"roots": []})");
        StartLua(project);
        if (HasFatalFailure()) return;
        host_ = Make("routines");
        core::RoutineHost::Set(host_->transform());
    }
    void TearDown() override {
        core::RoutineHost::Set(nullptr);
        lua::LuaBehaviour::CreateObjs.clear();
        LuaContentTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    engine::GameObject* host_ = nullptr;
};

}  // namespace

TEST_F(LuaLoadersTest, ScriptsReachTheLuaHost) {
    auto r = Run(R"lua(
        local m = LuaModule.Instance
        local pair = m:Import("Lib/Pair")
        local again = m:CallScript("Lib/Pair")
        local inst = m:CreateByNew("Lib/Class", GameObject("target"))
        local ok1, two = m:ExecuteScript("two.lua", "return 1, 2")
        local ok2, none = m:ExecuteScript("none.lua", "local x = 1")
        local ok3, one = m:ExecuteScript("one.lua", "return 'x'")
        m:Tick()
        local _, err = pcall(m.ExecuteScript, m, "named.lua", "error('boom')")
        return pair.a, pair == again, inst.target.name, ok1, #two, two[2], ok2, none == nil, ok3, one,
               m._luaEnv ~= nil, err
    )lua");
    ASSERT_EQ(r.size(), 12u);
    EXPECT_EQ(r[0].AsInteger(), 1);
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_EQ(r[2].AsString(), "target");
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_EQ(r[4].AsInteger(), 2) << "two or more values come back as a list";
    EXPECT_EQ(r[5].AsInteger(), 2);
    EXPECT_TRUE(r[6].AsBool());
    EXPECT_TRUE(r[7].AsBool()) << "no value is nil";
    EXPECT_TRUE(r[8].AsBool());
    EXPECT_EQ(r[9].AsString(), "x");
    EXPECT_TRUE(r[10].AsBool());
    // The path is the chunk name as given; Lua shows a plain name as [string "..."].
    EXPECT_NE(r[11].ToString().find("[string \"named.lua\"]:1: boom"), std::string::npos) << r[11].ToString();
}

TEST_F(LuaLoadersTest, CallScriptRunsUnderTheChunkNameChunk) {
    auto r = Run(R"(
        local _, err = pcall(LuaModule.Instance.CallScript, LuaModule.Instance, "Lib/Missing")
        return err
    )");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(r[0].ToString().find("[string \"chunk\"]:1:"), std::string::npos) << r[0].ToString();
}

TEST_F(LuaLoadersTest, ResumableLoadersRunAsRoutinesAndReport) {
    test::LogCapture logs;
    Run(R"(
        calls = {}
        local m = ResMgr.Instance
        tpl = m:LoadTemplate("Templates/A/Box.template", function(t) calls.template = t.name end)
        mat = m:LoadMaterial("Materials/glow.mat", function(mat) calls.material = mat.name end)
        matNoCallback = m:LoadMaterial("Materials/glow.mat")
        scene = m:LoadSceneBundle("Scenes/Level1", function(ok) calls.scene = ok end)
        bundle = ResMgr.LoadBundleAsync(ResMgr.GetBundleName("Templates/A/Box.template"), "lua", false)
        missing = m:LoadTemplate("Elsewhere/Gem.template", function(t) calls.missing = true end)
        started = { tpl.isDone, mat.isDone, bundle.isDone }
    )");
    Frames(4);
    auto r = Run(R"(
        return started[1], started[2], started[3], tpl.isDone, calls.template, mat.isDone, mat.value.name,
               calls.material, matNoCallback.value ~= nil, scene.isDone, calls.scene, bundle.isDone,
               missing.isDone, missing.failed, calls.missing == nil, tpl.failed
    )");
    ASSERT_EQ(r.size(), 16u);
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_FALSE(r[1].AsBool());
    EXPECT_FALSE(r[2].AsBool());
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_EQ(r[4].AsString(), "box.template");
    EXPECT_TRUE(r[5].AsBool());
    EXPECT_EQ(r[6].AsString(), "glow");
    EXPECT_EQ(r[7].AsString(), "glow");
    EXPECT_TRUE(r[8].AsBool());
    EXPECT_TRUE(r[9].AsBool());
    EXPECT_TRUE(r[10].AsBool());
    EXPECT_TRUE(r[11].AsBool());
    EXPECT_TRUE(r[12].AsBool()) << "a loader whose bundle does not open ends";
    EXPECT_TRUE(r[13].AsBool()) << "with an error, and";
    EXPECT_TRUE(r[14].AsBool()) << "without its callback";
    EXPECT_FALSE(r[15].AsBool());
    EXPECT_GE(logs.Count(engine::LogLevel::Error, "LoadTemplate"), 1u);

    // Without a routine host there is nothing to run them on: a clear error.
    core::RoutineHost::Set(nullptr);
    r = Run(R"(return pcall(ResMgr.Instance.LoadMaterial, ResMgr.Instance, "Materials/glow.mat"))");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_NE(r[1].ToString().find("no routine host"), std::string::npos) << r[1].ToString();
}

TEST_F(LuaLoadersTest, RequestsImagesAndReplaceableCollections) {
    const engine::Bytes png = test::SolidPng(4, 2, engine::Color32{1, 2, 3, 255});
    ResMgr::Instance().LoadTemplateSync("Templates/A/Box.template");
    ResMgr::urlTextureList["ready"] =
        ResMgr::UrlTexture{ResMgr::UrlTexture::State::Ready,
                           std::make_shared<engine::NTexture>(std::make_unique<engine::Texture2D>(2, 2))};
    ResMgr::urlTextureList["pending"] = ResMgr::UrlTexture{};
    auto r = Run("local png = " + lua::LuaQuote(std::string(png.begin(), png.end())) + R"(
        local req = ResMgr.LoadSingleBundleAsync(ResMgr.GetBundleName("Materials/glow.mat"))
        local tex = ResMgr.GetTexture2DFromBytes(png)
        local bad = ResMgr.GetTexture2DFromBytes("not an image")
        local cached = ResMgr.LoadedTemplates["Templates/A/Box.template"] ~= nil
        ResMgr.LoadedTemplates = {}
        local emptied = #ResMgr.LoadedTemplates == 0
        local ready = ResMgr.urlTextureList.ready ~= nil and ResMgr.urlTextureList.pending == nil
        ResMgr.urlTextureList = {}
        local noImage = ready and #ResMgr.urlTextureList == 0
        LuaBehaviour.CreateObjs = { hero = GameObject("hero") }
        local count, copy = #ResMgr.LoadedBundles, {}
        for name, b in pairs(ResMgr.LoadedBundles) do copy[name] = b end
        ResMgr.LoadedBundles = copy
        return req.assetBundle ~= nil, req.isDone, req.progress, tex.width, tex.height, bad == nil, cached, emptied,
               noImage, LuaBehaviour.CreateObjs.hero.name, count > 0 and #ResMgr.LoadedBundles == count
    )");
    ASSERT_GE(r.size(), 11u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool()) << "asking for the bundle finishes the open";
    EXPECT_EQ(r[2].AsNumber(), 1.0);
    EXPECT_EQ(r[3].AsInteger(), 4) << "the decode sizes the texture to the image";
    EXPECT_EQ(r[4].AsInteger(), 2);
    EXPECT_TRUE(r[5].AsBool());
    EXPECT_TRUE(r[6].AsBool());
    EXPECT_TRUE(r[7].AsBool());
    EXPECT_TRUE(r[8].AsBool());
    EXPECT_EQ(r[9].AsString(), "hero");
    EXPECT_TRUE(r[10].AsBool());
    EXPECT_TRUE(ResMgr::LoadedTemplates.empty());
    EXPECT_EQ(lua::LuaBehaviour::CreateObjs.size(), 1u);
    EXPECT_TRUE(ResMgr::urlTextureList.empty());
}
