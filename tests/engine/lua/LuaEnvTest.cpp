// The environment: chunks, the sandbox, module sources, the per-frame step and dispose.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "LuaTestHelpers.h"
#include "engine/lua/LuaClass.h"
#include "support/LogCapture.h"

using namespace kelm::engine;
using namespace kelm::engine::lua;
using kelm::test::LogCapture;

namespace {

// Uses a bare environment without exported classes, so the tests see only what LuaEnv itself sets
// up.
class LuaEnvTest : public ::testing::Test {
protected:
    LuaValue One(const std::string& code) { return kelm::test::FirstResult(env, code); }
    std::string ErrorOf(const std::string& code) { return kelm::test::ErrorOf(env, code); }

    LuaEnv env;
};

TEST_F(LuaEnvTest, ChunksReturnAllResults) {
    // The nil in the middle must keep its place, so there are six results and the table is still
    // at index 5.
    auto r = env.DoString("return 1, 2.5, 'x\\0y', nil, true, {}");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].type(), LuaValue::Type::Integer);
    EXPECT_EQ(r[1].type(), LuaValue::Type::Number);
    EXPECT_EQ(r[2].AsString(), std::string("x\0y", 3));
    EXPECT_TRUE(r[3].IsNil());
    EXPECT_TRUE(r[4].AsBool());
    EXPECT_EQ(r[5].type(), LuaValue::Type::Table);
    // A chunk without a return statement gives an empty list, not one nil.
    EXPECT_TRUE(env.DoString("local x = 1").empty());
}

TEST_F(LuaEnvTest, ErrorsCarryMessageAndTraceback) {
    try {
        env.DoString("local function fail()\n  error('boom')\nend\nfail()", "game/start.lua");
        FAIL() << "no exception";
    } catch (const LuaException& e) {
        EXPECT_EQ(e.message(), "game/start.lua:2: boom");
        EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos);
        EXPECT_NE(e.traceback().find("game/start.lua:4"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("boom"), std::string::npos);
    }
    try {
        // A table raised as an error has no text of its own, so the exception carries a fixed
        // description of its type.
        env.DoString("error({code = 1})");
        FAIL() << "no exception";
    } catch (const LuaException& e) {
        EXPECT_EQ(e.message(), "(error object is a table value)");
    }
    try {
        env.DoString("local x = = 1", "bad.lua");
        FAIL() << "no exception";
    } catch (const LuaException& e) {
        EXPECT_NE(e.message().find("bad.lua:1:"), std::string::npos);
        // The chunk failed to compile and never ran, so there is no call stack to report.
        EXPECT_TRUE(e.traceback().empty());
    }
}

TEST_F(LuaEnvTest, SandboxKeepsNativeCodeOut) {
    EXPECT_TRUE(One("return package.loadlib == nil").AsBool());
    EXPECT_TRUE(One("return package.path == '' and package.cpath == ''").AsBool());
    EXPECT_EQ(One("return #package.searchers").AsInteger(), 2) << "preload and the content searcher";
    // Neither path can be pointed at a folder, so nothing loads from files, native or Lua.
    const std::string error =
        ErrorOf("package.cpath = '/usr/lib/x86_64-linux-gnu/liblua5.3-?.so;/usr/lib/x86_64-linux-gnu/lua/5.3/?.so'");
    EXPECT_NE(error.find("package.cpath is fixed"), std::string::npos) << error;
    EXPECT_NE(ErrorOf("package.path = '/tmp/?.lua'").find("package.path is fixed"), std::string::npos);
    // rawset goes past the check that refuses normal assignment, so the fields really change. The
    // module must still not be found.
    const std::string missing = ErrorOf(
        "rawset(package, 'cpath', '/usr/lib/x86_64-linux-gnu/lua/5.3/?.so')\n"
        "rawset(package, 'path', '/tmp/?.lua')\nrequire('cjson')");
    EXPECT_NE(missing.find("module 'cjson' not found"), std::string::npos) << missing;
    // The stock Lua file searchers add a "no file" line for each path they try. Its absence shows
    // that no folder was searched.
    EXPECT_EQ(missing.find("no file"), std::string::npos) << missing;
}

