#include "relay/RedisWatch.h"

#include "relay/RedisCluster.h"
#include "relay/RedisConnection.h"
#include "relay/RedisStore.h"
#include "relay/RelayConfig.h"
#include "relay/RelayService.h"
#include "relay/StoreFactory.h"

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

#include <stdexcept>

struct RedisWatch::Timer {
    explicit Timer(asio::io_context& io) : retry(io) {}
    asio::steady_timer retry;
};

RedisWatch::RedisWatch(asio::io_context& io, const RelayConfig& config, std::string node, RedisStore& store,
                       Log log)
    : m_io(io), m_url(config.redis), m_node(std::move(node)), m_volatile(config.redisVolatile),
      m_store(store), m_log(std::move(log)), m_timer(std::make_unique<Timer>(io)) {
    m_cluster = join();
}

RedisWatch::~RedisWatch() = default;

std::unique_ptr<RedisCluster> RedisWatch::join() {
    const std::optional<RedisAddress> address = RedisAddress::parse(m_url);
    if (!address) throw std::runtime_error("cannot read the Redis address " + m_url);
    return std::make_unique<RedisCluster>(
        *address, m_node, m_io,
        [this](std::string payload) {
            if (m_service) m_service->onClusterMessage(payload);
        },
        [this](const std::string& why) { lost("Redis link lost (" + why + ")"); });
}

void RedisWatch::serve(RelayService& service) {
    m_service = &service;
    if (m_cluster) service.setCluster(m_cluster.get());
}

void RedisWatch::lost(const std::string& why) {
    if (m_down || m_stopped) return;
    m_down = true;
    m_log("error: " + why + "; ending every room and refusing sign-ins until Redis is back");
    if (m_service) {
        m_service->detachCluster();
        m_service->suspend();
    }
    if (m_cluster) m_retired.push_back(std::move(m_cluster));
    m_lastRetryError.clear();
    arm();
}

void RedisWatch::stop() {
    m_stopped = true;
    m_timer->retry.cancel();
}

void RedisWatch::arm() {
    m_timer->retry.expires_after(std::chrono::milliseconds(kRetryMs));
    m_timer->retry.async_wait([this](const asio::error_code& ec) {
        if (!ec && !m_stopped) retry();
    });
}

void RedisWatch::retry() {
    try {
        // A short probe first: a Redis that hangs must not hold the relay's thread for long.
        RedisConnection probe(*RedisAddress::parse(m_url), std::chrono::milliseconds(300));
        probe.command({"PING"});
        if (!m_volatile && !redisKeepsWrites(probe))
            throw std::runtime_error("it came back without its append-only file");
        m_store.reconnect();
        m_cluster = join();
    } catch (const std::exception& e) {
        // Said once per cause, not every second.
        if (e.what() != m_lastRetryError) m_log(std::string("Redis still away: ") + e.what());
        m_lastRetryError = e.what();
        return arm();
    }
    m_down = false;
    if (m_service) {
        m_service->setCluster(m_cluster.get());
        m_service->resume();
    }
    m_log("Redis is back; serving again");
}
