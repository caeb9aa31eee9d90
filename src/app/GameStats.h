#pragma once
// The player's statistics: per mode games played and won, pairs found, turns, perfect games and
// time played, the best arcade run, the longest streak of days played and the accuracy of the
// last games. Kept in a file of its own ("kvgames.stats"), never in the save record: written whole
// and durably after each game, read with a size cap; a bad file is set aside and counting starts
// again from zero.
#include <cstdint>
#include <deque>
#include <string>

class GameStats {
public:
    static constexpr const char* kFileName = "kvgames.stats";
    static constexpr size_t kMaxFileBytes = 16 * 1024;
    static constexpr int kModes = 4; // stage, arcade, two players, online
    static constexpr size_t kRecentGames = 30;

    struct Mode {
        int64_t played = 0;
        int64_t won = 0;
        int64_t pairs = 0;
        int64_t turns = 0;
        int64_t perfect = 0;
        int64_t seconds = 0;
    };
    struct Game {
        int mode = 0;
        bool won = false;
        int64_t pairs = 0;
        int64_t turns = 0; // two cards turned; a game without a mismatch has turns == pairs
        int64_t seconds = 0;
        int64_t arcadeScore = 0;
        int64_t arcadeLevel = 0; // levels reached, from 1
    };

    Mode modes[kModes];
    int64_t bestArcadeScore = 0;
    int64_t bestArcadeLevel = 0;
    // Days are numbered from 1970-01-01 in the player's local calendar.
    int64_t lastDay = -1;
    int64_t streak = 0;
    int64_t longestStreak = 0;
    // Accuracy (pairs per turn, in thousandths) of the latest games, oldest first.
    std::deque<int> recent;

    // Accuracy of a mode in thousandths (0 with no turns).
    int accuracy(int mode) const;
    void add(const Game& game, int64_t today);

    std::string toJson() const;
    bool fromJson(const std::string& text);

    // The statistics on disk, or fresh ones (a bad file is set aside).
    static GameStats load();
    bool save() const;
    // Loads, adds the game and saves; today from the local calendar.
    static void record(const Game& game);
    static int64_t localDay();
};
