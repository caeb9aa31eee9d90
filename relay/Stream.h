#pragma once
// The byte stream under one connection: plain TCP, or TLS over TCP. The connection only reads,
// writes and closes; the TLS handshake happens in start().
#include <asio.hpp>
#include <asio/ssl.hpp>

#include <functional>
#include <memory>
#include <vector>

class Stream {
public:
    using Done = std::function<void(const asio::error_code&)>;
    using Transferred = std::function<void(const asio::error_code&, size_t)>;

    virtual ~Stream() = default;
    virtual void start(Done done) = 0;
    virtual void read(asio::mutable_buffer buffer, Transferred done) = 0;
    virtual void write(const std::vector<asio::const_buffer>& buffers, Transferred done) = 0;
    virtual void close() = 0;
    virtual asio::ip::tcp::socket& socket() = 0;

    static std::unique_ptr<Stream> plain(asio::ip::tcp::socket socket);
    static std::unique_ptr<Stream> tls(asio::ip::tcp::socket socket, asio::ssl::context& context);
};
