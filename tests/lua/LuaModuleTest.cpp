/*
 * Drives the Lua module loader through its public calls against small modules that the fixture
 * packs and serves again for each test. The tests share the LuaModule singleton, its environment
 * and its import cache, so run counters kept in Lua globals show whether a module really ran or
 * came out of a cache. They cover the entry script, imports, class-style creation, raw chunks,
 * dotted method calls and package lookups. The last test disposes the environment and builds it
 * again, after which earlier references must fail and module code must run afresh.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/LuaContentTest.h"
#include "boot/ProcessState.h"
#include "core/Util.h"
#include "engine/lua/LuaClass.h"
#include "kelm-pack/Packer.h"
#include "lua/CallMethod.h"
#include "lua/LuaModule.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace kelm;
using engine::Bytes;
using engine::lua::LuaException;
using engine::lua::LuaValue;
using lua::LuaModule;
using resources::ResMgr;

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Modules served the way a device serves them: packed by kelm-pack into the app package.
class LuaModuleTest : public test::LuaContentTest {
protected:
    void SetUp() override {
        test::TempDir project;
        auto mod = [&](const std::string& name, const std::string& text) {
            project.Write("BundleResources/LDt/" + name + ".txt", text);
        };
        // The counter lives in _G, so it outlasts the module's own run: the first run turns nil
        // into 1, and a second run in the same environment would make it 2.
        mod("Init", "_G.initRuns = (_G.initRuns or 0) + 1\nreturn 'booted'");
        mod("Counter", "_G.counterRuns = (_G.counterRuns or 0) + 1\nreturn { value = 42 }");
        mod("Nothing", "local x = 1");
        mod("Empty", "");
        // Broken fails while it is compiled, Raises while it runs; the loader has to report both.
        mod("Broken", "return {");
        mod("Raises", "error('module failed')");
        mod("UI/Bag/BagWin",
            "local C = {}\n"
            "function C.New(target) return { target = target, Update = function(self, dt) self.dt = dt end } end\n"
            "return C");
        // The three variants differ in what New does: it returns a non-table, does not exist, or
        // returns nothing. Creation answers nil for the first and throws for the other two.
        mod("UI/Bag/NotATable", "local C = {}\nfunction C.New(t) return 5 end\nreturn C");
        mod("UI/Bag/NoNew", "return {}");
        mod("UI/Bag/NewReturnsNothing", "local C = {}\nfunction C.New(t) end\nreturn C");
        // Function c returns two values, d is a table without c, and none returns nothing, which
        // gives CallMethod one path that succeeds and two that end without a result.
        mod("Lib/Deep",
            "return { a = { b = { c = function(x, y) return x + y, 'two' end }, d = {} }, none = function() end }");
        mod("Lib/NotTable", "return 7");
        StartLua(project);
        if (HasFatalFailure()) return;
    }
    // Needs a live environment: _luaEnv is null between DisposeEnv and the next InitEnv, so
    // neither this nor GlobalInt may be called there.
    engine::lua::LuaEnv& Env() { return *LuaModule::Instance()._luaEnv; }
    int64_t GlobalInt(const char* name) { return Env().Globals().Get<LuaValue>(name).AsInteger(); }
};

}  // namespace

TEST_F(LuaModuleTest, InitEnvOnceAndEntryRunsFromTheBundle) {
    auto* env = LuaModule::Instance()._luaEnv.get();
    kelm::boot::ProcessState::Install();
    LuaModule::Instance().InitEnv();
    EXPECT_EQ(LuaModule::Instance()._luaEnv.get(), env) << "a second InitEnv changes nothing";
    auto v = LuaModule::Instance().CallScript("Init");
    EXPECT_EQ(v.value().AsString(), "booted");
    EXPECT_EQ(LuaModule::Instance().ImportCacheSize(), 0u) << "the entry is not cached";
}

TEST_F(LuaModuleTest, ImportCachesAndClearCacheReentersLuaWithoutRerunning) {
    auto& m = LuaModule::Instance();
    auto a = m.Import("Counter");
    auto b = m.Import("Counter");
    EXPECT_EQ(GlobalInt("counterRuns"), 1);
    // Each run of Counter builds a new table, so equal values mean the same table came back and
    // the module did not run again.
    EXPECT_TRUE(a.value() == m.Import("Counter").value());
    // The first call removes the entry and answers true; the second finds nothing left to remove
    // and answers false.
    EXPECT_TRUE(m.ClearCache("Counter"));
    EXPECT_FALSE(m.ClearCache("Counter"));
    auto c = m.Import("Counter");
    EXPECT_TRUE(a.value() == c.value()) << "Lua still holds the loaded module";
    EXPECT_EQ(GlobalInt("counterRuns"), 1);
    EXPECT_EQ(b.value().AsRef().Get<int>("value"), 42);
}

TEST_F(LuaModuleTest, ModuleResultsAndFailures) {
    auto& m = LuaModule::Instance();
    EXPECT_TRUE(m.Import("Nothing").value().AsBool()) << "a module returning nothing imports as true";
    // The import of Nothing succeeds with true, which has no New to call, so the failure comes
    // from the creation step.
    EXPECT_THROW(m.CreateByNew("Nothing", LuaValue()), LuaException);
    EXPECT_THROW(m.Import("Empty"), LuaException) << "an empty source counts as missing";
    EXPECT_THROW(m.Import("Missing/Module"), LuaException);
    EXPECT_THROW(m.Import("Broken"), LuaException);
    // The exception is caught by hand because its text is checked too: the module's own error
    // message must survive the trip through the loader.
    try {
        m.Import("Raises");
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_NE(std::string(e.what()).find("module failed"), std::string::npos) << e.what();
    }
    // The one entry belongs to Nothing, which was imported twice but is stored under one path.
    EXPECT_EQ(m.ImportCacheSize(), 1u) << "failed imports store nothing";
}

TEST_F(LuaModuleTest, CallScriptQuotesThePath) {
    auto& m = LuaModule::Instance();
    Env().DoString("injected = false");
    // Pasted between single quotes as it stands, this path would end the string after x, run the
    // assignment and comment out the rest. Quoted, it is just the name of a module that does not
    // exist.
    EXPECT_THROW(m.CallScript("x') injected = true --"), LuaException);
    EXPECT_FALSE(Env().Globals().Get<LuaValue>("injected").AsBool());
    EXPECT_EQ(lua::LuaQuote("Net/Network"), "'Net/Network'");
    EXPECT_EQ(lua::LuaQuote("a'b\\c\n"), "'a\\'b\\\\c\\n'");
}

TEST_F(LuaModuleTest, CreateByNewFollowsTheClassConvention) {
    auto& m = LuaModule::Instance();
    auto* go = Make("window");
    auto inst = m.CreateByNew("UI/Bag/BagWin", LuaValue(go));
    ASSERT_TRUE(inst.IsTable());
    EXPECT_EQ(inst.Get<LuaValue>("target").AsObject(), go);
    // GetFunction yields the plain function, so the instance is passed explicitly as self, as the
    // colon call would do in Lua.
    inst.GetFunction("Update").Call<void>(inst, 0.5);
    EXPECT_DOUBLE_EQ(inst.Get<double>("dt"), 0.5);
    EXPECT_TRUE(m.CreateByNew("UI/Bag/NotATable", LuaValue()).IsNil());
    EXPECT_THROW(m.CreateByNew("UI/Bag/NoNew", LuaValue()), LuaException);
    EXPECT_THROW(m.CreateByNew("UI/Bag/NewReturnsNothing", LuaValue()), LuaException);
}

TEST_F(LuaModuleTest, ExecuteScriptResultRule) {
    auto& m = LuaModule::Instance();
    lua::ScriptValue ret;
    EXPECT_TRUE(m.ExecuteScript("two", B("return 1, 'x'"), ret));
    ASSERT_TRUE(ret.IsList());
    EXPECT_EQ(ret.values().size(), 2u);
    EXPECT_TRUE(m.ExecuteScript("none", B("local a = 1"), ret));
    // The same ret held a two-element list before, so this also shows that a chunk without results
    // overwrites the old value.
    EXPECT_TRUE(ret.IsNull());
    EXPECT_EQ(m.ExecuteScript("one", B("return 3")).value().AsInteger(), 3);
    EXPECT_THROW(m.ExecuteScript("bad", B("return +")), LuaException);
}

TEST_F(LuaModuleTest, CallMethodWalksADottedPath) {
    auto r = lua::CallMethod("Lib/Deep", "a.b.c", {LuaValue(2), LuaValue(3)});
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 2u);
    EXPECT_EQ((*r)[0].AsInteger(), 5);
    // The walk reaches the empty table d and finds no c there, which gives an empty result, not an
    // exception.
    EXPECT_FALSE(lua::CallMethod("Lib/Deep", "a.d.c", {}));
    EXPECT_FALSE(lua::CallMethod("Lib/Deep", "none", {})) << "no results is null";
    // Capturing starts after the earlier calls, so the count of one belongs to the NotTable call
    // alone.
    test::LogCapture cap;
    EXPECT_ANY_THROW(lua::CallMethod("Lib/NotTable", "x", {}));
    EXPECT_EQ(
        cap.Count(engine::LogLevel::Error, "Assert Failed! Lib/NotTable Script Must Return Lua Table with functions!"),
        1u);
}

TEST_F(LuaModuleTest, HasScriptStaysInsideTheAppPackage) {
    auto& m = LuaModule::Instance();
    folders.app.Write("Scripts/a.lua", "x");
    EXPECT_TRUE(m.HasScript("Scripts/a.lua"));
    EXPECT_FALSE(m.HasScript("Scripts/b.lua"));
    test::LogCapture cap;
    EXPECT_FALSE(m.HasScript("../" + std::filesystem::path(folders.doc.path()).filename().string() + "/x"));
    EXPECT_FALSE(m.HasScript("/etc/passwd"));
}

TEST_F(LuaModuleTest, DisposeEnvEmptiesTheCacheAndLaterCallsFail) {
    auto& m = LuaModule::Instance();
    m.Import("Counter");
    // Holds a reference into the Lua state beyond its disposal, to be read once the environment is
    // gone.
    auto kept = m.Import("Counter").value().AsRef();
    m.DisposeEnv();
    EXPECT_EQ(m._luaEnv, nullptr);
    EXPECT_EQ(m.ImportCacheSize(), 0u);
    m.Tick();  // nothing to step
    EXPECT_ANY_THROW(m.CallScript("Init"));
    EXPECT_ANY_THROW(m.Import("Counter"));
    EXPECT_THROW(kept.Get<int>("value"), LuaException) << "old references report the disposal";
    kelm::boot::ProcessState::Install();
    m.InitEnv();
    m.Import("Counter");
    // Globals start empty in the new environment, so the count is 1 again; had the old globals
    // survived, it would be 2.
    EXPECT_EQ(GlobalInt("counterRuns"), 1) << "a new environment runs modules again";
}
