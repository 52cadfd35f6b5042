// The "pb" Lua module against libprotobuf: round trips, options, damaged input,
// schema loading and introspection, and bytes exchanged with DynamicMessage.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/text_format.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/lua/LuaModules.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace gp = google::protobuf;

std::string ProtoPath(const std::string& name) { return std::string(KELM_TEST_PROTO_DIR) + "/" + name + ".pb"; }

// Binary mode keeps the bytes untranslated. A file that cannot be opened gives an empty string
// rather than an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. The caller gets its
// own copy and may edit it without touching the file on disk.
gp::FileDescriptorSet ReadSet(const std::string& name) {
    gp::FileDescriptorSet set;
    EXPECT_TRUE(set.ParseFromString(ReadFile(ProtoPath(name))));
    return set;
}

// Helpers every chunk can use.
const char* kPrelude = R"lua(
function same(a, b, path)
  path = path or "value"
  if type(a) ~= type(b) then return false, path .. ": " .. type(a) .. " vs " .. type(b) end
  if type(a) ~= "table" then
    if a ~= b or math.type(a) ~= math.type(b) then
      return false, path .. ": " .. tostring(a) .. " vs " .. tostring(b)
    end
    return true
  end
  for k, v in pairs(a) do
    local ok, err = same(v, b[k], path .. "." .. tostring(k))
    if not ok then return false, err end
  end
  for k in pairs(b) do
    if a[k] == nil then return false, path .. "." .. tostring(k) .. ": missing on the left" end
  end
  return true
end
function expect_same(a, b)
  local ok, err = same(a, b)
  if not ok then error(err, 2) end
end
function roundtrip(T, t)
  local r, err = pb.decode(T, pb.encode(T, t))
  assert(r, err)
  return r
end
function expect_error(fn, needle)
  local ok, err = pcall(fn)
  if ok then error("no error, expected one with '" .. needle .. "'", 2) end
  if not tostring(err):find(needle, 1, true) then
    error("error '" .. tostring(err) .. "' lacks '" .. needle .. "'", 2)
  end
end
function varint(n)
  local s = ""
  while n >= 0x80 do s = s .. string.char(n % 0x80 + 0x80); n = n // 0x80 end
  return s .. string.char(n)
end
-- Bytes of a kelm.test.Node chain `depth` messages deep.
function node_chain(depth)
  local b = "\8\1"
  for _ = 2, depth do b = "\8\1\18" .. varint(#b) .. b end
  return b
end
)lua";

// Each test gets a fresh Lua state with all three schemas loaded, so options, loaded files and
// globals set by one test never reach another.
class LuaPb : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        // The last argument also stores the module in the global pb. The call leaves a copy of the
        // module on the stack, which the next line removes.
        luaL_requiref(L, "pb", luaopen_pb, 1);
        lua_pop(L, 1);
        // This must come before the first pb.loadfile, which refuses every path when no access is
        // set. The state is given the address of access_, a fixture member, and TearDown closes
        // the state before that member is destroyed.
        kelm::engine::lua::SetFileAccess(L, &access_);
        lua_pushstring(L, KELM_TEST_PROTO_DIR);
        lua_setglobal(L, "PROTO_DIR");
        // The prelude defines its helpers as globals, so every later chunk in this state can call
        // them. same compares math.type as well as value, so 3 and 3.0 differ, and its second loop
        // finds keys that exist only on the right.
        ASSERT_EQ(Run(kPrelude), "");
        // pb.loadfile reports failure by returning false and a message, so the assert is what
        // turns it into an error that Run can pass back.
        ASSERT_EQ(Run(R"lua(
            for _, name in ipairs{"test_schema", "test_schema_next", "test_legacy"} do
              local ok, err = pb.loadfile(PROTO_DIR .. "/" .. name .. ".pb")
              assert(ok, err)
            end)lua"),
                  "");
    }

    // gtest calls TearDown even when an ASSERT ends SetUp early, so the state is closed in that
    // case too.
    void TearDown() override { lua_close(L); }

    // Schemas may be read from the test schemas' folder only.
    kelm::engine::lua::LuaFileAccess access_{
        [](const std::string& path) {
            // Both paths are normalized as text, so "<dir>/../x.pb" becomes a path outside the
            // folder and no longer matches. The added "/" keeps a sibling such as "<dir>_old" from
            // passing as a prefix match.
            return std::filesystem::path(path).lexically_normal().string().starts_with(
                std::filesystem::path(KELM_TEST_PROTO_DIR).lexically_normal().string() + "/");
        },
        nullptr};

    // Runs a chunk; "" when it finished, else its error.
    std::string Run(const std::string& code) {
        // The chunk runs only if it compiled. Either failure leaves exactly one error value on the
        // stack, so a single pop restores it. An error value may be a table, for which
        // lua_tostring returns null.
        if (luaL_loadstring(L, code.c_str()) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
            std::string err = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(non-string error)";
            lua_pop(L, 1);
            return err;
        }
        return "";
    }

    // The string a chunk returns ("<error: ...>" when it fails or returns no string).
    std::string Eval(const std::string& code) {
        // Asking for exactly one result makes Lua push nil when the chunk returns nothing, so
        // there is always one value to pop.
        if (luaL_loadstring(L, code.c_str()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
            std::string err = std::string("<error: ") + lua_tostring(L, -1) + ">";
            lua_pop(L, 1);
            return err;
        }
        size_t n = 0;
        // lua_type rejects numbers, which lua_isstring would accept. The explicit length keeps
        // zero bytes in encoded messages, and the copy is made before the pop because Lua may then
        // collect the string.
        const char* s = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &n) : nullptr;
        std::string out = s ? std::string(s, n) : "<error: no string returned>";
        lua_pop(L, 1);
        return out;
    }

    // Hands binary data to a chunk without escaping it into source text. Zero bytes survive
    // because the length is passed, and each call replaces the previous BYTES.
    void SetBytes(const std::string& bytes) {
        lua_pushlstring(L, bytes.data(), bytes.size());
        lua_setglobal(L, "BYTES");
    }

    lua_State* L = nullptr;
};

