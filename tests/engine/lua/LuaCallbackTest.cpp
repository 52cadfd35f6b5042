// Callbacks the host keeps: identity across the boundary, arguments, and what happens when
// their environment is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LuaTestHelpers.h"
#include "engine/lua/LuaCallback.h"
#include "engine/lua/LuaClass.h"
#include "support/LogCapture.h"

using namespace kelm::engine;
using namespace kelm::engine::lua;
using kelm::test::LogCapture;

namespace {

using Listener = LuaCallback<int, std::string>;

// The host's own list of callbacks, filled both from Lua through Board and directly by tests. It
// is global, so it would carry over from one test to the next if not cleared.
std::vector<Listener> g_listeners;

// Has no content; it just gives the static functions a class to hang on.
struct Board {};

// Gives Lua access to the shared list. First returns an empty callback when the list is empty,
// since front() may not be called then.
void Export(LuaEnv& env) {
    LuaClass<Board>(env, "Board")
        .Static("Add", [](Listener cb) { Listener::AddOnce(g_listeners, cb); })
        .Static("Remove", [](Listener cb) { Listener::Remove(g_listeners, cb); })
        .Static("Count", [] { return g_listeners.size(); })
        .Static("First", [] { return g_listeners.empty() ? Listener() : g_listeners.front(); });
}

class LuaCallbackTest : public ::testing::Test {
protected:
    LuaCallbackTest() { Export(env); }
    // This body runs before env is destroyed, so callbacks that refer to Lua functions are
    // released while their environment object still exists.
    ~LuaCallbackTest() override { g_listeners.clear(); }
    LuaEnv env;
};

}  // namespace

TEST_F(LuaCallbackTest, LuaFunctionsKeepTheirIdentityAndGetTheArguments) {
    env.DoString(R"(
        got = {}
        f = function(n, s) got[#got + 1] = s .. n end
        Board.Add(f)
        Board.Add(f)
        Board.Add(function(n, s) got[#got + 1] = "other" end)
    )");
    EXPECT_EQ(g_listeners.size(), 2u) << "added twice counts once";
    Listener::CallShielded(g_listeners, "score", 7, "x");
    // Listeners run in the order they were added: f joins "x" and 7 into "x7", then the second
    // function adds "other".
    EXPECT_EQ(kelm::test::FirstResult(env, "return table.concat(got, ',')").AsString(), "x7,other");
    env.DoString("Board.Remove(f)");
    // f crosses the boundary again here and is still recognised, so the unnamed function is the
    // one left.
    EXPECT_EQ(g_listeners.size(), 1u) << "removal finds the one given earlier";
}

TEST_F(LuaCallbackTest, ACppCallbackReachesLuaAsOneFunctionAndComesBackAsItself) {
    std::vector<std::string> calls;
    g_listeners.push_back(Listener([&calls](int n, std::string s) { calls.push_back(s + std::to_string(n)); }));
    // The script keeps two results of First to compare them as Lua functions. pcall catches the
    // error from the wrong argument type, so the script goes on and returns false for that call.
    auto r = env.DoString(R"(
        local a, b = Board.First(), Board.First()
        a(3, "c")
        Board.Add(a)
        local bad = pcall(a, "not a number", "c")
        return a == b, Board.Count(), bad
    )");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].AsBool()) << "one Lua function per C++ callback";
    EXPECT_EQ(r[1].AsInteger(), 1) << "the same callback, so not added again";
    EXPECT_FALSE(r[2].AsBool()) << "arguments are checked";
    // Just the valid call arrived; the one with the wrong argument was stopped before reaching the
    // C++ function.
    EXPECT_EQ(calls, std::vector<std::string>{"c3"});
    env.DoString("Board.Remove(Board.First())");
    EXPECT_TRUE(g_listeners.empty());
}

TEST_F(LuaCallbackTest, AfterDisposeALuaCallbackIsANoOpWithOneWarning) {
    env.DoString("calls = 0\nBoard.Add(function() calls = calls + 1 end)");
    ASSERT_EQ(g_listeners.size(), 1u);
    // The list still holds the callback after this, so the calls below reach a Lua function whose
    // environment is gone.
    env.Dispose();
    LogCapture log;
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(g_listeners.front()(1, "x"));
    // Three calls but one warning, so a listener that is called often does not flood the log.
    EXPECT_EQ(log.Count(LogLevel::Warning, "after its Lua environment was disposed"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}
