// A collection step may run inside any allocation, and a script's finalizer that raises
// propagates from there; so may a failed allocation. Host calls into Lua and exported
// bodies must turn either into an ordinary error: no abort, no skipped C++ destructor
// (LeakSanitizer sees the heap strings of a skipped one), the call depth back at 0, and
// Dispose closing the state.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/lua/LuaClass.h"
#include "support/LogCapture.h"
#include "support/RaisingFinalizers.h"

using namespace kelm::engine;
using namespace kelm::engine::lua;
using kelm::test::LogCapture;
using kelm::test::RaisingFinalizers;

namespace {

// Counts the live copies; the text is on the heap, so a skipped destructor also leaks.
struct Counted {
    static inline int live = 0;
    explicit Counted(int v = 0) : value(v), text(256, 'c') { ++live; }
    Counted(const Counted& o) : value(o.value), text(o.text) { ++live; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --live; }
    int value;
    std::string text;
};

void ExportCounted(LuaEnv& env) {
    LuaClass<Counted>(env, "Counted")
        .Constructor<int>()
        .Property("value", [](const Counted& c) { return c.value; })
        // Counted values and strings in and out: the result is pushed while both arguments live.
        .Static("Pass",
                [](Counted c, const std::string& s) {
                    ++c.value;
                    return std::tuple(c, s + "!");
                })
        .Static("Label", [](const Counted& c, std::string s) { return s + std::to_string(c.value); })
        // Back into Lua from a body, with its own locals alive: a nested host call.
        .Static("Relay", [](const LuaRef& fn, const Counted& c, const std::string& s) {
            const Counted local(c.value);
            const std::string held = s + "?";
            return fn.Call<std::string>(local, held);
        });
}

bool Closed(const LuaEnv& env) { return env.state() == nullptr && env.core()->closing == nullptr; }

class LuaRaisingFinalizers : public ::testing::Test {
protected:
    LuaRaisingFinalizers() {
        Counted::live = 0;
        ExportCounted(env);
    }
    ~LuaRaisingFinalizers() override { env.Dispose(); }

    // The host's side of the state is as before any call.
    void ExpectIdle() {
        EXPECT_EQ(env.core()->callDepth, 0);
        EXPECT_EQ(lua_gettop(env.state()), 0);
        EXPECT_EQ(lua_gettop(env.core()->callThread), 1);
    }

    // Runs `script`, which defines the round functions, then calls each of `rounds` with
    // i = 1..count under pcall, and drains the finalizers left. Returns the rounds that
    // succeeded and those that failed.
    std::pair<int64_t, int64_t> Rounds(const std::string& script, std::initializer_list<const char*> rounds,
                                       int count) {
        RaisingFinalizers::Arm(env, 0);  // litter() for the script, nothing armed yet
        std::string code = script + "\nlocal ok, failed = 0, 0\nfor i = 1, " + std::to_string(count) + " do\n";
        for (const char* round : rounds)
            code += std::string("if pcall(") + round + ", i) then ok = ok + 1 else failed = failed + 1 end\n";
        code += "end\nreturn ok, failed";
        auto r = env.DoString(code);
        EXPECT_TRUE(RaisingFinalizers::Drain(env));
        if (r.size() != 2) {
            ADD_FAILURE() << "the rounds returned " << r.size() << " values";
            return {-1, -1};
        }
        return {r[0].AsInteger(), r[1].AsInteger()};
    }

