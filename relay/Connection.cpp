#include "relay/Connection.h"

#include "online/RelayWire.h"

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

#include <algorithm>

struct Connection::Timers {
    explicit Timers(asio::io_context& io) : heartbeat(io), finish(io) {}
    asio::steady_timer heartbeat;
    asio::steady_timer finish;
};

Connection::Connection(uint64_t id, std::unique_ptr<Stream> stream, const Limits& limits,
                       ConnectionHandler& handler)
    : m_id(id), m_stream(std::move(stream)), m_peer(m_stream->peerAddress()), m_limits(limits),
      m_handler(handler), m_reader(limits.signInMaxLine),
      m_timers(std::make_unique<Timers>(m_stream->context())), m_messages(limits.ratePerSecond, limits.burst),
      m_costly(limits.costlyPerSecond, limits.costlyBurst) {
    m_started = m_lastInput = m_lastOutput = m_lastPing = Clock::now();
}

Connection::~Connection() = default;

void Connection::start() {
    auto self = shared_from_this();
    armHeartbeat();
    m_stream->start([self](Stream::Status status) {
        if (self->m_closed) return;
        if (status != Stream::Status::Ok) return self->close("handshake failed");
        self->readMore();
    });
}

void Connection::readMore() {
    auto self = shared_from_this();
    // Before sign-in a read takes no more than a sign-in line can be, so the buffer's pages stay
    // untouched for the thousands of connections that never sign in.
    const size_t room = m_signedIn ? m_buffer.size() : std::min(m_buffer.size(), m_limits.signInMaxLine + 2);
    m_stream->read(m_buffer.data(), room, [self](Stream::Status status, size_t n) {
        if (self->m_closed) return;
        if (status != Stream::Status::Ok)
            return self->close(status == Stream::Status::Ended ? "closed by peer" : "read error");
        const std::vector<std::string> lines =
            self->m_reader.feed(std::string_view(self->m_buffer.data(), n));
        // Only whole lines count as a sign of life: a byte now and then without ever ending a line
        // (nor answering a ping) does not keep a connection open.
        if (!lines.empty()) self->m_lastInput = Clock::now();
        for (const std::string& line : lines) {
            if (self->m_closed || self->m_finishing) return;
            if (!self->m_messages.take()) {
                static const std::string rate =
                    std::string(R"({"cmd":")") + RelayWire::kError + R"(","reason":"rate"})";
                self->send(rate);
                self->finish("rate");
                return;
            }
            self->m_handler.onLine(*self, line);
        }
        if (self->m_closed) return;
        if (self->m_reader.overflowed()) return self->close("line too long");
        if (!self->m_finishing) self->readMore();
    });
}

void Connection::send(const std::string& line) {
    if (m_closed || m_finishing) return;
    // A reader is slow when lines pile up behind the cap; one line alone never closes it (the
    // relay's own lines are bounded below the cap, and the peer is not at fault for them).
    if (m_queuedBytes > 0 && m_queuedBytes + line.size() + 1 > m_limits.outputCap)
        return close("slow reader");
    m_queue.push_back(line);
    m_queue.back().push_back('\n');
    m_queuedBytes += line.size() + 1;
    if (!m_writing) writeMore();
}

void Connection::writeMore() {
    if (m_queue.empty()) {
        if (m_finishing) close(m_finishReason);
        return;
    }
    std::vector<std::string_view> pieces;
    m_inFlight = std::min<size_t>(m_queue.size(), 64);
    pieces.reserve(m_inFlight);
    for (size_t i = 0; i < m_inFlight; ++i)
        pieces.emplace_back(m_queue[i]);
    m_writing = true;
    auto self = shared_from_this();
    m_stream->write(pieces, [self](Stream::Status status, size_t) {
        self->m_writing = false;
        if (self->m_closed) return;
        if (status != Stream::Status::Ok) return self->close("write error");
        self->m_lastOutput = Clock::now();
        for (size_t i = 0; i < self->m_inFlight; ++i) {
            self->m_queuedBytes -= self->m_queue.front().size();
            self->m_queue.pop_front();
        }
        self->m_inFlight = 0;
        self->writeMore();
    });
}

void Connection::finish(const char* reason) {
    if (m_closed || m_finishing) return;
    m_finishing = true;
    m_finishReason = reason;
    if (!m_writing && m_queue.empty()) return close(reason);
    m_timers->finish.expires_after(std::chrono::seconds(1));
    auto self = shared_from_this();
    m_timers->finish.async_wait([self](const asio::error_code& ec) {
        if (!ec) self->close(self->m_finishReason);
    });
}

void Connection::armHeartbeat() {
    // Checked at half the ping interval, so silence is noticed soon after the idle limit.
    m_timers->heartbeat.expires_after(m_limits.heartbeat / 2);
    auto self = shared_from_this();
    m_timers->heartbeat.async_wait([self](const asio::error_code& ec) {
        if (ec || self->m_closed) return;
        const Clock::time_point now = Clock::now();
        if (self->playerCode.empty() && now - self->m_started >= self->m_limits.signInTimeout)
            return self->close("no sign-in");
        if (now - self->m_lastInput >= self->m_limits.idleTimeout) return self->close("heartbeat lost");
        if (now - self->m_lastPing >= self->m_limits.heartbeat) {
            self->m_lastPing = now;
            self->send(RelayWire::bare(RelayWire::kPing));
        }
        self->armHeartbeat();
    });
}

void Connection::close(const char* reason) {
    if (m_closed) return;
    m_closed = true;
    m_closeReason = reason;
    m_timers->heartbeat.cancel();
    m_timers->finish.cancel();
    m_stream->close();
    if (!m_writing) {
        m_queue.clear();
        m_queuedBytes = 0;
    }
    m_handler.onClosed(*this);
}