// Every route from a script to files, processes or the interpreter's internals is gone.
TEST_F(LuaEnvTest, SandboxLeavesNoRouteToFilesProcessesOrInternals) {
    // Each entry is a Lua expression that must give nil. The `package.loaded` rows look at the
    // same libraries by a second route, since clearing only the globals would leave them reachable
    // there.
    const char* gone[] = {
        "io",
        "os.execute",
        "os.remove",
        "os.rename",
        "os.tmpname",
        "os.getenv",
        "os.exit",
        "os.setlocale",
        "debug.getupvalue",
        "debug.setupvalue",
        "debug.setmetatable",
        "debug.getmetatable",
        "debug.getregistry",
        "debug.getinfo",
        "debug.sethook",
        "debug.upvalueid",
        "dofile",
        "loadfile",
        "package.searchpath",
        "package.loaded.io",
        "package.loaded.os.execute",
        "package.loaded.debug.getupvalue",
    };
    for (const char* name : gone) EXPECT_TRUE(One(std::string("return ") + name + " == nil").AsBool()) << name;
    // The counterpart of the list above: removing too much would break ordinary scripts, so these
    // must still be functions.
    const char* kept[] = {"os.time",         "os.clock",    "os.date",       "os.difftime",
                          "debug.traceback", "string.dump", "coroutine.wrap"};
    for (const char* name : kept)
        EXPECT_TRUE(One(std::string("return type(") + name + ") == 'function'").AsBool()) << name;
    EXPECT_EQ(One("return type(debug.traceback('x'))").AsString(), "string");
}

TEST_F(LuaEnvTest, LoadStaysTextOnlyWhateverTheModeAsked) {
    // Asking for binary chunks, alone or together with text, must make no difference. The chunk
    // comes from string.dump, so it is a real binary chunk, and load reports the refusal as nil
    // plus a message.
    for (const char* mode : {"b", "bt", "t"}) {
        auto r = env.DoString(std::string("local f, err = load(string.dump(function() return 1 end), 'x', '") + mode +
                              "')\nreturn f == nil, err");
        ASSERT_EQ(r.size(), 2u);
        EXPECT_TRUE(r[0].AsBool()) << mode;
        EXPECT_NE(r[1].AsString().find("binary"), std::string::npos) << r[1].AsString();
    }
    // A reader function is still text only, and an explicit nil environment stays explicit.
    EXPECT_TRUE(One("local bin = string.dump(function() end)\n"
                    "local done = false\n"
                    "return load(function() if done then return nil end done = true return bin end) == nil")
                    .AsBool());
    // The fourth argument is given as nil, which is not the same as leaving it out. The loaded
    // chunk has no environment, so looking up `print` must fail instead of falling back to the
    // globals.
    EXPECT_NE(
        ErrorOf("local f = load('return print', 'c', 't', nil)\nreturn f()()").find("attempt to index a nil value"),
        std::string::npos);
}

TEST_F(LuaEnvTest, RequireOfAMissingModuleListsTheSearchers) {
    // The message is checked in three parts: the failure itself, then one line from each of the
    // two searchers.
    const std::string error = ErrorOf("require('game.nothing')");
    EXPECT_NE(error.find("module 'game.nothing' not found"), std::string::npos) << error;
    EXPECT_NE(error.find("no field package.preload['game.nothing']"), std::string::npos) << error;
    EXPECT_NE(error.find("no module 'game.nothing' in the content searchers"), std::string::npos) << error;
}

