#include "relay/RedisCluster.h"

#include "relay/Credentials.h"
#include "relay/RedisPipe.h"

#include <hiredis/hiredis.h>

#include <cstdio>

namespace {
const char* kPresencePrefix = "velumi:presence:";
const char* kAlivePrefix = "velumi:alive:";
const char* kQueue = "velumi:queue";

std::string presenceKey(const std::string& code) {
    return kPresencePrefix + code;
}
std::string aliveKey(const std::string& node) {
    return kAlivePrefix + node;
}
std::string channel(const std::string& node) {
    return "velumi:node:" + node;
}
// Deletes the presence key only while it still names this node (the player may have moved).
const char* kDropIfMine =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end"
    " return 0";
// The player's node, while that node is alive.
const char* kLiveNode = "local n = redis.call('GET', KEYS[1])"
                        " if n and redis.call('EXISTS', ARGV[1] .. n) == 1 then return n end"
                        " return false";
// Takes the queued players of a gone node off the queue and drops their presence.
const char* kForgetNode = "local n = 0"
                          " for _, c in ipairs(redis.call('LRANGE', KEYS[1], 0, -1)) do"
                          "  local k = ARGV[2] .. c"
                          "  if redis.call('GET', k) == ARGV[1] then"
                          "   redis.call('LREM', KEYS[1], 0, c) redis.call('DEL', k) n = n + 1"
                          "  end"
                          " end"
                          " return n";
// The first queued player (not ARGV[1]) whose node is alive, taken off the queue; players found
// gone on the way are dropped (at most 64 a time). When there is none, ARGV[1] is queued.
const char* kTakeOrQueue = "for i = 1, 64 do"
                           "  local c = redis.call('LPOP', KEYS[1])"
                           "  if not c then break end"
                           "  if c ~= ARGV[1] then"
                           "   local n = redis.call('GET', ARGV[2] .. c)"
                           "   if n and redis.call('EXISTS', ARGV[3] .. n) == 1 then return c end"
                           "  end"
                           " end"
                           " redis.call('LREM', KEYS[1], 0, ARGV[1]) redis.call('RPUSH', KEYS[1], ARGV[1])"
                           " return false";
} // namespace

RedisCluster::RedisCluster(const RedisAddress& address, std::string node, asio::io_context& io,
                           Receive receive, Lost lost)
    : m_node(std::move(node)), m_redis(address, std::chrono::milliseconds(2000)),
      m_receive(std::move(receive)), m_lost(std::move(lost)) {
    // Each PUBLISH answers how many subscribers heard it: none means the node is gone, and its
    // players' opponents are told at once rather than after its liveness runs out.
    m_publisher = std::make_unique<RedisPipe>(
        io, address, std::vector<std::string>{}, [this](const redisReply& r) { onPublished(r); },
        [this](const std::string& why) { onLost("publishing: " + why); });
    static const char* hex = "0123456789abcdef";
    for (unsigned char b : Credentials::randomBytes(8))
        m_incarnation += {hex[b >> 4], hex[b & 15]};
    // Subscribed before this node is announced, so nothing meant for it is missed.
    m_subscriber = std::make_unique<RedisPipe>(
        io, address, std::vector<std::string>{"SUBSCRIBE", channel(m_node)},
        [this](const redisReply& r) { onChannel(r); },
        [this](const std::string& why) { onLost("channel: " + why); });
    beat();
}

RedisCluster::~RedisCluster() = default;

void RedisCluster::onChannel(const redisReply& r) {
    if (r.type != REDIS_REPLY_ARRAY || r.elements != 3) return;
    if (RedisConnection::text(r.element[0]) != "message") return;
    m_receive(RedisConnection::text(r.element[2]));
}

void RedisCluster::onLost(const std::string& why) {
    if (m_lostReported) return;
    m_lostReported = true;
    if (m_lost)
        m_lost(why);
    else
        std::fprintf(stderr, "velumi-relay error: Redis link lost (%s)\n", why.c_str());
}

void RedisCluster::present(const std::string& code) {
    m_redis.command({"SET", presenceKey(code), m_node, "EX", std::to_string(kPresenceSeconds)});
}

void RedisCluster::absent(const std::string& code) {
    m_redis.command({"EVAL", kDropIfMine, "1", presenceKey(code), m_node});
}

std::string RedisCluster::nodeOf(const std::string& code) {
    return RedisConnection::text(
        m_redis.command({"EVAL", kLiveNode, "1", presenceKey(code), kAlivePrefix}).get());
}

void RedisCluster::publish(const std::string& node, const std::string& payload) {
    m_published.push_back(node);
    m_publisher->send({"PUBLISH", channel(node), payload});
}

void RedisCluster::onPublished(const redisReply& r) {
    if (m_published.empty()) return;
    const std::string node = std::move(m_published.front());
    m_published.pop_front();
    if (r.type == REDIS_REPLY_INTEGER && r.integer == 0 && m_unheard) m_unheard(node);
}

bool RedisCluster::beat() {
    auto r =
        m_redis.command({"SET", aliveKey(m_node), m_incarnation, "EX", std::to_string(kAliveSeconds), "GET"});
    return RedisConnection::text(r.get()) == m_incarnation;
}

std::vector<std::string> RedisCluster::gone(const std::vector<std::string>& nodes) {
    std::vector<std::string> out;
    if (nodes.empty()) return out;
    std::vector<std::string> args = {"MGET"};
    for (const std::string& n : nodes)
        args.push_back(aliveKey(n));
    auto r = m_redis.command(args);
    if (r->type != REDIS_REPLY_ARRAY || r->elements != nodes.size()) return out;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const std::string incarnation = RedisConnection::text(r->element[i]);
        if (incarnation.empty()) {
            m_seen.erase(nodes[i]);
            out.push_back(nodes[i]);
            continue;
        }
        auto [seen, first] = m_seen.try_emplace(nodes[i], incarnation);
        if (!first && seen->second != incarnation) out.push_back(nodes[i]);
        seen->second = incarnation;
    }
    return out;
}

void RedisCluster::forget(const std::string& node) {
    m_redis.command({"EVAL", kForgetNode, "1", kQueue, node, kPresencePrefix});
}

std::optional<std::string> RedisCluster::takeWaitingOrQueue(const std::string& me) {
    auto r = m_redis.command({"EVAL", kTakeOrQueue, "1", kQueue, me, kPresencePrefix, kAlivePrefix});
    if (r->type != REDIS_REPLY_STRING) return std::nullopt;
    return RedisConnection::text(r.get());
}

void RedisCluster::addWaiting(const std::string& code) {
    m_redis.command({"LREM", kQueue, "0", code});
    m_redis.command({"RPUSH", kQueue, code});
}

void RedisCluster::dropWaiting(const std::string& code) {
    m_redis.command({"LREM", kQueue, "0", code});
}

size_t RedisCluster::waiting() {
    return static_cast<size_t>(RedisConnection::integer(m_redis.command({"LLEN", kQueue}).get()));
}

void RedisCluster::close(std::function<void()> done) {
    m_lostReported = true; // what follows is the end, not a loss
    try {
        // Gone at once for the other nodes, instead of when the key runs out.
        m_redis.command({"DEL", aliveKey(m_node)});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velumi-relay error: %s\n", e.what());
    }
    m_subscriber->close(std::chrono::milliseconds(0), nullptr);
    m_publisher->close(std::chrono::milliseconds(500), std::move(done));
}
