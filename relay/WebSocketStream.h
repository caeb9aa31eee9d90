#pragma once
// A WebSocket under a connection: it answers the browser's upgrade request, then hands the
// connection each text message as one line and sends each line the connection writes as one
// text frame. Pings are answered here; the connection's own heartbeat and limits apply as on
// any stream. Bad frames close the connection with the matching close code.
#include "relay/Stream.h"
#include "relay/WebSocketFrames.h"
#include "relay/WebSocketHandshake.h"

#include <array>
#include <chrono>
#include <deque>
#include <memory>
#include <string>

class WebSocketStream final : public Stream {
public:
    struct Options {
        ws::HandshakeOptions handshake;
        size_t maxMessage = 64 * 1024;
        std::chrono::milliseconds handshakeTimeout{5000};
    };

    WebSocketStream(std::unique_ptr<Stream> inner, const Options& options);
    ~WebSocketStream() override;

    void start(Done done) override;
    void read(asio::mutable_buffer buffer, Transferred done) override;
    void write(const std::vector<asio::const_buffer>& buffers, Transferred done) override;
    void close() override;
    asio::ip::tcp::socket& socket() override { return m_inner->socket(); }

private:
    void readRequest(Done done);
    // Feeds raw bytes to the frame reader; decoded lines go to m_decoded, answers to the writer.
    void decode(std::string_view bytes);
    void deliver(asio::mutable_buffer buffer, Transferred& done);
    // One write at a time on the inner stream: frames of the connection and our own control
    // frames (pongs, the close) share one queue.
    void queueFrame(std::string frame, Transferred done = {}, size_t reported = 0);
    void writeNext();
    void failQueued();

    struct Pending {
        std::string bytes;
        Transferred done;
        size_t reported;
    };

    // Completions of the inner stream may run after this stream is gone (its connection
    // dropped it); each checks this token first.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::unique_ptr<Stream> m_inner;
    Options m_options;
    ws::FrameReader m_frames;
    asio::steady_timer m_deadline;
    std::string m_request;
    std::string m_decoded;
    std::string m_partialLine; // a written line not yet ended by its newline
    std::deque<Pending> m_out;
    std::array<char, 8 * 1024> m_raw;
    bool m_writing = false;
    bool m_ended = false; // a close or a fault was read: after m_decoded, the stream ends
    bool m_closed = false;
};