TEST_F(LuaEnvTest, SearchersServeModulesInOrder) {
    int asked = 0;
    // `asked` is captured by reference while the environment belongs to the fixture, so this
    // searcher may only run during the test body.
    env.AddSearcher([&](const std::string& name) -> std::optional<LuaModuleSource> {
        ++asked;
        if (name == "game.util")
            return LuaModuleSource{"local M = {}\nfunction M.twice(x) return x * 2 end\nreturn M", "game/util.lua"};
        if (name == "game.broken") return LuaModuleSource{"return = 1", "game/broken.lua"};
        if (name == "game.fails") return LuaModuleSource{"\nerror('at load')", "game/fails.lua"};
        // A searcher that throws must fail the require with this text, not count as "not found"
        // and pass the name on.
        if (name == "game.throws") throw std::runtime_error("store unavailable");
        return std::nullopt;
    });
    env.AddSearcher([](const std::string& name) -> std::optional<LuaModuleSource> {
        // Also offers `game.util`, so that the order matters: had this one been asked first, the
        // module would be the string 'second'.
        if (name == "game.util" || name == "game.second") return LuaModuleSource{"return 'second'", "second.lua"};
        return std::nullopt;
    });

    EXPECT_EQ(One("return require('game.util').twice(21)").AsInteger(), 42);
    EXPECT_TRUE(One("return require('game.util') == require('game.util')").AsBool());
    // Three require calls have run by now, but only the first reached the searcher.
    EXPECT_EQ(asked, 1);  // cached by package.loaded
    EXPECT_EQ(One("return require('game.second')").AsString(), "second");

    EXPECT_NE(ErrorOf("require('game.broken')").find("error loading module 'game.broken' from 'game/broken.lua'"),
              std::string::npos);
    EXPECT_NE(ErrorOf("require('game.fails')").find("game/fails.lua:2: at load"), std::string::npos);
    EXPECT_NE(ErrorOf("require('game.throws')").find("store unavailable"), std::string::npos);
}

TEST_F(LuaEnvTest, BuiltinModules) {
    EXPECT_EQ(One("return require('CJson').encode({1, 2, 3})").AsString(), "[1,2,3]");
    EXPECT_EQ(One("return require('CJson').decode('{\"a\":[5]}').a[1]").AsInteger(), 5);
    // Only nil counts as null: 0 here and false in the global IsNull below must both give false.
    EXPECT_TRUE(One("local u = require('luabind.util'); return u.isnull(nil) and not u.isnull(0)").AsBool());
    EXPECT_EQ(One("return require('luabind.util').typename({})").AsString(), "table");
    EXPECT_TRUE(One("return IsNull(nil) and not IsNull(false)").AsBool());

#if __has_include("engine/lua/LuaModules.h")
    EXPECT_TRUE(One("return type(require('pb')) == 'table' and type(require('sqlite')) == 'table'").AsBool());
#endif

    env.AddBuiltin("host.answer", [](lua_State* L) {
        // Follows the rule for Lua C functions: push the value, then return how many results were
        // pushed. That value becomes the result of require.
        lua_pushinteger(L, 42);
        return 1;
    });
    EXPECT_EQ(One("return require('host.answer')").AsInteger(), 42);
}

TEST_F(LuaEnvTest, StepReleasesDroppedReferences) {
    // The table has weak values, so it shows whether an object is still alive without keeping it
    // alive itself.
    env.DoString(
        "weak = setmetatable({}, {__mode = 'v'})\n"
        "function make(key) local t = {} weak[key] = t return t end");
    LuaRef make = env.Globals().Get<LuaRef>("make");
    // Held by pointer so that the reference can be destroyed at a chosen moment, the second one on
    // another thread.
    auto kept = std::make_unique<LuaRef>(make.Call<LuaRef>("main"));
    auto offThread = std::make_unique<LuaRef>(make.Call<LuaRef>("thread"));
    LuaRef stays = make.Call<LuaRef>("stays");

    kept.reset();
    // The reference is destroyed on the worker thread, and join makes sure that this has happened
    // before the next check.
    std::thread([r = std::move(offThread)]() mutable { r.reset(); }).join();
    // Dropped, but the registry still holds them until the step.
    EXPECT_TRUE(One("collectgarbage() return weak.main ~= nil and weak.thread ~= nil").AsBool());
    env.Step();
    // After the step only the reference still held on the host side keeps its object.
    EXPECT_TRUE(One("collectgarbage() return weak.main == nil and weak.thread == nil and weak.stays ~= nil").AsBool());
}

TEST_F(LuaEnvTest, StepLogsFinalizerErrors) {
    LogCapture cap;
    env.DoString("setmetatable({}, {__gc = function() error('finalizer failed') end})");
    // The number of steps until the collector runs the finalizer is not fixed, so the loop goes on
    // until the error is logged. The limit of 1000 keeps a failure from hanging the test.
    for (int i = 0; i < 1000 && cap.Count(LogLevel::Error, "finalizer failed") == 0; ++i) env.Step();
    EXPECT_EQ(cap.Count(LogLevel::Error, "finalizer failed"), 1u);
}

