// Preference store on SQLite. The table holds (key, kind, value); every write is its own autocommit
// transaction in WAL mode with synchronous=FULL, so a value is on disk when the setter returns.
// Reads come from a cache filled at open and kept in step with each write.
#include "engine/base/prefs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>

#include <sqlite3.h>
#include <unistd.h>

#include "engine/base/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

enum class Kind : int { Int = 0, Float = 1, String = 2 };

struct Value {
    Kind kind = Kind::Int;
    std::int64_t i = 0;
    double f = 0.0;
    std::string s;
    bool stored = true;  // the row on disk holds this value (false after a failed write)
};

// Same kind and value, bit for bit (so -0.0 differs from 0.0).
bool sameValue(const Value& a, const Value& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case Kind::Int: return a.i == b.i;
        case Kind::Float: return std::memcmp(&a.f, &b.f, sizeof a.f) == 0;
        case Kind::String: return a.s == b.s;
    }
    return false;
}

// Why an open failed decides whether the file may be moved aside: only a file that SQLite says is
// damaged or cannot be read at all. A locked or busy store is left alone (another process owns it).
enum class OpenResult { Ok, Damaged, Failed };

struct Store {
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* clear = nullptr;
    std::unordered_map<std::string, Value> cache;
    bool writeFailing = false;  // a failed write was logged; the next ones are not
};

Store g_store;
bool g_atexit = false;

bool isDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN;
}

void closeDb() {
    sqlite3_finalize(g_store.upsert);
    sqlite3_finalize(g_store.remove);
    sqlite3_finalize(g_store.clear);
    g_store.upsert = g_store.remove = g_store.clear = nullptr;
    if (g_store.db) sqlite3_close(g_store.db);  // the last connection checkpoints and removes the WAL
    g_store.db = nullptr;
}

