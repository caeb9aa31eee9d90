/*
 * Keeps the player's running totals for each game mode, along with day streaks and the accuracy of
 * recent games, in a small JSON file. A finished game goes through record(), which loads the file,
 * adds the game and writes everything back, so no totals stay in memory between games. What add()
 * maintains is what fromJson() later insists on, and a change to one usually needs the other. A
 * file that fails those checks is set aside and counting starts from nothing.
 */
#include "app/GameStats.h"

#include "app/SaveFile.h"
#include "util/JsonText.h"
#include "util/Log.h"

#include <json/json.h>

#include <algorithm>
#include <ctime>

namespace {
// fromJson() refuses any other number, and load() then starts over, so raising this without
// reading the old form drops the player's totals.
constexpr int kVersion = 1;
// Low enough that pairs * 1000 in accuracy() stays far inside 64 bits: 2^40 * 1000 is about
// 1.1e15.
constexpr int64_t kMaxCount = int64_t(1) << 40;
// Indexed by mode number, so the order is fixed and there must be kModes entries; add() relies on
// 1 being arcade.
const char* const kModeKeys[] = {"stage", "arcade", "twoPlayers", "online"};

// A missing key reads as a null value, which is no integer, and so is refused like a wrong type.
bool readCount(const Json::Value& v, int64_t& out, int64_t low = 0) {
    if (!v.isInt64()) return false;
    out = v.asInt64();
    return out >= low && out <= kMaxCount;
}
} // namespace

// In thousandths, rounded down: 2 pairs in 3 turns give 666. A mode without turns gives 0 instead
// of dividing by zero.
int GameStats::accuracy(int mode) const {
    if (mode < 0 || mode >= kModes || modes[mode].turns <= 0) return 0;
    return static_cast<int>(modes[mode].pairs * 1000 / modes[mode].turns);
}

void GameStats::add(const Game& game, int64_t today) {
    if (game.mode < 0 || game.mode >= kModes) return;
    Mode& m = modes[game.mode];
    const int64_t pairs = std::max<int64_t>(game.pairs, 0);
    // Turns are raised to at least the number of pairs, because fromJson() rejects a file with
    // more pairs than turns.
    const int64_t turns = std::max(game.turns, pairs);
    m.played += 1;
    m.won += game.won ? 1 : 0;
    m.pairs += pairs;
    m.turns += turns;
    m.perfect += turns > 0 && turns == pairs ? 1 : 0;
    m.seconds += std::max<int64_t>(game.seconds, 0);
    if (game.mode == 1) {
        bestArcadeScore = std::max(bestArcadeScore, game.arcadeScore);
        bestArcadeLevel = std::max(bestArcadeLevel, game.arcadeLevel);
    }
    // With lastDay 100, a game on day 101 extends the streak, another on day 100 leaves it alone,
    // and one on day 103 starts again at 1.
    if (today == lastDay + 1)
        ++streak;
    else if (today != lastDay)
        streak = 1; // a gap, or a clock set back: a new streak
    lastDay = today;
    longestStreak = std::max(longestStreak, streak);
    recent.push_back(turns > 0 ? static_cast<int>(pairs * 1000 / turns) : 0);
    // Drops the oldest entries; fromJson() refuses a longer list.
    while (recent.size() > kRecentGames)
        recent.pop_front();
}

std::string GameStats::toJson() const {
    Json::Value root(Json::objectValue);
    root["version"] = kVersion;
    for (int i = 0; i < kModes; ++i) {
        Json::Value& m = root[kModeKeys[i]];
        m["played"] = Json::Int64(modes[i].played);
        m["won"] = Json::Int64(modes[i].won);
        m["pairs"] = Json::Int64(modes[i].pairs);
        m["turns"] = Json::Int64(modes[i].turns);
        m["perfect"] = Json::Int64(modes[i].perfect);
        m["seconds"] = Json::Int64(modes[i].seconds);
    }
    root["bestArcadeScore"] = Json::Int64(bestArcadeScore);
    root["bestArcadeLevel"] = Json::Int64(bestArcadeLevel);
    root["lastDay"] = Json::Int64(lastDay);
    root["streak"] = Json::Int64(streak);
    root["longestStreak"] = Json::Int64(longestStreak);
    Json::Value& r = root["recent"] = Json::Value(Json::arrayValue);
    for (int a : recent)
        r.append(a);
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, root);
}

bool GameStats::fromJson(const std::string& text) {
    Json::Value root;
    if (!JsonText::parse(text, root) || !root.isObject()) return false;
    if (!root["version"].isInt() || root["version"].asInt() != kVersion) return false;
    // Everything is read into a separate object and copied over at the end, so a false answer
    // leaves this one unchanged.
    GameStats s;
    for (int i = 0; i < kModes; ++i) {
        const Json::Value& m = root[kModeKeys[i]];
        if (!m.isObject()) return false;
        Mode& out = s.modes[i];
        if (!readCount(m["played"], out.played) || !readCount(m["won"], out.won) ||
            !readCount(m["pairs"], out.pairs) || !readCount(m["turns"], out.turns) ||
            !readCount(m["perfect"], out.perfect) || !readCount(m["seconds"], out.seconds))
            return false;
        if (out.won > out.played || out.perfect > out.played || out.pairs > out.turns) return false;
    }
    if (!readCount(root["bestArcadeScore"], s.bestArcadeScore) ||
        !readCount(root["bestArcadeLevel"], s.bestArcadeLevel) ||
        !readCount(root["lastDay"], s.lastDay, -1) || !readCount(root["streak"], s.streak) ||
        !readCount(root["longestStreak"], s.longestStreak))
        return false;
    const Json::Value& r = root["recent"];
    if (!r.isArray() || r.size() > kRecentGames) return false;
    for (const Json::Value& a : r) {
        if (!a.isInt() || a.asInt() < 0 || a.asInt() > 1000) return false;
        s.recent.push_back(a.asInt());
    }
    *this = s;
    return true;
}

GameStats GameStats::load() {
    GameStats stats;
    std::string bytes;
    switch (SaveFile::readOwnFile(kFileName, kMaxFileBytes, bytes)) {
    // No file is the normal first start, so there is neither a warning nor anything to set aside.
    case SaveFile::ReadResult::Missing:
        return stats;
    case SaveFile::ReadResult::Read:
        if (stats.fromJson(bytes)) return stats;
        break;
    case SaveFile::ReadResult::Unreadable:
        break;
    }
    Log::warn("stats", "%s could not be read; counting starts again", kFileName);
    // Done before record() saves new counts under the same name.
    SaveFile::setAside(kFileName);
    return GameStats();
}

bool GameStats::save() const {
    if (SaveFile::writeDurably(kFileName, toJson())) return true;
    Log::warn("stats", "could not write %s", kFileName);
    return false;
}

void GameStats::record(const Game& game) {
    GameStats stats = load();
    stats.add(game, localDay());
    stats.save();
}

int64_t GameStats::localDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!::localtime_r(&now, &local)) return 0;
    // Days from the civil date (proleptic Gregorian), so a time-zone change moves no day.
    const int64_t y = local.tm_year + 1900 - (local.tm_mon < 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t m = local.tm_mon + 1;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + local.tm_mday - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days, and the last number moves day 0 to 1 January 1970. That
    // date has era 4, doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}