TEST(LuaEnvDispose, OldReferencesReportTheDisposal) {
    auto env = std::make_unique<LuaEnv>();
    EXPECT_EQ(LuaEnv::Current(), env.get());
    env->DoString("t = {n = 1}; function f(x) return x end");
    LuaRef t = env->Globals().Get<LuaRef>("t");
    LuaRef f = env->Globals().Get<LuaRef>("f");
    // Turns the Lua function into a plain std::function, which has to notice the disposal although
    // its type shows nothing of Lua.
    const auto delegate = LuaValue(f).As<std::function<int(int)>>();
    EXPECT_EQ(delegate(3), 3);
    const uint64_t generation = env->Generation();

    env->Dispose();
    EXPECT_TRUE(env->IsDisposed());
    EXPECT_EQ(env->state(), nullptr);
    EXPECT_EQ(LuaEnv::Current(), nullptr);
    EXPECT_FALSE(t.IsValid());

    // Wraps each kind of use in a callable, so that one loop can demand the same exception from
    // all of them.
    const std::function<void()> uses[] = {
        [&] { f.Call(1); },
        [&] { t.Get<int>("n"); },
        [&] { t.Set("n", 2); },
        [&] { delegate(1); },
        [&] { env->DoString("return 1"); },
        [&] { env->Globals(); },
        [&] { LuaValue(t).As<std::map<std::string, int>>(); },
    };
    for (const auto& use : uses) {
        try {
            use();
            // ADD_FAILURE records the problem and goes on, where FAIL would return and leave the
            // remaining uses untested.
            ADD_FAILURE() << "no exception";
        } catch (const LuaException& e) {
            EXPECT_EQ(e.message(), "the Lua environment was disposed");
        }
    }
    LogCapture cap;
    // TryCall does not throw after a disposal either: it returns false and leaves one warning in
    // the log.
    EXPECT_FALSE(f.TryCall());
    EXPECT_EQ(cap.Count(LogLevel::Warning, "the Lua environment was disposed"), 1u);
    // Stepping and disposing once more must do nothing and must not throw.
    env->Step();
    env->Dispose();

    LuaEnv next;
    // The generation tells environments apart even if a new one happens to reuse the address of an
    // old one.
    EXPECT_NE(next.Generation(), generation);
    EXPECT_EQ(LuaEnv::Current(), &next);
    // A reference from the old environment never reaches the new state.
    EXPECT_THROW(t.Push(next.state()), LuaException);
}

TEST(LuaEnvDispose, ReferencesHeldByHostObjectsDieWithTheState) {
    // A plain instance owned by Lua keeps a callback; closing the state destroys the
    // instance, which drops its reference while the state is closing.
    struct Holder {
        std::function<void()> callback;
    };
    LuaEnv env;
    LuaClass<Holder>(env, "Holder").Constructor<>().Method("Set", [](Holder& h, std::function<void()> f) {
        h.callback = std::move(f);
    });
    // The instance is kept in a global, so it is still alive when the environment is disposed and
    // is destroyed only by the closing of the state.
    env.DoString("keep = Holder(); keep:Set(function() end)");
    env.Dispose();  // asan: no use of the closed state, no leak
}

TEST(LuaEnvDispose, DisposeFromInsideLuaWaitsForTheCallToReturn) {
    struct Host {};
    // Entered through a chunk, and through a reference call from the host.
    const std::function<LuaResults(LuaEnv&)> entries[] = {
        [](LuaEnv& env) { return env.DoString("return quit()"); },
        [](LuaEnv& env) { return env.Globals().Get<LuaRef>("quit").Call(); },
    };
    for (const auto& enter : entries) {
        LogCapture cap;
        LuaEnv env;
        // Called by a script, this disposes the environment while that same script is still on the
        // stack.
        LuaClass<Host>(env, "Host").Static("Quit", [&env] { env.Dispose(); });
        // Quit runs twice, and the second call goes through pcall so that its outcome cannot end
        // the function. Just one warning is expected in all.
        env.DoString(
            "function later() return 1 end\n"
            "function quit() Host.Quit(); local ok = pcall(Host.Quit); return 5, ok end");
        LuaRef later = env.Globals().Get<LuaRef>("later");

        // The chunk goes on after the dispose; the state stays open until it returns.
        auto r = enter(env);
        ASSERT_EQ(r.size(), 2u);
        // The 5 is returned after both Quit calls, so getting it shows that the function ran on to
        // its end.
        EXPECT_EQ(r[0].AsInteger(), 5);
        EXPECT_TRUE(env.IsDisposed());
        EXPECT_EQ(cap.Count(LogLevel::Warning, "disposed from inside a Lua call"), 1u);
        // The environment already counts as disposed, so a new host call is refused even before
        // the step.
        EXPECT_THROW(later.Call(), LuaException);
        env.Step();  // closes it
        EXPECT_THROW(env.DoString("return 1"), LuaException);
    }
}