// Besides the table, this checks which zeros are sent. Negative zero must survive the trip, and
// since -0.0 == 0.0 in Lua, the sign is read through 1 / x, which gives -math.huge only for -0.0.
TEST_F(LuaPb, EveryScalarTypeRoundTrips) {
    struct Case {
        const char* field;
        const char* value;
        const char* decoded;  // nullptr: same as value
    };
    // Values are Lua expressions. Numeric strings, strings starting with '#' and floats with an
    // integral value are converted on encode. A u64 comes back as the signed integer with the same
    // bits: 18446744073709551615 reads as -1, and 2^63 as math.mininteger.
    const Case cases[] = {
        {"i32", "-2147483648", nullptr},
        {"i32", "2147483647", nullptr},
        {"i32", "-1", nullptr},
        {"i32", "3.0", "3"},
        {"i32", "'-12'", "-12"},
        {"i64", "math.mininteger", nullptr},
        {"i64", "math.maxinteger", nullptr},
        {"i64", "'-9223372036854775808'", "math.mininteger"},
        {"i64", "'#0x7fffffffffffffff'", "math.maxinteger"},
        {"u32", "4294967295", nullptr},
        {"u64", "-1", nullptr},  // UINT64_MAX as a Lua integer
        {"u64", "'18446744073709551615'", "-1"},
        {"u64", "'#18446744073709551615'", "-1"},
        {"u64", "2^63", "math.mininteger"},
        {"s32", "-2147483648", nullptr},
        {"s32", "2147483647", nullptr},
        {"s64", "math.mininteger", nullptr},
        {"s64", "math.maxinteger", nullptr},
        {"f32", "4294967295", nullptr},
        {"f64", "-2", nullptr},
        {"sf32", "-2147483648", nullptr},
        {"sf64", "math.mininteger", nullptr},
        {"fl", "1.5", nullptr},
        {"fl", "-0.25", nullptr},
        {"fl", "3", "3.0"},
        {"db", "-1e300", nullptr},
        {"db", "math.huge", nullptr},
        {"db", "'2.5'", "2.5"},
        {"b", "true", nullptr},
        {"b", "1", "true"},
        {"str", "'h\\195\\169llo'", nullptr},
        {"str", "42", "'42'"},
        {"raw", "'\\0\\1\\255'", nullptr},
        {"color", "'BLUE'", nullptr},
        {"color", "2", "'GREEN'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        const std::string decoded = c.decoded ? c.decoded : c.value;
        // For the row i32 = 3.0 the chunk encodes {i32 = 3.0} and expects {i32 = 3}. Since
        // expect_same compares number subtypes, a float 3.0 coming back would fail. It would also
        // fail if decode added any field that was not set.
        EXPECT_EQ(Run(std::string("local t = roundtrip('kelm.test.Scalars', {") + c.field + " = " + c.value +
                      "})\n expect_same(t, {" + c.field + " = " + decoded + "})"),
                  "");
    }
    // proto3 leaves zero values off the wire; presence-tracked fields keep them.
    EXPECT_EQ(Run(R"lua(
        assert(pb.encode("kelm.test.Scalars", {i32 = 0, str = "", b = false, fl = 0.0, color = "COLOR_NONE"}) == "")
        expect_same(roundtrip("kelm.test.Player", {level = 0}), {level = 0})
        assert(1 / roundtrip("kelm.test.Scalars", {db = -0.0}).db == -math.huge))lua"),
              "");
}

TEST_F(LuaPb, Int64Options) {
    struct Case {
        const char* option;
        const char* field;
        const char* value;
        const char* decoded;
    };
    // The string options affect only 64-bit fields: the i32 row stays the number -5. Signedness
    // follows the field type, so the same Lua integer -1 prints as 18446744073709551615 for u64,
    // while a negative i64 in hex carries a minus sign, as in -0xFF for -255.
    const Case cases[] = {
        {"int64_as_number", "u64", "'18446744073709551615'", "-1"},
        {"int64_as_string", "i64", "math.mininteger", "'-9223372036854775808'"},
        {"int64_as_string", "i64", "math.maxinteger", "'9223372036854775807'"},
        {"int64_as_string", "u64", "-1", "'18446744073709551615'"},
        {"int64_as_string", "f64", "'#18446744073709551615'", "'18446744073709551615'"},
        {"int64_as_string", "s64", "5", "'5'"},
        {"int64_as_string", "sf64", "'-7'", "'-7'"},
        {"int64_as_string", "i32", "-5", "-5"},
        {"int64_as_hexstring", "u64", "-1", "'0xFFFFFFFFFFFFFFFF'"},
        {"int64_as_hexstring", "i64", "-255", "'-0xFF'"},
    };
    // Each chunk selects its own option before encoding, so no row relies on the option chosen by
    // the row before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + ": " + c.field + " = " + c.value);
        EXPECT_EQ(
            Run(std::string("pb.option('") + c.option + "')\n" + "local bytes = pb.encode('kelm.test.Scalars', {" +
                c.field + " = " + c.value + "})\n" + "local t = pb.decode('kelm.test.Scalars', bytes)\n" +
                "expect_same(t, {" + c.field + " = " + c.decoded + "})\n" +
                // What decode hands out encodes back to the same bytes.
                "assert(pb.encode('kelm.test.Scalars', t) == bytes)"),
            "");
    }
    // Map keys follow the option too.
    EXPECT_EQ(Run(R"lua(
        pb.option("int64_as_string")
        expect_same(roundtrip("kelm.test.Player", {stash = {[-1] = {id = 1}}}), {stash = {["-1"] = {id = 1}}}))lua"),
              "");
}

