#include "relay/RedisCluster.h"

#include <hiredis/hiredis.h>

#include <cstdio>

namespace {
std::string presenceKey(const std::string& code) {
    return "velumi:presence:" + code;
}
std::string channel(const std::string& node) {
    return "velumi:node:" + node;
}
const char* kQueue = "velumi:queue";
// Deletes the presence key only while it still names this node (the player may have moved).
const char* kDropIfMine =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end"
    " return 0";
} // namespace

RedisCluster::RedisCluster(const RedisAddress& address, std::string node, asio::io_context& io,
                           Receive receive)
    : m_node(std::move(node)), m_redis(address, std::chrono::milliseconds(2000)),
      m_subscriber(std::make_unique<RedisConnection>(address, std::chrono::milliseconds(2000))), m_io(io),
      m_receive(std::move(receive)) {
    m_subscriber->command({"SUBSCRIBE", channel(m_node)});
    m_thread = std::thread([this] { listen(); });
}

RedisCluster::~RedisCluster() {
    m_stop = true;
    m_thread.join();
}

void RedisCluster::listen() {
    while (!m_stop) {
        RedisConnection::Reply r;
        try {
            r = m_subscriber->next(std::chrono::milliseconds(100));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "velumi-relay error: cluster channel lost: %s\n", e.what());
            return;
        }
        if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 3) continue;
        if (RedisConnection::text(r->element[0]) != "message") continue;
        std::string payload = RedisConnection::text(r->element[2]);
        asio::post(m_io, [this, payload = std::move(payload)]() mutable { m_receive(std::move(payload)); });
    }
}

void RedisCluster::present(const std::string& code) {
    m_redis.command({"SET", presenceKey(code), m_node, "EX", std::to_string(kPresenceSeconds)});
}

void RedisCluster::absent(const std::string& code) {
    m_redis.command({"EVAL", kDropIfMine, "1", presenceKey(code), m_node});
}

std::string RedisCluster::nodeOf(const std::string& code) {
    return RedisConnection::text(m_redis.command({"GET", presenceKey(code)}).get());
}

void RedisCluster::publish(const std::string& node, const std::string& payload) {
    m_redis.command({"PUBLISH", channel(node), payload});
}

std::optional<std::string> RedisCluster::takeWaiting(const std::string& me) {
    // Bounded: a queue full of players who have gone is cleared a few at a time.
    for (int i = 0; i < 64; ++i) {
        auto r = m_redis.command({"LPOP", kQueue});
        if (r->type != REDIS_REPLY_STRING) return std::nullopt;
        const std::string code = RedisConnection::text(r.get());
        if (code != me && !nodeOf(code).empty()) return code;
    }
    return std::nullopt;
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
