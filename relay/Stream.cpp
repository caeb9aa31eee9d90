/*
 * Carries one connection's bytes with asio, either directly on a TCP socket or through a TLS layer
 * that owns the socket. A factory function moves the socket into the stream, start() has to
 * complete before reads and writes, and those report through their callbacks. Closing acts on the
 * TCP socket in both variants.
 */
#include "relay/Stream.h"

namespace {

class PlainStream final : public Stream {
public:
    explicit PlainStream(asio::ip::tcp::socket socket) : m_socket(std::move(socket)) {}
    void start(Done done) override {
        asio::error_code ec;
        m_socket.set_option(asio::ip::tcp::no_delay(true), ec);
        // Runs the callback before start() returns, while the TLS variant calls it later from the
        // io_context; the caller has to cope with both.
        done({});
    }
    void read(asio::mutable_buffer buffer, Transferred done) override {
        // Completes with whatever has arrived, so one message may take several reads. The buffer
        // must stay valid until the callback.
        m_socket.async_read_some(buffer, std::move(done));
    }
    void write(const std::vector<asio::const_buffer>& buffers, Transferred done) override {
        // Completes once every buffer is sent or an error occurs; the bytes behind the buffers
        // must live until then, and writes must not overlap.
        asio::async_write(m_socket, buffers, std::move(done));
    }
    void close() override {
        asio::error_code ec;
        // The error code overload keeps an already disconnected socket from throwing, so close()
        // still runs and ends pending operations with an error.
        m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        m_socket.close(ec);
    }
    asio::ip::tcp::socket& socket() override { return m_socket; }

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
        m_stream.async_handshake(asio::ssl::stream_base::server, std::move(done));
    }
    void read(asio::mutable_buffer buffer, Transferred done) override {
        m_stream.async_read_some(buffer, std::move(done));
    }
    void write(const std::vector<asio::const_buffer>& buffers, Transferred done) override {
        asio::async_write(m_stream, buffers, std::move(done));
    }
    void close() override {
        // No close_notify exchange: the peer is gone or being dropped, and waiting for it would
        // let a silent peer hold the connection open.
        asio::error_code ec;
        m_stream.next_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        m_stream.next_layer().close(ec);
    }
    asio::ip::tcp::socket& socket() override { return m_stream.next_layer(); }

private:
    asio::ssl::stream<asio::ip::tcp::socket> m_stream;
};

} // namespace

std::unique_ptr<Stream> Stream::plain(asio::ip::tcp::socket socket) {
    return std::make_unique<PlainStream>(std::move(socket));
}

std::unique_ptr<Stream> Stream::tls(asio::ip::tcp::socket socket, asio::ssl::context& context) {
    return std::make_unique<TlsStream>(std::move(socket), context);
}
