#pragma once
// The relay's storage in Redis, shared by every relay process on it: players and saves as hashes,
// leaderboards as sorted sets, achievements as a hash per player.
#include "relay/RedisConnection.h"
#include "relay/Store.h"

#include <memory>

class RedisStore final : public Store {
public:
    // Throws std::runtime_error when Redis cannot be reached.
    explicit RedisStore(const RedisAddress& address);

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

    // A fresh connection after Redis went away and came back; throws when it is still away.
    void reconnect();

private:
    RedisAddress m_address;
    std::unique_ptr<RedisConnection> m_connection;
    RedisConnection& m_redis() { return *m_connection; }
};
