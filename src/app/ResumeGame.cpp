/*
 * Turns a local game into one line of JSON and back, with one file for each mode. Saving writes
 * the fields as they stand; the checking is all done on the way in, first field by field and then
 * across fields, so that cards, turns and scores agree with each other. Loading moves a file that
 * fails these checks out of the way, so the next attempt finds nothing there instead of failing
 * again.
 */
#include "app/ResumeGame.h"

#include "app/SaveFile.h"
#include "util/JsonText.h"
#include "util/Log.h"

#include <json/json.h>

#include <cmath>

namespace {
// Only this exact version is read; after a change of the number, records written before it are
// refused and set aside by load().
constexpr int kVersion = 1;
// Far above any real game; a bigger number is not one of ours.
constexpr int64_t kMaxCount = 1'000'000;
constexpr float kMaxSeconds = 24 * 3600.0f;

// A missing member reads as null and fails the type test. The value is stored before the range
// test, so out may hold a bad number when this returns false.
bool readInt(const Json::Value& root, const char* name, int64_t low, int64_t high, int64_t& out) {
    const Json::Value& v = root[name];
    if (!v.isInt64()) return false;
    out = v.asInt64();
    return out >= low && out <= high;
}

bool readSeconds(const Json::Value& v, float& out) {
    if (!v.isNumeric()) return false;
    // The range is tested on the double, before narrowing to float; NaN and infinity are turned
    // away first.
    const double d = v.asDouble();
    if (!std::isfinite(d) || d < 0 || d > kMaxSeconds) return false;
    out = static_cast<float>(d);
    return true;
}
} // namespace

std::string ResumeGame::fileName(int mode) {
    return std::string(kFilePrefix) + std::to_string(mode);
}

std::string ResumeGame::toJson() const {
    Json::Value root(Json::objectValue);
    root["version"] = kVersion;
    root["mode"] = mode;
    root["stage"] = stage;
    root["arcadeLevel"] = static_cast<Json::Int64>(arcadeLevel);
    root["arcadeScore"] = static_cast<Json::Int64>(arcadeScore);
    root["moves"] = static_cast<Json::Int64>(moves);
    root["turns"] = static_cast<Json::Int64>(turns);
    Json::Value& k = root["kinds"] = Json::Value(Json::arrayValue);
    Json::Value& t = root["taken"] = Json::Value(Json::arrayValue);
    for (size_t i = 0; i < kinds.size(); ++i) {
        k.append(kinds[i]);
        // A taken list shorter than kinds is filled up with 0, because fromJson() demands two
        // lists of equal length.
        t.append(i < taken.size() && taken[i] ? 1 : 0);
    }
    // Appending to a member that does not exist yet makes it an array.
    root["pairScore"].append(static_cast<Json::Int64>(pairScore[0]));
    root["pairScore"].append(static_cast<Json::Int64>(pairScore[1]));
    root["turn"] = turn;
    root["missStreak"] = missStreak;
    root["hintUsed"] = hintUsed;
    for (int seat = 0; seat < 2; ++seat) {
        root["elapsed"].append(elapsed[seat]);
        root["limit"].append(limit[seat]);
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, root);
}

