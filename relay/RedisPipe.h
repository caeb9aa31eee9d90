#pragma once
// One Redis connection driven by the relay's event loop: commands are queued and written without
// waiting for their answers (so a burst goes out in one write, in order), and every reply that
// comes back, answers and subscription messages alike, is handed to `onReply` on the loop. The
// link going away is reported once through `onLost`; nothing blocks the loop after connecting.
#include "relay/RedisConnection.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct redisReader;
namespace asio {
class io_context;
}

class RedisPipe {
public:
    using OnReply = std::function<void(const redisReply& reply)>;
    using OnLost = std::function<void(const std::string& why)>;
    // Bytes waiting to be written before the link counts as stuck and is given up.
    static constexpr size_t kMaxQueued = 64u << 20;

    // Connects at once and runs `first` as a blocking command, whose answer is not handed on
    // (throws std::runtime_error when Redis cannot be reached or refuses it), then reads on `io`.
    RedisPipe(asio::io_context& io, const RedisAddress& address, const std::vector<std::string>& first,
              OnReply onReply, OnLost onLost);
    ~RedisPipe();
    RedisPipe(const RedisPipe&) = delete;
    RedisPipe& operator=(const RedisPipe&) = delete;

    void send(const std::vector<std::string>& args);
    // Writes what is queued (at most `limit` long), then closes; `done` runs on the loop after.
    void close(std::chrono::milliseconds limit, std::function<void()> done);
    bool lost() const { return m_lost; }

private:
    void writeMore();
    void readMore();
    bool parse();
    void fail(const std::string& why);
    void shut();

    // The socket and the close deadline, on the loop.
    struct Io;
    std::unique_ptr<Io> m_io;
    OnReply m_onReply;
    OnLost m_onLost;
    redisReader* m_reader = nullptr;
    std::deque<std::string> m_queue;
    size_t m_queuedBytes = 0;
    size_t m_inFlight = 0;
    bool m_writing = false;
    bool m_lost = false;
    bool m_closed = false;
    std::function<void()> m_onClosed;
    std::array<char, 16 * 1024> m_buffer{};
    // Outstanding handlers keep this alive flag, so one that runs after destruction does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
