#include "relay/RelayServer.h"

#include "relay/WebSocketStream.h"

#include <algorithm>
#include <stdexcept>

RelayServer::RelayServer(asio::io_context& io, const RelayConfig& config, Store& store, Log log)
    : m_config(config), m_log(std::move(log)), m_service(store, m_log), m_acceptor(io), m_wsAcceptor(io),
      m_status(io), m_beat(io), m_retry(io), m_drainTimer(io) {
    asio::error_code ec;
    listen(m_acceptor, config.port);
    m_port = m_acceptor.local_endpoint().port();
    if (config.wsPort >= 0) {
        listen(m_wsAcceptor, static_cast<uint16_t>(config.wsPort));
        m_wsPort = m_wsAcceptor.local_endpoint().port();
    }
    if (!config.tlsCert.empty()) {
        m_tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        m_tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                           asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                           asio::ssl::context::no_tlsv1_1);
        m_tls->use_certificate_chain_file(config.tlsCert, ec);
        if (!ec) m_tls->use_private_key_file(config.tlsKey, asio::ssl::context::pem, ec);
        if (ec) throw std::runtime_error("cannot load the TLS certificate or key: " + ec.message());
    }
    m_lastStatus = std::chrono::steady_clock::now();
    accept(m_acceptor, false);
    if (m_wsAcceptor.is_open()) accept(m_wsAcceptor, true);
    armStatus();
    armBeat();
}

RelayServer::~RelayServer() = default;

void RelayServer::listen(asio::ip::tcp::acceptor& acceptor, uint16_t port) {
    asio::error_code ec;
    const asio::ip::address address = asio::ip::make_address(m_config.bind, ec);
    if (ec) throw std::runtime_error("bad bind address " + m_config.bind);
    const asio::ip::tcp::endpoint endpoint(address, port);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint, ec);
    if (ec)
        throw std::runtime_error("cannot bind " + m_config.bind + ":" + std::to_string(port) + ": " +
                                 ec.message());
    acceptor.listen(asio::socket_base::max_listen_connections);
}

void RelayServer::accept(asio::ip::tcp::acceptor& acceptor, bool websocket) {
    acceptor.async_accept([this, &acceptor, websocket](const asio::error_code& ec,
                                                       asio::ip::tcp::socket socket) {
        if (m_stopping) return;
        if (ec) {
            if (ec == asio::error::operation_aborted) return;
            // Out of descriptors and the like: wait a moment instead of spinning.
            m_log("error: accept: " + ec.message());
            m_retry.expires_after(std::chrono::milliseconds(100));
            m_retry.async_wait([this, &acceptor, websocket](const asio::error_code& e) {
                if (!e) accept(acceptor, websocket);
            });
            return;
        }
        if (m_service.connectionCount() >= m_config.maxConnections) {
            asio::error_code ignored;
            socket.non_blocking(true, ignored);
            // A browser is told in HTTP, before any upgrade, that there is no room.
            static const char full[] = "{\"cmd\":\"error\",\"reason\":\"full\"}\n";
            static const char busy[] = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n"
                                       "Content-Length: 0\r\n\r\n";
            if (websocket)
                socket.write_some(asio::buffer(busy, sizeof busy - 1), ignored);
            else
                socket.write_some(asio::buffer(full, sizeof full - 1), ignored);
            socket.close(ignored);
        } else {
            auto stream = m_tls ? Stream::tls(std::move(socket), *m_tls) : Stream::plain(std::move(socket));
            if (websocket) {
                WebSocketStream::Options options;
                options.handshake.allowedOrigins = m_config.allowOrigins;
                options.maxMessage = m_config.limits.maxLine;
                options.handshakeTimeout = std::min<std::chrono::milliseconds>(options.handshakeTimeout,
                                                                               m_config.limits.signInTimeout);
                stream = std::make_unique<WebSocketStream>(std::move(stream), options);
            }
            auto connection =
                std::make_shared<Connection>(m_nextId++, std::move(stream), m_config.limits, m_service);
            m_service.add(connection);
            connection->start();
        }
        accept(acceptor, websocket);
    });
}

void RelayServer::armStatus() {
    m_status.expires_after(m_config.statusInterval);
    m_status.async_wait([this](const asio::error_code& ec) {
        if (ec || m_stopping) return;
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - m_lastStatus).count();
        const uint64_t messages = m_service.messageCount();
        const double rate = seconds > 0 ? static_cast<double>(messages - m_lastMessages) / seconds : 0;
        m_lastStatus = now;
        m_lastMessages = messages;
        char line[160];
        std::snprintf(line, sizeof line, "status connections=%zu rooms=%zu waiting=%zu messages_per_s=%.1f",
                      m_service.connectionCount(), m_service.roomCount(), m_service.waitingCount(), rate);
        m_log(line);
        m_service.refreshPresence();
        armStatus();
    });
}

void RelayServer::armBeat() {
    m_beat.expires_after(m_config.clusterBeat);
    m_beat.async_wait([this](const asio::error_code& ec) {
        if (ec || m_stopping) return;
        m_service.watchNodes();
        armBeat();
    });
}

void RelayServer::stopped() {
    if (!m_onStopped) return;
    auto f = std::move(m_onStopped);
    m_onStopped = nullptr;
    m_service.closeCluster(std::move(f));
}

void RelayServer::stop(std::function<void()> done) {
    if (m_stopping) return;
    m_stopping = true;
    m_onStopped = std::move(done);
    asio::error_code ec;
    m_acceptor.close(ec);
    m_wsAcceptor.close(ec);
    m_status.cancel();
    m_beat.cancel();
    m_retry.cancel();
    m_service.drain();
    // Connections close themselves within a second once their queue is out; this is the backstop.
    m_drainTimer.expires_after(std::chrono::seconds(3));
    m_drainTimer.async_wait([this](const asio::error_code& e) {
        if (!e) stopped();
    });
    checkDrained();
}

void RelayServer::checkDrained() {
    if (!m_onStopped) return;
    if (m_service.connectionCount() == 0) {
        m_drainTimer.cancel();
        stopped();
        return;
    }
    m_retry.expires_after(std::chrono::milliseconds(20));
    m_retry.async_wait([this](const asio::error_code& e) {
        if (!e) checkDrained();
    });
}
