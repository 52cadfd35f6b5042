// A per-frame hook: host code calling instance:Update(dt) on a Lua table through kept
// references, against the same call made with the raw C API.
// Each BM_X has a BM_X_Baseline with the same arguments; scripts/bench-ratios
// prints time(X) / time(baseline).
#include <benchmark/benchmark.h>

#include "engine/lua/LuaClass.h"

using kelm::engine::lua::LuaEnv;
using kelm::engine::lua::LuaRef;

namespace {

constexpr double kDt = 1.0 / 60.0;

// The instance and its method, kept as the host keeps a script's hooks.
struct Hook {
    Hook() {
        env.DoString(
            "Mover = {t = 0}\n"
            "function Mover:Update(dt) self.t = self.t + dt end");
        instance = env.Globals().Get<LuaRef>("Mover");
        update = instance.GetFunction("Update");
    }
    bool Advanced(int64_t calls) const { return instance.Get<double>("t") >= static_cast<double>(calls) * kDt * 0.99; }

    LuaEnv env;
    LuaRef instance;
    LuaRef update;
};

void BM_LuaHookCall(benchmark::State& state) {
    Hook hook;
    for (auto _ : state) hook.update.Call<void>(hook.instance, kDt);
    if (!hook.Advanced(static_cast<int64_t>(state.iterations()))) state.SkipWithError("the hook did not run");
}

void BM_LuaHookCall_Baseline(benchmark::State& state) {
    Hook hook;
    lua_State* L = hook.env.state();
    hook.update.Push(L);
    const int update = luaL_ref(L, LUA_REGISTRYINDEX);
    hook.instance.Push(L);
    const int instance = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, update);
        lua_rawgeti(L, LUA_REGISTRYINDEX, instance);
        lua_pushnumber(L, kDt);
        if (lua_pcall(L, 2, 0, 0) != LUA_OK) {
            state.SkipWithError(lua_tostring(L, -1));
            lua_pop(L, 1);
            break;
        }
    }
    luaL_unref(L, LUA_REGISTRYINDEX, update);
    luaL_unref(L, LUA_REGISTRYINDEX, instance);
    if (!hook.Advanced(static_cast<int64_t>(state.iterations()))) state.SkipWithError("the hook did not run");
}

}  // namespace

BENCHMARK(BM_LuaHookCall);
BENCHMARK(BM_LuaHookCall_Baseline);

BENCHMARK_MAIN();