// Encoding takes names and numbers under either option; the option decides only how values are
// handed back. With enum_as_value, {"RED", 3} returns as {1, 3}, and the default of mode reads as
// 2 instead of "HARD". Lookups through pb.enum answer nil for an unknown name, number or enum
// instead of raising an error.
TEST_F(LuaPb, EnumsByNameOrNumber) {
    EXPECT_EQ(Run(R"lua(
        expect_same(roundtrip("kelm.test.Lists", {colors = {"RED", 3, "GREEN"}}), {colors = {"RED", "BLUE", "GREEN"}})
        -- A number the enum does not name survives as a number.
        expect_same(roundtrip("kelm.test.Scalars", {color = 9}), {color = 9})
        pb.option("enum_as_value")
        expect_same(roundtrip("kelm.test.Lists", {colors = {"RED", 3}}), {colors = {1, 3}})
        expect_same(pb.defaults("kelm.legacy.Config").mode, 2)
        pb.option("enum_as_name")
        expect_same(roundtrip("kelm.test.Scalars", {color = "BLUE"}), {color = "BLUE"})
        assert(pb.enum("kelm.test.Color", "GREEN") == 2)
        assert(pb.enum(".kelm.test.Color", 3) == "BLUE")
        assert(pb.enum("kelm.test.Color", "PINK") == nil)
        assert(pb.enum("kelm.test.Color", 42) == nil)
        assert(pb.enum("kelm.test.Nope", 1) == nil))lua"),
              "");
}

// Zero and empty values inside lists and maps must survive, unlike a plain proto3 scalar: f32 =
// {7, 0}, an empty item, mp = 0 and the key -1 with an empty message all come back. An empty list
// or map writes no bytes, so stats = {} decodes to a table without stats.
TEST_F(LuaPb, NestedRepeatedAndMaps) {
    EXPECT_EQ(Run(R"lua(
        local lists = {
          i32 = {1, -2, 3}, i64 = {math.maxinteger, 0, math.mininteger}, u64 = {-1, 1}, s32 = {-1, 1},
          f32 = {7, 0}, sf64 = {-3}, fl = {0.5, -0.5}, db = {1e100}, b = {true, false, true},
          str = {"a", "", "c"}, raw = {"\0"}, colors = {"RED", "BLUE"}, items = {{id = 1}, {name = "x"}, {}},
        }
        expect_same(roundtrip("kelm.test.Lists", lists), lists)
        assert(pb.encode("kelm.test.Lists", {i32 = {}, str = {}, items = {}}) == "")

        local player = {
          id = 1234567890123, name = "hero",
          weapon = {id = 7, name = "sword", count = 1},
          bag = {{id = 1, count = 5}, {id = 2, name = "potion"}},
          stats = {hp = 100, mp = 0},
          stash = {[math.maxinteger] = {id = 9}, [-1] = {}},
          marks = {[3] = "GREEN", [-4] = "COLOR_NONE"},
          flags = {[true] = "yes", [false] = ""},
          badges = {"RED", "RED"},
        }
        expect_same(roundtrip("kelm.test.Player", player), player)
        expect_same(roundtrip("kelm.test.Player", {stats = {}}), {}))lua"),
              "");
}

// Encode and decode treat a oneof differently: encode raises an error when the table holds two
// members, while decode accepts both on the wire and keeps the later one. The case dungeon = 0
// shows that a oneof member is sent even when its value is zero.
TEST_F(LuaPb, OneofsAndConcatenatedMessages) {
    EXPECT_EQ(Run(R"lua(
        local P = "kelm.test.Player"
        for _, t in ipairs{{town = "harbor"}, {dungeon = 0}, {vehicle = {id = 3}}} do
          expect_same(roundtrip(P, t), t)
        end
        expect_error(function() pb.encode(P, {town = "a", dungeon = 2}) end, "oneof 'location' already has 'town'")
        -- Parsing concatenated messages: the last oneof member wins, lists append,
        -- a message field seen twice merges, scalars take the last value.
        local bytes = pb.encode(P, {town = "a", bag = {{id = 1}}, weapon = {id = 1}, name = "x"})
                   .. pb.encode(P, {dungeon = 2, bag = {{id = 2}}, weapon = {name = "w"}, name = "y"})
        expect_same(pb.decode(P, bytes),
                    {dungeon = 2, bag = {{id = 1}, {id = 2}}, weapon = {id = 1, name = "w"}, name = "y"}))lua"),
              "");
}

// Both versions of Player are loaded in one state under different packages, so bytes written with
// one can be read with the other. Fields the older type lacks, including serial inside Item, are
// skipped. The badge PURPLE has no name in the older enum and comes back as its number, 4.
TEST_F(LuaPb, DecodesDataOfANewerSchema) {
    EXPECT_EQ(Run(R"lua(
        local bytes = pb.encode("kelm.next.Player", {
          id = 5, name = "new", weapon = {id = 1, serial = -1}, bag = {{id = 2, serial = 77}},
          stats = {hp = 3}, badges = {"RED", "PURPLE"},
          vip = 3, tags = {"a", "b"}, pet = {id = 4}, region = 12, rating = 4.5,
        })
        expect_same(pb.decode("kelm.test.Player", bytes), {
          id = 5, name = "new", weapon = {id = 1}, bag = {{id = 2}}, stats = {hp = 3}, badges = {"RED", 4},
        }))lua"),
              "");
}

