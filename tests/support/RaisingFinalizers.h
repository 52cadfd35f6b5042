#pragma once
// Garbage whose finalizers raise, for tests that every entry between C++ and Lua
// survives a collection step raising from inside an allocation.
//
// Arm(env, n) leaves n unreachable tables whose __gc raises "finalizer raised", already
// found by the collector, so each of the next n allocations runs one: a string the host
// pushes, a userdata, a table, a reference. Left() counts the armed finalizers that have
// not run; Drain steps the environment until none is left. Scripts may arm more
// themselves with litter(n).
#include "engine/lua/LuaEnv.h"

namespace kelm::test {

struct RaisingFinalizers {
    static void Arm(engine::lua::LuaEnv& env, int n);
    static int Left();
    // Steps env until every armed finalizer has run; false when some never did.
    static bool Drain(engine::lua::LuaEnv& env);
};

}  // namespace kelm::test
