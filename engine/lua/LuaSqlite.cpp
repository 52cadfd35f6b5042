// Lua module "sqlite": databases and prepared statements over libsqlite3.
//
// Lua is built as C here, so its errors are longjmps. Every exported function runs its body
// through Entry, the binding's exception barrier, which raises only after the body has returned.
// Bodies hold no C++ objects with destructors, only sqlite3 pointers and Lua values, so an
// argument error raised inside them by luaL_check* skips nothing.
#include <sqlite3.h>

#include <climits>
#include <cstring>
#include <new>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/lua/LuaBarrier.h"
#include "engine/lua/LuaModules.h"

namespace kelm::engine {

namespace {

// These names are the registry keys of the metatables, and luaL_checkudata quotes them in its
// error, as in "sqlite database expected, got nil".
constexpr const char* kDbType = "sqlite database";
constexpr const char* kStmtType = "sqlite statement";

// A body returns this with the error value on top of the stack.
constexpr int kRaise = lua::kRaiseTop;
// BindValue's answer for a Lua type SQL cannot hold.
constexpr int kBadType = -2;

struct Stmt;

// A null handle means closed. The userdata outlives its connection, so a method must test the
// handle before use.
struct Db {
    sqlite3* handle;
    // Newest first, linked through Stmt::prev and Stmt::next. The links are raw pointers into
    // userdata, so a statement must leave the list before its memory goes.
    Stmt* stmts;    // open statements prepared here, finalized when the database closes
    // A count, not a flag: a callback may call exec on the same database, and when that inner call
    // ends the depth drops from 2 to 1, so close is still refused.
    int execDepth;  // exec callbacks running; closing under one would free its statement
};

// Prepare sets the handle, db and links together and FinalizeStmt clears them together, so a null
// handle means db must not be followed either.
struct Stmt {
    sqlite3_stmt* handle;
    Db* db;  // set while handle is
    Stmt* prev;
    Stmt* next;
    // Set only by FinalizeAll. It picks the text in StmtGone and makes an owned iterator raise
    // instead of ending quietly.
    bool orphaned;  // finalized because its database closed
};

// The binding's exception barrier, with "sqlite: " before the message of a C++ exception.
struct SqliteWording : lua::BarrierWording {
    static constexpr std::string_view kPrefix = "sqlite: ";
};

// Body is a template argument, so each body gets its own plain lua_CFunction that the static
// luaL_Reg tables can hold.
template <int (*Body)(lua_State*)>
constexpr lua_CFunction Entry = &lua::ExceptionBarrier<Body, SqliteWording>;

// Prefixes the message on top with the calling Lua line, as luaL_error does.
int FailWithTop(lua_State* L) {
    // lua_concat joins in stack order, so the position has to go below the message.
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
    return kRaise;
}

// Returns kRaise and does not raise by itself, so callers must return its result. The message is
// copied and may point into sqlite's own buffer.
int Fail(lua_State* L, const char* message) {
    lua_pushstring(L, message);
    return FailWithTop(L);
}

// Any other value at index 1 raises an argument error, as when a script writes db.exec(sql) for
// db:exec(sql).
Db* CheckDb(lua_State* L) { return static_cast<Db*>(luaL_checkudata(L, 1, kDbType)); }
Stmt* CheckStmt(lua_State* L) { return static_cast<Stmt*>(luaL_checkudata(L, 1, kStmtType)); }

int DbClosed(lua_State* L) { return Fail(L, "attempt to use a closed sqlite database"); }

int StmtGone(lua_State* L, const Stmt* s) {
    return Fail(L, s->orphaned ? "attempt to use a statement whose database is closed"
                               : "attempt to use a finalized statement");
}

// sqlite reads SQL up to the first NUL; refuse text it would silently cut short.
const char* CheckSql(lua_State* L, int idx) {
    size_t len = 0;
    const char* sql = luaL_checklstring(L, idx, &len);
    // For "SELECT 1\0x" the lengths are 8 and 10, so it is refused. luaL_argerror does not return.
    if (std::strlen(sql) != len) luaL_argerror(L, idx, "SQL text contains a NUL byte");
    return sql;
}

// A second call finds a null handle and returns SQLITE_OK, so finalize, close and __gc may come in
// any order. Otherwise the result is sqlite's, which repeats the error of the statement's latest
// run.
int FinalizeStmt(Stmt* s) {
    if (!s->handle) return SQLITE_OK;
    int rc = sqlite3_finalize(s->handle);
    s->handle = nullptr;
    // With no predecessor this is the list head, so the database's pointer moves on. That needs
    // s->db, which is why it is cleared last.
    if (s->prev) {
        s->prev->next = s->next;
    } else {
        s->db->stmts = s->next;
    }
    if (s->next) s->next->prev = s->prev;
    s->prev = s->next = nullptr;
    s->db = nullptr;
    return rc;
}

// FinalizeStmt unlinks the head each time, so the loop ends when the list is empty. Only
// statements still open at the close get the mark; one the script finalized itself keeps its own
// error text.
void FinalizeAll(Db* db) {
    while (Stmt* s = db->stmts) {
        FinalizeStmt(s);
        s->orphaned = true;
    }
}

// Closing twice gives SQLITE_OK. Open statements do not block a close, since they are finalized
// first; if sqlite still refuses, the handle is kept and close can be tried again.
int CloseDb(Db* db) {
    if (!db->handle) return SQLITE_OK;
    if (db->execDepth > 0) return SQLITE_BUSY;
    FinalizeAll(db);
    int rc = sqlite3_close(db->handle);
    if (rc == SQLITE_OK) db->handle = nullptr;
    return rc;
}

// The statement keeps its database userdata (at dbIndex) alive through its user value, so a
// statement still in use never sees its connection collected under it.
Stmt* NewStmt(lua_State* L, int dbIndex) {
    // Made absolute before the pushes below, which would shift a negative index.
    dbIndex = lua_absindex(L, dbIndex);
    // The fields are null before the metatable brings __gc, so a collection before Prepare fills
    // them finds nothing to finalize.
    auto* s = new (lua_newuserdata(L, sizeof(Stmt))) Stmt{nullptr, nullptr, nullptr, nullptr, false};
    luaL_setmetatable(L, kStmtType);
    lua_pushvalue(L, dbIndex);
    lua_setuservalue(L, -2);
    return s;
}

// Negative like kBadType, so neither can be mistaken for a sqlite result code.
constexpr int kEmptySql = -3;

// Compiles the first statement of sql into a new statement userdata left on top of the stack.
// Returns SQLITE_OK, an error code, or kEmptySql when the text holds no statement.
int Prepare(lua_State* L, Db* db, const char* sql, const char** tail) {
    // The database userdata must be at stack index 1, as it is in both callers. The statement
    // userdata comes before the compile, so no allocation by Lua stands between getting the handle
    // and storing it.
    Stmt* s = NewStmt(L, 1);
    int rc = sqlite3_prepare_v2(db->handle, sql, -1, &s->handle, tail);
    if (rc != SQLITE_OK) {
        // The handle is null on failure, but be sure nothing is left unowned.
        sqlite3_finalize(s->handle);
        s->handle = nullptr;
        return rc;
    }
    // Blank text or a lone comment compiles to SQLITE_OK without a handle. The userdata then stays
    // off the list and its __gc does nothing.
    if (!s->handle) return kEmptySql;
    s->db = db;
    // Linked in at the head; s->prev is still null from NewStmt, which marks the first entry.
    s->next = db->stmts;
    if (db->stmts) db->stmts->prev = s;
    db->stmts = s;
    return SQLITE_OK;
}

// Pushes column i of the current row; reads nothing after the push.
void PushColumn(lua_State* L, sqlite3_stmt* st, int i) {
    // The type is that of the value in this row, so one column may give an integer now and a
    // string in the next row. NULL takes the default case and becomes nil.
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            lua_pushinteger(L, static_cast<lua_Integer>(sqlite3_column_int64(st, i)));
            break;
        case SQLITE_FLOAT:
            lua_pushnumber(L, static_cast<lua_Number>(sqlite3_column_double(st, i)));
            break;
        case SQLITE_TEXT: {
            // The text call comes first because it may convert the value; the byte count is then
            // that of the result. Passing the count keeps NUL bytes inside the text.
            const unsigned char* p = sqlite3_column_text(st, i);
            int n = sqlite3_column_bytes(st, i);
            if (p) {
                lua_pushlstring(L, reinterpret_cast<const char*>(p), static_cast<size_t>(n));
            } else {
                lua_pushliteral(L, "");
            }
            break;
        }
        case SQLITE_BLOB: {
            const void* p = sqlite3_column_blob(st, i);
            int n = sqlite3_column_bytes(st, i);
            // sqlite gives a null pointer for a blob of length zero, which must become an empty
            // string, not nil.
            if (p) {
                lua_pushlstring(L, static_cast<const char*>(p), static_cast<size_t>(n));
            } else {
                lua_pushliteral(L, "");
            }
            break;
        }
        default:
            lua_pushnil(L);
            break;
    }
}

// The shape of a row in Lua: a table keyed by column name, a table counted from 1, or separate
// return values.
enum class RowKind { Named, Indexed, Unpacked };

// Pushes the current row. Any allocation may run a finalizer that closes the statement, so the
// handle is looked up again before every read.
int PushRow(lua_State* L, Stmt* s, RowKind kind) {
    if (!s->handle) return StmtGone(L, s);
    int n = sqlite3_column_count(s->handle);
    if (kind == RowKind::Unpacked) {
        // A C function is sure of only LUA_MINSTACK slots, and a wide row needs one for each
        // column.
        if (!lua_checkstack(L, n)) return Fail(L, "too many columns to unpack");
        for (int i = 0; i < n; ++i) {
            if (!s->handle) return StmtGone(L, s);
            PushColumn(L, s->handle, i);
        }
        return n;
    }
    // Presizes only the part of the table this kind fills: array for Indexed, hash for Named.
    lua_createtable(L, kind == RowKind::Indexed ? n : 0, kind == RowKind::Named ? n : 0);
    for (int i = 0; i < n; ++i) {
        if (!s->handle) return StmtGone(L, s);
        PushColumn(L, s->handle, i);
        if (kind == RowKind::Indexed) {
            // Column 0 goes to key 1. A NULL column stores nil and leaves a hole, so # is no sure
            // column count.
            lua_rawseti(L, -2, i + 1);
            continue;
        }
        if (!s->handle) return StmtGone(L, s);
        // Columns of the same name share one key, and the last one wins; if that is NULL, the key
        // is removed.
        const char* name = sqlite3_column_name(s->handle, i);
        if (!name) return Fail(L, "out of memory reading a column name");
        lua_pushstring(L, name);
        // The stack is table, value, name, but lua_rawset wants the key below the value.
        lua_insert(L, -2);
        lua_rawset(L, -3);
    }
    return 1;
}

// Binds the Lua value at idx to parameter param (1-based).
int BindValue(lua_State* L, sqlite3_stmt* st, lua_Integer param, int idx) {
    // Checked before narrowing: 4294967297 cast to int would become 1 and bind the wrong
    // parameter.
    if (param < 1 || param > INT_MAX) return SQLITE_RANGE;
    int n = static_cast<int>(param);
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return sqlite3_bind_null(st, n);
        case LUA_TBOOLEAN:
            // true is stored as 1 and reads back as the integer 1, not as a boolean.
            return sqlite3_bind_int(st, n, lua_toboolean(L, idx) ? 1 : 0);
        case LUA_TNUMBER:
            // Keeps Lua's two kinds of number apart: 3 is bound as an integer, 3.0 as a float.
            if (lua_isinteger(L, idx))
                return sqlite3_bind_int64(st, n, static_cast<sqlite3_int64>(lua_tointeger(L, idx)));
            return sqlite3_bind_double(st, n, static_cast<double>(lua_tonumber(L, idx)));
        case LUA_TSTRING: {
            size_t len = 0;
            const char* p = lua_tolstring(L, idx, &len);
            // SQLITE_TRANSIENT makes sqlite copy the bytes, since Lua may collect the string
            // before the statement runs. The explicit length keeps NUL bytes.
            return sqlite3_bind_text64(st, n, p, static_cast<sqlite3_uint64>(len), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        default:
            return kBadType;
    }
}

int BadBindArg(lua_State* L, int arg) {
    // The formatted message stays on the Lua stack, so its pointer holds while luaL_argerror
    // builds the error from it.
    return luaL_argerror(L, arg, lua_pushfstring(L, "cannot bind a %s value", luaL_typename(L, arg)));
}

// ---- module functions ----

int AuthorizeAttach(void* access, int action, const char* file, const char*, const char*, const char*) {
    // sqlite calls this while compiling SQL, for many kinds of action; only ATTACH is judged here.
    // SQLITE_DENY makes the compile fail.
    if (action != SQLITE_ATTACH) return SQLITE_OK;
    // A file name that is no plain string literal reaches here as null: refused.
    if (kelm::engine::lua::MayOpenDatabase(static_cast<const kelm::engine::lua::LuaFileAccess*>(access),
                                           file ? file : ""))
        return SQLITE_OK;
    kelm::engine::Log::WarningF(
        "sqlite: ATTACH of '{0}' refused: scripts may attach databases only in the "
        "persistent folder or in memory",
        file ? file : "(an expression)");
    return SQLITE_DENY;
}

// Shared by open and open_memory. Failure is returned as nil, a code and a message instead of
// being raised; success returns the database alone.
int OpenPath(lua_State* L, const char* name, size_t len, lua_Integer flags) {
    // The C string ends at the first NUL, so sqlite would open a shorter name than the script
    // gave.
    if (std::strlen(name) != len) {
        lua_pushnil(L);
        lua_pushinteger(L, SQLITE_CANTOPEN);
        lua_pushliteral(L, "file name contains a NUL byte");
        return 3;
    }
    if (flags < 0 || flags > INT_MAX) {
        lua_pushnil(L);
        lua_pushinteger(L, SQLITE_MISUSE);
        lua_pushliteral(L, "invalid open flags");
        return 3;
    }
    const kelm::engine::lua::LuaFileAccess* access = kelm::engine::lua::FileAccessOf(L);
    if (!kelm::engine::lua::MayOpenDatabase(access, name)) {
        kelm::engine::Log::WarningF(
            "sqlite.open: refused '{0}': scripts may open databases only in the persistent "
            "folder or in memory",
            std::string_view(name, len));
        lua_pushnil(L);
        lua_pushinteger(L, SQLITE_PERM);
        lua_pushfstring(L, "sqlite.open: refused '%s': not a database scripts may open", name);
        return 3;
    }
    // The userdata exists before the connection so a failed push never leaks it; __gc closes.
    auto* db = new (lua_newuserdata(L, sizeof(Db))) Db{nullptr, nullptr, 0};
    luaL_setmetatable(L, kDbType);
    // sqlite may hand back a handle even when opening fails, to carry the message, so the failure
    // path below closes it too.
    int rc = sqlite3_open_v2(name, &db->handle, static_cast<int>(flags), nullptr);
    // ATTACH may reach only what open may.
    if (rc == SQLITE_OK)
        rc = sqlite3_set_authorizer(db->handle, &AuthorizeAttach, const_cast<void*>(static_cast<const void*>(access)));
    if (rc == SQLITE_OK) return 1;
    lua_pushnil(L);
    lua_pushinteger(L, rc);
    // Copied before the close, because sqlite3_errmsg points into the connection. Without a handle
    // the text comes from the code alone.
    lua_pushstring(L, db->handle ? sqlite3_errmsg(db->handle) : sqlite3_errstr(rc));
    sqlite3_close_v2(db->handle);
    // Keeps __gc from closing the same connection again.
    db->handle = nullptr;
    return 3;
}

int ModOpen(lua_State* L) {
    size_t len = 0;
    const char* name = luaL_checklstring(L, 1, &len);
    lua_Integer flags = luaL_optinteger(L, 2, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return OpenPath(L, name, len, flags);
}

int ModOpenMemory(lua_State* L) {
    static constexpr char kMemory[] = ":memory:";
    // sizeof counts the ending NUL: 9 - 1 = 8, the length of ":memory:". Passing 9 would fail the
    // NUL check in OpenPath.
    return OpenPath(L, kMemory, sizeof kMemory - 1, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

int ModVersion(lua_State* L) {
    lua_pushstring(L, sqlite3_libversion());
    return 1;
}

int ModComplete(lua_State* L) {
    // Asks whether the text ends a statement, not whether it is valid: "SELECT 1" gives false,
    // "SELECT 1;" gives true.
    lua_pushboolean(L, sqlite3_complete(CheckSql(L, 1)) != 0);
    return 1;
}

// ---- database methods ----

struct ExecCall {
    lua_State* L;
    bool failed;   // the callback raised; its error value is on top of the stack
    bool noStack;  // the Lua stack could not grow for another row
};

struct ExecRow {
    int n;
    char** values;
    char** names;
};

// Run under lua_pcall so an allocation failure cannot longjmp across sqlite3_exec.
int PushExecRow(lua_State* L) {
    const auto* row = static_cast<const ExecRow*>(lua_touserdata(L, 1));
    lua_createtable(L, row->n, 0);
    for (int i = 0; i < row->n; ++i) {
        // A NULL column is left as a hole, so the callback needs the column count it is given to
        // see trailing ones.
        if (!row->values[i]) continue;
        lua_pushstring(L, row->values[i]);
        lua_rawseti(L, -2, i + 1);
    }
    lua_createtable(L, row->n, 0);
    for (int i = 0; i < row->n; ++i) {
        lua_pushstring(L, row->names[i] ? row->names[i] : "");
        lua_rawseti(L, -2, i + 1);
    }
    return 2;
}

// Stack of the exec frame: 1 db, 2 sql, 3 callback, 4 udata.
int ExecCallback(void* data, int n, char** values, char** names) {
    // sqlite's C frames lie below this one, so no error may leave it. Both Lua calls go through
    // lua_pcall, and a failure is noted in call for DbExec to raise once sqlite3_exec has
    // returned.
    auto* call = static_cast<ExecCall*>(data);
    lua_State* L = call->L;
    // At most seven are used: the two row tables, then the callback and its four arguments.
    if (!lua_checkstack(L, 10)) {
        call->noStack = true;
        return 1;
    }
    ExecRow row{n, values, names};
    lua_pushcfunction(L, Entry<PushExecRow>);
    lua_pushlightuserdata(L, &row);
    if (lua_pcall(L, 1, 2, 0) != LUA_OK) {
        call->failed = true;
        return 1;
    }
    // The callback gets udata, column count, values, names. Index -5 is the values table at first
    // and, one push later, the names table.
    lua_pushvalue(L, 3);
    lua_pushvalue(L, 4);
    lua_pushinteger(L, n);
    lua_pushvalue(L, -5);
    lua_pushvalue(L, -5);
    if (lua_pcall(L, 4, 1, 0) != LUA_OK) {
        // The error value replaces the values table and the names table is dropped, which leaves
        // the error on top for DbExec.
        lua_replace(L, -3);
        lua_pop(L, 1);
        call->failed = true;
        return 1;
    }
    // Only a nonzero number stops the rows; true or "1" does not. sqlite3_exec then returns
    // SQLITE_ABORT.
    int stop = lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) != 0;
    // Drops the result and both tables, so the stack does not grow with the number of rows.
    lua_pop(L, 3);
    return stop;
}

int DbExec(lua_State* L) {
    Db* db = CheckDb(L);
    // Pads or cuts to four values, so the fixed indexes ExecCallback reads are there, nil when
    // left out.
    lua_settop(L, 4);
    const char* sql = CheckSql(L, 2);
    bool hasCallback = !lua_isnil(L, 3);
    if (hasCallback) luaL_checktype(L, 3, LUA_TFUNCTION);
    if (!db->handle) return DbClosed(L);
    ExecCall call{L, false, false};
    // Nothing may return or raise between this and the decrement, or close would answer
    // SQLITE_BUSY from then on.
    ++db->execDepth;
    int rc = sqlite3_exec(db->handle, sql, hasCallback ? ExecCallback : nullptr, &call, nullptr);
    --db->execDepth;
    // Comes before rc is used, which would only say SQLITE_ABORT. Nothing was pushed since the
    // callback failed, so its error value is still on top.
    if (call.failed) return kRaise;
    if (call.noStack) return Fail(L, "stack overflow in exec callback");
    lua_pushinteger(L, rc);
    return 1;
}

int DbPrepare(lua_State* L) {
    Db* db = CheckDb(L);
    const char* sql = CheckSql(L, 2);
    if (!db->handle) return DbClosed(L);
    const char* tail = nullptr;
    int rc = Prepare(L, db, sql, &tail);
    if (rc == kEmptySql) {
        lua_pushnil(L);
        lua_pushliteral(L, "no SQL statement in text");
        return 2;
    }
    if (rc != SQLITE_OK) {
        lua_pushnil(L);
        lua_pushstring(L, sqlite3_errmsg(db->handle));
        return 2;
    }
    // The rest of the text, for preparing the next statement: "SELECT 1; SELECT 2" gives " SELECT
    // 2". tail points into the SQL string, which index 2 still holds.
    lua_pushstring(L, tail ? tail : "");
    return 2;
}

// Upvalue 1: the statement. A statement the iterator owns is finalized when the rows run out.
template <RowKind Kind, bool Owned>
int NextRow(lua_State* L) {
    auto* s = static_cast<Stmt*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!s->handle) {
        // An owned statement that is gone but not orphaned ran to its end or failed, so further
        // calls keep answering nil.
        if (Owned && !s->orphaned) {
            lua_pushnil(L);
            return 1;
        }
        return StmtGone(L, s);
    }
    int rc = sqlite3_step(s->handle);
    if (rc == SQLITE_ROW) return PushRow(L, s, Kind);
    if (rc == SQLITE_DONE) {
        if (Owned) FinalizeStmt(s);
        lua_pushnil(L);
        return 1;
    }
    // Copied before the finalize, which clears s->db. Unlike step, an iterator raises SQL errors,
    // since a for loop has no place to look at a code.
    lua_pushstring(L, sqlite3_errmsg(s->db->handle));
    if (Owned) FinalizeStmt(s);
    return FailWithTop(L);
}

template <RowKind Kind>
int DbRows(lua_State* L) {
    Db* db = CheckDb(L);
    const char* sql = CheckSql(L, 2);
    if (!db->handle) return DbClosed(L);
    // No tail is asked for: statements after the first are not run.
    int rc = Prepare(L, db, sql, nullptr);
    if (rc == kEmptySql) return Fail(L, "no SQL statement in text");
    if (rc != SQLITE_OK) return Fail(L, sqlite3_errmsg(db->handle));
    // Prepare left the statement on top, so it becomes the upvalue. The iterator thereby keeps the
    // statement alive, and the statement keeps its database alive.
    lua_pushcclosure(L, Entry<NextRow<Kind, true>>, 1);
    return 1;
}

int DbClose(lua_State* L) {
    lua_pushinteger(L, CloseDb(CheckDb(L)));
    return 1;
}

int DbGc(lua_State* L) {
    Db* db = CheckDb(L);
    if (db->handle && db->execDepth == 0) {
        FinalizeAll(db);
        // Unlike sqlite3_close, this does not refuse while something of the connection is still in
        // use, so the handle can be dropped whatever it returns.
        sqlite3_close_v2(db->handle);
        db->handle = nullptr;
    }
    return 0;
}

int DbToString(lua_State* L) {
    Db* db = CheckDb(L);
    if (db->handle) {
        lua_pushfstring(L, "sqlite database (%p)", static_cast<void*>(db));
    } else {
        lua_pushliteral(L, "sqlite database (closed)");
    }
    return 1;
}

int DbIsOpen(lua_State* L) {
    lua_pushboolean(L, CheckDb(L)->handle != nullptr);
    return 1;
}

int DbErrcode(lua_State* L) {
    Db* db = CheckDb(L);
    if (!db->handle) return DbClosed(L);
    lua_pushinteger(L, sqlite3_errcode(db->handle));
    return 1;
}

int DbErrmsg(lua_State* L) {
    Db* db = CheckDb(L);
    if (!db->handle) return DbClosed(L);
    // Tells of the latest sqlite call on this connection, so a script should read it before making
    // another.
    lua_pushstring(L, sqlite3_errmsg(db->handle));
    return 1;
}

int DbLastInsertRowid(lua_State* L) {
    Db* db = CheckDb(L);
    if (!db->handle) return DbClosed(L);
    lua_pushinteger(L, static_cast<lua_Integer>(sqlite3_last_insert_rowid(db->handle)));
    return 1;
}

int DbChanges(lua_State* L) {
    Db* db = CheckDb(L);
    if (!db->handle) return DbClosed(L);
    lua_pushinteger(L, sqlite3_changes(db->handle));
    return 1;
}

int DbTotalChanges(lua_State* L) {
    Db* db = CheckDb(L);
    if (!db->handle) return DbClosed(L);
    lua_pushinteger(L, sqlite3_total_changes(db->handle));
    return 1;
}

// ---- statement methods ----

int StmtBind(lua_State* L) {
    Stmt* s = CheckStmt(L);
    lua_Integer n = luaL_checkinteger(L, 2);
    if (!s->handle) return StmtGone(L, s);
    // A value left out binds NULL. A bad parameter number comes back as SQLITE_RANGE; only a type
    // SQL cannot hold raises.
    int rc = BindValue(L, s->handle, n, 3);
    if (rc == kBadType) return BadBindArg(L, 3);
    lua_pushinteger(L, rc);
    return 1;
}

// Binds a string as a BLOB, where bind makes it TEXT. Both read back as plain Lua strings, but
// sqlite does not treat them as equal.
int StmtBindBlob(lua_State* L) {
    Stmt* s = CheckStmt(L);
    lua_Integer n = luaL_checkinteger(L, 2);
    size_t len = 0;
    const char* p = luaL_checklstring(L, 3, &len);
    if (!s->handle) return StmtGone(L, s);
    int rc = n < 1 || n > INT_MAX ? SQLITE_RANGE
                                  : sqlite3_bind_blob64(s->handle, static_cast<int>(n), p,
                                                        static_cast<sqlite3_uint64>(len), SQLITE_TRANSIENT);
    lua_pushinteger(L, rc);
    return 1;
}

int StmtBindValues(lua_State* L) {
    Stmt* s = CheckStmt(L);
    if (!s->handle) return StmtGone(L, s);
    int given = lua_gettop(L) - 1;
    // This is the highest parameter index, not the number of marks: "VALUES (?, ?5)" wants 5
    // values.
    int wanted = sqlite3_bind_parameter_count(s->handle);
    if (given != wanted) {
        lua_pushfstring(L, "bind_values got %d values for %d parameters", given, wanted);
        return FailWithTop(L);
    }
    // Refuse a bad value before binding any, so a failed call changes nothing.
    for (int arg = 2; arg <= given + 1; ++arg) {
        int t = lua_type(L, arg);
        if (t != LUA_TNIL && t != LUA_TBOOLEAN && t != LUA_TNUMBER && t != LUA_TSTRING) return BadBindArg(L, arg);
    }
    // Argument 1 is the statement, so parameter i takes argument i + 1.
    for (int i = 1; i <= given; ++i) {
        int rc = BindValue(L, s->handle, i, i + 1);
        if (rc != SQLITE_OK) {
            lua_pushinteger(L, rc);
            return 1;
        }
    }
    lua_pushinteger(L, SQLITE_OK);
    return 1;
}

// Named parameters are looked up without their prefix first, then with it; "?" and "?NNN"
// parameters by their index. A missing value binds NULL.
int StmtBindNames(lua_State* L) {
    Stmt* s = CheckStmt(L);
    luaL_checktype(L, 2, LUA_TTABLE);
    if (!s->handle) return StmtGone(L, s);
    int count = sqlite3_bind_parameter_count(s->handle);
    for (int i = 1; i <= count; ++i) {
        // Stack per parameter: its name (nil for "?" forms), then its value. The name is kept as
        // a Lua copy: a metamethod run by the lookup may finalize the statement that owns it.
        const char* name = sqlite3_bind_parameter_name(s->handle, i);
        if (!name || name[0] == '?') {
            lua_pushnil(L);
            lua_geti(L, 2, i);
        } else {
            lua_pushstring(L, name);
            // The + 1 steps over the prefix character: for ":id" the key is "id", and only nil
            // there leads to ":id". A false found first is kept and binds 0.
            lua_pushstring(L, lua_tostring(L, -1) + 1);
            if (lua_gettable(L, 2) == LUA_TNIL) {
                lua_pop(L, 1);
                lua_pushvalue(L, -1);
                lua_gettable(L, 2);
            }
        }
        if (!s->handle) return StmtGone(L, s);
        int rc = BindValue(L, s->handle, i, -1);
        if (rc == kBadType) {
            if (lua_isnil(L, -2)) {
                lua_pushfstring(L, "cannot bind a %s value to parameter %d", luaL_typename(L, -1), i);
            } else {
                lua_pushfstring(L, "cannot bind a %s value to parameter %s", luaL_typename(L, -1), lua_tostring(L, -2));
            }
            return FailWithTop(L);
        }
        // Levels the stack again, so the number of parameters does not matter to its size.
        lua_pop(L, 2);
        // Stops at the first failure; the parameters before it stay bound.
        if (rc != SQLITE_OK) {
            lua_pushinteger(L, rc);
            return 1;
        }
    }
    lua_pushinteger(L, SQLITE_OK);
    return 1;
}

int StmtBindParameterCount(lua_State* L) {
    Stmt* s = CheckStmt(L);
    if (!s->handle) return StmtGone(L, s);
    lua_pushinteger(L, sqlite3_bind_parameter_count(s->handle));
    return 1;
}

int StmtBindParameterName(lua_State* L) {
    Stmt* s = CheckStmt(L);
    lua_Integer n = luaL_checkinteger(L, 2);
    if (!s->handle) return StmtGone(L, s);
    // A number out of range and a bare "?" both have no name and give nil.
    const char* name = n < 1 || n > INT_MAX ? nullptr : sqlite3_bind_parameter_name(s->handle, static_cast<int>(n));
    if (name) {
        lua_pushstring(L, name);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int StmtStep(lua_State* L) {
    Stmt* s = CheckStmt(L);
    if (!s->handle) return StmtGone(L, s);
    // ROW, DONE and SQL errors all come back as codes; the get methods read the row while the code
    // is ROW.
    lua_pushinteger(L, sqlite3_step(s->handle));
    return 1;
}

int StmtGetValue(lua_State* L) {
    Stmt* s = CheckStmt(L);
    lua_Integer i = luaL_checkinteger(L, 2);
    if (!s->handle) return StmtGone(L, s);
    int n = sqlite3_column_count(s->handle);
    // Columns count from 0 here, while get_values fills its table from 1. With 3 columns, 0 to 2
    // pass and 3 is refused.
    if (i < 0 || i >= n) {
        lua_pushfstring(L, "column index %I out of range [0, %d)", i, n);
        return FailWithTop(L);
    }
    PushColumn(L, s->handle, static_cast<int>(i));
    return 1;
}

int StmtGetValues(lua_State* L) { return PushRow(L, CheckStmt(L), RowKind::Indexed); }

int StmtGetNamedValues(lua_State* L) { return PushRow(L, CheckStmt(L), RowKind::Named); }

int StmtGetNames(lua_State* L) {
    Stmt* s = CheckStmt(L);
    if (!s->handle) return StmtGone(L, s);
    int n = sqlite3_column_count(s->handle);
    lua_createtable(L, n, 0);
    for (int i = 0; i < n; ++i) {
        // The push in the round before may have run a finalizer that closed the statement.
        if (!s->handle) return StmtGone(L, s);
        const char* name = sqlite3_column_name(s->handle, i);
        if (!name) return Fail(L, "out of memory reading a column name");
        lua_pushstring(L, name);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int StmtColumns(lua_State* L) {
    Stmt* s = CheckStmt(L);
    if (!s->handle) return StmtGone(L, s);
    lua_pushinteger(L, sqlite3_column_count(s->handle));
    return 1;
}

int StmtReset(lua_State* L) {
    Stmt* s = CheckStmt(L);
    if (!s->handle) return StmtGone(L, s);
    // Bindings are kept. The code repeats the error of the latest step, so a nonzero one does not
    // mean the reset failed.
    lua_pushinteger(L, sqlite3_reset(s->handle));
    return 1;
}

int StmtFinalize(lua_State* L) {
    lua_pushinteger(L, FinalizeStmt(CheckStmt(L)));
    return 1;
}

int StmtIsOpen(lua_State* L) {
    lua_pushboolean(L, CheckStmt(L)->handle != nullptr);
    return 1;
}

template <RowKind Kind>
int StmtRows(lua_State* L) {
    Stmt* s = CheckStmt(L);
    if (!s->handle) return StmtGone(L, s);
    // Drops extra arguments so the statement is on top for the closure. It is not reset, so the
    // rows go on from where it stands, and it stays open when they run out.
    lua_settop(L, 1);
    lua_pushcclosure(L, Entry<NextRow<Kind, false>>, 1);
    return 1;
}

int StmtGc(lua_State* L) {
    // Takes the statement off its database's list before Lua frees the memory the list points
    // into.
    FinalizeStmt(CheckStmt(L));
    return 0;
}

int StmtToString(lua_State* L) {
    Stmt* s = CheckStmt(L);
    if (s->handle) {
        lua_pushfstring(L, "sqlite statement (%p)", static_cast<void*>(s));
    } else {
        lua_pushliteral(L, "sqlite statement (finalized)");
    }
    return 1;
}

// ---- registration ----

const luaL_Reg kModuleFunctions[] = {
    {"open", Entry<ModOpen>},
    {"open_memory", Entry<ModOpenMemory>},
    {"version", Entry<ModVersion>},
    {"complete", Entry<ModComplete>},
    {nullptr, nullptr},
};

const luaL_Reg kDbMethods[] = {
    {"exec", Entry<DbExec>},
    {"prepare", Entry<DbPrepare>},
    {"nrows", Entry<DbRows<RowKind::Named>>},
    {"rows", Entry<DbRows<RowKind::Indexed>>},
    {"urows", Entry<DbRows<RowKind::Unpacked>>},
    {"close", Entry<DbClose>},
    {"isopen", Entry<DbIsOpen>},
    {"errcode", Entry<DbErrcode>},
    {"errmsg", Entry<DbErrmsg>},
    {"last_insert_rowid", Entry<DbLastInsertRowid>},
    {"changes", Entry<DbChanges>},
    {"total_changes", Entry<DbTotalChanges>},
    {nullptr, nullptr},
};

const luaL_Reg kDbMeta[] = {
    {"__gc", Entry<DbGc>},
    {"__tostring", Entry<DbToString>},
    {nullptr, nullptr},
};

const luaL_Reg kStmtMethods[] = {
    {"bind", Entry<StmtBind>},
    {"bind_blob", Entry<StmtBindBlob>},
    {"bind_values", Entry<StmtBindValues>},
    {"bind_names", Entry<StmtBindNames>},
    {"bind_parameter_count", Entry<StmtBindParameterCount>},
    {"bind_parameter_name", Entry<StmtBindParameterName>},
    {"step", Entry<StmtStep>},
    {"get_value", Entry<StmtGetValue>},
    {"get_values", Entry<StmtGetValues>},
    {"get_named_values", Entry<StmtGetNamedValues>},
    {"get_names", Entry<StmtGetNames>},
    {"columns", Entry<StmtColumns>},
    {"reset", Entry<StmtReset>},
    {"finalize", Entry<StmtFinalize>},
    {"isopen", Entry<StmtIsOpen>},
    {"nrows", Entry<StmtRows<RowKind::Named>>},
    {"rows", Entry<StmtRows<RowKind::Indexed>>},
    {"urows", Entry<StmtRows<RowKind::Unpacked>>},
    {nullptr, nullptr},
};

const luaL_Reg kStmtMeta[] = {
    {"__gc", Entry<StmtGc>},
    {"__tostring", Entry<StmtToString>},
    {nullptr, nullptr},
};

struct Constant {
    const char* name;
    int value;
};

// Result codes and open flags under sqlite's names without the SQLITE_ prefix, so scripts need no
// bare numbers.
const Constant kConstants[] = {
    {"OK", SQLITE_OK},
    {"ERROR", SQLITE_ERROR},
    {"INTERNAL", SQLITE_INTERNAL},
    {"PERM", SQLITE_PERM},
    {"ABORT", SQLITE_ABORT},
    {"BUSY", SQLITE_BUSY},
    {"LOCKED", SQLITE_LOCKED},
    {"NOMEM", SQLITE_NOMEM},
    {"READONLY", SQLITE_READONLY},
    {"INTERRUPT", SQLITE_INTERRUPT},
    {"IOERR", SQLITE_IOERR},
    {"CORRUPT", SQLITE_CORRUPT},
    {"NOTFOUND", SQLITE_NOTFOUND},
    {"FULL", SQLITE_FULL},
    {"CANTOPEN", SQLITE_CANTOPEN},
    {"PROTOCOL", SQLITE_PROTOCOL},
    {"EMPTY", SQLITE_EMPTY},
    {"SCHEMA", SQLITE_SCHEMA},
    {"TOOBIG", SQLITE_TOOBIG},
    {"CONSTRAINT", SQLITE_CONSTRAINT},
    {"MISMATCH", SQLITE_MISMATCH},
    {"MISUSE", SQLITE_MISUSE},
    {"NOLFS", SQLITE_NOLFS},
    {"FORMAT", SQLITE_FORMAT},
    {"RANGE", SQLITE_RANGE},
    {"NOTADB", SQLITE_NOTADB},
    {"ROW", SQLITE_ROW},
    {"DONE", SQLITE_DONE},
    {"OPEN_READONLY", SQLITE_OPEN_READONLY},
    {"OPEN_READWRITE", SQLITE_OPEN_READWRITE},
    {"OPEN_CREATE", SQLITE_OPEN_CREATE},
};

void RegisterType(lua_State* L, const char* name, const luaL_Reg* meta, const luaL_Reg* methods) {
    luaL_newmetatable(L, name);
    luaL_setfuncs(L, meta, 0);
    // Methods get a table of their own behind __index, so db.__gc finds nothing by ordinary
    // lookup.
    lua_newtable(L);
    luaL_setfuncs(L, methods, 0);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

int OpenModule(lua_State* L) {
    // Both metatables must exist before a script can call open: luaL_setmetatable would otherwise
    // set none, and no __gc would close the handle.
    RegisterType(L, kDbType, kDbMeta, kDbMethods);
    RegisterType(L, kStmtType, kStmtMeta, kStmtMethods);
    // luaL_newlib takes the size of the array, so kModuleFunctions must not become a pointer.
    luaL_newlib(L, kModuleFunctions);
    for (const Constant& c : kConstants) {
        lua_pushinteger(L, c.value);
        lua_setfield(L, -2, c.name);
    }
    return 1;
}

}  // namespace

}  // namespace kelm::engine

// Follows Lua's naming for module openers, luaopen_ plus the module name; extern "C" keeps that
// name unmangled. Errors during registration pass through the barrier too.
extern "C" int luaopen_sqlite(lua_State* L) { return kelm::engine::Entry<kelm::engine::OpenModule>(L); }
