// Report-only costs of the Lua host: an import served from the host-side cache, and
// instantiating a class module whose instances have seven hooks.
#include <benchmark/benchmark.h>

#include <string>

#include "boot/ProcessState.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "lua/LuaModule.h"

using kelm::engine::Bytes;
using kelm::lua::LuaModule;

namespace {

// Loaders placed in package.preload let the modules be found by name with no bundle or file behind
// them. Setting C.__index to C means an instance holds only its target, so each hook lookup misses
// the instance and resolves through the metatable. The hooks are empty because they are looked up
// here, not called.
const char* kModules = R"(
package.preload["Bench/Plain"] = function() return { value = 1 } end
package.preload["Bench/Win"] = function()
  local C = {}
  C.__index = C
  function C.Awake(self) end
  function C.OnEnable(self) end
  function C.Start(self) end
  function C.Update(self, dt) end
  function C.LateUpdate(self) end
  function C.OnDisable(self) end
  function C.OnDestroy(self) end
  function C.New(target) return setmetatable({ target = target }, C) end
  return C
end
)";

// The clock is declared before the world, which is built with its address and so must be destroyed
// first. The destructor body runs before either goes, so the Lua environment is disposed while the
// world still exists.
struct Host {
    Host() : world(&clock) {
        kelm::boot::ProcessState::Install();
        LuaModule::Instance().InitEnv();
        std::string code = kModules;
        LuaModule::Instance().ExecuteScript("bench", Bytes(code.begin(), code.end()));
    }
    ~Host() { LuaModule::Instance().DisposeEnv(); }
    kelm::engine::ManualClock clock;
    kelm::engine::World world;
};

void BM_ImportCacheHit(benchmark::State& state) {
    Host host;
    // This untimed import runs the module's loader, leaving only repeat imports in the loop.
    LuaModule::Instance().Import("Bench/Plain");
    for (auto _ : state) benchmark::DoNotOptimize(LuaModule::Instance().Import("Bench/Plain"));
}
BENCHMARK(BM_ImportCacheHit);

// New plus the seven hook lookups a Lua component makes once per instance.
void BM_CreateByNewSevenHooks(benchmark::State& state) {
    Host host;
    auto* go = kelm::engine::GameObject::Create("target");
    kelm::engine::lua::LuaValue target(go);
    static const char* hooks[] = {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnDestroy"};
    for (auto _ : state) {
        auto inst = LuaModule::Instance().CreateByNew("Bench/Win", target);
        // The returned function is a temporary, so releasing it is timed along with finding it.
        for (const char* h : hooks) benchmark::DoNotOptimize(inst.GetFunction(h));
    }
    LuaModule::Instance()._luaEnv->Step();
}
BENCHMARK(BM_CreateByNewSevenHooks);

}  // namespace

BENCHMARK_MAIN();
