/*
 * Keeps players, scores, achievements and saves in four tables behind one SQLite connection, which
 * the object owns until its destructor. The constructor opens the file and creates the tables.
 * After that, store methods take a cached prepared statement from statement(), bind values in the
 * order of the question marks, step it and copy the columns out. The Statement wrapper resets the
 * shared statement on leaving scope, also when an exception is thrown. SQLite errors surface as
 * std::runtime_error, except constraint failures, whose own type addPlayer catches.
 */
#include "relay/SqliteStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// A cached prepared statement, reset and unbound when it goes out of scope.
class SqliteStore::Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    // A statement left mid-result would hold its read transaction open, and a reset alone keeps
    // the old values bound, so both calls are needed before the cached statement is used again.
    ~Statement() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    Statement& bind(const std::string& text) {
        // Parameters are numbered from 1, hence the increment first. SQLITE_TRANSIENT makes SQLite
        // copy the bytes, so the string may go away before step().
        sqlite3_bind_text(m_stmt, ++m_index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bindBlob(const std::string& bytes) {
        sqlite3_bind_blob(m_stmt, ++m_index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int64_t value) {
        sqlite3_bind_int64(m_stmt, ++m_index, value);
        return *this;
    }
    // True while there is a row; throws on an error.
    bool step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        if (rc == SQLITE_CONSTRAINT) throw Constraint();
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(m_db));
    }
    std::string text(int col) {
        // SQLite returns null for a NULL or a zero-length blob; both become an empty string. The
        // explicit length keeps zero bytes inside a value.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(m_stmt, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(m_stmt, col))) : std::string();
    }
    int64_t integer(int col) { return sqlite3_column_int64(m_stmt, col); }

    struct Constraint {};

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    int m_index = 0;
};

SqliteStore::SqliteStore(const std::string& path) {
    // The players' secret hashes and saves are for the relay's user alone; SQLite gives its
    // journal and WAL files the database file's mode. An in-memory database has no file.
    if (path != ":memory:" && !path.empty()) {
        // Creating the file before SQLite does gives it the narrow mode from the start; fchmod is
        // for a file that already existed. O_NOFOLLOW refuses a symbolic link as the last part of
        // the path.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            throw std::runtime_error("cannot open the database " + path + ": " + std::strerror(errno));
        (void)::fchmod(fd, 0600);
        ::close(fd);
    }
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error("cannot open the database: " + why);
    }
    // A lock held by another connection is waited for up to about 2000 ms, blocking the calling
    // thread; after that the call fails and throws.
    sqlite3_busy_timeout(m_db, 2000);
    // A constructor that throws never reaches the destructor, so the handle is closed here. exec()
    // caches no statements that would need finalizing first.
    try {
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec("CREATE TABLE IF NOT EXISTS players (code TEXT PRIMARY KEY, name TEXT NOT NULL,"
             " salt BLOB NOT NULL, hash BLOB NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS scores (board TEXT NOT NULL, code TEXT NOT NULL,"
             " score INTEGER NOT NULL, PRIMARY KEY (board, code))");
        exec("CREATE INDEX IF NOT EXISTS scores_rank ON scores (board, score DESC)");
        exec("CREATE TABLE IF NOT EXISTS achievements (code TEXT NOT NULL, id TEXT NOT NULL,"
             " progress INTEGER NOT NULL, PRIMARY KEY (code, id))");
        exec("CREATE TABLE IF NOT EXISTS saves (code TEXT PRIMARY KEY, device TEXT NOT NULL,"
             " value TEXT NOT NULL)");
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

SqliteStore::~SqliteStore() {
    // sqlite3_close refuses to close a connection that still has prepared statements, so the cache
    // goes first.
    for (auto& [sql, stmt] : m_cache)
        sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

void SqliteStore::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string why = err ? err : "unknown error";
        sqlite3_free(err);
        throw std::runtime_error("sqlite: " + why);
    }
}

// The map compares the pointer, not the text, so callers must pass string literals: a reused
// buffer would get the statement prepared for its earlier contents. Two live Statements for the
// same SQL would share one sqlite3_stmt, so the first must go out of scope before the next is
// requested.
SqliteStore::Statement SqliteStore::statement(const char* sql) {
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(m_db));
        it = m_cache.emplace(sql, stmt).first;
    }
    return Statement(m_db, it->second);
}

