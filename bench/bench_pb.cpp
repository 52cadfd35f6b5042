// pb.encode + pb.decode of a 40-field message from Lua against libprotobuf's
// own DynamicMessage serialize + parse of the same content (the floor).
// scripts/bench-ratios prints time(BM_PbEncodeDecode) / time(BM_PbEncodeDecode_Baseline).
#include <benchmark/benchmark.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/lua/LuaModules.h"

namespace gp = google::protobuf;

namespace {

// Both sides look the message up by this full name: Lua passes it to pb.encode and pb.decode, and
// the baseline finds its descriptor with it.
const char* kType = "kelm.test.Bench";

// The message as a game script would build it; `n` entries in the repeated field.
const char* kMakeChunk = R"lua(
return function(n)
  local items = {}
  for i = 1, n do items[i] = i * 37 end
  return {
    id = 1001, uid = 8589934592123, level = 57, exp = 1234567890123, dx = -12, dy = -123456789012,
    crc = 3735928559, stamp = 1700000000000, sx = -77, sy = -9000000000, speed = 3.5,
    pos_x = 1024.25, pos_y = -512.125, online = true, name = "Aldric the Bold", guild = "Northern Lights",
    title = "Dragon Slayer", token = "\1\2\3\4\5\6\7\8\9\10\11\12\13\14\15\16", color = "GREEN",
    hp = 12000, mp = 3400, atk = 870, def = 640, gold = 998877, diamonds = 4294967296, vip = 7, muted = false,
    scale = 1.25, zone = 12, server = 3, flags = 65535, login_at = 1700000123, logout_at = 1700009999,
    rank = -3, score = 98765.4321, banned = true, avatar = "https://cdn.example/avatars/42.png",
    items = items, pet = {id = 9, name = "Ember", happiness = 0.75}, version = 40,
  }
end
)lua";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string SchemaPath() { return std::string(KELM_TEST_PROTO_DIR) + "/test_schema.pb"; }

// A Lua state with pb loaded; on the stack: pb.encode, pb.decode, the type name, the message table.
struct LuaSide {
    // Opened before the constructor body runs, so the destructor has a state to close even when
    // set-up returns early with ok still false.
    lua_State* L = luaL_newstate();
    bool ok = false;

    // Encode and Decode use absolute stack slots, so the push order here is fixed. The module sits
    // at 1, then encode 2, decode 3, type name 4 and message table 5; removing the module last
    // shifts these to 1 to 4.
    explicit LuaSide(int items) {
        luaL_openlibs(L);
        luaL_requiref(L, "pb", luaopen_pb, 1);
        const int pb = lua_gettop(L);
        lua_getfield(L, pb, "loadfile");
        lua_pushstring(L, SchemaPath().c_str());
        // A load that raises no error but returns false or nil also counts as a failed set-up.
        if (lua_pcall(L, 1, 1, 0) != LUA_OK || !lua_toboolean(L, -1)) return;
        lua_pop(L, 1);
        lua_getfield(L, pb, "encode");
        lua_getfield(L, pb, "decode");
        lua_pushstring(L, kType);
        // Running the chunk only yields the maker function; the call after it, with the item
        // count, builds the table.
        if (luaL_loadstring(L, kMakeChunk) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) return;
        lua_pushinteger(L, items);
        if (lua_pcall(L, 1, 1, 0) != LUA_OK) return;
        lua_remove(L, pb);
        ok = true;
    }
    ~LuaSide() { lua_close(L); }

    // pb.encode(type, table); leaves the bytes on the stack.
    bool Encode() {
        // lua_pcall consumes the function and its arguments, so copies are pushed and slots 1 to 4
        // survive for the next pass.
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 3);
        lua_pushvalue(L, 4);
        return lua_pcall(L, 2, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TSTRING;
    }

    // pb.decode(type, bytes on top); leaves the table on the stack.
    bool Decode() {
        lua_pushvalue(L, 2);
        lua_pushvalue(L, 3);
        // Needs the encoded bytes on top at entry. With them at slot 5, the two pushes above fill
        // 6 and 7, so -3 is slot 5 again.
        lua_pushvalue(L, -3);
        return lua_pcall(L, 2, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TTABLE;
    }
};

void BM_PbEncodeDecode(benchmark::State& state) {
    LuaSide lua(static_cast<int>(state.range(0)));
    if (!lua.ok) {
        state.SkipWithError("Lua setup failed");
        return;
    }
    for (auto _ : state) {
        // Decode runs only after Encode has left a string on top, which it takes as its input.
        if (!lua.Encode() || !lua.Decode()) {
            state.SkipWithError("pb call failed");
            break;
        }
        // Drops the bytes and the decoded table (slots 5 and 6); otherwise the stack would grow by
        // two values every pass.
        lua_settop(lua.L, 4);
    }
}

void BM_PbEncodeDecode_Baseline(benchmark::State& state) {
    gp::DescriptorPool pool;
    gp::FileDescriptorSet set;
    if (!set.ParseFromString(ReadFile(SchemaPath()))) {
        state.SkipWithError("schema missing");
        return;
    }
    // BuildFile needs a file's imports in the pool already, so the set has to list dependencies
    // before the files that use them.
    for (const auto& file : set.file()) pool.BuildFile(file);
    // Messages depend on the factory and the factory on the pool. Declaring them in this order
    // destroys them in reverse, messages first.
    gp::DynamicMessageFactory factory(&pool);
    const gp::Message* prototype = factory.GetPrototype(pool.FindMessageTypeByName(kType));
    std::unique_ptr<gp::Message> message(prototype->New());
    std::unique_ptr<gp::Message> parsed(prototype->New());

    // The same content, made once: the bytes pb.encode gives for the prepared table.
    {
        // The inner scope closes the Lua state before timing starts. The bytes belong to the Lua
        // string on its stack, so they must be parsed into the message before the scope ends.
        LuaSide lua(static_cast<int>(state.range(0)));
        size_t n = 0;
        const char* bytes = lua.ok && lua.Encode() ? lua_tolstring(lua.L, -1, &n) : nullptr;
        if (!bytes || !message->ParseFromArray(bytes, static_cast<int>(n))) {
            state.SkipWithError("content setup failed");
            return;
        }
    }
    // Kept outside the loop so that its buffer can be reused from pass to pass.
    std::string wire;
    for (auto _ : state) {
        wire.clear();
        message->SerializeToString(&wire);
        if (!parsed->ParseFromString(wire)) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(parsed.get());
    }
}

}  // namespace

// The argument is the number of entries in the repeated field, and both benchmarks need the same
// values for the ratio to compare equal content.
BENCHMARK(BM_PbEncodeDecode)->Arg(16)->Arg(256);
BENCHMARK(BM_PbEncodeDecode_Baseline)->Arg(16)->Arg(256);

BENCHMARK_MAIN();
