#pragma once
// One blocking connection to Redis (hiredis), binary-safe arguments, replies freed on scope exit.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

struct RedisAddress {
    std::string host = "127.0.0.1";
    int port = 6379;
    int db = 0;
    // redis://HOST:PORT[/DB]; nothing when it does not read.
    static std::optional<RedisAddress> parse(const std::string& url);
};

class RedisConnection {
public:
    struct ReplyFree {
        void operator()(redisReply* r) const;
    };
    using Reply = std::unique_ptr<redisReply, ReplyFree>;

    // Throws std::runtime_error when Redis cannot be reached.
    RedisConnection(const RedisAddress& address, std::chrono::milliseconds timeout);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // Throws std::runtime_error on a lost connection or an error reply.
    Reply command(const std::vector<std::string>& args);

    // The next reply Redis pushes (a subscription's message), waiting at most the time limit;
    // throws when none comes or the link is lost.
    Reply receive();
    // Hands the connected socket to the caller, who closes it, with the bytes already read from it
    // but not yet parsed; this object is unusable after.
    int releaseSocket(std::string& unparsed);

    static std::string text(const redisReply* r);
    static long long integer(const redisReply* r);

private:
    redisContext* m_ctx = nullptr;
};
