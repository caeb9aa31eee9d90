#include "relay/WebSocketStream.h"

#include "relay/WebSocketFrames.h"

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <string>

namespace {

class WebSocketStream final : public Stream {
public:
    WebSocketStream(std::unique_ptr<Stream> inner, const WebSocketOptions& options)
        : m_inner(std::move(inner)), m_options(options), m_frames(options.maxMessage),
          m_deadline(m_inner->context()) {}

    void start(Done done) override {
        // A client that opens the socket and never finishes its request is dropped.
        m_deadline.expires_after(m_options.handshakeTimeout);
        m_deadline.async_wait([this](const asio::error_code& ec) {
            if (!ec) m_inner->close();
        });
        std::weak_ptr<int> alive = m_alive;
        m_inner->start([this, alive, done = std::move(done)](Status status) mutable {
            if (status != Status::Ok || alive.expired()) return done(Status::Failed);
            readRequest(std::move(done));
        });
    }

    void read(char* data, size_t size, Transferred done) override {
        if (!m_decoded.empty()) {
            const size_t n = std::min(size, m_decoded.size());
            std::memcpy(data, m_decoded.data(), n);
            m_decoded.erase(0, n);
            // Posted, so a connection that reads again from its handler does not recurse.
            asio::post(m_inner->context(), [done = std::move(done), n] { done(Status::Ok, n); });
            return;
        }
        if (m_ended) {
            asio::post(m_inner->context(), [done = std::move(done)] { done(Status::Ended, 0); });
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        m_inner->read(m_raw.data(), m_raw.size(),
                      [this, alive, data, size, done = std::move(done)](Status status, size_t n) mutable {
                          if (status != Status::Ok || alive.expired())
                              return done(alive.expired() ? Status::Failed : status, 0);
                          decode(std::string_view(m_raw.data(), n));
                          // Only control frames, or half a frame: read on.
                          read(data, size, std::move(done));
                      });
    }

    void write(const std::vector<std::string_view>& pieces, Transferred done) override {
        size_t total = 0;
        std::string frames;
        for (std::string_view bytes : pieces) {
            total += bytes.size();
            while (!bytes.empty()) {
                const size_t newline = bytes.find('\n');
                if (newline == std::string_view::npos) {
                    m_partialLine.append(bytes);
                    break;
                }
                m_partialLine.append(bytes.substr(0, newline));
                frames += ws::serverFrame(ws::Opcode::Text, m_partialLine);
                m_partialLine.clear();
                bytes.remove_prefix(newline + 1);
            }
        }
        queue(std::move(frames), std::move(done), total);
    }

    void close() override {
        if (m_closed) return;
        m_closed = true;
        m_deadline.cancel();
        m_inner->close();
        if (!m_writing) failQueued();
    }

    asio::io_context& context() override { return m_inner->context(); }
    // The socket's peer: a browser is limited per address like any other client.
    std::string peerAddress() const override { return m_inner->peerAddress(); }

private:
    struct Pending {
        std::string bytes;
        Transferred done;
        size_t reported;
    };

    void readRequest(Done done) {
        std::weak_ptr<int> alive = m_alive;
        m_inner->read(m_raw.data(), m_raw.size(),
                      [this, alive, done = std::move(done)](Status status, size_t n) mutable {
                          if (status != Status::Ok || alive.expired()) return done(Status::Failed);
                          m_request.append(m_raw.data(), n);
                          ws::Handshake h = ws::answerHandshake(m_request, m_options.handshake);
                          if (h.state == ws::Handshake::State::Incomplete)
                              return readRequest(std::move(done));
                          m_deadline.cancel();
                          if (h.state == ws::Handshake::State::Refused) {
                              // The refusal is sent, then the connection learns that the start failed.
                              queue(std::move(h.response),
                                    [done = std::move(done)](Status, size_t) { done(Status::Failed); });
                              return;
                          }
                          const std::string rest = m_request.substr(h.consumed);
                          m_request = std::string();
                          queue(std::move(h.response));
                          decode(rest);
                          done(Status::Ok);
                      });
    }

    // Feeds raw bytes to the frame reader; decoded lines wait in m_decoded, answers are queued.
    void decode(std::string_view bytes) {
        for (ws::Event& e : m_frames.feed(bytes)) {
            switch (e.kind) {
            case ws::Event::Kind::Text:
                m_decoded.append(e.payload);
                m_decoded.push_back('\n');
                break;
            case ws::Event::Kind::Ping:
                queue(ws::serverFrame(ws::Opcode::Pong, e.payload));
                break;
            case ws::Event::Kind::Pong:
                break;
            case ws::Event::Kind::Close:
                queue(ws::closeFrame(ws::kCloseNormal));
                m_ended = true;
                break;
            case ws::Event::Kind::Fault:
                queue(ws::closeFrame(e.code, e.payload));
                m_ended = true;
                break;
            }
        }
    }

    // One write at a time on the inner stream: the connection's lines and our own control
    // frames (the handshake answer, pongs, the close) share one queue.
    void queue(std::string bytes, Transferred done = {}, size_t reported = 0) {
        if (m_closed) return;
        m_out.push_back({std::move(bytes), std::move(done), reported});
        writeNext();
    }

    void writeNext() {
        if (m_writing || m_out.empty() || m_closed) return;
        m_writing = true;
        std::weak_ptr<int> alive = m_alive;
        m_inner->write({m_out.front().bytes}, [this, alive](Status status, size_t) {
            if (alive.expired()) return;
            m_writing = false;
            Pending sent = std::move(m_out.front());
            m_out.pop_front();
            if (sent.done) sent.done(status, status == Status::Ok ? sent.reported : 0);
            if (status != Status::Ok) return failQueued();
            // The completion may have queued (and started) the next write itself.
            writeNext();
        });
    }

    // What waits behind a failed write will never go out; its owners hear so, and the queue lets
    // go of them (a completion keeps its connection alive).
    void failQueued() {
        std::deque<Pending> queued = std::move(m_out);
        m_out.clear();
        for (Pending& p : queued)
            if (p.done) p.done(Status::Failed, 0);
    }

    // Completions of the inner stream may run after this stream is gone (its connection dropped
    // it); each checks this token first.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::unique_ptr<Stream> m_inner;
    WebSocketOptions m_options;
    ws::FrameReader m_frames;
    asio::steady_timer m_deadline;
    std::string m_request;
    std::string m_decoded;
    std::string m_partialLine; // a written line not yet ended by its newline
    std::deque<Pending> m_out;
    std::array<char, 8 * 1024> m_raw;
    bool m_writing = false;
    bool m_ended = false; // a close or a fault was read: once m_decoded is out, the stream ends
    bool m_closed = false;
};

} // namespace

std::unique_ptr<Stream> webSocketStream(std::unique_ptr<Stream> inner, const WebSocketOptions& options) {
    return std::make_unique<WebSocketStream>(std::move(inner), options);
}
