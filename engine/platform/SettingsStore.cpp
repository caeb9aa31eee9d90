#include "engine/platform/SettingsStore.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/StorageSync.h"
#include "util/Log.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::mutex s_instanceMutex;
std::unique_ptr<SettingsStore> s_instance;

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value)";

// RAII for one prepared statement.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

int execRc(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) Log::warn("SettingsStore", "%s: %s", sql, err ? err : sqlite3_errstr(rc));
    sqlite3_free(err);
    return rc;
}

bool exec(sqlite3* db, const char* sql) {
    return execRc(db, sql) == SQLITE_OK;
}

// The settings table as kSchema makes it: exactly a text primary key "key" and a "value".
bool hasOurLayout(sqlite3* db) {
    Statement info(db, "PRAGMA table_info(settings)");
    if (!info) return false;
    int columns = 0;
    bool key = false, value = false;
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
        ++columns;
        const unsigned char* n = sqlite3_column_text(info.get(), 1);
        const std::string name = n ? reinterpret_cast<const char*>(n) : "";
        const bool primary = sqlite3_column_int(info.get(), 5) == 1;
        if (name == "key" && primary) key = true;
        if (name == "value" && !primary) value = true;
    }
    return columns == 2 && key && value;
}

bool parseWholeInt(const std::string& s, int64_t& out) {
    const char* first = s.data();
    const char* last = first + s.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && first != last;
}

} // namespace

SettingsStore* SettingsStore::getInstance() {
    std::lock_guard lock(s_instanceMutex);
    if (!s_instance) {
        std::string dir = FileUtils::getInstance()->getWritablePath();
        if (dir.empty()) Log::info("SettingsStore", "no writable directory; settings last until exit");
        s_instance = std::make_unique<SettingsStore>(dir.empty() ? std::string() : dir + kFileName);
    }
    return s_instance.get();
}

void SettingsStore::destroyInstance() {
    std::lock_guard lock(s_instanceMutex);
    s_instance.reset();
}

SettingsStore::SettingsStore(const std::string& dbPath) : m_path(dbPath) {
    if (!m_path.empty()) open();
}

SettingsStore::~SettingsStore() {
    releaseFlushes();
    if (m_db) sqlite3_close(m_db);
}

void SettingsStore::open() {
    int rc = openFile();
    if (rc == SQLITE_OK) return;
    // A damaged file (or one that is not a database) is moved aside for a developer to look at;
    // whatever could still be read moves into a fresh database, the rest reads as defaults.
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    auto salvaged = std::move(m_values);
    m_values.clear();
    std::string aside = m_path + ".corrupt";
    bool reopened = false;
    const bool movable = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == kForeignFile;
    if (movable && std::rename(m_path.c_str(), aside.c_str()) == 0) {
        // The journal belongs to the damaged file: left behind, the fresh database would take it
        // for its own and play it back.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            if (std::rename((m_path + suffix).c_str(), (aside + suffix).c_str()) != 0 && errno != ENOENT)
                Log::warn("SettingsStore", "cannot move %s%s aside: %s", m_path.c_str(), suffix,
                          std::strerror(errno));
        Log::warn("SettingsStore", "%s was %s (%zu values saved); moved to %s", m_path.c_str(),
                  rc == kForeignFile ? "not a settings store of this game" : "damaged", salvaged.size(),
                  aside.c_str());
        reopened = openFile() == SQLITE_OK;
    }
    if (!reopened) {
        if (m_db) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
        Log::warn("SettingsStore", "cannot use %s; settings last until exit", m_path.c_str());
    }
    for (auto& [key, value] : salvaged) {
        m_values[key] = value;
        m_pending[key] = value;
    }
    flush();
}

int SettingsStore::openFile() {
    // The store keeps the game service's player secret: only this user may read it. SQLite gives
    // its journal and WAL files the database file's mode.
    // A link (or a second name) planted where the store belongs would make it write the secret,
    // or change a mode, somewhere else: such an entry is moved aside, never followed.
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        Log::warn("SettingsStore", "open %s: %s", m_path.c_str(), std::strerror(err));
        return err == ELOOP ? kForeignFile : SQLITE_CANTOPEN;
    }
    struct stat st {};
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
    if (plain) (void)::fchmod(fd, 0600);
    ::close(fd);
    if (!plain) {
        Log::warn("SettingsStore", "%s is not a plain file of its own", m_path.c_str());
        return kForeignFile;
    }
    int rc = sqlite3_open_v2(m_path.c_str(), &m_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        Log::warn("SettingsStore", "open %s: %s", m_path.c_str(), sqlite3_errstr(rc));
        return rc;
    }
    sqlite3_busy_timeout(m_db, 2000);
    // FULL: a committed flush survives a power cut as well as a killed process.
    if ((rc = execRc(m_db, "PRAGMA synchronous=FULL")) != SQLITE_OK ||
        (rc = execRc(m_db, kSchema)) != SQLITE_OK)
        return rc;
    // A database of another layout under our name would refuse every write, and its settings
    // would last until exit for ever.
    if (!hasOurLayout(m_db)) return kForeignFile;
    if ((rc = loadAll()) != SQLITE_OK) return rc;
    // The file is tiny; checking it whole at start is cheap and catches a torn file early.
    Statement check(m_db, "PRAGMA quick_check");
    const unsigned char* verdict = nullptr;
    if (check && sqlite3_step(check.get()) == SQLITE_ROW) verdict = sqlite3_column_text(check.get(), 0);
    if (!verdict || std::string(reinterpret_cast<const char*>(verdict)) != "ok") return SQLITE_CORRUPT;
    return SQLITE_OK;
}

