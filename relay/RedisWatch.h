#pragma once
// A relay node's link to Redis over time: the cluster it shares with the other nodes while
// Redis answers, and while it does not, a node that keeps running. Every room ends, sign-ins are
// refused with "service unavailable", and Redis is tried again each second; once it answers
// (and still keeps its writes), the node rejoins the others and serves again.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace asio {
class io_context;
}
class RedisCluster;
class RedisStore;
class RelayService;
struct RelayConfig;

class RedisWatch {
public:
    using Log = std::function<void(const std::string&)>;
    static constexpr int kRetryMs = 1000;

    // Joins the cluster at once; throws std::runtime_error when Redis cannot be reached.
    RedisWatch(asio::io_context& io, const RelayConfig& config, std::string node, RedisStore& store, Log log);
    ~RedisWatch();
    RedisWatch(const RedisWatch&) = delete;
    RedisWatch& operator=(const RedisWatch&) = delete;

    // The service that shares the cluster (and is suspended while Redis is away).
    void serve(RelayService& service);
    // Redis went away (a link broke, or a command failed); said once per outage.
    void lost(const std::string& why);
    bool down() const { return m_down; }
    // No more attempts: the relay is stopping.
    void stop();

private:
    void arm();
    void retry();
    std::unique_ptr<RedisCluster> join();

    asio::io_context& m_io;
    std::string m_url;
    std::string m_node;
    bool m_volatile;
    RedisStore& m_store;
    Log m_log;
    RelayService* m_service = nullptr;
    std::unique_ptr<RedisCluster> m_cluster;
    // Clusters of earlier outages, kept until exit: handlers of their links may still be queued.
    std::vector<std::unique_ptr<RedisCluster>> m_retired;
    struct Timer;
    std::unique_ptr<Timer> m_timer;
    bool m_down = false;
    bool m_stopped = false;
    std::string m_lastRetryError;
};
