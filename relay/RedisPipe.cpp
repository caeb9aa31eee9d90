/*
 * Sends Redis commands without waiting for their answers and hands each reply to a callback on the
 * asio loop. The constructor still blocks while it connects and runs the first command, then takes
 * over the socket. From there commands pass through a queue emptied by one write at a time, while
 * a repeated read feeds hiredis's parser. Handlers share an alive flag, since the pipe may be
 * destroyed before they run. A pipe ends once, by a failure or by a close that first drains the
 * queue within a time limit.
 */
#include "relay/RedisPipe.h"

#include <asio/io_context.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>
#include <hiredis/hiredis.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

struct RedisPipe::Io {
    explicit Io(asio::io_context& io) : socket(io), closeTimer(io) {}
    asio::posix::stream_descriptor socket;
    asio::steady_timer closeTimer;
};

RedisPipe::RedisPipe(asio::io_context& io, const RedisAddress& address, const std::vector<std::string>& first,
                     OnReply onReply, OnLost onLost)
    : m_io(std::make_unique<Io>(io)), m_onReply(std::move(onReply)), m_onLost(std::move(onLost)) {
    // The blocking client connects with its time limit and selects the database; the socket is
    // then ours.
    RedisConnection connection(address, std::chrono::milliseconds(2000));
    if (!first.empty()) connection.command(first);
    std::string unparsed;
    const int fd = connection.releaseSocket(unparsed);
    // Small commands go out at once, not held back to be merged with the next.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_io->socket.assign(fd);
    m_reader = redisReaderCreate();
    if (!m_reader) throw std::runtime_error("Redis: out of memory");
    if (!unparsed.empty()) {
        // Pushed right behind the first answer: handed on once the loop runs.
        if (redisReaderFeed(m_reader, unparsed.data(), unparsed.size()) != REDIS_OK)
            throw std::runtime_error("Redis: unreadable reply");
        // Posted rather than parsed here, because the owner is still constructing the pipe and a
        // callback now would run before it is ready.
        asio::post(m_io->socket.get_executor(), [this, alive = m_alive] {
            if (*alive && !m_lost && !m_closed) parse();
        });
    }
    readMore();
}

// False means the pipe failed, closed or was destroyed inside a callback, so the caller must not
// touch it again.
bool RedisPipe::parse() {
    while (true) {
        void* raw = nullptr;
        if (redisReaderGetReply(m_reader, &raw) != REDIS_OK) {
            fail("unreadable reply");
            return false;
        }
        if (!raw) return true;
        // The callback may destroy this pipe; a local copy keeps the flag readable afterwards, and
        // it is tested before any member.
        const std::shared_ptr<bool> alive = m_alive;
        RedisConnection::Reply reply(static_cast<redisReply*>(raw));
        m_onReply(*reply);
        if (!*alive || m_lost || m_closed) return false;
    }
}

RedisPipe::~RedisPipe() {
    *m_alive = false;
    asio::error_code ignored;
    m_io->socket.close(ignored);
    if (m_reader) redisReaderFree(m_reader);
}

void RedisPipe::send(const std::vector<std::string>& args) {
    if (m_lost || m_closed) return;
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    argv.reserve(args.size());
    lens.reserve(args.size());
    for (const std::string& a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
    }
    char* raw = nullptr;
    const int n = redisFormatCommandArgv(&raw, static_cast<int>(args.size()), argv.data(), lens.data());
    if (n < 0 || !raw) return fail("out of memory");
    m_queue.emplace_back(raw, static_cast<size_t>(n));
    redisFreeCommand(raw);
    m_queuedBytes += static_cast<size_t>(n);
    // Bytes being written still count here, as they leave the total only when their write
    // completes.
    if (m_queuedBytes > kMaxQueued) return fail("Redis does not keep up");
    if (!m_writing) writeMore();
}

void RedisPipe::writeMore() {
    if (m_queue.empty()) {
        if (m_onClosed) shut();
        return;
    }
    std::vector<asio::const_buffer> buffers;
    // With 300 commands waiting, 256 go in this write and 44 in the next. Commands sent meanwhile
    // join the deque's end, which leaves the strings these buffers point into where they are.
    m_inFlight = std::min<size_t>(m_queue.size(), 256);
    buffers.reserve(m_inFlight);
    for (size_t i = 0; i < m_inFlight; ++i)
        buffers.push_back(asio::buffer(m_queue[i]));
    m_writing = true;
    asio::async_write(m_io->socket, buffers, [this, alive = m_alive](const asio::error_code& ec, size_t) {
        if (!*alive) return;
        m_writing = false;
        if (m_lost || m_closed) return;
        if (ec) return fail("write: " + ec.message());
        for (size_t i = 0; i < m_inFlight; ++i) {
            m_queuedBytes -= m_queue.front().size();
            m_queue.pop_front();
        }
        m_inFlight = 0;
        writeMore();
    });
}

void RedisPipe::readMore() {
    m_io->socket.async_read_some(
        asio::buffer(m_buffer), [this, alive = m_alive](const asio::error_code& ec, size_t n) {
            if (!*alive || m_lost || m_closed) return;
            if (ec)
                return fail(ec == asio::error::eof ? "connection closed by Redis" : "read: " + ec.message());
            if (redisReaderFeed(m_reader, m_buffer.data(), n) != REDIS_OK) return fail("unreadable reply");
            if (parse()) readMore();
        });
}

void RedisPipe::fail(const std::string& why) {
    if (m_lost || m_closed) return;
    m_lost = true;
    asio::error_code ignored;
    m_io->socket.close(ignored);
    // During a close the waiting caller gets its callback in place of the loss report.
    if (m_onClosed) {
        auto done = std::move(m_onClosed);
        m_onClosed = nullptr;
        done();
        return;
    }
    if (m_onLost) m_onLost(why);
}

void RedisPipe::close(std::chrono::milliseconds limit, std::function<void()> done) {
    if (m_lost || m_closed) {
        if (done) asio::post(m_io->socket.get_executor(), std::move(done));
        return;
    }
    // A set m_onClosed marks the drain as under way, so a close without a callback needs an empty
    // one for writeMore() to shut the pipe.
    m_onClosed = done ? std::move(done) : [] {};
    if (!m_writing && m_queue.empty()) return shut();
    m_io->closeTimer.expires_after(limit);
    m_io->closeTimer.async_wait([this, alive = m_alive](const asio::error_code& ec) {
        // A cancelled timer arrives with an error code, so only a real expiry cuts the drain
        // short.
        if (*alive && !ec && !m_closed) shut();
    });
}

void RedisPipe::shut() {
    if (m_closed) return;
    m_closed = true;
    m_io->closeTimer.cancel();
    asio::error_code ignored;
    m_io->socket.close(ignored);
    if (m_onClosed) {
        auto done = std::move(m_onClosed);
        m_onClosed = nullptr;
        asio::post(m_io->socket.get_executor(), std::move(done));
    }
}