// Reads every row it can; the result code tells whether the whole table was readable.
int SettingsStore::loadAll() {
    m_values.clear();
    Statement stmt(m_db, "SELECT key, value FROM settings");
    if (!stmt) return sqlite3_errcode(m_db);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(stmt.get(), 0);
        if (!k) continue;
        std::string key(reinterpret_cast<const char*>(k),
                        static_cast<size_t>(sqlite3_column_bytes(stmt.get(), 0)));
        switch (sqlite3_column_type(stmt.get(), 1)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            m_values[key] = static_cast<int64_t>(sqlite3_column_int64(stmt.get(), 1));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const unsigned char* v = sqlite3_column_text(stmt.get(), 1);
            const int n = std::max(0, sqlite3_column_bytes(stmt.get(), 1));
            m_values[key] =
                std::string(v ? reinterpret_cast<const char*>(v) : "", v ? static_cast<size_t>(n) : 0);
            break;
        }
        default:
            break;
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool SettingsStore::getBool(const std::string& key, bool fallback) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    if (const int64_t* i = std::get_if<int64_t>(&it->second)) return *i != 0;
    const std::string& s = std::get<std::string>(it->second);
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    return fallback;
}

int SettingsStore::getInt(const std::string& key, int fallback) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    int64_t v = 0;
    if (const int64_t* i = std::get_if<int64_t>(&it->second))
        v = *i;
    else if (!parseWholeInt(std::get<std::string>(it->second), v))
        return fallback;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(v);
}

std::string SettingsStore::getText(const std::string& key, const std::string& fallback) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    if (const int64_t* i = std::get_if<int64_t>(&it->second)) return std::to_string(*i);
    return std::get<std::string>(it->second);
}

bool SettingsStore::has(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    return m_values.count(key) != 0;
}

void SettingsStore::set(const std::string& key, Stored value) {
    std::lock_guard lock(m_mutex);
    // A value the file already holds needs no commit: the game sets some of them on every start,
    // and each durable commit waits for the disk several times.
    if (!m_pending.count(key)) {
        auto it = m_values.find(key);
        if (it != m_values.end() && it->second == value) return;
    }
    m_values[key] = value;
    m_pending[key] = std::move(value);
}

void SettingsStore::setBool(const std::string& key, bool value) {
    set(key, int64_t{value ? 1 : 0});
}
void SettingsStore::setInt(const std::string& key, int value) {
    set(key, int64_t{value});
}
void SettingsStore::setText(const std::string& key, const std::string& value) {
    set(key, value);
}

void SettingsStore::remove(const std::string& key) {
    std::lock_guard lock(m_mutex);
    m_values.erase(key);
    m_pending[key] = std::nullopt;
}

void SettingsStore::holdFlushes() {
    std::lock_guard lock(m_mutex);
    m_held = true;
}

bool SettingsStore::releaseFlushes() {
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    return flush();
}

bool SettingsStore::flush() {
    std::lock_guard lock(m_mutex);
    if (m_pending.empty() || m_held) return true;
    if (!m_db) {
        m_pending.clear(); // nowhere to write them; the values stay readable until exit
        return false;
    }
    if (!exec(m_db, "BEGIN IMMEDIATE")) return false;
    Statement upsert(m_db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)");
    Statement erase(m_db, "DELETE FROM settings WHERE key = ?1");
    bool ok = upsert && erase;
    for (auto it = m_pending.begin(); ok && it != m_pending.end(); ++it) {
        const std::string& key = it->first;
        sqlite3_stmt* s = it->second ? upsert.get() : erase.get();
        // Every step is checked: a statement left bound to the last key must not store this one.
        ok = sqlite3_reset(s) == SQLITE_OK && sqlite3_clear_bindings(s) == SQLITE_OK &&
             sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
        if (ok && it->second) {
            if (const int64_t* i = std::get_if<int64_t>(&*it->second)) {
                ok = sqlite3_bind_int64(s, 2, *i) == SQLITE_OK;
            } else {
                const std::string& text = std::get<std::string>(*it->second);
                ok = sqlite3_bind_text64(s, 2, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
                     SQLITE_OK;
            }
        }
        ok = ok && sqlite3_step(s) == SQLITE_DONE;
    }
    if (ok && exec(m_db, "COMMIT")) {
        m_pending.clear();
        StorageSync::written();
        return true;
    }
    Log::warn("SettingsStore", "flush to %s failed: %s; the changes stay pending", m_path.c_str(),
              sqlite3_errmsg(m_db));
    // A transaction left open would hold the write lock and swallow the next BEGIN; when even
    // the rollback fails the connection is no use and is opened afresh.
    if (sqlite3_get_autocommit(m_db) == 0 && !exec(m_db, "ROLLBACK")) {
        sqlite3_close(m_db);
        m_db = nullptr;
        if (openFile() != SQLITE_OK && m_db) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    return false;
}

} // namespace engine
