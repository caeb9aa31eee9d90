#pragma once
// A local game as it stood after its last resolved turn, kept in a file of its own per mode
// ("kvgames.resume0" stage, "1" arcade, "2" two players) so that a game cut short by a quit, a
// closed window or a crash can be offered back. Online games never have one.
//
// The file is written whole and durably (SaveFile::writeDurably) and read with a size cap; a
// file that does not hold a sane game is moved aside as "NAME.bad" and never offered.
#include <cstdint>
#include <string>
#include <vector>

class ResumeGame {
public:
    static constexpr int kModes = 3; // stage, arcade, two players
    static constexpr size_t kMaxFileBytes = 16 * 1024;
    static constexpr int kMaxCards = 64;
    static constexpr const char* kFilePrefix = "kvgames.resume";

    int mode = 0;
    int stage = 0;
    int64_t arcadeLevel = 0;
    int64_t arcadeScore = 0;
    int64_t moves = 0;
    // Resolved turns of this game (two cards turned); tells two records of one game apart.
    int64_t turns = 0;
    // The board as dealt, in card order, and which of those cards have been taken.
    std::vector<int> kinds;
    std::vector<bool> taken;
    int64_t pairScore[2] = {0, 0};
    int turn = 0;
    int missStreak = 0;
    bool hintUsed = false;
    float elapsed[2] = {0, 0};
    float limit[2] = {0, 0};

    static std::string fileName(int mode);
    static bool localMode(int mode) { return mode >= 0 && mode < kModes; }

    std::string toJson() const;
    // False for anything that is not a record this game writes: bad JSON, wrong types, numbers
    // out of range, a board that could not come from a deal.
    bool fromJson(const std::string& text);

    // The record of `mode` on disk, if there is a sane one. A bad file is set aside.
    static bool load(int mode, ResumeGame& out);
    static bool exists(int mode);
    bool save() const;
    static void remove(int mode);

    bool operator==(const ResumeGame& other) const;
};