    LogCapture logs;
    LuaEnv env;
};

TEST_F(LuaRaisingFinalizers, BareHostCallsReportEachFinalizerErrorOnce) {
    env.DoString(
        "calls = 0\n"
        "function sink(...) calls = calls + 1 end\n"
        "slot = false\n"
        "holder = {}");
    LuaRef sink = env.Globals().Get<LuaRef>("sink");
    LuaRef globals = env.Globals();
    LuaRef holder = env.Globals().Get<LuaRef>("holder");
    const std::string big(64 * 1024, 'b');
    // Every entry pushes something that allocates; none of the Lua they reach does.
    const std::vector<std::pair<const char*, std::function<void()>>> entries = {
        {"Call with a 64 KiB string", [&] { sink.Call<void>(big); }},
        {"Call with a list of strings", [&] { sink.Call<void>(std::vector<std::string>(3, big)); }},
        {"Call with a counted value", [&] { sink.Call<void>(Counted(7), big); }},
        {"Get with a string key", [&] { globals.Get<int>("calls"); }},
        {"Set with a string key and value", [&] { globals.Set("slot", big); }},
        {"Set with an integer key", [&] { holder.Set(1, big); }},
        {"LuaValue::As of a string", [&] { LuaValue(big).As<std::string>(); }},
        {"TryCall with a 64 KiB string", [&] { sink.TryCall(big); }},
    };
    constexpr int kArmed = 24;
    RaisingFinalizers::Arm(env, kArmed);
    int thrown = 0;
    for (int round = 0; round < 40; ++round) {
        for (const auto& [name, run] : entries) {
            try {
                run();
            } catch (const LuaException& e) {
                ++thrown;
                EXPECT_NE(e.message().find("finalizer raised"), std::string::npos) << name << ": " << e.what();
            }
        }
    }
    ASSERT_TRUE(RaisingFinalizers::Drain(env));
    EXPECT_GT(thrown, 0) << "no finalizer raised inside a host push";
    // Thrown, logged by TryCall, or logged by a later Step: once each.
    EXPECT_EQ(thrown + static_cast<int>(logs.Count(LogLevel::Error, "finalizer raised")), kArmed);
    ExpectIdle();
    const int before = env.Globals().Get<int>("calls");
    for (const auto& [name, run] : entries) EXPECT_NO_THROW(run()) << name;
    EXPECT_EQ(env.Globals().Get<int>("calls"), before + 4);
    env.DoString("collectgarbage()");
    EXPECT_EQ(Counted::live, 0) << "the counted arguments are gone; Lua kept none";
    env.Dispose();
    EXPECT_TRUE(Closed(env));
}

// An allocator that refuses large blocks while `refuse` is set.
struct RefusingAllocator {
    static inline lua_Alloc base = nullptr;
    static inline void* baseData = nullptr;
    static inline bool refuse = false;
    static void* Alloc(void*, void* p, size_t osize, size_t nsize) {
        if (refuse && nsize >= 32 * 1024 && nsize > osize) return nullptr;
        return base(baseData, p, osize, nsize);
    }
};

TEST_F(LuaRaisingFinalizers, FailedAllocationsAreLuaErrorsAtTheCaller) {
    LuaClass<Counted>(env, "Counted").Static("Big", [](const Counted&) { return std::string(64 * 1024, 'g'); });
    env.DoString("function sink(...) end\nholder = {}");
    LuaRef sink = env.Globals().Get<LuaRef>("sink");
    LuaRef holder = env.Globals().Get<LuaRef>("holder");
    LuaRef big = env.DoString("return function() return pcall(Counted.Big, Counted(1)) end").front().AsRef();
    const std::string text(64 * 1024, 'b');

    lua_State* L = env.state();
    RefusingAllocator::base = lua_getallocf(L, &RefusingAllocator::baseData);
    lua_setallocf(L, &RefusingAllocator::Alloc, nullptr);
    RefusingAllocator::refuse = true;
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"Call with a 64 KiB string", [&] { sink.Call<void>(text); }},
        {"Set with a 64 KiB value", [&] { holder.Set("k", text); }},
        {"LuaValue::As of a 64 KiB string", [&] { LuaValue(text).As<std::string>(); }},
    };
    for (const auto& [name, run] : refused) {
        try {
            run();
            ADD_FAILURE() << name << ": no exception";
        } catch (const LuaException& e) {
            EXPECT_EQ(e.message(), "not enough memory") << name;
        }
        ExpectIdle();
    }
    // An exported body's 64 KiB result: the body's string and counted argument are gone
    // before the error goes on in Lua.
    auto [ok, message] = big.Call<std::tuple<bool, std::string>>();
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, "not enough memory");
    RefusingAllocator::refuse = false;
    lua_setallocf(L, RefusingAllocator::base, RefusingAllocator::baseData);

    ExpectIdle();
    EXPECT_NO_THROW(sink.Call<void>(text));
    EXPECT_TRUE(std::get<0>(big.Call<std::tuple<bool, std::string>>()));
    env.DoString("collectgarbage()");
    EXPECT_EQ(Counted::live, 0);
}

