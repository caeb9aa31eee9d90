#pragma once
// The relay cluster on Redis: presence keys with a time to live, the queue as a list, and a
// subscription to this node's channel read on its own thread; what arrives is handed to the
// relay's thread through `receive`.
#include "relay/RedisConnection.h"
#include "relay/RelayCluster.h"

#include <asio.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class RedisCluster final : public RelayCluster {
public:
    using Receive = std::function<void(std::string payload)>;
    static constexpr int kPresenceSeconds = 30;

    // Throws std::runtime_error when Redis cannot be reached. `receive` runs on `io`.
    RedisCluster(const RedisAddress& address, std::string node, asio::io_context& io, Receive receive);
    ~RedisCluster() override;

    const std::string& node() const override { return m_node; }
    void present(const std::string& code) override;
    void absent(const std::string& code) override;
    std::string nodeOf(const std::string& code) override;
    void publish(const std::string& node, const std::string& payload) override;
    std::optional<std::string> takeWaiting(const std::string& me) override;
    void addWaiting(const std::string& code) override;
    void dropWaiting(const std::string& code) override;
    size_t waiting() override;

private:
    void listen();

    std::string m_node;
    RedisConnection m_redis;
    std::unique_ptr<RedisConnection> m_subscriber;
    asio::io_context& m_io;
    Receive m_receive;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