TEST(LuaEnvThreads, UseOffTheMainThreadIsRefused) {
    LuaEnv env;
    env.DoString("function f() return 1 end");
    LuaRef f = env.Globals().Get<LuaRef>("f");
    std::string message;
    std::thread([&] {
        // Caught inside the thread, because an exception that leaves a thread function ends the
        // program. The text is read only after join, so the two threads do not touch it at the
        // same time.
        try {
            f.Call();
        } catch (const LuaException& e) {
            message = e.message();
        }
    }).join();
    EXPECT_EQ(message, "Lua used off the main thread");
}

}  // namespace

TEST(LuaEnvSandbox, ScriptsLoadTextChunksOnly) {
    kelm::engine::lua::LuaEnv env;
    // The three loads show the limits of the rule: a binary chunk gives nil, plain text runs and
    // returns 2, and a text chunk with its own environment finds x = 3 there.
    auto r = env.DoString(R"(
        local bin = string.dump(function() return 1 end)
        local f, err = load(bin)
        local g = load("return 2")
        local h = load("return x", "c", "t", { x = 3 })
        return f == nil, g(), h()
    )");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].AsBool()) << "binary chunks are refused";
    EXPECT_EQ(r[1].AsInteger(), 2);
    EXPECT_EQ(r[2].AsInteger(), 3) << "an explicit environment is kept";
}

// Host calls run on a thread of their own; scripts see the main thread there, and resuming
// what they were handed never breaks the next host call.
TEST(LuaEnvSandbox, TheCallThreadIsNeverHandedToScripts) {
    kelm::engine::lua::LuaEnv env;
    // `grab` stores what coroutine.running reports during a host call in globals, where a later
    // chunk can try to use it.
    env.DoString("function grab() held, main = coroutine.running() end\nfunction add(a, b) return a + b end");
    LuaRef grab = env.Globals().Get<LuaRef>("grab");
    grab.Call<void>();
    auto r = env.DoString(R"(
        local ok, err = coroutine.resume(held)
        return held == coroutine.running(), main, ok, err
    )");
    ASSERT_EQ(r.size(), 4u);
    // `held` must equal what this chunk sees as its running thread, although it was stored during
    // a different host call.
    EXPECT_TRUE(r[0].AsBool()) << "the main thread's value";
    EXPECT_TRUE(r[1].AsBool());
    // Resuming the thread that is already running fails with an ordinary false, not with a raised
    // error.
    EXPECT_FALSE(r[2].AsBool());
    EXPECT_EQ(env.Globals().Get<LuaRef>("add").Call<int>(2, 3), 5);

    // Even a script that got hold of the call thread could not resume it.
    lua_State* L = env.state();
    // Reaches into the binding's internals for the call thread, so that the refusal to resume it
    // can be tested directly.
    lua_State* T = kelm::engine::lua::detail::CoreOf(L).callThread;
    // lua_pushthread puts the thread on its own stack, so the value has to be moved over to L
    // before it can become a global there.
    lua_pushthread(T);
    lua_xmove(T, L, 1);
    lua_setglobal(L, "callThread");
    r = env.DoString("return coroutine.resume(callThread)");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_EQ(r[1].AsString(), "cannot resume the host's call thread");
    // A host call after the refused resume shows that the call thread was left usable.
    EXPECT_EQ(env.Globals().Get<LuaRef>("add").Call<int>(2, 3), 5);
}
