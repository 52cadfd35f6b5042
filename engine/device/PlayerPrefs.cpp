/*
 * Keeps typed settings as rows of one SQLite table, one row per key. Setters pass Store a function
 * that binds the value, and getters pass Load one that reads it, so the SQL, locking and logging
 * sit in one place for all three types. These calls, HasKey and the deletes get their database
 * from Open, which opens the file on first use and again when the data path changes. Database
 * errors are logged, not thrown; a getter then returns its default.
 */
#include "engine/device/PlayerPrefs.h"

#include <sqlite3.h>

#include <limits>
#include <mutex>

#include "engine/device/Application.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

constexpr const char* kFileName = "playerprefs.sqlite";

// These numbers are written to the type column, so changing one would make values already stored
// read as another type.
enum class ValueType : int { String = 0, Int = 1, Float = 2 };

// The mutex guards db and path, which are set and cleared together: path names the file that db
// has open.
struct Connection {
    std::mutex mutex;
    sqlite3* db = nullptr;
    std::string path;

    ~Connection() { CloseDb(); }

    void CloseDb() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        path.clear();
    }
};

Connection& C() {
    static Connection connection;
    return connection;
}

// Owns one prepared statement and finalizes it on scope exit. Copying is deleted because two
// owners would finalize the same statement twice. Test it with operator bool before use, since a
// failed prepare leaves it empty.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            Log::ErrorF("PlayerPrefs: cannot prepare a statement: {0}", sqlite3_errmsg(db));
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

    // A string_view need not end in a zero, so the length is passed along. SQLITE_TRANSIENT makes
    // SQLite take its own copy, so the text need not outlive the call.
    bool BindText(int index, std::string_view text) {
        return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Must be called with the mutex held. Returns nullptr (after logging) when the file cannot be used.
sqlite3* Open(Connection& c) {
    const std::string& folder = Application::persistentDataPath();
    if (folder.empty()) {
        Log::Error("PlayerPrefs: the persistent data path is empty; settings are not stored");
        // Drops a file opened under an earlier path, so no connection to it stays open.
        c.CloseDb();
        return nullptr;
    }
    const std::string path = folder + "/" + kFileName;
    if (c.db && c.path == path) return c.db;
    c.CloseDb();

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it carries the message
        // and must be closed. With no handle, the text comes from the result code.
        Log::ErrorF("PlayerPrefs: cannot open '{0}': {1}", path, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Waits up to 2 seconds when another connection holds the file's lock, instead of failing at
    // once.
    sqlite3_busy_timeout(db, 2000);
    // Fixed text with no input in it, so a plain exec is fine here.
    rc = sqlite3_exec(db,
                      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::ErrorF("PlayerPrefs: cannot use '{0}': {1}", path, sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Set only once the table is known to exist, so after a failure the next call tries to open
    // the file again.
    c.db = db;
    c.path = path;
    return db;
}

// bindValue must bind parameter 3 and return whether that worked. The REPLACE swaps type and value
// together, so SetInt on a key that held a string leaves just the int.
template <typename BindValue>
void Store(std::string_view key, ValueType type, BindValue bindValue) {
    Connection& c = C();
    std::lock_guard lock(c.mutex);
    sqlite3* db = Open(c);
    if (!db) return;
    // Declared after the lock, so it is finalized before the mutex is released and no other thread
    // can close the connection while it is in use.
    Statement st(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
    if (!st) return;
    // The chain stops at its first failure, so sqlite3_errmsg still describes that step.
    if (!st.BindText(1, key) || sqlite3_bind_int(st.get(), 2, static_cast<int>(type)) != SQLITE_OK ||
        !bindValue(st.get()) || sqlite3_step(st.get()) != SQLITE_DONE) {
        Log::ErrorF("PlayerPrefs: cannot store key '{0}': {1}", key, sqlite3_errmsg(db));
    }
}

// Calls readValue(stmt) when the key holds a value of this type; returns whether it did.
template <typename ReadValue>
bool Load(std::string_view key, ValueType type, ReadValue readValue) {
    Connection& c = C();
    std::lock_guard lock(c.mutex);
    sqlite3* db = Open(c);
    if (!db) return false;
    Statement st(db, "SELECT type, value FROM prefs WHERE key = ?1");
    if (!st) return false;
    if (!st.BindText(1, key)) {
        Log::ErrorF("PlayerPrefs: cannot read key '{0}': {1}", key, sqlite3_errmsg(db));
        return false;
    }
    const int rc = sqlite3_step(st.get());
    // No row means the key is not there, which is a normal answer and is not logged.
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
        Log::ErrorF("PlayerPrefs: cannot read key '{0}': {1}", key, sqlite3_errmsg(db));
        return false;
    }
    // After SetInt("k", 5), GetString("k") ends here and returns its default.
    if (sqlite3_column_int(st.get(), 0) != static_cast<int>(type)) return false;
    // Column data is valid only while the statement sits on its row, so the value is read here.
    // The mutex is still held and is not recursive, so readValue must not call PlayerPrefs.
    readValue(st.get());
    return true;
}

// Runs a statement whose only parameter, if any, is the key.
void Run(const char* what, const char* sql, const std::string_view* key) {
    Connection& c = C();
    std::lock_guard lock(c.mutex);
    sqlite3* db = Open(c);
    if (!db) return;
    Statement st(db, sql);
    if (!st) return;
    // Deleting a key that does not exist also ends in SQLITE_DONE, so it logs nothing.
    if ((key && !st.BindText(1, *key)) || sqlite3_step(st.get()) != SQLITE_DONE)
        Log::ErrorF("PlayerPrefs.{0}: {1}", what, sqlite3_errmsg(db));
}

}  // namespace

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store(key, ValueType::String, [value](sqlite3_stmt* st) {
        return sqlite3_bind_text64(st, 3, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
    });
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::string result(defaultValue);
    Load(key, ValueType::String, [&result](sqlite3_stmt* st) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        // The byte count keeps zeros inside the text. A null pointer, as from a value stored as
        // NULL, becomes an empty string and not the default.
        result = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, 1))) : std::string();
    });
    return result;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store(key, ValueType::Int, [value](sqlite3_stmt* st) { return sqlite3_bind_int(st, 3, value) == SQLITE_OK; });
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    int result = defaultValue;
    Load(key, ValueType::Int, [&result](sqlite3_stmt* st) { result = sqlite3_column_int(st, 1); });
    return result;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    // Every float fits a double exactly, so GetFloat's cast back gives the same number.
    Store(key, ValueType::Float,
          [value](sqlite3_stmt* st) { return sqlite3_bind_double(st, 3, static_cast<double>(value)) == SQLITE_OK; });
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    float result = defaultValue;
    Load(key, ValueType::Float, [&result](sqlite3_stmt* st) {
        // SQLite stores NaN as NULL.
        result = sqlite3_column_type(st, 1) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                           : static_cast<float>(sqlite3_column_double(st, 1));
    });
    return result;
}

// Looks at the key alone, so it can return true where a getter of another type gives its default.
bool PlayerPrefs::HasKey(std::string_view key) {
    Connection& c = C();
    std::lock_guard lock(c.mutex);
    sqlite3* db = Open(c);
    if (!db) return false;
    Statement st(db, "SELECT 1 FROM prefs WHERE key = ?1");
    if (!st) return false;
    if (!st.BindText(1, key)) {
        Log::ErrorF("PlayerPrefs.HasKey: {0}", sqlite3_errmsg(db));
        return false;
    }
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Log::ErrorF("PlayerPrefs.HasKey: {0}", sqlite3_errmsg(db));
    return rc == SQLITE_ROW;
}

void PlayerPrefs::DeleteKey(std::string_view key) { Run("DeleteKey", "DELETE FROM prefs WHERE key = ?1", &key); }

void PlayerPrefs::DeleteAll() { Run("DeleteAll", "DELETE FROM prefs", nullptr); }

void PlayerPrefs::Save() {}

// Takes the mutex first, so a call in progress on another thread finishes before the file is
// closed.
void PlayerPrefs::Close() {
    Connection& c = C();
    std::lock_guard lock(c.mutex);
    c.CloseDb();
}

}  // namespace kelm::engine