// pb.decode reports bad data by returning nil and a message. Raising an error is kept for wrong
// calls, which BadCallsRaiseClearErrors covers.
TEST_F(LuaPb, DamagedInputGivesNilAndMessage) {
    struct Case {
        const char* bytes;  // Lua expression
        const char* type;
        const char* error;
    };
    // The doubled backslashes reach Lua as decimal escapes. A tag byte is field * 8 + wire type:
    // 114 is field 14, length-delimited, claiming 5 bytes where 2 follow. 14 is field 1 with wire
    // type 6, which does not exist. 27 opens group 3 and 36 closes group 4, hence the mismatch.
    // The length 255 255 255 255 15 is 4294967295, which would turn negative in a signed 32-bit
    // integer.
    const Case cases[] = {
        {"'\\8'", "Scalars", "truncated varint"},
        {"'\\8' .. ('\\255'):rep(10) .. '\\1'", "Scalars", "varint longer than 10 bytes"},
        {"'\\114\\5ab'", "Scalars", "truncated data"},
        {"'\\114\\255\\255\\255\\255\\15'", "Scalars", "truncated data"},
        {"'\\65\\1\\2'", "Scalars", "truncated data"},
        {"'\\0'", "Scalars", "invalid field number"},
        {"'\\14'", "Scalars", "invalid wire type"},
        {"'\\11\\8\\1'", "Scalars", "missing end-group tag"},
        {"'\\12'", "Scalars", "unexpected end-group tag"},
        {"'\\27\\36'", "Scalars", "mismatched end-group tag"},
        {"'\\26\\4\\8\\1\\18\\5'", "Player", "truncated data"},
        {"'\\42\\3\\8\\1\\18'", "Player", "truncated varint"},
        {"'\\98\\3\\1\\2'", "Player", "truncated data"},
        {"node_chain(102)", "Node", "nested deeper than 100"},
        {"('\\19'):rep(200)", "Scalars", "groups nested deeper than 100"},
    };
    // The Player rows put the damage inside a nested message. In '\42\3\8\1\18' the outer length
    // of 3 is correct, but the inner message ends after tag 18, before its length byte.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Run(std::string("local t, err = pb.decode('kelm.test.") + c.type + "', " + c.bytes + ")\n" +
                      "assert(t == nil, 'decoded')\n" + "assert(err:find('" + c.error + "', 1, true), err)"),
                  "");
    }
    // A chain of 101 messages is the deepest that decodes, one less than the refused row above.
    // Some cuts of the valid message end on a field boundary and decode normally, so ok accepts a
    // table as well as nil with a string. The fixed seed makes the random inputs repeat from run
    // to run.
    EXPECT_EQ(Run(R"lua(
        local t = assert(pb.decode("kelm.test.Node", node_chain(101)))
        local depth = 0
        while t do depth = depth + 1; t = t.child end
        assert(depth == 101, depth)

        -- Every cut of a valid message, and random bytes: a table or nil plus a message.
        local whole = pb.encode("kelm.test.Player", {id = -1, name = "n", weapon = {id = 1}, bag = {{id = 2}},
                                stats = {a = 1}, stash = {[7] = {name = "s"}}, town = "t", badges = {"RED"}})
        local function ok(t, err) return type(t) == "table" or (t == nil and type(err) == "string") end
        for i = 0, #whole - 1 do assert(ok(pb.decode("kelm.test.Player", whole:sub(1, i))), i) end
        math.randomseed(7)
        for _ = 1, 3000 do
          local n, b = math.random(0, 40), {}
          for i = 1, n do b[i] = string.char(math.random(0, 255)) end
          local s = table.concat(b)
          for _, T in ipairs{"kelm.test.Player", "kelm.test.Lists", "kelm.legacy.Config"} do
            assert(ok(pb.decode(T, s)))
          end
        end)lua"),
              "");
}

