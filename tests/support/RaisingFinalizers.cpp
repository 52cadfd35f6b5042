#include "support/RaisingFinalizers.h"

#include <string>

#include "engine/lua/LuaClass.h"

namespace kelm::test {

namespace {

int g_left = 0;

struct FinalizerProbe {};

// The tables are made with the collector stopped, so that making them raises nothing;
// the probe counts them (in C++, readable while Lua would raise) and each one as it runs.
// The primer, made last, is finalized first: the collection stops at its error with the
// others found and waiting, so each of the next allocations runs one of them.
constexpr const char* kLitter = R"(
    function litter(n)
        collectgarbage("stop")
        for _ = 1, n do
            setmetatable({}, {__gc = function() FinalizerProbe.Ran() error("finalizer raised") end})
        end
        FinalizerProbe.Armed(n)
        setmetatable({}, {__gc = function() error("primer") end})
        pcall(collectgarbage)
        collectgarbage("setpause", 0)
        collectgarbage("restart")
    end
)";

}  // namespace

void RaisingFinalizers::Arm(engine::lua::LuaEnv& env, int n) {
    using engine::lua::LuaClass;
    // Stopped from C first: with finalizers pending, even loading a chunk could raise.
    lua_gc(env.state(), LUA_GCSTOP, 0);
    if (!engine::lua::IsClassExported<FinalizerProbe>(env)) {
        LuaClass<FinalizerProbe>(env, "FinalizerProbe").Static("Armed", [](int k) { g_left += k; }).Static("Ran", [] {
            --g_left;
        });
        env.DoString(kLitter, "litter");
    }
    env.DoString("litter(" + std::to_string(n) + ")", "arm");
}

int RaisingFinalizers::Left() { return g_left; }

bool RaisingFinalizers::Drain(engine::lua::LuaEnv& env) {
    for (int i = 0; i < 100000 && g_left > 0; ++i) env.Step();
    if (g_left > 0) return false;
    env.DoString("collectgarbage('setpause', 200)", "drained");
    return true;
}

}  // namespace kelm::test