bool SqliteStore::addPlayer(const Player& player) {
    auto st = statement("INSERT INTO players (code, name, salt, hash) VALUES (?, ?, ?, ?)");
    st.bind(player.code).bind(player.name).bindBlob(player.salt).bindBlob(player.hash);
    try {
        st.step();
    } catch (const Statement::Constraint&) {
        return false;
    }
    return true;
}

std::optional<Store::Player> SqliteStore::findPlayer(const std::string& code) {
    auto st = statement("SELECT name, salt, hash FROM players WHERE code = ?");
    st.bind(code);
    if (!st.step()) return std::nullopt;
    return Player{code, st.text(0), st.text(1), st.text(2)};
}

bool SqliteStore::renamePlayer(const std::string& code, const std::string& name) {
    auto st = statement("UPDATE players SET name = ? WHERE code = ?");
    st.bind(name).bind(code);
    st.step();
    // Counts the rows matched by the UPDATE just stepped, so renaming to the same name still
    // returns true.
    return sqlite3_changes(m_db) > 0;
}

void SqliteStore::submitScore(const std::string& board, const std::string& code, int64_t score) {
    // Here score is the stored value and excluded.score the submitted one: with 40 stored, 30
    // leaves 40 and 55 makes it 55.
    auto st = statement("INSERT INTO scores (board, code, score) VALUES (?, ?, ?)"
                        " ON CONFLICT (board, code) DO UPDATE SET score = max(score, excluded.score)");
    st.bind(board).bind(code).bind(score);
    st.step();
}

std::vector<Store::Score> SqliteStore::topScores(const std::string& board, size_t count) {
    // The inner join leaves out scores whose code has no players row; equal scores are ordered by
    // code to keep the list stable.
    auto st = statement("SELECT s.code, p.name, s.score FROM scores s JOIN players p ON p.code = s.code"
                        " WHERE s.board = ? ORDER BY s.score DESC, s.code LIMIT ?");
    st.bind(board).bind(static_cast<int64_t>(count));
    std::vector<Score> out;
    while (st.step())
        out.push_back({st.text(0), st.text(1), st.integer(2)});
    return out;
}

Store::Standing SqliteStore::standing(const std::string& board, const std::string& code) {
    int64_t score = 0;
    {
        auto st = statement("SELECT score FROM scores WHERE board = ? AND code = ?");
        st.bind(board).bind(code);
        if (!st.step()) return {};
        score = st.integer(0);
    }
    // Only strictly higher scores count, so ties share a rank: with 90, 70, 70 and 50 on a board,
    // both 70s are rank 2 and the 50 is rank 4.
    auto st = statement("SELECT count(*) FROM scores WHERE board = ? AND score > ?");
    st.bind(board).bind(score);
    st.step();
    return {st.integer(0) + 1, score};
}

void SqliteStore::setAchievement(const std::string& code, const std::string& id, int64_t progress) {
    auto st = statement("INSERT INTO achievements (code, id, progress) VALUES (?, ?, ?)"
                        " ON CONFLICT (code, id) DO UPDATE SET progress = max(progress, excluded.progress)");
    st.bind(code).bind(id).bind(progress);
    st.step();
}

std::vector<Store::Achievement> SqliteStore::achievements(const std::string& code) {
    auto st = statement("SELECT id, progress FROM achievements WHERE code = ? ORDER BY id");
    st.bind(code);
    std::vector<Achievement> out;
    while (st.step())
        out.push_back({st.text(0), st.integer(1)});
    return out;
}

void SqliteStore::putSave(const std::string& code, const Save& save) {
    // Unlike a score, a save is replaced whole by the newest write, whatever was stored.
    auto st = statement("INSERT INTO saves (code, device, value) VALUES (?, ?, ?)"
                        " ON CONFLICT (code) DO UPDATE SET device = excluded.device, value = excluded.value");
    st.bind(code).bind(save.device).bind(save.value);
    st.step();
}

std::optional<Store::Save> SqliteStore::getSave(const std::string& code) {
    auto st = statement("SELECT device, value FROM saves WHERE code = ?");
    st.bind(code);
    if (!st.step()) return std::nullopt;
    return Save{st.text(0), st.text(1)};
}