TEST_F(LuaPb, BadCallsRaiseClearErrors) {
    struct Case {
        const char* call;
        const char* error;
    };
    // Many values sit just outside a range. 2^40 is 1099511627776, too large for 32 bits; -2^31 -
    // 1 is -2147483649; '9223372036854775808' is one above the largest i64, and
    // '18446744073709551616' is 2^64. 0/0 is NaN and has no integer form. Errors inside a map name
    // the entry type that protobuf generates for it, such as StatsEntry, and say whether the key
    // or the value is wrong.
    const Case cases[] = {
        {"pb.encode('kelm.test.Nope', {})", "unknown message type 'kelm.test.Nope'"},
        {"pb.decode('kelm.test.Nope', '')", "unknown message type 'kelm.test.Nope'"},
        {"pb.encode('kelm.test.Color', {})", "unknown message type 'kelm.test.Color'"},
        {"pb.fields('nope')", "unknown message type 'nope'"},
        {"pb.defaults('nope')", "unknown message type 'nope'"},
        {"pb.encode(nil, {})", "bad argument #1"},
        {"pb.encode('kelm.test.Item', 5)", "bad argument #2 (table expected, got number)"},
        {"pb.decode('kelm.test.Item', {})", "bad argument #2 (string expected, got table)"},
        {"pb.option('fast')", "unknown option 'fast'"},
        {"pb.enum('kelm.test.Color', {})", "name or number expected"},
        // Wrong value types name the field.
        {"pb.encode('kelm.test.Scalars', {i32 = 'abc'})", "'kelm.test.Scalars.i32': integer expected, got string"},
        {"pb.encode('kelm.test.Scalars', {i32 = 1.5})", "'kelm.test.Scalars.i32': integer expected, got number"},
        {"pb.encode('kelm.test.Scalars', {i32 = 2^40})", "'kelm.test.Scalars.i32': value 1099511627776 does not fit"},
        {"pb.encode('kelm.test.Scalars', {u32 = -2^31 - 1})", "'kelm.test.Scalars.u32': value"},
        {"pb.encode('kelm.test.Scalars', {i64 = '9223372036854775808'})", "'kelm.test.Scalars.i64': integer expected"},
        {"pb.encode('kelm.test.Scalars', {i64 = 2^63})", "'kelm.test.Scalars.i64': integer expected"},
        {"pb.encode('kelm.test.Scalars', {u64 = '18446744073709551616'})", "'kelm.test.Scalars.u64'"},
        {"pb.encode('kelm.test.Scalars', {u64 = '#0x'})", "'kelm.test.Scalars.u64'"},
        {"pb.encode('kelm.test.Scalars', {s64 = 0/0})", "'kelm.test.Scalars.s64': integer expected"},
        {"pb.encode('kelm.test.Scalars', {b = 'yes'})", "'kelm.test.Scalars.b': boolean expected, got string"},
        {"pb.encode('kelm.test.Scalars', {str = {}})", "'kelm.test.Scalars.str': string expected, got table"},
        {"pb.encode('kelm.test.Scalars', {fl = 'x'})", "'kelm.test.Scalars.fl': number expected, got string"},
        {"pb.encode('kelm.test.Scalars', {color = 'PINK'})", "'PINK' is not a value of enum 'kelm.test.Color'"},
        {"pb.encode('kelm.test.Scalars', {color = true})", "'kelm.test.Scalars.color': enum name or number expected"},
        {"pb.encode('kelm.test.Player', {weapon = 5})", "'kelm.test.Player.weapon': table expected, got number"},
        {"pb.encode('kelm.test.Player', {weapon = {id = 'x'}})", "'kelm.test.Item.id': integer expected"},
        {"pb.encode('kelm.test.Player', {bag = 3})", "'kelm.test.Player.bag': table expected for a repeated field"},
        {"pb.encode('kelm.test.Player', {bag = {5}})", "'kelm.test.Player.bag': table expected, got number"},
        {"pb.encode('kelm.test.Lists', {i32 = {1, 'x'}})", "'kelm.test.Lists.i32': integer expected"},
        {"pb.encode('kelm.test.Player', {stats = 1})", "'kelm.test.Player.stats': table expected for a map field"},
        {"pb.encode('kelm.test.Player', {stats = {a = 'x'}})", "'kelm.test.Player.StatsEntry.value': integer"},
        {"pb.encode('kelm.test.Player', {stash = {x = {}}})", "'kelm.test.Player.StashEntry.key': integer"},
        {"pb.encode('kelm.test.Player', {stash = {[1] = 2}})", "'kelm.test.Player.StashEntry.value': table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // The expected text is pasted into a double-quoted Lua string, so table rows must use
        // single quotes inside it. expect_error searches for plain text, so parentheses and dots
        // in a message are not pattern characters.
        EXPECT_EQ(Run(std::string("expect_error(function() return ") + c.call + " end, \"" + c.error + "\")"), "");
    }
    // Keys the schema does not know are ignored.
    EXPECT_EQ(Run("assert(pb.encode('kelm.test.Item', {id = 1, bogus = {}, [5] = true}) == '\\8\\1')"), "");
}

// A cyclic table is caught by the depth limit, so encoding it ends in an error instead of
// recursing forever. chain(n) builds n tables in total, and its encoding must equal the hand-made
// bytes of node_chain(n). For two messages that is \8\1\18\2\8\1: value 1, then the child field
// with length 2, then the child's own value 1.
TEST_F(LuaPb, EncodeRefusesCyclesAndDeepNesting) {
    EXPECT_EQ(Run(R"lua(
        local t = {value = 1}
        t.child = t
        expect_error(function() pb.encode("kelm.test.Node", t) end, "nested deeper than 100 messages (cyclic table?)")
        local function chain(n)
          local root = {value = 1}
          local node = root
          for _ = 2, n do node.child = {value = 1}; node = node.child end
          return root
        end
        -- 100 levels below the top message, as libprotobuf parses.
        assert(pb.encode("kelm.test.Node", chain(101)) == node_chain(101))
        expect_error(function() pb.encode("kelm.test.Node", chain(102)) end, "nested deeper than 100"))lua"),
              "");
}

// pack records the number of results with select("#"), because a nil default would otherwise be
// invisible: in a table it is just an absent key, and n = 5 proves that all five results were
// returned. Names are accepted with or without a leading dot, while type names are reported with
// one.
TEST_F(LuaPb, Introspection) {
    // pb.field and pb.defaults differ for a field without a declared default: version gives nil in
    // the first and 0 in the second. Fields with a declared default, such as title, give the same
    // value in both.
    EXPECT_EQ(Run(R"lua(
        local function pack(...) return {n = select("#", ...), ...} end
        expect_same(pack(pb.type("kelm.test.Player")), {n = 3, ".kelm.test.Player", "Player", "message"})
        expect_same(pack(pb.type(".kelm.test.Color")), {n = 3, ".kelm.test.Color", "Color", "enum"})
        expect_same(pack(pb.type("kelm.test.Player.StatsEntry")),
                    {n = 3, ".kelm.test.Player.StatsEntry", "StatsEntry", "map"})
        assert(pb.type("kelm.test.Nope") == nil)

        local kinds = {}
        for name, base, kind in pb.types() do kinds[name] = base .. ":" .. kind end
        assert(kinds[".kelm.test.Item"] == "Item:message")
        assert(kinds[".kelm.legacy.Mode"] == "Mode:enum")
        assert(kinds[".kelm.legacy.Config.Extra"] == "Extra:message")
        assert(kinds[".kelm.next.Player"] == "Player:message")
        assert(kinds[".kelm.test.Player.StashEntry"] == "StashEntry:map")

        expect_same(pack(pb.field("kelm.legacy.Config", "title")), {n = 5, "title", 2, "string", "untitled", "optional"})
        expect_same(pack(pb.field("kelm.legacy.Config", "version")), {n = 5, "version", 1, "int32", nil, "required"})
        expect_same(pack(pb.field("kelm.legacy.Config", "mode")), {n = 5, "mode", 6, ".kelm.legacy.Mode", "HARD", "optional"})
        expect_same(pack(pb.field("kelm.test.Player", "bag")), {n = 5, "bag", 4, ".kelm.test.Item", nil, "repeated"})
        expect_same(pack(pb.field("kelm.test.Player", "stats")),
                    {n = 5, "stats", 5, ".kelm.test.Player.StatsEntry", nil, "repeated"})
        expect_same(pack(pb.field("kelm.test.Scalars", "sf64")), {n = 5, "sf64", 10, "sfixed64", nil, "optional"})
        assert(pb.field("kelm.test.Scalars", "nope") == nil)
        assert(pb.field("kelm.test.Nope", "id") == nil)

        local rows = {}
        for name, number, type, default, label in pb.fields("kelm.test.Item") do
          rows[#rows + 1] = table.concat({name, number, type, tostring(default), label}, " ")
        end
        expect_same(rows, {"id 1 int32 nil optional", "name 2 string nil optional", "count 3 int32 nil optional"})

        expect_same(pb.defaults("kelm.legacy.Config"), {
          version = 0, title = "untitled", seed = -5, rate = 1.5, verbose = true, mode = "HARD",
          magic = "\1\2", ratio = 0.0, first = "EASY",
        })
        -- Lists, maps, messages and oneof members have no default entry.
        expect_same(pb.defaults("kelm.test.Player"), {id = 0, name = "", level = 0}))lua"),
              "");
}

// The option changes decoding only; the same bytes are read before, during and after it. weapon =
// {} is sent as an empty message, so it is present and gets its defaults filled in, whereas an
// absent message stays nil. level also reads as 0 when absent, so under this option it looks the
// same as a level that was sent as 0.
TEST_F(LuaPb, DefaultValuesOption) {
    EXPECT_EQ(Run(R"lua(
        local C = "kelm.legacy.Config"
        local bytes = pb.encode(C, {version = 2, title = "t"})
        expect_same(pb.decode(C, bytes), {version = 2, title = "t"})
        pb.option("use_default_values")
        expect_same(pb.decode(C, bytes), {
          version = 2, title = "t", seed = -5, rate = 1.5, verbose = true, mode = "HARD",
          magic = "\1\2", ratio = 0.0, first = "EASY",
        })
        -- Nested messages get theirs; absent messages, lists and oneofs stay nil.
        expect_same(pb.decode("kelm.test.Player", pb.encode("kelm.test.Player", {weapon = {}, stash = {[1] = {}}})), {
          id = 0, name = "", level = 0, weapon = {id = 0, name = "", count = 0},
          stash = {[1] = {id = 0, name = "", count = 0}},
        })
        pb.option("no_default_values")
        expect_same(pb.decode(C, bytes), {version = 2, title = "t"}))lua"),
              "");
}

// The bytes swap the two list encodings on purpose. 66 is field 8, length-delimited: plain arrives
// packed as 7 and 8. 72 is field 9 as a varint, given twice: packed arrives as separate elements 9
// and 10. The table before it also sends extra, which is a proto2 group, and verbose = false,
// which proto2 keeps because it was set.
TEST_F(LuaPb, Proto2ListsAndGroups) {
    EXPECT_EQ(Run(R"lua(
        local C = "kelm.legacy.Config"
        local t = {version = 1, plain = {1, 2}, packed = {3, 4}, extra = {a = 5}, verbose = false}
        expect_same(roundtrip(C, t), t)
        -- Either list encoding is accepted whatever the schema says.
        expect_same(pb.decode(C, "\8\1" .. "\66\2\7\8" .. "\72\9\72\10"), {version = 1, plain = {7, 8}, packed = {9, 10}}))lua"),
              "");
}

TEST_F(LuaPb, LoadReloadConflictsAndClear) {
    const std::string schema = ReadFile(ProtoPath("test_schema"));
    // SetUp has already loaded these exact bytes, so the first pb.load below shows that repeating
    // identical content succeeds. On success it also returns the number of bytes, here #BYTES.
    SetBytes(schema);
    EXPECT_EQ(Run(R"lua(
        local ok, n = pb.load(BYTES)
        assert(ok == true and n == #BYTES, tostring(n))
        local ok2, err = pb.load("\255\255garbage")
        assert(ok2 == false and err:find("not a serialized FileDescriptorSet", 1, true), err)
        local ok3, err3 = pb.loadfile(PROTO_DIR .. "/missing.pb")
        assert(ok3 == false and err3:find("cannot read", 1, true), err3))lua"),
              "");

    gp::FileDescriptorSet changed = ReadSet("test_schema");
    // Only one field name changes, while the file keeps its name, so the conflict is found by
    // comparing the content under 'test_schema.proto'.
    changed.mutable_file(0)->mutable_message_type(0)->mutable_field(0)->set_name("renamed");
    SetBytes(changed.SerializeAsString());
    EXPECT_EQ(Run(R"lua(
        local ok, err = pb.load(BYTES)
        assert(ok == false and err:find("'test_schema.proto' is already loaded with different content", 1, true), err))lua"),
              "");

    gp::FileDescriptorSet copy = ReadSet("test_schema");
    // The opposite case: the file name is new, but its messages keep their full names and collide
    // with those already loaded.
    copy.mutable_file(0)->set_name("other.proto");
    SetBytes(copy.SerializeAsString());
    EXPECT_EQ(Run(R"lua(
        local ok, err = pb.load(BYTES)
        assert(ok == false and err:find("already defined", 1, true), err))lua"),
              "");

    // Imports may come after the files that use them; a missing one is reported.
    gp::FileDescriptorSet set;
    // add_file and the other add_ calls return pointers owned by set, so nothing here is freed by
    // hand.
    gp::FileDescriptorProto* a = set.add_file();
    a->set_name("a.proto");
    a->set_package("kelm.a");
    a->set_syntax("proto3");
    a->add_dependency("b.proto");
    gp::DescriptorProto* msg = a->add_message_type();
    msg->set_name("A");
    gp::FieldDescriptorProto* f = msg->add_field();
    f->set_name("b");
    f->set_number(1);
    f->set_label(gp::FieldDescriptorProto::LABEL_OPTIONAL);
    f->set_type(gp::FieldDescriptorProto::TYPE_MESSAGE);
    // The leading dot marks a fully qualified name, so it is not looked up relative to package
    // kelm.a.
    f->set_type_name(".kelm.b.B");
    // Copied before b.proto is added. This is a deep copy, so onlyA keeps the dependency on
    // b.proto without containing that file.
    gp::FileDescriptorSet onlyA = set;
    gp::FileDescriptorProto* b = set.add_file();
    b->set_name("b.proto");
    b->set_package("kelm.b");
    b->set_syntax("proto3");
    gp::DescriptorProto* bm = b->add_message_type();
    bm->set_name("B");
    gp::FieldDescriptorProto* x = bm->add_field();
    x->set_name("x");
    x->set_number(1);
    x->set_label(gp::FieldDescriptorProto::LABEL_OPTIONAL);
    x->set_type(gp::FieldDescriptorProto::TYPE_INT32);

    // The error has to name the import that could not be found, not only the file that needs it.
    SetBytes(onlyA.SerializeAsString());
    EXPECT_EQ(Run(R"lua(
        local ok, err = pb.load(BYTES)
        assert(ok == false and err:find("b.proto", 1, true), err))lua"),
              "");
    // Here a.proto stands before the b.proto it imports, and the refused attempt just above must
    // not prevent this load.
    SetBytes(set.SerializeAsString());
    // pb.clear drops every schema, including those SetUp loaded, so the old types become unknown
    // until a file is loaded again. The loop must still see more than one type although the
    // schemas vanish during its first pass.
    EXPECT_EQ(Run(R"lua(
        assert(pb.load(BYTES))
        expect_same(roundtrip("kelm.a.A", {b = {x = 5}}), {b = {x = 5}})

        -- Iterators walk a snapshot: clearing mid-loop is safe.
        local seen = 0
        for _ in pb.types() do
          seen = seen + 1
          if seen == 1 then pb.clear() end
        end
        assert(seen > 1)
        assert(pb.type("kelm.test.Player") == nil)
        expect_error(function() pb.encode("kelm.test.Item", {}) end, "unknown message type")
        assert(pb.loadfile(PROTO_DIR .. "/test_schema.pb"))
        expect_same(roundtrip("kelm.test.Item", {id = 3}), {id = 3}))lua"),
              "");
}

// The option is set in a second state, which is closed before the fixture's own state is used. If
// options were shared, i64 would decode as the string '-1' here and the comparison with the number
// -1 would fail. The second state needs no schemas or file access, since it only sets an option.
TEST_F(LuaPb, OptionsArePerState) {
    lua_State* other = luaL_newstate();
    luaL_openlibs(other);
    luaL_requiref(other, "pb", luaopen_pb, 1);
    lua_pop(other, 1);
    ASSERT_EQ(luaL_dostring(other, "pb.option('int64_as_string')"), LUA_OK);
    lua_close(other);
    EXPECT_EQ(Run("assert(roundtrip('kelm.test.Scalars', {i64 = -1}).i64 == -1)"), "");
}

// Bytes written by one side read back on the other: pb.encode -> libprotobuf
// parse, and libprotobuf serialize -> pb.decode.
class LuaPbCrossCheck : public LuaPb {
protected:
    // The same schema files are loaded twice, once into Lua by the base class and once into a
    // libprotobuf pool, so both sides describe the same types. test_schema_next is left out
    // because no cross-check uses it.
    void SetUp() override {
        LuaPb::SetUp();
        for (const char* name : {"test_schema", "test_legacy"}) {
            const gp::FileDescriptorSet set = ReadSet(name);
            // BuildFile returns null on any error, including an import that is not yet in the
            // pool, so the files of a set must come in dependency order.
            for (const auto& file : set.file()) ASSERT_NE(pool_.BuildFile(file), nullptr);
        }
    }

    // The factory owns the prototype, while the message made by New belongs to the caller. It must
    // be destroyed before factory_, which holds for locals of a test body. The type name is given
    // without a leading dot.
    std::unique_ptr<gp::Message> New(const std::string& type) {
        const gp::Descriptor* d = pool_.FindMessageTypeByName(type);
        EXPECT_NE(d, nullptr) << type;
        return std::unique_ptr<gp::Message>(factory_.GetPrototype(d)->New());
    }

    // Map entries have no fixed order in normal serialization, so two equal messages may produce
    // different bytes. The deterministic mode sorts map entries by key, which makes the result
    // usable for comparison.
    static std::string Deterministic(const gp::Message& m) {
        // The inner block matters: the coded stream hands its buffered bytes back to the string
        // stream when it is destroyed, so out is complete only after the closing brace.
        std::string out;
        {
            gp::io::StringOutputStream stream(&out);
            gp::io::CodedOutputStream coded(&stream);
            coded.SetSerializationDeterministic(true);
            m.SerializeToCodedStream(&coded);
        }
        return out;
    }

    // pool_ is declared before factory_ because the factory is built on it, and members are
    // destroyed in reverse order, so the pool outlives the factory.
    gp::DescriptorPool pool_;
    gp::DynamicMessageFactory factory_{&pool_};
};

// Each case is checked in both directions. The text form becomes a libprotobuf message and its
// bytes, the Lua table is encoded and parsed by libprotobuf, and finally libprotobuf's bytes are
// decoded in Lua and compared with the same table.
TEST_F(LuaPbCrossCheck, BytesAgreeWithLibprotobuf) {
    struct Case {
        const char* type;
        const char* lua;   // the table, also what pb.decode must give back
        const char* text;  // the same message in text format
        bool sameBytes;    // without maps the encoding is canonical: byte for byte libprotobuf's
    };
    // The two notations differ in places. Lua writes unsigned values as signed integers, so f64 =
    // -2 matches 18446744073709551614. Lua escapes are decimal and text format escapes are octal,
    // so \195\169 and \303\251 are the same bytes. The group is called extra in Lua but Extra in
    // text format.
    const Case cases[] = {
        {"kelm.test.Scalars",
         R"lua({i32 = -7, i64 = math.mininteger, u32 = 4294967295, u64 = -1, s32 = -2147483648, s64 = math.maxinteger,
             f32 = 123456, f64 = -2, sf32 = -9, sf64 = math.mininteger, fl = 1.5, db = -2.25, b = true,
             str = "h\195\169llo", raw = "\0\1\255", color = "BLUE"})lua",
         R"lua(i32: -7 i64: -9223372036854775808 u32: 4294967295 u64: 18446744073709551615 s32: -2147483648
            s64: 9223372036854775807 f32: 123456 f64: 18446744073709551614 sf32: -9 sf64: -9223372036854775808
            fl: 1.5 db: -2.25 b: true str: "h\303\251llo" raw: "\000\001\377" color: BLUE)lua",
         true},
        {"kelm.test.Lists",
         R"lua({i32 = {1, -2, 3}, i64 = {math.maxinteger, 0}, u64 = {-1}, s32 = {-1, 1}, f32 = {7, 0}, sf64 = {-3},
             fl = {0.5, -0.5}, db = {1e100}, b = {true, false, true}, str = {"a", "", "c"}, raw = {"\0"},
             colors = {"RED", "BLUE"}, items = {{id = 1}, {name = "x"}}})lua",
         R"lua(i32: [1, -2, 3] i64: [9223372036854775807, 0] u64: 18446744073709551615 s32: [-1, 1] f32: [7, 0]
            sf64: -3 fl: [0.5, -0.5] db: 1e100 b: [true, false, true] str: ["a", "", "c"] raw: "\000"
            colors: [RED, BLUE] items { id: 1 } items { name: "x" })lua",
         true},
        {"kelm.test.Player",
         R"lua({id = 1234567890123, name = "hero", weapon = {id = 7, name = "sword", count = 1},
             bag = {{id = 1, count = 5}, {id = 2, name = "potion"}}, stats = {hp = 100, mp = 0},
             stash = {[math.maxinteger] = {id = 9}, [-1] = {}}, marks = {[3] = "GREEN", [-4] = "COLOR_NONE"},
             town = "harbor", level = 0, badges = {"RED", "RED"}, flags = {[true] = "yes", [false] = ""}})lua",
         R"lua(id: 1234567890123 name: "hero" weapon { id: 7 name: "sword" count: 1 }
            bag { id: 1 count: 5 } bag { id: 2 name: "potion" }
            stats { key: "hp" value: 100 } stats { key: "mp" value: 0 }
            stash { key: 9223372036854775807 value { id: 9 } } stash { key: -1 value { } }
            marks { key: 3 value: GREEN } marks { key: -4 value: COLOR_NONE }
            town: "harbor" level: 0 badges: [RED, RED]
            flags { key: true value: "yes" } flags { key: false value: "" })lua",
         false},
        {"kelm.test.Player", "{vehicle = {id = 3}}", "vehicle { id: 3 }", true},
        {"kelm.legacy.Config",
         R"lua({version = 3, title = "t", seed = math.mininteger, verbose = false, mode = "EASY", plain = {1, 2},
             packed = {3, 4}, extra = {a = 5}, ratio = 0.0})lua",
         R"lua(version: 3 title: "t" seed: -9223372036854775808 verbose: false mode: EASY plain: [1, 2]
            packed: [3, 4] Extra { a: 5 } ratio: 0)lua",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<gp::Message> expected = New(c.type);
        ASSERT_TRUE(gp::TextFormat::ParseFromString(c.text, expected.get()));
        const std::string cppBytes = expected->SerializeAsString();

        // If encoding fails, Eval returns its "<error: ...>" text, which the next assertion prints
        // when libprotobuf cannot parse it.
        const std::string luaBytes = Eval(std::string("return pb.encode('") + c.type + "', " + c.lua + ")");
        std::unique_ptr<gp::Message> parsed = New(c.type);
        ASSERT_TRUE(parsed->ParseFromString(luaBytes)) << luaBytes;
        // Compares the messages through deterministic bytes rather than luaBytes itself, because
        // the two sides may write map entries in different orders.
        EXPECT_EQ(Deterministic(*parsed), Deterministic(*expected))
            << "lua: " << parsed->DebugString() << "\nexpected: " << expected->DebugString();
        if (c.sameBytes) {
            EXPECT_EQ(luaBytes, cppBytes);
        }

        // The reverse direction uses libprotobuf's bytes, not those from pb.encode, so a mistake
        // shared by the Lua encoder and decoder cannot cancel itself out.
        SetBytes(cppBytes);
        EXPECT_EQ(Run(std::string("expect_same(pb.decode('") + c.type + "', BYTES), " + c.lua + ")"), "");
    }
}

