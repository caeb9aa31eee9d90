/*
 * Works out the match decisions from the arguments alone, keeping no state between calls.
 */
#include "online/MatchRules.h"

#include "online/MatchMessage.h"

#include <algorithm>

bool MatchRules::strCompareLeftBig(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return static_cast<signed char>(b[i]) - '0' < static_cast<signed char>(a[i]) - '0';
    }
    return true;
}

// With equal records the ids decide: "p3" against "p7" makes "p3" the dealer.
bool MatchRules::isDealer(const Record& me, const Record& opp) {
    if (me.wins != opp.wins) return me.wins < opp.wins;
    if (me.losses != opp.losses) return me.losses > opp.losses;
    return !strCompareLeftBig(me.parid, opp.parid);
}

MatchRules::Version MatchRules::checkVersion(int32_t ver) {
    if (ver == MatchMessage::kProtocolVersion) return Version::Start;
    return ver > MatchMessage::kProtocolVersion ? Version::Refuse : Version::Ignore;
}

int32_t MatchRules::clampScore(int32_t reported, int32_t cardCount) {
    // A report of 30 on a board of 24 reads as 24. The inner max keeps the upper bound from
    // falling below 0, which std::clamp does not allow.
    return std::clamp(reported, 0, std::max(cardCount, 0));
}

int MatchRules::pingLevel(int64_t ms) {
    if (ms <= 500) return 4;
    if (ms <= 1000) return 3;
    if (ms <= 3000) return 2;
    if (ms > 5000) return 0;
    // What is left is 3001 to 5000 ms.
    return 1;
}
