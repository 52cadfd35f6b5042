// The "pb" module through the Lua environment: arbitrary bytes loaded as a schema (a
// descriptor set), and decoded as every message of a fixed schema and of the loaded one.
// Errors must come back to Lua as errors; any crash or sanitizer report aborts.
//
// Input: byte 0 even loads the rest as a schema first; odd decodes it only.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/lua/LuaEnv.h"

namespace {

std::string& FixedSchema() {
    static std::string bytes;
    return bytes;
}

// Every message type the module knows, each fed the input; nothing may escape pcall.
constexpr const char* kScript = R"(
local pb = require("pb")
local schema, input, loadFirst = ...
-- The fixed schema stays loaded between runs until a run loads one of its own.
if loadFirst or not fuzzSchemaLoaded then
    pb.clear()
    assert(pb.load(schema))
    fuzzSchemaLoaded = true
end
if loadFirst then
    fuzzSchemaLoaded = false
    pcall(pb.load, input)
end
local names = {}
for name, _, kind in pb.types() do
    if kind == "message" then names[#names + 1] = name end
end
for _, name in ipairs(names) do
    local ok, value = pcall(pb.decode, name, input)
    if ok and type(value) == "table" then pcall(pb.encode, name, value) end
end
)";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kelm::engine::Log::SetSink([](kelm::engine::LogLevel, std::string_view) {});
    std::ifstream in(KELM_FUZZ_SCHEMA, std::ios::binary);
    FixedSchema().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (FixedSchema().empty()) {
        std::fprintf(stderr, "cannot read the schema %s\n", KELM_FUZZ_SCHEMA);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static kelm::engine::lua::LuaEnv env;
    lua_State* L = env.state();
    const int top = lua_gettop(L);
    if (luaL_loadbufferx(L, kScript, std::char_traits<char>::length(kScript), "fuzz_pb", "t") != LUA_OK) std::abort();
    lua_pushlstring(L, FixedSchema().data(), FixedSchema().size());
    lua_pushlstring(L, reinterpret_cast<const char*>(data) + 1, size - 1);
    lua_pushboolean(L, data[0] % 2 == 0);
    if (lua_pcall(L, 3, 0, 0) != LUA_OK) {
        std::fprintf(stderr, "the script failed outside pcall: %s\n", lua_tostring(L, -1));
        std::abort();
    }
    lua_settop(L, top);
    env.Step();
    return 0;
}
