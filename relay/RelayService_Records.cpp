// Leaderboards, achievements and the cloud save.
#include "online/RelayWire.h"
#include "relay/RelayService.h"
#include "util/JsonText.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {
constexpr std::array<std::string_view, 10> kAchievements = {
    "achievement_3_star",          "achievement_30_star",         "achievement_300_star",
    "achievement_900_star",        "achievement_1500_star",       "achievement_arcade_5_clear",
    "achievement_arcade_10_clear", "achievement_arcade_30_clear", "achievement_win_10",
    "achievement_win_100"};

// The save record's members and nothing else: numbers at the top, two lists of small objects of
// numbers. What the game cannot apply is not kept to overwrite what a player's other machine has.
bool isSaveRecord(const Json::Value& save) {
    // Nine required numbers plus two required lists: an accepted record has exactly these eleven
    // members.
    static const std::array<std::string_view, 9> numbers = {
        "m_saveIdx", "m_win",       "m_draw",
        "m_lose",    "zerotime",    "logtime",
        "itemcnt",   "questidxcnt", "levelStageDataListCnt"};
    // Checks one list: no more than most entries, each an object of at most eight members, each
    // member a whole number. The names inside an entry are not looked at, and an empty list or an
    // empty entry passes. isIntegral goes by value, so 3.0 counts as whole and 3.5 does not.
    auto entriesOk = [](const Json::Value& list, Json::ArrayIndex most) {
        if (!list.isArray() || list.size() > most) return false;
        for (const Json::Value& e : list) {
            if (!e.isObject() || e.size() > 8) return false;
            for (const Json::Value& v : e)
                if (!v.isIntegral()) return false;
        }
        return true;
    };
    // First pass: each member present must be known and of the right shape, so one extra name
    // refuses the record. The second pass below finds the names that are absent, which this one
    // cannot notice.
    for (const std::string& name : save.getMemberNames()) {
        const Json::Value& v = save[name];
        if (name == "questidxlist") {
            if (!entriesOk(v, RelayService::kMaxSaveQuests)) return false;
        } else if (name == "levelStageDataList") {
            if (!entriesOk(v, RelayService::kMaxSaveStages)) return false;
        } else if (std::find(numbers.begin(), numbers.end(), name) == numbers.end() || !v.isIntegral()) {
            return false;
        }
    }
    for (std::string_view name : numbers)
        if (!save.isMember(std::string(name))) return false;
    return save.isMember("questidxlist") && save.isMember("levelStageDataList");
}
} // namespace

// The save travels as text inside an event that is itself text inside the line, so it is escaped
// twice. A quote in the save becomes \" in the event and \\\" in the line: one character grows to
// four. That is why storeSave measures the finished line and not the save.
std::string RelayService::saveEventLine(const std::string& value) {
    Json::Value event;
    event["setdatacom"] = RelayWire::kEventCheckSave;
    event["value"] = value;
    Json::Value msg;
    msg["cmd"] = RelayWire::kRoomEvent;
    msg["rmsg"] = JsonText::write(event);
    return JsonText::write(msg);
}

// Both ways of uploading end here; cmd is only there so that an error names the command the client
// used. The record is parsed just to be checked: what is stored is the text as received, with the
// device it came from. Success sends no reply from here.
void RelayService::storeSave(Connection& c, const std::string& value, const char* cmd) {
    const std::optional<Json::Value> record = JsonText::parseObject(value, JsonText::kWire);
    if (!record || !isSaveRecord(*record)) return error(c, "bad save", cmd);
    // The record goes back out escaped inside a "checksavedata" line: one that could not be
    // sent whole to the player's other machine is refused now, with the reason, not kept.
    if (saveEventLine(value).size() + 1 > c.limits().outputCap / 2) return error(c, "save too large", cmd);
    m_store.putSave(c.playerCode, {c.device, value});
}

bool RelayService::isBoard(const std::string& board) {
    return RelayWire::isBoard(board);
}

// The match is exact, letter case included, so an id outside the table never reaches the store.
bool RelayService::isAchievement(const std::string& id) {
    for (std::string_view a : kAchievements)
        if (a == id) return true;
    return false;
}

// The board is part of the command's name, so the command is rebuilt from prefix and board for the
// error replies. Zero and kMaxScore itself are accepted; a missing, negative or larger value is
// refused before the store is touched.
void RelayService::submitScore(Connection& c, const Json::Value& msg, const std::string& board) {
    const std::string cmd = RelayWire::kSubmitScorePrefix + board;
    if (!isBoard(board)) return error(c, "unknown leaderboard", cmd);
    const std::optional<int64_t> value = JsonText::integer(msg, "value");
    if (!value || *value < 0 || *value > kMaxScore) return error(c, "bad value", cmd);
    m_store.submitScore(board, c.playerCode, *value);
}

// The id is checked before the progress, so a message wrong in both gets "unknown achievement".
// Progress shares the score's range, 0 to kMaxScore.
void RelayService::unlockAchievement(Connection& c, const Json::Value& msg) {
    const std::optional<std::string> id = JsonText::text(msg, "value", 64);
    if (!id || !isAchievement(*id)) return error(c, "unknown achievement", RelayWire::kUnlockAchievement);
    const std::optional<int64_t> progress = JsonText::integer(msg, "subvalue");
    if (!progress || *progress < 0 || *progress > kMaxScore)
        return error(c, "bad subvalue", RelayWire::kUnlockAchievement);
    m_store.setAchievement(c.playerCode, *id, *progress);
}