// The fields are filled in as they are checked, so after a false return this object may be a mix
// of old and new values and must not be used.
bool ResumeGame::fromJson(const std::string& text) {
    Json::Value root;
    if (!JsonText::parse(text, root) || !root.isObject()) return false;
    int64_t n = 0;
    if (!readInt(root, "version", kVersion, kVersion, n)) return false;
    if (!readInt(root, "mode", 0, kModes - 1, n)) return false;
    mode = static_cast<int>(n);
    if (!readInt(root, "stage", 0, 499, n)) return false;
    stage = static_cast<int>(n);
    if (!readInt(root, "arcadeLevel", 0, kMaxCount, arcadeLevel) ||
        !readInt(root, "arcadeScore", 0, kMaxCount * 100, arcadeScore) ||
        !readInt(root, "moves", 0, kMaxCount, moves) || !readInt(root, "turns", 0, kMaxCount, turns))
        return false;
    if (!readInt(root, "turn", 0, 1, n)) return false;
    turn = static_cast<int>(n);
    if (!readInt(root, "missStreak", 0, 100, n)) return false;
    missStreak = static_cast<int>(n);
    if (!root["hintUsed"].isBool()) return false;
    hintUsed = root["hintUsed"].asBool();

    const Json::Value& k = root["kinds"];
    const Json::Value& t = root["taken"];
    if (!k.isArray() || !t.isArray() || k.size() != t.size() || k.empty() || k.size() > kMaxCards)
        return false;
    kinds.clear();
    taken.clear();
    // Indexed directly by kind, 1 to 28, with slot 0 unused; the range test in the loop has to
    // come before the increment.
    int copies[29] = {};
    // Later the lower bound for turns and moves and the upper bound for each pair score: 6 cards
    // taken need at least 3 turns and 6 moves.
    int takenCount = 0;
    for (Json::ArrayIndex i = 0; i < k.size(); ++i) {
        if (!k[i].isInt() || k[i].asInt() < 1 || k[i].asInt() > 28) return false;
        if (!t[i].isInt() || (t[i].asInt() != 0 && t[i].asInt() != 1)) return false;
        kinds.push_back(k[i].asInt());
        taken.push_back(t[i].asInt() == 1);
        ++copies[kinds.back()];
        takenCount += taken.back() ? 1 : 0;
    }
    // Cards leave the board in pairs: each kind is dealt and taken an even number of times.
    int takenOfKind[29] = {};
    // A second pass over the finished lists: a kind dealt four times may have 0, 2 or 4 cards
    // taken, but not 1 or 3.
    for (size_t i = 0; i < kinds.size(); ++i)
        takenOfKind[kinds[i]] += taken[i] ? 1 : 0;
    for (int kind = 1; kind <= 28; ++kind)
        if (copies[kind] % 2 != 0 || takenOfKind[kind] % 2 != 0) return false;
    // A record is kept only while cards remain: a cleared board has ended or changed level.
    if (takenCount >= static_cast<int>(kinds.size())) return false;
    // Every taken card was turned (moves count per arcade level, turns per game).
    if (turns < takenCount / 2 || moves < takenCount) return false;

    const Json::Value& p = root["pairScore"];
    if (!p.isArray() || p.size() != 2) return false;
    for (Json::ArrayIndex seat = 0; seat < 2; ++seat) {
        if (!p[seat].isInt64() || p[seat].asInt64() < 0 || p[seat].asInt64() > takenCount) return false;
        pairScore[seat] = p[seat].asInt64();
    }
    const Json::Value& e = root["elapsed"];
    const Json::Value& l = root["limit"];
    if (!e.isArray() || !l.isArray() || e.size() != 2 || l.size() != 2) return false;
    for (Json::ArrayIndex seat = 0; seat < 2; ++seat)
        if (!readSeconds(e[seat], elapsed[seat]) || !readSeconds(l[seat], limit[seat])) return false;
    return true;
}

// Reads and checks the whole record, so merely asking can move a bad file aside.
bool ResumeGame::exists(int mode) {
    ResumeGame record;
    return load(mode, record);
}

bool ResumeGame::load(int mode, ResumeGame& out) {
    if (!localMode(mode)) return false;
    std::string bytes;
    switch (SaveFile::readOwnFile(fileName(mode), kMaxFileBytes, bytes)) {
    // No file is the ordinary case: nothing is logged or set aside.
    case SaveFile::ReadResult::Missing:
        return false;
    case SaveFile::ReadResult::Read:
        // The mode inside must match the file name, so an arcade record under the stage file's
        // name is refused. The caller's out may already be changed by then.
        if (out.fromJson(bytes) && out.mode == mode) return true;
        break;
    case SaveFile::ReadResult::Unreadable:
        break;
    }
    Log::warn("resume", "%s does not hold a game to continue", fileName(mode).c_str());
    SaveFile::setAside(fileName(mode));
    return false;
}

// The contents are not checked here. A board with no cards left, for example, would be written,
// then refused and set aside at the next load, so callers save only while cards remain.
bool ResumeGame::save() const {
    if (!localMode(mode)) return false;
    Log::debug("resume", "writing turn %lld of mode %d", static_cast<long long>(turns), mode);
    const bool ok = SaveFile::writeDurably(fileName(mode), toJson());
    if (ok)
        Log::debug("resume", "wrote turn %lld of mode %d", static_cast<long long>(turns), mode);
    else
        Log::warn("resume", "could not write %s", fileName(mode).c_str());
    return ok;
}

void ResumeGame::remove(int mode) {
    if (!localMode(mode)) return;
    Log::debug("resume", "removing the game of mode %d", mode);
    if (SaveFile::removeOwnFile(fileName(mode))) Log::debug("resume", "removed the game of mode %d", mode);
}

// The times are compared exactly. That holds across a save and load, since jsoncpp by default
// writes enough digits to restore a float, provided taken was as long as kinds when written.
bool ResumeGame::operator==(const ResumeGame& o) const {
    return mode == o.mode && stage == o.stage && arcadeLevel == o.arcadeLevel &&
           arcadeScore == o.arcadeScore && moves == o.moves && turns == o.turns && kinds == o.kinds &&
           taken == o.taken && pairScore[0] == o.pairScore[0] && pairScore[1] == o.pairScore[1] &&
           turn == o.turn && missStreak == o.missStreak && hintUsed == o.hintUsed &&
           elapsed[0] == o.elapsed[0] && elapsed[1] == o.elapsed[1] && limit[0] == o.limit[0] &&
           limit[1] == o.limit[1];
}
