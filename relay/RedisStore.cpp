#include "relay/RedisStore.h"

#include <hiredis/hiredis.h>

#include <algorithm>

namespace {
std::string playerKey(const std::string& code) {
    return "velumi:player:" + code;
}
std::string boardKey(const std::string& board) {
    return "velumi:board:" + board;
}
std::string achievementKey(const std::string& code) {
    return "velumi:achievements:" + code;
}
std::string saveKey(const std::string& code) {
    return "velumi:save:" + code;
}

// The top of a board with each player's name, in one round trip: the relay's only thread waits
// for Redis once per board, not once per row. Returns code, score, name for each row.
const char* kTopWithNames =
    "local rows = redis.call('ZRANGE', KEYS[1], '+inf', '-inf', 'BYSCORE', 'REV', 'LIMIT', 0, ARGV[1],"
    " 'WITHSCORES') local out = {} for i = 1, #rows, 2 do"
    " local name = redis.call('HGET', ARGV[2] .. rows[i], 'name')"
    " out[#out + 1] = rows[i] out[#out + 1] = rows[i + 1] out[#out + 1] = name or '' end return out";
// A player's score and rank (1 + the number of better scores), in one round trip; an empty
// answer when the player has no score on the board.
const char* kStanding = "local s = redis.call('ZSCORE', KEYS[1], ARGV[1]) if not s then return {} end"
                        " return {s, redis.call('ZCOUNT', KEYS[1], '(' .. s, '+inf') + 1}";

// Keeps the higher of the stored and the given progress in one step.
const char* kMaxField = "local v = tonumber(redis.call('HGET', KEYS[1], ARGV[1]) or '-1')"
                        " if tonumber(ARGV[2]) > v then redis.call('HSET', KEYS[1], ARGV[1], ARGV[2]) end"
                        " return 0";
} // namespace

RedisStore::RedisStore(const RedisAddress& address)
    : m_address(address),
      m_connection(std::make_unique<RedisConnection>(address, std::chrono::milliseconds(2000))) {}

void RedisStore::reconnect() {
    m_connection = std::make_unique<RedisConnection>(m_address, std::chrono::milliseconds(2000));
}

bool RedisStore::addPlayer(const Player& player) {
    const std::string key = playerKey(player.code);
    // Claiming the name field first makes the code unique across relay processes.
    if (RedisConnection::integer(m_redis().command({"HSETNX", key, "name", player.name}).get()) != 1)
        return false;
    m_redis().command({"HSET", key, "salt", player.salt, "hash", player.hash});
    return true;
}

std::optional<Store::Player> RedisStore::findPlayer(const std::string& code) {
    auto r = m_redis().command({"HMGET", playerKey(code), "name", "salt", "hash"});
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 3 || r->element[0]->type != REDIS_REPLY_STRING ||
        r->element[2]->type != REDIS_REPLY_STRING)
        return std::nullopt;
    return Player{code, RedisConnection::text(r->element[0]), RedisConnection::text(r->element[1]),
                  RedisConnection::text(r->element[2])};
}

bool RedisStore::renamePlayer(const std::string& code, const std::string& name) {
    const std::string key = playerKey(code);
    if (RedisConnection::integer(m_redis().command({"HEXISTS", key, "name"}).get()) != 1) return false;
    m_redis().command({"HSET", key, "name", name});
    return true;
}

void RedisStore::submitScore(const std::string& board, const std::string& code, int64_t score) {
    m_redis().command({"ZADD", boardKey(board), "GT", std::to_string(score), code});
}

std::vector<Store::Score> RedisStore::topScores(const std::string& board, size_t count) {
    std::vector<Score> out;
    if (count == 0) return out;
    auto r = m_redis().command(
        {"EVAL", kTopWithNames, "1", boardKey(board), std::to_string(count), playerKey("")});
    if (r->type != REDIS_REPLY_ARRAY) return out;
    for (size_t i = 0; i + 2 < r->elements; i += 3) {
        Score s;
        s.code = RedisConnection::text(r->element[i]);
        s.score = std::stoll(RedisConnection::text(r->element[i + 1]));
        s.name = RedisConnection::text(r->element[i + 2]);
        out.push_back(std::move(s));
    }
    return out;
}

Store::Standing RedisStore::standing(const std::string& board, const std::string& code) {
    auto r = m_redis().command({"EVAL", kStanding, "1", boardKey(board), code});
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 2) return {};
    return {RedisConnection::integer(r->element[1]), std::stoll(RedisConnection::text(r->element[0]))};
}

void RedisStore::setAchievement(const std::string& code, const std::string& id, int64_t progress) {
    m_redis().command({"EVAL", kMaxField, "1", achievementKey(code), id, std::to_string(progress)});
}

std::vector<Store::Achievement> RedisStore::achievements(const std::string& code) {
    std::vector<Achievement> out;
    auto r = m_redis().command({"HGETALL", achievementKey(code)});
    if (r->type != REDIS_REPLY_ARRAY) return out;
    for (size_t i = 0; i + 1 < r->elements; i += 2)
        out.push_back({RedisConnection::text(r->element[i]), RedisConnection::integer(r->element[i + 1])});
    std::sort(out.begin(), out.end(), [](const Achievement& a, const Achievement& b) { return a.id < b.id; });
    return out;
}

void RedisStore::putSave(const std::string& code, const Save& save) {
    m_redis().command({"HSET", saveKey(code), "device", save.device, "value", save.value});
}

std::optional<Store::Save> RedisStore::getSave(const std::string& code) {
    auto r = m_redis().command({"HMGET", saveKey(code), "device", "value"});
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 2 || r->element[1]->type != REDIS_REPLY_STRING)
        return std::nullopt;
    return Save{RedisConnection::text(r->element[0]), RedisConnection::text(r->element[1])};
}