TEST_F(LuaPbCrossCheck, LibprotobufDepthLimitMatches) {
    // The top message and 100 levels below it is what both sides accept.
    for (int depth : {101, 102}) {
        SCOPED_TRACE(depth);
        // The chain is built by hand in the prelude, without pb.encode, which itself refuses 102
        // messages.
        const std::string bytes = Eval("return node_chain(" + std::to_string(depth) + ")");
        std::unique_ptr<gp::Message> node = New("kelm.test.Node");
        EXPECT_EQ(node->ParseFromString(bytes), depth <= 101);
        SetBytes(bytes);
        // Decode returns nil for a refused message, so the comparison with nil gives a boolean to
        // match. At depth 102 the chunk checks (nil ~= nil) == false, which is true.
        EXPECT_EQ(Run("assert((pb.decode('kelm.test.Node', BYTES) ~= nil) == " +
                      std::string(depth <= 101 ? "true" : "false") + ")"),
                  "");
    }
}

}  // namespace

// pb.loadfile reads only where the state's file access allows: elsewhere it answers
// false and why, with a warning, before opening anything.
TEST_F(LuaPb, LoadFileReadsOnlyWhereTheFileAccessAllows) {
    kelm::test::TempDir outside;
    // The file really exists, so a refusal cannot be mistaken for the "cannot read" answer given
    // for an absent file.
    outside.Write("schema.pb", std::string("not read"));
    lua_pushstring(L, (outside.path() + "/schema.pb").c_str());
    lua_setglobal(L, "OUTSIDE");
    // Capturing starts after SetUp has loaded its schemas, so only messages from this test body
    // are counted.
    kelm::test::LogCapture log;
    // Three ways to miss the allowed folder: an absolute path elsewhere, a path that starts inside
    // but climbs out through "..", and a relative name that lacks the folder prefix.
    EXPECT_EQ(Run(R"lua(
        for _, path in ipairs{OUTSIDE, PROTO_DIR .. "/../test_schema.pb", "test_schema.pb"} do
          local ok, err = pb.loadfile(path)
          assert(ok == false, path)
          assert(err:find("refused", 1, true), err)
        end
    )lua"),
              "");
    // One warning for each of the three paths. The count is taken before the access is removed, so
    // the last refusal below does not add to it.
    EXPECT_EQ(log.Count(kelm::engine::LogLevel::Warning, "pb.loadfile: refused"), 3u);
    // A null access means no file may be read at all: the path tried next lies in the allowed
    // folder and loaded without trouble in SetUp.
    kelm::engine::lua::SetFileAccess(L, nullptr);
    EXPECT_EQ(Run(R"lua(assert(pb.loadfile(PROTO_DIR .. "/test_schema.pb") == false, "no access at all"))lua"), "");
}