void RelayService::sendLeaderboard(Connection& c, const Json::Value& msg) {
    const std::string board = JsonText::text(msg, "board", 32).value_or("");
    // This has to come before m_boardCache[board] below, which creates an entry for whatever name
    // it is given: only known boards may take up room in the cache.
    if (!isBoard(board)) return error(c, "unknown leaderboard", RelayWire::kGetLeaderboard);
    Json::Value reply;
    reply["cmd"] = RelayWire::kLeaderboard;
    reply["board"] = board;
    // Made an array at once, so a board without scores is sent as [] and not as null.
    Json::Value& top = reply["top"] = Json::Value(Json::arrayValue);
    Json::Int64 rank = 0;
    // Everyone sees the same top rows: read once a second at most, whoever asks.
    BoardCache& cache = m_boardCache[board];
    const Clock::time_point now = Clock::now();
    // The read flag forces the first lookup, when readAt holds no real time yet. After that the
    // rows may be up to kBoardCacheLife old, so a score just submitted can be absent from the
    // reply.
    if (!cache.read || now - cache.readAt >= kBoardCacheLife) {
        cache.rows = m_store.topScores(board, kTopCount);
        cache.readAt = now;
        cache.read = true;
    }
    for (const Store::Score& s : cache.rows) {
        Json::Value row;
        // Ranks follow the order of the rows, starting at 1. Equal scores do not share a rank
        // here: rows of 500, 500 and 300 are sent as 1, 2 and 3.
        row["rank"] = ++rank;
        row["code"] = s.code;
        row["name"] = s.name;
        row["score"] = static_cast<Json::Int64>(s.score);
        top.append(row);
    }
    // A player's own standing too, for the same second: asking again costs no lookup.
    auto [kept, fresh] = cache.standings.try_emplace(c.playerCode);
    // A fresh entry was only just made by try_emplace and holds no standing yet, so it is filled
    // whatever its time says.
    if (fresh || now - kept->second.second >= kBoardCacheLife) {
        // The new entry is already counted: with a limit of 1000 the 1001st player empties the
        // whole map. Clearing invalidates kept, so the entry must be looked up or made again
        // before it is written to.
        if (cache.standings.size() > kMaxCachedStandings) cache.standings.clear();
        kept = cache.standings.try_emplace(c.playerCode).first;
        kept->second = {m_store.standing(board, c.playerCode), now};
    }
    const Store::Standing mine = kept->second.first;
    reply["rank"] = static_cast<Json::Int64>(mine.rank);
    reply["score"] = static_cast<Json::Int64>(mine.score);
    send(c, reply);
}

// A player with no achievements gets an empty array, not a missing list.
void RelayService::sendAchievements(Connection& c) {
    Json::Value reply;
    reply["cmd"] = RelayWire::kAchievements;
    Json::Value& list = reply["list"] = Json::Value(Json::arrayValue);
    for (const Store::Achievement& a : m_store.achievements(c.playerCode)) {
        Json::Value row;
        row["id"] = a.id;
        row["progress"] = static_cast<Json::Int64>(a.progress);
        list.append(row);
    }
    send(c, reply);
}

void RelayService::rename(Connection& c, const Json::Value& msg) {
    // The same rule as at registration; a room already open keeps the name it was told.
    const std::optional<std::string> name = JsonText::text(msg, "name", kMaxName);
    if (!name || !isDisplayName(*name)) return error(c, "bad name", RelayWire::kSetName);
    // The store is changed first, and the reply that confirms the name goes out only if it knew
    // the player.
    if (!m_store.renamePlayer(c.playerCode, *name)) return error(c, "unknown player", RelayWire::kSetName);
    Json::Value reply;
    reply["cmd"] = RelayWire::kNamed;
    reply["name"] = *name;
    send(c, reply);
}

// Collects a save sent in pieces, with the progress kept on the connection. For count 3 the
// indexes must be 0, 1, 2: the first two are only appended, without a reply, and the third hands
// the whole text to storeSave.
void RelayService::putSavePart(Connection& c, const Json::Value& msg) {
    const std::optional<int64_t> index = JsonText::integer(msg, "index");
    const std::optional<int64_t> count = JsonText::integer(msg, "count");
    const std::optional<std::string> value = JsonText::text(msg, "value", kMaxSavePart);
    // Parts come in order on one connection; anything else starts over.
    if (!index || !count || !value || *count < 1 || *count > kMaxSaveParts || *index != c.saveNextPart ||
        *index >= *count || c.savePartial.size() + value->size() > kMaxSave) {
        // Any refused part throws away what was collected, and the client must begin again at
        // index 0. Even a part 0 that arrives while part 2 is expected is refused; the part 0
        // after it is then accepted.
        c.savePartial.clear();
        c.saveNextPart = 0;
        return error(c, "bad save part", RelayWire::kPutSavePart);
    }
    // The length was checked against kMaxSave before this, so the collected text never grows past
    // it.
    c.savePartial += *value;
    c.saveNextPart = *index + 1;
    if (c.saveNextPart < *count) return;
    // The state is reset before storeSave runs, so the next upload starts at part 0 whether this
    // one is kept or refused. The clear is needed because a moved-from string may still hold
    // something.
    std::string whole = std::move(c.savePartial);
    c.savePartial.clear();
    c.saveNextPart = 0;
    storeSave(c, whole, RelayWire::kPutSavePart);
}

// The whole save in one message. It leaves a partial upload on the same connection as it was.
void RelayService::putSave(Connection& c, const Json::Value& msg) {
    const std::optional<std::string> value = JsonText::text(msg, "value", kMaxSave);
    if (!value) return error(c, "bad save", RelayWire::kPutSave);
    storeSave(c, *value, RelayWire::kPutSave);
}