TEST_F(LuaRaisingFinalizers, ExportedBodiesDestroyEveryLocal) {
    // 400 rounds of statics taking and returning counted values and strings, and of a body
    // calling back into Lua with its locals alive. Three rounds in four arm a finalizer
    // before one of the calls, so its first allocation raises.
    const auto [ok, failed] = Rounds(R"(
        local s = string.rep('s', 4096)
        local function echo(c, t) return t end
        local function round(i)
            local k = i % 4
            if k == 0 then litter(1) end
            local c, t = Counted.Pass(Counted(i), s)
            if k == 1 then litter(1) end
            local label = Counted.Label(c, t)
            if k == 2 then litter(1) end
            return Counted.Relay(echo, c, label)
        end
    )",
                                     {"round"}, 400);
    // Each armed finalizer failed its round, from inside an exported call.
    EXPECT_EQ(ok, 100);
    EXPECT_EQ(failed, 300);
    ExpectIdle();
    EXPECT_EQ(env.DoString("return Counted.Relay(function(c, t) return t .. c.value end, Counted(5), 'x')")
                  .front()
                  .AsString(),
              "x?5");
    env.DoString("collectgarbage() collectgarbage()");
    EXPECT_EQ(Counted::live, 0) << "a destructor was skipped";
    env.Dispose();
    EXPECT_TRUE(Closed(env));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(LuaRaisingFinalizers, PbAndSqliteBodiesLeakNothing) {
    const std::string schema = ReadFile(std::string(KELM_TEST_PROTO_DIR) + "/test_schema.pb");
    ASSERT_FALSE(schema.empty());
    env.Globals().Set("SCHEMA", schema);
    const auto [ok, failed] = Rounds(R"(
        local pb, sqlite = require('pb'), require('sqlite')
        assert(pb.load(SCHEMA))
        local s = string.rep('p', 64)
        -- The paths that hold C++ objects while they push: a failed load's message, a
        -- field's description, a damaged decode's message, a type's first use.
        local function pbRound(i)
            local k = i % 5
            if k == 0 then litter(1) end
            assert(not pb.load('not a descriptor set'))
            if k == 1 then litter(1) end
            assert(pb.field('kelm.test.Scalars', 'str'))
            if k == 2 then litter(1) end
            assert(pb.decode('kelm.test.Scalars', '\255\255\255') == nil)
            pb.clear()
            assert(pb.load(SCHEMA))
            if k == 3 then litter(1) end
            local back = assert(pb.decode('kelm.test.Scalars', pb.encode('kelm.test.Scalars', {i32 = i, str = s})))
            assert(back.i32 == i and back.str == s)
            for name in pb.types() do end
        end
        local function sqliteRound(i)
            if i % 2 == 0 then litter(1) end
            local db = sqlite.open_memory()
            db:exec('create table t(a, b)')
            local st = db:prepare('insert into t values(?, ?)')
            st:bind_values(i, s)
            st:step()
            st:finalize()
            for row in db:nrows('select a, b from t') do assert(row.b == s) end
            db:exec('select a, b from t', function(_, n, values, names) return 0 end)
            db:close()
        end
    )",
                                     {"pbRound", "sqliteRound"}, 300);
    EXPECT_EQ(ok, 60 + 150);
    EXPECT_EQ(failed, 240 + 150) << "each armed finalizer fails its round";
    ExpectIdle();
    EXPECT_EQ(env.DoString("local pb = require('pb') pb.clear() assert(pb.load(SCHEMA))\n"
                           "return pb.decode('kelm.test.Scalars', pb.encode('kelm.test.Scalars', {i32 = 9})).i32")
                  .front()
                  .AsInteger(),
              9);
    env.Dispose();
    EXPECT_TRUE(Closed(env));
}

}  // namespace
