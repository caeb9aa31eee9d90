#pragma once
// The small decisions of an online match that both devices must take the same way: who deals,
// whether a peer speaks our protocol, how a score report and a ping time are read.
#include <cstdint>
#include <string>

class MatchRules {
public:
    struct Record {
        int32_t wins = 0;
        int32_t losses = 0;
        std::string parid; // participant id in the room
    };

    // Compares participant ids by their first differing character (as signed bytes): true when
    // b's is the smaller digit, and true when the common part is equal.
    static bool strCompareLeftBig(const std::string& a, const std::string& b);
    // The lower-ranked player deals: fewer wins, else more losses, else the smaller id.
    static bool isDealer(const Record& me, const Record& opp);

    enum class Version { Ignore, Start, Refuse };
    // "ver" of a peer's "sendsavedata": ours starts the match, a newer one is refused, an older
    // or missing one ignored.
    static Version checkVersion(int32_t ver);

    // The opponent's reported matched-card count, kept within the board.
    static int32_t clampScore(int32_t reported, int32_t cardCount);

    // Connection level 0-4 shown for a ping answered after `ms` milliseconds.
    static int pingLevel(int64_t ms);
    // Pings left unanswered in a row before the player is asked whether to go on.
    static constexpr int kMaxPingMisses = 4;
};
