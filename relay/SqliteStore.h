#pragma once
// The relay's storage in one SQLite file (write-ahead log). Every statement is prepared with
// bound parameters.
#include "relay/Store.h"

#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStore final : public Store {
public:
    // Opens or creates the file (":memory:" for a private database); throws std::runtime_error
    // when it cannot be opened or its tables cannot be made.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool addPlayer(const Player& player) override;
    std::optional<Player> findPlayer(const std::string& code) override;
    bool renamePlayer(const std::string& code, const std::string& name) override;
    void submitScore(const std::string& board, const std::string& code, int64_t score) override;
    std::vector<Score> topScores(const std::string& board, size_t count) override;
    Standing standing(const std::string& board, const std::string& code) override;
    void setAchievement(const std::string& code, const std::string& id, int64_t progress) override;
    std::vector<Achievement> achievements(const std::string& code) override;
    void putSave(const std::string& code, const Save& save) override;
    std::optional<Save> getSave(const std::string& code) override;

private:
    class Statement;
    Statement statement(const char* sql);
    void exec(const char* sql);

    sqlite3* m_db = nullptr;
    std::map<const char*, sqlite3_stmt*> m_cache;
};
