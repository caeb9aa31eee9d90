/*
 * Puts asio TCP sockets behind the Stream interface, either bare or wrapped in server-side TLS.
 * Both classes start asynchronous operations on a socket they own and pass the caller's callback
 * through doneHandler or transferHandler, which reduce asio's error code to a Stream::Status. The
 * handlers hold the callback but not the stream, so the owner must keep the stream alive while
 * operations are pending.
 */
#include "relay/TcpStreams.h"

#include <asio/ssl.hpp>
#include <asio/write.hpp>

namespace {

// Only a clean end of stream counts as Ended. An operation cancelled by close() is Failed, and so
// is a TLS connection cut without close_notify, which asio reports as a truncated stream.
Stream::Status statusOf(const asio::error_code& ec) {
    if (!ec) return Stream::Status::Ok;
    return ec == asio::error::eof ? Stream::Status::Ended : Stream::Status::Failed;
}

// Only pointers and lengths are collected here; the bytes stay with the caller, which is why they
// must outlive the write.
std::vector<asio::const_buffer> buffersOf(const std::vector<std::string_view>& pieces) {
    std::vector<asio::const_buffer> buffers;
    buffers.reserve(pieces.size());
    for (std::string_view piece : pieces)
        buffers.push_back(asio::buffer(piece.data(), piece.size()));
    return buffers;
}

// asio's handlers take an error code; the stream's users see only how it ended.
std::string addressOf(const asio::ip::tcp::socket& socket) {
    asio::error_code ec;
    // Once the socket is closed this fails and the result is empty, so a caller that needs the
    // address must ask before close().
    const asio::ip::tcp::endpoint peer = socket.remote_endpoint(ec);
    return ec ? std::string() : peer.address().to_string();
}

// The loop a socket was opened on.
asio::io_context& loopOf(asio::ip::tcp::socket& socket) {
    // The cast holds only for sockets created on an io_context; one from another kind of execution
    // context, such as a thread pool, must not be passed in.
    return static_cast<asio::io_context&>(asio::query(socket.get_executor(), asio::execution::context));
}

auto doneHandler(Stream::Done done) {
    return [done = std::move(done)](const asio::error_code& ec) { done(statusOf(ec)); };
}
auto transferHandler(Stream::Transferred done) {
    return [done = std::move(done)](const asio::error_code& ec, size_t n) { done(statusOf(ec), n); };
}

class PlainStream final : public Stream {
public:
    explicit PlainStream(asio::ip::tcp::socket socket) : m_socket(std::move(socket)) {}
    void start(Done done) override {
        asio::error_code ec;
        m_socket.set_option(asio::ip::tcp::no_delay(true), ec);
        // The callback runs inside start() here, while the TLS stream calls it later from the
        // loop, so callers must cope with both.
        done(Status::Ok);
    }
    void read(char* data, size_t size, Transferred done) override {
        m_socket.async_read_some(asio::buffer(data, size), transferHandler(std::move(done)));
    }
    void write(const std::vector<std::string_view>& pieces, Transferred done) override {
        // async_write may take several partial writes to send everything, so a second write must
        // wait for the first one's callback or their bytes could mix.
        asio::async_write(m_socket, buffersOf(pieces), transferHandler(std::move(done)));
    }
    void close() override {
        asio::error_code ec;
        m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        m_socket.close(ec);
    }
    asio::io_context& context() override { return loopOf(m_socket); }
    std::string peerAddress() const override { return addressOf(m_socket); }

private:
    asio::ip::tcp::socket m_socket;
};

class TlsStream final : public Stream {
public:
    TlsStream(asio::ip::tcp::socket socket, asio::ssl::context& context)
        : m_stream(std::move(socket), context) {}
    void start(Done done) override {
        asio::error_code ec;
        m_stream.next_layer().set_option(asio::ip::tcp::no_delay(true), ec);
        // Reads and writes must wait until this handshake has reported Ok.
        m_stream.async_handshake(asio::ssl::stream_base::server, doneHandler(std::move(done)));
    }
    void read(char* data, size_t size, Transferred done) override {
        m_stream.async_read_some(asio::buffer(data, size), transferHandler(std::move(done)));
    }
    void write(const std::vector<std::string_view>& pieces, Transferred done) override {
        asio::async_write(m_stream, buffersOf(pieces), transferHandler(std::move(done)));
    }
    void close() override {
        // No close_notify exchange: the peer is gone or being dropped, and waiting for it would
        // let a silent peer hold the connection open.
        asio::error_code ec;
        m_stream.next_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        m_stream.next_layer().close(ec);
    }
    asio::io_context& context() override { return loopOf(m_stream.next_layer()); }
    std::string peerAddress() const override { return addressOf(m_stream.next_layer()); }

private:
    asio::ssl::stream<asio::ip::tcp::socket> m_stream;
};

} // namespace

std::unique_ptr<Stream> plainStream(asio::ip::tcp::socket socket) {
    return std::make_unique<PlainStream>(std::move(socket));
}

std::unique_ptr<Stream> tlsStream(asio::ip::tcp::socket socket, asio::ssl::context& context) {
    return std::make_unique<TlsStream>(std::move(socket), context);
}
