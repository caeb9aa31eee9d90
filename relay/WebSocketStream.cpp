#include "relay/WebSocketStream.h"

#include <algorithm>
#include <cstring>

WebSocketStream::WebSocketStream(std::unique_ptr<Stream> inner, const Options& options)
    : m_inner(std::move(inner)), m_options(options), m_frames(options.maxMessage),
      m_deadline(m_inner->socket().get_executor()) {}

WebSocketStream::~WebSocketStream() = default;

void WebSocketStream::start(Done done) {
    // A client that opens the socket and never finishes its request is dropped.
    m_deadline.expires_after(m_options.handshakeTimeout);
    m_deadline.async_wait([this](const asio::error_code& ec) {
        if (!ec) m_inner->close();
    });
    std::weak_ptr<int> alive = m_alive;
    m_inner->start([this, alive, done = std::move(done)](const asio::error_code& ec) mutable {
        if (ec || alive.expired()) return done(ec ? ec : asio::error::operation_aborted);
        readRequest(std::move(done));
    });
}

void WebSocketStream::readRequest(Done done) {
    std::weak_ptr<int> alive = m_alive;
    m_inner->read(asio::buffer(m_raw), [this, alive, done = std::move(done)](const asio::error_code& ec,
                                                                             size_t n) mutable {
        if (ec || alive.expired()) return done(ec ? ec : asio::error::operation_aborted);
        m_request.append(m_raw.data(), n);
        ws::Handshake h = ws::answerHandshake(m_request, m_options.handshake);
        if (h.state == ws::Handshake::State::Incomplete) return readRequest(std::move(done));
        m_deadline.cancel();
        if (h.state == ws::Handshake::State::Refused) {
            // The refusal is sent, then the connection learns that the start failed.
            queueFrame(std::move(h.response), [done = std::move(done)](const asio::error_code&, size_t) {
                done(asio::error::connection_refused);
            });
            return;
        }
        const std::string rest = m_request.substr(h.consumed);
        m_request.clear();
        m_request.shrink_to_fit();
        queueFrame(std::move(h.response));
        decode(rest);
        done({});
    });
}

void WebSocketStream::decode(std::string_view bytes) {
    for (ws::Event& e : m_frames.feed(bytes)) {
        switch (e.kind) {
        case ws::Event::Kind::Text:
            m_decoded.append(e.payload);
            m_decoded.push_back('\n');
            break;
        case ws::Event::Kind::Ping:
            queueFrame(ws::serverFrame(ws::Opcode::Pong, e.payload));
            break;
        case ws::Event::Kind::Pong:
            break;
        case ws::Event::Kind::Close:
            queueFrame(ws::closeFrame(ws::kCloseNormal));
            m_ended = true;
            break;
        case ws::Event::Kind::Fault:
            queueFrame(ws::closeFrame(e.code, e.payload));
            m_ended = true;
            break;
        }
    }
}

void WebSocketStream::deliver(asio::mutable_buffer buffer, Transferred& done) {
    const size_t n = std::min(buffer.size(), m_decoded.size());
    std::memcpy(buffer.data(), m_decoded.data(), n);
    m_decoded.erase(0, n);
    // Posted, so a connection that reads again from its handler does not recurse.
    asio::post(m_deadline.get_executor(), [done = std::move(done), n] { done({}, n); });
}

void WebSocketStream::read(asio::mutable_buffer buffer, Transferred done) {
    if (!m_decoded.empty()) return deliver(buffer, done);
    if (m_ended) {
        asio::post(m_deadline.get_executor(), [done = std::move(done)] { done(asio::error::eof, 0); });
        return;
    }
    std::weak_ptr<int> alive = m_alive;
    m_inner->read(asio::buffer(m_raw), [this, alive, buffer, done = std::move(done)](
                                           const asio::error_code& ec, size_t n) mutable {
        if (ec || alive.expired()) return done(ec ? ec : asio::error::operation_aborted, 0);
        decode(std::string_view(m_raw.data(), n));
        // Only control frames, or half a frame: read on.
        read(buffer, std::move(done));
    });
}

void WebSocketStream::write(const std::vector<asio::const_buffer>& buffers, Transferred done) {
    size_t total = 0;
    std::string frames;
    for (const asio::const_buffer& b : buffers) {
        total += b.size();
        std::string_view bytes(static_cast<const char*>(b.data()), b.size());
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
    queueFrame(std::move(frames), std::move(done), total);
}

void WebSocketStream::queueFrame(std::string frame, Transferred done, size_t reported) {
    if (m_closed) return;
    m_out.push_back({std::move(frame), std::move(done), reported});
    if (!m_writing) writeNext();
}

void WebSocketStream::writeNext() {
    if (m_writing || m_out.empty() || m_closed) return;
    m_writing = true;
    std::weak_ptr<int> alive = m_alive;
    m_inner->write({asio::buffer(m_out.front().bytes)}, [this, alive](const asio::error_code& ec, size_t) {
        if (alive.expired()) return;
        m_writing = false;
        Pending sent = std::move(m_out.front());
        m_out.pop_front();
        if (sent.done) sent.done(ec, ec ? 0 : sent.reported);
        if (ec) return failQueued();
        // The completion may have queued (and started) the next write itself.
        if (!m_writing) writeNext();
    });
}

void WebSocketStream::failQueued() {
    // What waits behind a failed write will never go out; its owners hear so, and the queue lets
    // go of them (a completion keeps its connection alive).
    std::deque<Pending> queued = std::move(m_out);
    m_out.clear();
    for (Pending& p : queued)
        if (p.done) p.done(asio::error::operation_aborted, 0);
}

void WebSocketStream::close() {
    if (m_closed) return;
    m_closed = true;
    m_deadline.cancel();
    m_inner->close();
    if (!m_writing) failQueued();
}
