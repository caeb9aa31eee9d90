#pragma once
// What the relay keeps between connections: players (a salted hash of their secret, never the
// secret), leaderboards, achievements and each player's last cloud save. Implemented on SQLite
// (one file) and on Redis (shared by several relay processes). Called from the relay's thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Store {
public:
    struct Player {
        std::string code;
        std::string name;
        std::string salt;
        std::string hash;
    };
    struct Score {
        std::string code;
        std::string name;
        int64_t score = 0;
    };
    struct Standing {
        int64_t rank = 0; // 1 is the best; 0: the player has no score on the board
        int64_t score = 0;
    };
    struct Achievement {
        std::string id;
        int64_t progress = 0;
    };
    struct Save {
        std::string device;
        std::string value;
    };

    virtual ~Store() = default;

    // Adds a player with a fresh code; false when the code is taken (the caller draws again).
    virtual bool addPlayer(const Player& player) = 0;
    virtual std::optional<Player> findPlayer(const std::string& code) = 0;
    // The name a known player shows from now on, on the boards too; false for an unknown code.
    virtual bool renamePlayer(const std::string& code, const std::string& name) = 0;

    // Keeps the better of the stored and the submitted score.
    virtual void submitScore(const std::string& board, const std::string& code, int64_t score) = 0;
    virtual std::vector<Score> topScores(const std::string& board, size_t count) = 0;
    virtual Standing standing(const std::string& board, const std::string& code) = 0;

    // Keeps the higher progress.
    virtual void setAchievement(const std::string& code, const std::string& id, int64_t progress) = 0;
    virtual std::vector<Achievement> achievements(const std::string& code) = 0;

    virtual void putSave(const std::string& code, const Save& save) = 0;
    virtual std::optional<Save> getSave(const std::string& code) = 0;
};
