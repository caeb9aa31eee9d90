#pragma once
// The relay cluster on Redis: presence keys with a time to live, a liveness key per node, the
// queue as a list, and a channel per node. Lines to other nodes go out on a pipelined connection
// and this node's channel is read on the relay's own loop, so relaying a message never waits
// for Redis; the rest are short blocking commands.
#include "relay/RedisConnection.h"
#include "relay/RelayCluster.h"

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

class RedisPipe;
namespace asio {
class io_context;
}

class RedisCluster final : public RelayCluster {
public:
    using Receive = std::function<void(std::string payload)>;
    using Lost = std::function<void(const std::string& why)>;
    static constexpr int kPresenceSeconds = 30;
    // A node that has not renewed its liveness for this long counts as gone (and so does one
    // that came back as a new process); nodes renew it every RelayConfig::clusterBeat (a
    // second), so a killed node is noticed in two to four.
    static constexpr int kAliveSeconds = 3;

    // Throws std::runtime_error when Redis cannot be reached. `receive` runs on `io`; so does
    // `lost`, once, when a link to Redis breaks (empty: the break is only logged).
    RedisCluster(const RedisAddress& address, std::string node, asio::io_context& io, Receive receive,
                 Lost lost = {});
    ~RedisCluster() override;

    const std::string& node() const override { return m_node; }
    void present(const std::string& code) override;
    void absent(const std::string& code) override;
    std::string nodeOf(const std::string& code) override;
    void publish(const std::string& node, const std::string& payload) override;
    void setUnheard(std::function<void(const std::string& node)> unheard) override {
        m_unheard = std::move(unheard);
    }
    bool beat() override;
    std::vector<std::string> gone(const std::vector<std::string>& nodes) override;
    void forget(const std::string& node) override;
    std::optional<std::string> takeWaitingOrQueue(const std::string& me) override;
    void addWaiting(const std::string& code) override;
    void dropWaiting(const std::string& code) override;
    size_t waiting() override;
    void close(std::function<void()> done) override;

private:
    void onChannel(const redisReply& reply);
    void onPublished(const redisReply& reply);
    void onLost(const std::string& why);

    std::string m_node;
    // Written into this node's liveness key: a process that comes back under the same name
    // within the time to live shows as a new incarnation, so the others end what they shared
    // with the old one.
    std::string m_incarnation;
    std::unordered_map<std::string, std::string> m_seen; // node -> incarnation last seen
    RedisConnection m_redis;
    Receive m_receive;
    Lost m_lost;
    std::unique_ptr<RedisPipe> m_publisher;
    std::unique_ptr<RedisPipe> m_subscriber;
    bool m_lostReported = false;
    // The node of each PUBLISH whose answer (how many heard it) has not come back yet, in order.
    std::deque<std::string> m_published;
    std::function<void(const std::string& node)> m_unheard;
};