// Runs a statement without parameters; returns the first column of the first row in `firstText`.
int exec(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (firstText && firstText->empty()) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            *firstText = t ? t : "";
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

OpenResult fail(int rc, const std::string& what, const std::string& path) {
    LOG_WARN("prefs: " << what << " of " << path << " failed: " << sqlite3_errstr(rc));
    closeDb();
    return isDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed;
}

OpenResult openDb(const std::string& path) {
    std::error_code ec;
    const bool existed = fs::exists(path, ec);
    int rc = sqlite3_open_v2(path.c_str(), &g_store.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        LOG_WARN("prefs: cannot open " << path << ": " << sqlite3_errstr(rc));
        closeDb();
        // A file that exists but cannot be opened is treated as damaged; a missing one is not.
        return existed && isDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    sqlite3_extended_result_codes(g_store.db, 1);
    sqlite3_busy_timeout(g_store.db, 2000);

    std::string check;
    rc = exec(g_store.db, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return fail(rc, "quick check", path);
    if (check != "ok") {
        LOG_WARN("prefs: quick check of " << path << " reports: " << check);
        closeDb();
        return OpenResult::Damaged;
    }
    std::string mode;
    rc = exec(g_store.db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return fail(rc, "journal mode", path);
    if (mode != "wal") LOG_WARN("prefs: " << path << " runs in journal mode '" << mode << "', not WAL");
    rc = exec(g_store.db, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return fail(rc, "synchronous", path);
    rc = exec(g_store.db,
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
    if (rc != SQLITE_OK) return fail(rc, "table creation", path);

    rc = sqlite3_prepare_v2(g_store.db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)",
                            -1, &g_store.upsert, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(g_store.db, "DELETE FROM prefs WHERE key = ?1", -1, &g_store.remove, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(g_store.db, "DELETE FROM prefs", -1, &g_store.clear, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "statement preparation", path);

    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(g_store.db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "reading", path);
    std::unordered_map<std::string, Value> cache;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        Value v;
        switch (sqlite3_column_int(st, 1)) {
            case int(Kind::Int): v.kind = Kind::Int; v.i = sqlite3_column_int64(st, 2); break;
            case int(Kind::Float):
                v.kind = Kind::Float;
                // SQLite stores a NaN as NULL
                v.f = sqlite3_column_type(st, 2) == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                                                 : sqlite3_column_double(st, 2);
                break;
            case int(Kind::String): {
                v.kind = Kind::String;
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                v.s.assign(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 2)));
                break;
            }
            default: LOG_WARN("prefs: key '" << key << "' has an unknown kind, ignored"); continue;
        }
        cache[key] = std::move(v);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(rc, "reading", path);
    g_store.cache = std::move(cache);
    return OpenResult::Ok;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves the damaged store (and its WAL, which belongs to it) out of the way; true when the
// path is free afterwards.
bool moveAside(const std::string& path) {
    std::string target = path + ".corrupt-" + timestamp();
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec); ++n) target = path + ".corrupt-" + timestamp() + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        LOG_ERROR("prefs: cannot move damaged store " << path << " aside: " << ec.message());
        return false;
    }
    fs::rename(path + "-wal", target + "-wal", ec);
    fs::remove(path + "-shm", ec);
    LOG_WARN("prefs: store " << path << " was damaged; moved to " << target << " and started afresh");
    return true;
}

// A read-only or full store fails every write: the first failure is logged, the others are not
// until a write works again.
void writeResult(int rc, const char* what, const std::string& key) {
    if (rc == SQLITE_DONE) {
        g_store.writeFailing = false;
        return;
    }
    if (g_store.writeFailing) return;
    g_store.writeFailing = true;
    LOG_ERROR("prefs: " << what << " '" << key << "' in " << g_store.path << " failed: " << sqlite3_errstr(rc)
                        << "; changes are kept in memory for this session (further failures are not logged)");
}

// Writes one row; a failure keeps the value in memory for this session and says so.
void write(const std::string& key, const Value& v) {
    // Writing back what the store already holds commits nothing: skip its disk flush (start-up
    // sets a dozen unchanged keys, each write otherwise waits for the disk).
    const auto it = g_store.cache.find(key);
    if (g_store.db && it != g_store.cache.end() && it->second.stored && sameValue(it->second, v)) return;
    Value& cached = g_store.cache[key] = v;
    cached.stored = false;
    if (!g_store.db) return;
    sqlite3_stmt* st = g_store.upsert;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, static_cast<int>(v.kind));
    switch (v.kind) {
        case Kind::Int: sqlite3_bind_int64(st, 3, v.i); break;
        case Kind::Float: sqlite3_bind_double(st, 3, v.f); break;
        case Kind::String:
            sqlite3_bind_text(st, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
            break;
    }
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    cached.stored = rc == SQLITE_DONE;
    writeResult(rc, "writing", key);
}

void runDelete(sqlite3_stmt* st, const std::string* key) {
    if (!g_store.db) return;
    sqlite3_reset(st);
    if (key) sqlite3_bind_text(st, 1, key->data(), static_cast<int>(key->size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    writeResult(rc, "deleting", key ? *key : std::string("every key"));
}

const Value* lookup(const std::string& key, Kind kind) {
    const auto it = g_store.cache.find(key);
    return it != g_store.cache.end() && it->second.kind == kind ? &it->second : nullptr;
}

}  // namespace

bool Prefs::Open(const std::string& path) {
    Close();
    if (!g_atexit) {
        std::atexit(&Prefs::Close);
        g_atexit = true;
    }
    g_store.path = path;
    g_store.writeFailing = false;

    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        LOG_ERROR("prefs: cannot create folder " << parent.string() << " (" << ec.message()
                                                 << "); preferences are kept in memory only");
        return false;
    }
    // A folder that cannot be entered (chmod 000, another user's) gives no store, and SQLite would
    // only say "unable to open". One that can be entered but not written still lets a stored
    // store be read: that case goes on, and its writes fail (logged once).
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    if (::access(folder.c_str(), X_OK) != 0) {
        LOG_ERROR("prefs: cannot enter folder " << folder << " (" << std::strerror(errno)
                                                << "); preferences are kept in memory only");
        return false;
    }
    OpenResult r = openDb(path);
    if (r == OpenResult::Damaged && moveAside(path)) r = openDb(path);
    if (r != OpenResult::Ok) {
        LOG_ERROR("prefs: no store at " << path << "; preferences are kept in memory only");
        closeDb();
        g_store.cache.clear();
        return false;
    }
    return true;
}

void Prefs::Close() {
    closeDb();
    g_store.cache.clear();
    g_store.path.clear();
}

bool Prefs::IsOpen() { return g_store.db != nullptr; }
std::string Prefs::Path() { return g_store.path; }

int Prefs::GetInt(const std::string& key, int defaultValue) {
    const Value* v = lookup(key, Kind::Int);
    if (!v) return defaultValue;
    if (v->i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v->i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v->i);
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    const Value* v = lookup(key, Kind::Float);
    return v ? static_cast<float>(v->f) : defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    const Value* v = lookup(key, Kind::String);
    return v ? v->s : defaultValue;
}

void Prefs::SetInt(const std::string& key, int value) {
    Value v;
    v.kind = Kind::Int;
    v.i = value;
    write(key, v);
}

void Prefs::SetFloat(const std::string& key, float value) {
    Value v;
    v.kind = Kind::Float;
    v.f = static_cast<double>(value);  // every float is exact as a double, so it reads back bit for bit
    write(key, v);
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Value v;
    v.kind = Kind::String;
    v.s = value;
    write(key, v);
}

bool Prefs::HasKey(const std::string& key) { return g_store.cache.count(key) != 0; }

void Prefs::DeleteKey(const std::string& key) {
    g_store.cache.erase(key);
    runDelete(g_store.remove, &key);
}

void Prefs::DeleteAll() {
    g_store.cache.clear();
    runDelete(g_store.clear, nullptr);
}

std::string Prefs::Dump() {
    std::map<std::string, const Value*> sorted;
    for (const auto& [key, v] : g_store.cache) sorted[key] = &v;
    std::string out;
    char number[64];
    for (const auto& [key, v] : sorted) {
        out += key + " = ";
        switch (v->kind) {
            case Kind::Int: out += std::to_string(v->i); break;
            case Kind::Float:
                std::snprintf(number, sizeof number, "%.9g", v->f);
                out += number;
                break;
            case Kind::String: out += "\"" + v->s + "\""; break;
        }
        out += "\n";
    }
    return out;
}

void Prefs::Save() {}

}  // namespace engine
