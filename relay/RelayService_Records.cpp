// Leaderboards, achievements and the cloud save.
#include "online/RelayWire.h"
#include "relay/RelayService.h"
#include "util/JsonText.h"

#include <array>
#include <string_view>

namespace {
constexpr std::array<std::string_view, 10> kAchievements = {
    "achievement_3_star",          "achievement_30_star",         "achievement_300_star",
    "achievement_900_star",        "achievement_1500_star",       "achievement_arcade_5_clear",
    "achievement_arcade_10_clear", "achievement_arcade_30_clear", "achievement_win_10",
    "achievement_win_100"};
} // namespace

bool RelayService::isBoard(const std::string& board) {
    return RelayWire::isBoard(board);
}

bool RelayService::isAchievement(const std::string& id) {
    for (std::string_view a : kAchievements)
        if (a == id) return true;
    return false;
}

void RelayService::submitScore(Connection& c, const Json::Value& msg, const std::string& board) {
    const std::string cmd = RelayWire::kSubmitScorePrefix + board;
    if (!isBoard(board)) return error(c, "unknown leaderboard", cmd);
    const std::optional<int64_t> value = JsonText::integer(msg, "value");
    if (!value || *value < 0 || *value > kMaxScore) return error(c, "bad value", cmd);
    m_store.submitScore(board, c.playerCode, *value);
}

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
    if (!isBoard(board)) return error(c, "unknown leaderboard", RelayWire::kGetLeaderboard);
    Json::Value reply;
    reply["cmd"] = RelayWire::kLeaderboard;
    reply["board"] = board;
    Json::Value& top = reply["top"] = Json::Value(Json::arrayValue);
    Json::Int64 rank = 0;
    for (const Store::Score& s : m_store.topScores(board, kTopCount)) {
        Json::Value row;
        row["rank"] = ++rank;
        row["code"] = s.code;
        row["name"] = s.name;
        row["score"] = static_cast<Json::Int64>(s.score);
        top.append(row);
    }
    const Store::Standing mine = m_store.standing(board, c.playerCode);
    reply["rank"] = static_cast<Json::Int64>(mine.rank);
    reply["score"] = static_cast<Json::Int64>(mine.score);
    send(c, reply);
}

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
    if (!m_store.renamePlayer(c.playerCode, *name)) return error(c, "unknown player", RelayWire::kSetName);
    Json::Value reply;
    reply["cmd"] = RelayWire::kNamed;
    reply["name"] = *name;
    send(c, reply);
}

void RelayService::putSavePart(Connection& c, const Json::Value& msg) {
    const std::optional<int64_t> index = JsonText::integer(msg, "index");
    const std::optional<int64_t> count = JsonText::integer(msg, "count");
    const std::optional<std::string> value = JsonText::text(msg, "value", kMaxSavePart);
    // Parts come in order on one connection; anything else starts over.
    if (!index || !count || !value || *count < 1 || *count > kMaxSaveParts || *index != c.saveNextPart ||
        *index >= *count || c.savePartial.size() + value->size() > kMaxSave) {
        c.savePartial.clear();
        c.saveNextPart = 0;
        return error(c, "bad save part", RelayWire::kPutSavePart);
    }
    c.savePartial += *value;
    c.saveNextPart = *index + 1;
    if (c.saveNextPart < *count) return;
    std::string whole = std::move(c.savePartial);
    c.savePartial.clear();
    c.saveNextPart = 0;
    if (!JsonText::parseObject(whole, JsonText::kWire)) return error(c, "bad save", RelayWire::kPutSavePart);
    m_store.putSave(c.playerCode, {c.device, whole});
}

void RelayService::putSave(Connection& c, const Json::Value& msg) {
    const std::optional<std::string> value = JsonText::text(msg, "value", kMaxSave);
    if (!value || !JsonText::parseObject(*value, JsonText::kWire))
        return error(c, "bad save", RelayWire::kPutSave);
    m_store.putSave(c.playerCode, {c.device, *value});
}
