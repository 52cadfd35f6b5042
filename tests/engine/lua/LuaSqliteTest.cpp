/*
 * Exercises the sqlite Lua module by running Lua chunks in a fresh Lua state for each test. Run
 * puts the prelude in front of a chunk, so a failed eq or raises becomes a Lua error whose text
 * Run returns, and a passing chunk gives an empty string. Values from the C++ side, such as
 * directories and the library version, go in as globals through SetGlobal before the Run that
 * reads them. Globals last from one Run to the next within a test, while a chunk's locals do not.
 * Tests that touch the disk also install a file access on the state and take it off before its
 * captured variables go out of scope.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "engine/lua/LuaModules.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Helpers every chunk gets: eq(got, want, what) and raises(fn, fragment).
constexpr const char* kPrelude = R"lua(
local sqlite3 = require "sqlite"
local function eq(got, want, what)
  if got ~= want then
    error(string.format("%s: got %s (%s), want %s (%s)", what or "value", tostring(got),
      math.type(got) or type(got), tostring(want), math.type(want) or type(want)), 2)
  end
end
local function raises(fn, fragment, what)
  local ok, err = pcall(fn)
  if ok then error((what or "call") .. ": expected an error containing '" .. fragment .. "'", 2) end
  if not tostring(err):find(fragment, 1, true) then
    error((what or "call") .. ": error '" .. tostring(err) .. "' lacks '" .. fragment .. "'", 2)
  end
  return err
end
)lua";

// One Lua state per test, made in SetUp and closed in TearDown, so handles and globals left behind
// by a chunk end with their own test.
class LuaSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        // The last argument 0 registers the module for require without creating a global, which is
        // why the prelude has to fetch it with require "sqlite".
        luaL_requiref(L, "sqlite", luaopen_sqlite, 0);
        // luaL_requiref leaves the module on the stack. It has to go, because Run expects to find
        // and leave an empty stack.
        lua_pop(L, 1);
    }

    // Closing the state runs every finalizer left; under asan this checks nothing leaks.
    void TearDown() override { lua_close(L); }

    // Runs a chunk with the prelude; returns "" or the error with a traceback.
    std::string Run(const std::string& code) {
        // The helpers are locals of the prelude, so they are visible only to code compiled in the
        // same chunk. Line numbers in an error therefore count the prelude's lines too.
        std::string chunk = std::string(kPrelude) + code;
        // lua_pcall takes its message handler by stack index, so debug.traceback must be pushed
        // before the chunk. Removing the debug table from under it leaves the handler alone at
        // index 1 when the stack started empty.
        lua_getglobal(L, "debug");
        lua_getfield(L, -1, "traceback");
        lua_remove(L, -2);
        int handler = lua_gettop(L);
        std::string error;
        // A chunk that fails to compile is not called. Either failure leaves exactly one error
        // value on top, so one branch serves both; success leaves nothing there, because zero
        // results are requested.
        if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "test") != LUA_OK || lua_pcall(L, 0, 0, handler) != LUA_OK) {
            // debug.traceback hands a non-string error value back unchanged, so a raised table
            // arrives here and lua_tostring gives null for it. The text is copied before the pop,
            // since the pointer is only good while the value is on the stack.
            const char* msg = lua_tostring(L, -1);
            error = msg ? msg : "(non-string error)";
            lua_pop(L, 1);
        }
        // Drops the handler, the one slot still in use on both the success and the failure path.
        lua_pop(L, 1);
        EXPECT_EQ(lua_gettop(L), 0);
        return error;
    }

    // Pushes by length rather than as a C string, so a value with a NUL inside reaches Lua whole;
    // BoundValuesStayData depends on this.
    void SetGlobal(const char* name, const std::string& value) {
        lua_pushlstring(L, value.data(), value.size());
        lua_setglobal(L, name);
    }

    lua_State* L = nullptr;
};

TEST_F(LuaSqlite, ModuleExposesVersionCompleteAndConstants) {
    // The expected numbers come from sqlite3.h, so the module's constants are compared with the
    // library's own definitions rather than with copied literals.
    const struct {
        const char* name;
        int value;
    } constants[] = {
        {"OK", SQLITE_OK},
        {"ERROR", SQLITE_ERROR},
        {"BUSY", SQLITE_BUSY},
        {"LOCKED", SQLITE_LOCKED},
        {"NOMEM", SQLITE_NOMEM},
        {"READONLY", SQLITE_READONLY},
        {"MISUSE", SQLITE_MISUSE},
        {"CONSTRAINT", SQLITE_CONSTRAINT},
        {"ABORT", SQLITE_ABORT},
        {"RANGE", SQLITE_RANGE},
        {"CANTOPEN", SQLITE_CANTOPEN},
        {"ROW", SQLITE_ROW},
        {"DONE", SQLITE_DONE},
        {"OPEN_READONLY", SQLITE_OPEN_READONLY},
        {"OPEN_READWRITE", SQLITE_OPEN_READWRITE},
        {"OPEN_CREATE", SQLITE_OPEN_CREATE},
    };
    // The prelude's sqlite3 is a local that C++ cannot reach, so the chunk stores the module in a
    // global first.
    ASSERT_EQ(Run("sqlite_module = sqlite3"), "");
    lua_getglobal(L, "sqlite_module");
    for (const auto& c : constants) {
        lua_getfield(L, -1, c.name);
        // The type check matters most for OK. lua_tointeger returns 0 for a missing field, which
        // equals SQLITE_OK, so the value comparison alone would pass with the constant absent.
        EXPECT_TRUE(lua_isinteger(L, -1)) << c.name;
        EXPECT_EQ(lua_tointeger(L, -1), c.value) << c.name;
        // Leaves the module on top again, where the next lua_getfield looks for it at index -1.
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    SetGlobal("libversion", sqlite3_libversion());
    // complete judges only whether the text ends as a finished statement. A semicolon inside an
    // open quote does not count, and one inside a trigger body does not either until the trigger's
    // own end follows. A NUL has to raise, because SQLite reads the text as a C string and would
    // judge only the part before it.
    EXPECT_EQ(Run(R"lua(
      eq(sqlite3.version(), libversion, "version")
      eq(sqlite3.complete("select 1;"), true, "complete statement")
      eq(sqlite3.complete("select 'a;"), false, "open string")
      eq(sqlite3.complete("create trigger t after insert on x begin select 1;"), false, "open trigger")
      raises(function() sqlite3.complete("select 1;\0") end, "NUL byte")
    )lua"),
              "");
}

// Closing twice is harmless and returns OK both times, while the other database methods listed
// here raise on a closed database instead of returning a code.
TEST_F(LuaSqlite, OpenCloseAndUseAfterClose) {
    // The last three checks call methods with a dot to pass the wrong self. Statement and database
    // are both userdata, so each method has to check which kind it was given before using the
    // handle inside; a plain number must be turned down the same way.
    EXPECT_EQ(Run(R"lua(
      local db = assert(sqlite3.open_memory())
      eq(db:isopen(), true, "isopen")
      assert(tostring(db):find("^sqlite database %(0x"), tostring(db))
      eq(db:close(), sqlite3.OK, "close")
      eq(db:isopen(), false, "isopen after close")
      eq(tostring(db), "sqlite database (closed)", "tostring")
      eq(db:close(), sqlite3.OK, "second close")

      local calls = {
        exec = {"select 1"}, prepare = {"select 1"}, nrows = {"select 1"}, rows = {"select 1"},
        urows = {"select 1"}, errcode = {}, errmsg = {}, last_insert_rowid = {}, changes = {},
        total_changes = {},
      }
      for name, args in pairs(calls) do
        raises(function() return db[name](db, table.unpack(args)) end, "closed sqlite database", name)
      end

      local live = sqlite3.open_memory()
      local st = live:prepare("select 1")
      raises(function() return live.close(st) end, "sqlite database expected", "close on a statement")
      raises(function() return st.step(live) end, "sqlite statement expected", "step on a database")
      raises(function() return live.exec(42, "select 1") end, "sqlite database expected", "exec on a number")
    )lua"),
              "");
}

// A failed open returns nil, a code and a message instead of raising, so a script can either
// branch on the code or wrap the call in assert.
TEST_F(LuaSqlite, OpenReportsFailuresAsNilCodeMessage) {
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "kelm_lua_sqlite_open";
    // The directory name is fixed, so an earlier run that stopped midway may have left files. An
    // old data.db would already hold table t and make the create statement below fail.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    SetGlobal("dir", dir.string());
    // The slash added to the prefix keeps a sibling directory whose name merely begins the same
    // way from matching. The paths tried below all lie under dir, so the codes they produce come
    // from the open itself and not from a refusal by this check.
    const kelm::engine::lua::LuaFileAccess access{
        nullptr, [&](const std::string& path) { return path.starts_with(dir.string() + "/"); }};
    kelm::engine::lua::SetFileAccess(L, &access);
    // Leaving out the flags opens for writing and creates the file, as data.db shows. The name
    // with a NUL would be cut to "a" if passed on as a C string, so it must fail rather than
    // create a different file. The read-only handle opens an existing file, refuses the second
    // insert, and still counts the one row written earlier.
    EXPECT_EQ(Run(R"lua(
      local cases = {
        {"missing directory", dir .. "/no/such/dir/x.db", nil, sqlite3.CANTOPEN},
        {"read-only missing file", dir .. "/absent.db", sqlite3.OPEN_READONLY, sqlite3.CANTOPEN},
        {"NUL in name", dir .. "/a\0b.db", nil, sqlite3.CANTOPEN},
        {"invalid flags", dir .. "/flags.db", 0, sqlite3.MISUSE},
      }
      for _, c in ipairs(cases) do
        local db, code, msg = sqlite3.open(c[2], c[3])
        eq(db, nil, c[1])
        eq(code, c[4], c[1] .. " code")
        eq(type(msg), "string", c[1] .. " message")
      end

      local path = dir .. "/data.db"
      local db = assert(sqlite3.open(path))
      eq(db:exec("create table t(x); insert into t values (1)"), sqlite3.OK, "create")
      eq(db:close(), sqlite3.OK, "close")
      local ro = assert(sqlite3.open(path, sqlite3.OPEN_READONLY))
      eq(ro:exec("insert into t values (2)"), sqlite3.READONLY, "write to read-only")
      assert(ro:errmsg():find("readonly", 1, true), ro:errmsg())
      for n in ro:urows("select count(*) from t") do eq(n, 1, "rows kept") end
      eq(ro:close(), sqlite3.OK, "close read-only")
    )lua"),
              "");
    // Clears the access while the struct and the dir captured by reference are still alive.
    // Nothing may open a database through it after this function returns.
    kelm::engine::lua::SetFileAccess(L, nullptr);
    std::filesystem::remove_all(dir);
}

// Scripts open databases only where the state's file access allows (and in memory), and
// ATTACH reaches no further than open; a state given no access opens none on disk.
TEST_F(LuaSqlite, DatabasesOpenOnlyWhereTheFileAccessAllows) {
    // Two directories, of which the access installed later admits only the first. The first chunk
    // runs before any access is set, so even a path under allowed gives PERM, while in-memory
    // databases open.
    kelm::test::TempDir allowed, other;
    SetGlobal("allowed", allowed.path());
    SetGlobal("other", other.path());
    EXPECT_EQ(Run(R"lua(
      local db, code, msg = sqlite3.open(allowed .. "/a.db")
      eq(db, nil, "no access at all")
      eq(code, sqlite3.PERM, "code")
      assert(msg:find("refused", 1, true), msg)
      assert(sqlite3.open_memory(), "memory always")
      assert(sqlite3.open(":memory:"), "memory by name")
    )lua"),
              "");
    const kelm::engine::lua::LuaFileAccess access{
        nullptr, [&](const std::string& path) {
            // Normalizing folds ".." by text alone, without looking at the disk. With allowed as
            // /tmp/a, the name /tmp/a/../x.db becomes /tmp/x.db, which lacks the prefix /tmp/a/;
            // compared raw, it would have matched.
            return std::filesystem::path(path).lexically_normal().string().starts_with(allowed.path() + "/");
        }};
    kelm::engine::lua::SetFileAccess(L, &access);
    // Capturing starts after the first chunk, so the refusal made there is not part of the count
    // below.
    kelm::test::LogCapture log;
    // SQL can reach files without open: attach takes a file name and vacuum into writes a copy to
    // one. Both must obey the same rule, including when the attached name is built by an
    // expression instead of written as a literal. A refused statement makes exec return a code,
    // and the connection stays usable, so the final close succeeds.
    EXPECT_EQ(Run(R"lua(
      for _, name in ipairs{other .. "/x.db", allowed .. "/../x.db", "relative.db", "", "file:" .. allowed .. "/u.db"} do
        local db, code = sqlite3.open(name)
        eq(db, nil, name)
        eq(code, sqlite3.PERM, name .. " code")
      end
      local db = assert(sqlite3.open(allowed .. "/a.db"))
      eq(db:exec("attach '" .. allowed .. "/b.db' as b"), sqlite3.OK, "attach inside")
      eq(db:exec("attach ':memory:' as m"), sqlite3.OK, "attach memory")
      for _, sql in ipairs{"attach '" .. other .. "/c.db' as c", "attach '" .. allowed .. "/../c.db' as c",
                           "attach 'c' || '.db' as c", "attach '' as c", "vacuum into '" .. other .. "/v.db'"} do
        eq(db:exec(sql), 23, sql)  -- SQLITE_AUTH
      end
      eq(db:close(), sqlite3.OK, "close")
    )lua"),
              "");
    // Five refused opens and five refused statements make ten. The comparison is a lower bound, so
    // a refusal may log more than one warning.
    EXPECT_GE(log.Count(kelm::engine::LogLevel::Warning, "refused"), 10u);
    // An error code alone would not show whether a file had been created before the refusal, so
    // the disk is checked as well.
    EXPECT_FALSE(std::filesystem::exists(other.path() + "/x.db"));
    EXPECT_FALSE(std::filesystem::exists(other.path() + "/v.db"));
    EXPECT_FALSE(std::filesystem::exists(other.path() + "/c.db"));
    kelm::engine::lua::SetFileAccess(L, nullptr);
}

// SQL errors come back as codes with the details in errcode and errmsg, whereas wrong arguments,
// such as a NUL in the text or a callback that is not a function, raise.
TEST_F(LuaSqlite, ExecRunsSqlAndReportsErrors) {
    // The callback gets the user value, the column count, and tables of values and names. Values
    // are text, so the integer 1 arrives as "1", which Lua does not consider equal to 1. The value
    // tables are kept past the call, so each row needs its own; one reused table would make
    // seen[1] show the second row. Returning 0 or nothing continues, and returning 1 stops with
    // ABORT. The last close succeeds with st still unfinalized, so the module must finalize it
    // first.
    EXPECT_EQ(Run(R"lua(
      local db = sqlite3.open_memory()
      eq(db:exec("create table t(a, b); insert into t values (1, 'x'), (2, null)"), sqlite3.OK, "exec")
      eq(db:exec("select * from missing"), sqlite3.ERROR, "bad table")
      eq(db:errcode(), sqlite3.ERROR, "errcode")
      assert(db:errmsg():find("no such table", 1, true), db:errmsg())
      eq(db:exec("selec 1"), sqlite3.ERROR, "syntax")
      assert(db:errmsg():find("syntax error", 1, true), db:errmsg())
      raises(function() db:exec("select 1;\0 drop table t") end, "NUL byte")
      raises(function() db:exec("select 1", 42) end, "function expected")

      local seen, token = {}, {}
      eq(db:exec("select a, b from t order by a", function(udata, n, values, names)
        eq(udata, token, "udata")
        eq(n, 2, "ncols")
        eq(names[1], "a", "name 1"); eq(names[2], "b", "name 2")
        seen[#seen + 1] = values
        return 0
      end, token), sqlite3.OK, "exec with callback")
      eq(#seen, 2, "rows")
      eq(seen[1][1], "1", "values come as text"); eq(seen[1][2], "x", "text")
      eq(seen[2][2], nil, "NULL is nil")

      local count = 0
      eq(db:exec("select a from t", function() count = count + 1; return 1 end), sqlite3.ABORT, "abort")
      eq(count, 1, "aborted after the first row")
      eq(db:errcode(), sqlite3.ABORT, "errcode after abort")

      -- Each row must leave the Lua stack as it found it, or a million slots run out.
      local rows = 0
      eq(db:exec("with recursive c(i) as (select 1 union all select i + 1 from c where i < 400000) select i from c",
        function() rows = rows + 1 end), sqlite3.OK, "many rows")
      eq(rows, 400000, "row count")

      -- Closing under a running callback would free its statement; the refusal changes nothing.
      local st = db:prepare("select 7")
      eq(db:exec("select 1", function() eq(db:close(), sqlite3.BUSY, "close in callback") end), sqlite3.OK, "exec")
      eq(db:isopen(), true, "still open")
      eq(st:isopen(), true, "statement kept")
      eq(st:step(), sqlite3.ROW, "statement usable")
      eq(db:close(), sqlite3.OK, "close")
    )lua"),
              "");
}

// A Lua error must not jump straight out through SQLite's running code, which would skip its
// cleanup. It has to be held until exec has finished with its statement and then raised again in
// the script.
TEST_F(LuaSqlite, ExecCallbackErrorPropagatesAfterCleanup) {
    // The coroutine gives the yield case something to yield from, so what fails is yielding across
    // the C call. The table case checks that the error value arrives as a table and is not turned
    // into text. Out of three rows the callback runs once, and the insert and close afterwards
    // show that no statement was left behind.
    EXPECT_EQ(Run(R"lua(
      local cases = {
        {"string error", function() error("boom") end, function(e) return type(e) == "string" and e:find("boom", 1, true) end},
        {"table error", function() error({tag = "mine"}) end, function(e) return type(e) == "table" and e.tag == "mine" end},
        {"yield", function() coroutine.yield() end, function(e) return tostring(e):find("yield", 1, true) end},
      }
      for _, c in ipairs(cases) do
        local db = sqlite3.open_memory()
        db:exec("create table t(x); insert into t values (1), (2), (3)")
        local calls = 0
        local ok, err = coroutine.wrap(function()
          return pcall(db.exec, db, "select x from t", function() calls = calls + 1; c[2]() end)
        end)()
        eq(ok, false, c[1])
        assert(c[3](err), c[1] .. ": unexpected error " .. tostring(err))
        eq(calls, 1, c[1] .. " stops at the first row")
        eq(db:exec("insert into t values (4)"), sqlite3.OK, c[1] .. " db usable")
        -- sqlite3_close refuses while any statement of exec is left unfinalized.
        eq(db:close(), sqlite3.OK, c[1] .. " close")
      end
    )lua"),
              "");
}

// prepare compiles the first statement only and returns the remaining text beside it. Bad SQL
// gives nil and a message, while bad arguments raise.
TEST_F(LuaSqlite, PrepareReturnsStatementTailOrError) {
    // The tail begins right after the semicolon, so "select 1; select 2" leaves " select 2" with
    // its leading space. Text holding only a comment is a case of its own: SQLite reports success
    // for it but yields no statement, so the module has to turn that into nil and a message.
    EXPECT_EQ(Run(R"lua(
      local db = sqlite3.open_memory()
      local st, tail = db:prepare("select 1; select 2")
      assert(st, tail)
      eq(tail, " select 2", "tail")
      eq(select(2, db:prepare("select 1")), "", "empty tail")

      local cases = {
        {"selec 1", "syntax error"},
        {"select * from missing", "no such table"},
        {"  -- only a comment", "no SQL statement"},
      }
      for _, c in ipairs(cases) do
        local s, msg = db:prepare(c[1])
        eq(s, nil, c[1])
        assert(tostring(msg):find(c[2], 1, true), c[1] .. ": " .. tostring(msg))
      end
      raises(function() db:prepare("select 1\0") end, "NUL byte")
      raises(function() db:prepare() end, "string expected")
    )lua"),
              "");
}

// Sends thirteen values through each of the three ways to bind, then reads back both the value and
// the type SQLite stored.
TEST_F(LuaSqlite, EveryBindFormRoundTripsEveryType) {
    // Column v has no declared type, so SQLite stores what was bound without converting it; a real
    // column would turn 0 into 0.0. The number subtype is compared separately because Lua holds 2
    // == 2.0 to be true, which would hide a float that came back as an integer. Booleans do not
    // survive as such: true is stored as 1 and false as 0. An empty blob must remain a blob of
    // length 0, whereas sqlite3_bind_blob binds NULL when given a null pointer.
    EXPECT_EQ(Run(R"lua(
      local db = sqlite3.open_memory()
      db:exec("create table t(v)")
      local cases = {
        {"zero", 0, "integer", 0},
        {"minus one", -1, "integer", -1},
        {"max int64", math.maxinteger, "integer", math.maxinteger},
        {"min int64", math.mininteger, "integer", math.mininteger},
        {"half", 0.5, "real", 0.5},
        {"whole float", 2.0, "real", 2.0},
        {"huge float", -1.5e300, "real", -1.5e300},
        {"empty text", "", "text", ""},
        {"utf-8 text", "h\xC3\xA9llo", "text", "h\xC3\xA9llo"},
        {"text with NUL", "a\0b", "text", "a\0b"},
        {"true", true, "integer", 1},
        {"false", false, "integer", 0},
        {"nil", nil, "null", nil},
      }
      local forms = {
        bind = function(st, v) return st:bind(1, v) end,
        bind_values = function(st, v) return st:bind_values(v) end,
        bind_names = function(st, v) return st:bind_names({v = v}) end,
      }
      for form, bind in pairs(forms) do
        local sql = form == "bind_names" and "insert into t values (:v)" or "insert into t values (?)"
        local ins = db:prepare(sql)
        local sel = db:prepare("select v, typeof(v) from t")
        for _, c in ipairs(cases) do
          local what = form .. " " .. c[1]
          db:exec("delete from t")
          ins:reset()
          eq(bind(ins, c[2]), sqlite3.OK, what .. " bind")
          eq(ins:step(), sqlite3.DONE, what .. " insert")
          sel:reset()
          eq(sel:step(), sqlite3.ROW, what .. " select")
          local got = sel:get_value(0)
          eq(sel:get_value(1), c[3], what .. " stored type")
          eq(got, c[4], what .. " value")
          eq(math.type(got), math.type(c[4]), what .. " number subtype")
          if type(got) == "string" then eq(#got, #c[4], what .. " length") end
        end
        ins:finalize(); sel:finalize()
      end

      local blobs = {{"binary", "\0\1\2\255\0"}, {"empty", ""}}
      local st = db:prepare("select ?1, typeof(?1), length(?1)")
      for _, b in ipairs(blobs) do
        st:reset()
        eq(st:bind_blob(1, b[2]), sqlite3.OK, b[1] .. " bind_blob")
        eq(st:step(), sqlite3.ROW, b[1])
        eq(st:get_value(0), b[2], b[1] .. " blob value")
        eq(st:get_value(1), "blob", b[1] .. " type")
        eq(st:get_value(2), #b[2], b[1] .. " length")
      end
    )lua"),
              "");
}

// A bad index gives the code RANGE, while an unsupported type, a wrong number of values or an
// argument that is not a table raises.
TEST_F(LuaSqlite, BindNamesAndParameterErrors) {
    // The four named parameters take indexes 1 to 4 and ?5 takes 5, so the count is 5. For :a the
    // key "a" is enough, and ?5 is looked up under the integer key 5. A name missing from the
    // table binds NULL, but bind_values insists on one value per parameter. The resets come before
    // the error checks because SQLite answers MISUSE to a bind on a statement that has been
    // stepped and not reset, which would mask RANGE.
    EXPECT_EQ(Run(R"lua(
      local db = sqlite3.open_memory()
      local st = db:prepare("select :a, @b, $c, :d, ?5")
      eq(st:bind_parameter_count(), 5, "count")
      local names = {":a", "@b", "$c", ":d", "?5"}
      for i = 1, 5 do eq(st:bind_parameter_name(i), names[i], "name " .. i) end
      eq(st:bind_parameter_name(0), nil, "name 0")
      eq(st:bind_parameter_name(6), nil, "name past the end")

      -- Keys with or without the prefix; missing values bind NULL; ?NNN by index.
      eq(st:bind_names({a = 1, ["@b"] = 2, c = "three", [5] = 5.5}), sqlite3.OK, "bind_names")
      eq(st:step(), sqlite3.ROW, "step")
      local v = st:get_values()
      eq(v[1], 1, "a"); eq(v[2], 2, "@b"); eq(v[3], "three", "c"); eq(v[4], nil, "missing d"); eq(v[5], 5.5, "?5")

      local anon = db:prepare("select ?, ?")
      eq(anon:bind_parameter_name(1), nil, "anonymous has no name")
      eq(anon:bind_names({10, 20}), sqlite3.OK, "anonymous by position")
      anon:step()
      eq(anon:get_value(0), 10, "first"); eq(anon:get_value(1), 20, "second")

      st:reset()
      eq(st:bind(0, 1), sqlite3.RANGE, "index 0")
      eq(st:bind(6, 1), sqlite3.RANGE, "index past the end")
      eq(st:bind(math.maxinteger, 1), sqlite3.RANGE, "huge index")
      eq(st:bind_blob(9, "x"), sqlite3.RANGE, "blob index past the end")
      raises(function() st:bind(1, {}) end, "cannot bind a table value", "bind table")
      raises(function() st:bind(1.5, 1) end, "integer", "fractional index")
      anon:reset()
      raises(function() anon:bind_values(1, print) end, "cannot bind a function value", "bind_values function")
      raises(function() anon:bind_values(1) end, "1 values for 2 parameters", "too few")
      raises(function() anon:bind_values(1, 2, 3) end, "3 values for 2 parameters", "too many")
      raises(function() st:bind_names({a = {}}) end, "parameter :a", "bind_names table value")
      raises(function() st:bind_names("a") end, "table expected", "bind_names string")

      -- A lookup metamethod that finalizes the statement must not leave a dangling handle.
      local victim = db:prepare("select :x, :y")
      raises(function()
        victim:bind_names(setmetatable({}, {__index = function() victim:finalize() end}))
      end, "finalized statement", "finalized during lookup")
    )lua"),
              "");
}

// get_value counts columns from 0 as SQLite does, while the tables from get_names and get_values
// count from 1 as Lua does.
TEST_F(LuaSqlite, StepAndColumnAccess) {
    // Before the first step a valid column reads as nil, but an index outside 0 to 2 raises. The
    // smallest 64-bit integer is tried because its low 32 bits are all zero: narrowed to int
    // before the range check, it would pass as column 0. Reset rewinds the statement and keeps its
    // bindings, so the same query finds ann again. A step that failed on the unique constraint
    // also needs a reset before new values can be bound.
    EXPECT_EQ(Run(R"lua(
      local db = sqlite3.open_memory()
      db:exec("create table t(id integer primary key, name text unique, score real)")
      db:exec("insert into t(name, score) values ('ann', 1.5), ('bob', null)")
      local st = db:prepare("select id, name, score from t where id >= ? order by id")
      eq(st:columns(), 3, "columns")
      local names = st:get_names()
      eq(#names, 3, "names"); eq(names[1], "id", "n1"); eq(names[3], "score", "n3")
      eq(st:get_value(0), nil, "no row yet")
      st:bind(1, 1)
      eq(st:step(), sqlite3.ROW, "row 1")
      eq(st:get_value(0), 1, "column 0 is the first")
      eq(st:get_value(1), "ann", "column 1")
      for _, bad in ipairs({-1, 3, math.mininteger}) do
        raises(function() st:get_value(bad) end, "out of range", "get_value " .. bad)
      end
      local nv = st:get_named_values()
      eq(nv.id, 1, "named id"); eq(nv.name, "ann", "named name"); eq(nv.score, 1.5, "named score")
      eq(st:step(), sqlite3.ROW, "row 2")
      local v = st:get_values()
      eq(v[2], "bob", "values"); eq(v[3], nil, "NULL")
      eq(st:get_named_values().score, nil, "named NULL absent")
      eq(st:step(), sqlite3.DONE, "done")

      -- Bindings survive reset.
      eq(st:reset(), sqlite3.OK, "reset")
      eq(st:step(), sqlite3.ROW, "again")
      eq(st:get_value(1), "ann", "rerun")

      local ins = db:prepare("insert into t(name) values (?)")
      ins:bind(1, "ann")
      eq(ins:step(), sqlite3.CONSTRAINT, "duplicate")
      eq(db:errcode(), sqlite3.CONSTRAINT, "errcode")
      assert(db:errmsg():find("UNIQUE", 1, true), db:errmsg())
      ins:reset()
      ins:bind(1, "cy")
      eq(ins:step(), sqlite3.DONE, "usable after a failed step")
    )lua"),
              "");
}

// nrows yields tables keyed by column name, rows yields tables indexed from 1, and urows yields
// the columns themselves as loop variables.
TEST_F(LuaSqlite, RowIterators) {
    // A for loop ends when its first variable is nil, so the urows query puts the column without
    // NULLs first; the sum is 1 + 2 + 3. The abs call overflows because the smallest int64 has no
    // positive counterpart, and it fails while stepping rather than while preparing. A finished
    // iterator must remember that it is done, since stepping a finished statement again would
    // restart the query. Iterators made from a statement neither rewind nor finalize it, so the
    // script resets it between loops.
    EXPECT_EQ(Run(R"lua(
      local db = sqlite3.open_memory()
      db:exec("create table t(a, b); insert into t values (1, 'x'), (2, null), (3, 'z')")

      local named = {}
      for row in db:nrows("select a, b from t order by a") do named[#named + 1] = row end
      eq(#named, 3, "nrows count"); eq(named[1].b, "x", "nrows b"); eq(named[2].b, nil, "nrows NULL")
      eq(named[3].a, 3, "nrows a")

      local indexed = {}
      for row in db:rows("select a, b from t order by a") do indexed[#indexed + 1] = row end
      eq(#indexed, 3, "rows count"); eq(indexed[1][2], "x", "rows [2]"); eq(indexed[2][2], nil, "rows NULL")

      local sum, last = 0, nil
      for a, b in db:urows("select a, b from t order by a") do sum = sum + a; last = b end
      eq(sum, 6, "urows"); eq(last, "z", "urows second value")

      raises(function() for _ in db:nrows("select * from missing") do end end, "no such table", "bad SQL")
      raises(function() for _ in db:rows("select abs(-9223372036854775808)") do end end, "integer overflow", "step error")

      local exhausted = db:urows("select 1")
      eq(exhausted(), 1, "first"); eq(exhausted(), nil, "done"); eq(exhausted(), nil, "stays done")

      local st = db:prepare("select a from t where a > ? order by a")
      st:bind(1, 1)
      local got = {}
      for row in st:nrows() do got[#got + 1] = row.a end
      eq(#got, 2, "stmt:nrows"); eq(got[1], 2, "stmt:nrows first")
      st:reset()
      got = {}
      for row in st:rows() do got[#got + 1] = row[1] end
      eq(#got, 2, "stmt:rows after reset")
      st:reset()
      got = {}
      for a in st:urows() do got[#got + 1] = a end
      eq(got[2], 3, "stmt:urows")
      eq(st:isopen(), true, "stmt iterators leave the statement open")

      -- Leaving a loop early leaves the iterator's statement for close to finalize.
      local it = db:nrows("select a from t")
      local open = st:nrows()
      it()
      eq(db:close(), sqlite3.OK, "close with an iterator mid-way")
      raises(it, "database is closed", "db iterator after close")
      raises(open, "database is closed", "stmt iterator after close")
    )lua"),
              "");
}

// Rowids are 64-bit, and the first id is chosen so that a detour through a double would round it
// and fail the comparison.
TEST_F(LuaSqlite, RowidAndChangeCounts) {
    // The second insert names no id and gets the largest one plus one, which is maxinteger. The
    // rows after it name theirs, because nothing larger is left to hand out. last_insert_rowid is
    // then 2, the latest insert and not the highest id. The update touches all four rows, and the
    // total is 1 + 1 + 2 + 4 = 8.
    EXPECT_EQ(Run(R"lua(
      local db = sqlite3.open_memory()
      db:exec("create table t(id integer primary key, v)")
      eq(db:total_changes(), 0, "no changes")
      local ins = db:prepare("insert into t(id, v) values (?, ?)")
      ins:bind_values(math.maxinteger - 1, "a")
      ins:step()
      eq(db:last_insert_rowid(), math.maxinteger - 1, "rowid keeps 64 bits")
      eq(db:changes(), 1, "one insert")
      db:exec("insert into t(v) values ('b')")
      eq(db:last_insert_rowid(), math.maxinteger, "next rowid")
      db:exec("insert into t(id, v) values (1, 'c'), (2, 'd')")
      eq(db:last_insert_rowid(), 2, "last rowid")
      eq(db:changes(), 2, "two inserted")
      db:exec("update t set v = 'z'")
      eq(db:changes(), 4, "updated")
      eq(db:total_changes(), 8, "total")
    )lua"),
              "");
}

// A statement can end by its own finalize or by its database closing. Both leave it looking
// finalized, but the error names which of the two happened.
TEST_F(LuaSqlite, StatementUseAfterFinalizeOrClose) {
    // The arguments listed suit a live "select ?" statement, so the errors come from its state and
    // not from the values passed. The closing case must stay last, because both cases prepare from
    // the same database.
    EXPECT_EQ(Run(R"lua(
      local calls = {
        bind = {1, 1}, bind_blob = {1, "x"}, bind_values = {1}, bind_names = {{}},
        bind_parameter_count = {}, bind_parameter_name = {1}, step = {}, get_value = {0},
        get_values = {}, get_named_values = {}, get_names = {}, columns = {}, reset = {},
        nrows = {}, rows = {}, urows = {},
      }
      local db = sqlite3.open_memory()
      local cases = {
        {"finalized", function(st) eq(st:finalize(), sqlite3.OK, "finalize") end, "finalized statement"},
        {"db closed", function() eq(db:close(), sqlite3.OK, "close") end, "database is closed"},
      }
      for _, c in ipairs(cases) do
        local st = db:prepare("select ?")
        c[2](st)
        eq(st:isopen(), false, c[1] .. " isopen")
        eq(tostring(st), "sqlite statement (finalized)", c[1] .. " tostring")
        eq(st:finalize(), sqlite3.OK, c[1] .. " finalize again")
        for name, args in pairs(calls) do
          raises(function() return st[name](st, table.unpack(args)) end, c[3], c[1] .. " " .. name)
        end
      end
    )lua"),
              "");
}

// Lua may collect a database, its statements and its iterators in any combination, so each handle
// has to stay valid or turn into a closed one whatever goes first.
TEST_F(LuaSqlite, StatementsAndCollectedDatabases) {
    // Lua runs finalizers in the reverse order of setmetatable, so the table set up last runs
    // first and stores the three handles in saved. Their own finalizers still run after that,
    // which leaves the handles reachable but closed. Using them must raise rather than touch freed
    // memory; the iterator may also just return nil. Collecting twice lets the first cycle run the
    // finalizers and the second free what they held.
    EXPECT_EQ(Run(R"lua(
      -- A statement keeps its otherwise unreferenced database alive.
      local st = sqlite3.open_memory():prepare("select 42")
      collectgarbage(); collectgarbage()
      eq(st:step(), sqlite3.ROW, "step")
      eq(st:get_value(0), 42, "value")
      st = nil

      -- Collected together: a finalizer that runs first and keeps both sees them closed.
      local saved = {}
      do
        local db = sqlite3.open_memory()
        db:exec("create table t(x)")
        local s = db:prepare("insert into t values (1)")
        local it = db:nrows("select 1")
        setmetatable({}, {__gc = function() saved.db, saved.st, saved.it = db, s, it end})
      end
      collectgarbage(); collectgarbage()
      assert(saved.st and saved.db, "finalizer ran")
      eq(saved.st:isopen(), false, "statement finalized")
      eq(saved.db:isopen(), false, "database closed")
      raises(function() saved.st:step() end, "attempt to use", "resurrected statement")
      raises(function() saved.db:exec("select 1") end, "closed sqlite database", "resurrected database")
      local ok, row = pcall(saved.it)
      assert(not ok or row == nil, "resurrected iterator yields no row")

      -- Statements collected before their database closes leave it nothing to finalize.
      local db = sqlite3.open_memory()
      for i = 1, 50 do db:prepare("select " .. i) end
      collectgarbage(); collectgarbage()
      eq(db:close(), sqlite3.OK, "close after statements were collected")

      -- Left open for lua_close to finalize in whatever order it picks.
      keep_db = sqlite3.open_memory()
      keep_stmt = keep_db:prepare("select 1")
      keep_rows = keep_db:rows("select 2")
      keep_rows()
    )lua"),
              "");
}

TEST_F(LuaSqlite, BoundValuesStayData) {
    // The last string needs its length of 22 spelled out: built from a plain literal it would end
    // at the NUL and be just "a".
    const std::string attacks[] = {
        "x'); DROP TABLE t; --",
        "' OR '1'='1",
        "\"; DELETE FROM t; SELECT \"",
        std::string("a\0'); DROP TABLE t; --", 22),
    };
    for (const std::string& attack : attacks) {
        // Passed as a global rather than pasted into the chunk, where its quotes could end a Lua
        // string literal.
        SetGlobal("attack", attack);
        // The parameter :name is also number 1, so the second insert can bind it by index. Finding
        // both rows by an equal bound value shows the text was stored unchanged, and a count of 2
        // shows that none of it ran as SQL.
        EXPECT_EQ(Run(R"lua(
          local db = sqlite3.open_memory()
          db:exec("create table t(name text)")
          local ins = db:prepare("insert into t values (:name)")
          ins:bind_names({name = attack}); eq(ins:step(), sqlite3.DONE, "insert named")
          ins:reset(); ins:bind(1, attack); eq(ins:step(), sqlite3.DONE, "insert indexed")
          local found = 0
          local sel = db:prepare("select name from t where name = ?")
          sel:bind_values(attack)
          for name in sel:urows() do
            eq(name, attack, "stored literally"); found = found + 1
          end
          eq(found, 2, "both rows match")
          for n in db:urows("select count(*) from t") do eq(n, 2, "table intact") end
          eq(db:close(), sqlite3.OK, "close")
        )lua"),
                  "")
            << attack;
    }
}

}  // namespace
