/*
 * Runs one or two listening sockets on a single io_context and feeds what they accept to the
 * service. Each accepted socket is wrapped in a stream, TLS first and WebSocket around it where
 * needed, then becomes a Connection that is registered with the service before it starts.
 * Accepting and the two periodic timers keep going by arming themselves again at the end of their
 * own handlers. Stopping ends those loops, drains the service and then waits for the connection
 * count to reach zero or for a deadline. The handlers capture a bare `this`, so the object has to
 * outlive those still queued on the io_context.
 */
#include "relay/RelayServer.h"

#include "online/RelayWire.h"
#include "relay/TcpStreams.h"
#include "relay/WebSocketStream.h"

#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>
#include <asio/steady_timer.hpp>

#include <algorithm>
#include <fcntl.h>
#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

struct RelayServer::Loop {
    explicit Loop(asio::io_context& io)
        : acceptor(io), wsAcceptor(io), status(io), beat(io), retry(io), drainTimer(io) {}
    asio::ip::tcp::acceptor& of(bool websocket) { return websocket ? wsAcceptor : acceptor; }
    asio::ip::tcp::acceptor acceptor;
    asio::ip::tcp::acceptor wsAcceptor;
    std::unique_ptr<asio::ssl::context> tls;
    asio::steady_timer status;
    asio::steady_timer beat;
    asio::steady_timer retry;
    asio::steady_timer drainTimer;
};

namespace {
// Complete with its newline, because it is written straight to a socket that never gets a
// Connection to frame the line.
const std::string kFull = std::string(R"({"cmd":")") + RelayWire::kError +
                          R"(","reason":"full"})"
                          "\n";
// A browser is told in HTTP, before any upgrade, that there is no room.
const std::string kBusy = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n"
                          "Content-Length: 0\r\n\r\n";
} // namespace

// m_log is declared before m_service, so it is already filled from `log` when the service takes
// it. Accepts and timers are armed last: a throw for a bad address, port or certificate then
// leaves no handler pointing at a half-built server.
RelayServer::RelayServer(asio::io_context& io, const RelayConfig& config, Store& store, Log log)
    : m_config(config), m_log(std::move(log)), m_service(store, m_log, config.service),
      m_loop(std::make_unique<Loop>(io)) {
    std::unique_ptr<asio::ssl::context>& tls = m_loop->tls;
    asio::error_code ec;
    const asio::ip::address address = asio::ip::make_address(config.bind, ec);
    if (ec) throw std::runtime_error("bad bind address " + config.bind);
    // Opens one listener and returns the port it really got: with port 0 the system picks one, and
    // only local_endpoint() knows it. reuse_address has to be set before bind, so that a restart
    // can take the port while old connections are still in TIME_WAIT.
    auto listen = [&](asio::ip::tcp::acceptor& acceptor, uint16_t port) {
        const asio::ip::tcp::endpoint endpoint(address, port);
        acceptor.open(endpoint.protocol());
        acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
        acceptor.bind(endpoint, ec);
        if (ec)
            throw std::runtime_error("cannot bind " + config.bind + ":" + std::to_string(port) + ": " +
                                     ec.message());
        acceptor.listen(asio::socket_base::max_listen_connections);
        return acceptor.local_endpoint().port();
    };
    m_port = listen(m_loop->acceptor, config.port);
    // A negative wsPort means no WebSocket listener and leaves m_wsPort at 0, while 0 itself asks
    // the system for a free port.
    if (config.wsPort >= 0) m_wsPort = listen(m_loop->wsAcceptor, static_cast<uint16_t>(config.wsPort));
    if (!config.tlsCert.empty()) {
        tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        // The general server method negotiates a version, so the old ones are ruled out one by
        // one; TLS 1.2 and newer remain.
        tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                         asio::ssl::context::no_tlsv1_1);
        tls->use_certificate_chain_file(config.tlsCert, ec);
        // The key is tried only after the chain has loaded, so `ec` still holds the first failure
        // when the message is built.
        if (!ec) tls->use_private_key_file(config.tlsKey, asio::ssl::context::pem, ec);
        if (ec) throw std::runtime_error("cannot load the TLS certificate or key: " + ec.message());
    }
    m_lastStatus = std::chrono::steady_clock::now();
    // If this fails the server runs on with -1, and refuseWithSpare() then only counts the
    // refusal.
    m_spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    accept(false);
    if (m_loop->wsAcceptor.is_open()) accept(true);
    armStatus();
    armBeat();
}

RelayServer::~RelayServer() {
    if (m_spareFd >= 0) ::close(m_spareFd);
}

// Closing the spare frees one descriptor for accept4 to take the waiting client with, so the order
// of close, accept and reopen matters. The socket is non-blocking because a write that waited
// would stall the whole loop; a short or failed write is ignored, as the socket is closed next.
void RelayServer::refuseWithSpare(bool websocket) {
    m_service.noteFull();
    if (m_spareFd < 0) return;
    ::close(m_spareFd);
    const int fd =
        ::accept4(m_loop->of(websocket).native_handle(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
        const std::string& answer = websocket ? kBusy : kFull;
        (void)!::write(fd, answer.data(), answer.size());
        ::close(fd);
    }
    m_spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// True means the stream was taken over, even when the connection is then closed for its address.
// The stream is moved from only after the limit check, which is what lets a caller that gets false
// still answer on it.
bool RelayServer::admit(std::unique_ptr<Stream>& stream) {
    if (m_stopping || m_service.connectionCount() >= m_config.maxConnections) return false;
    auto connection = std::make_shared<Connection>(m_nextId++, std::move(stream), m_config.limits, m_service);
    // Has to come before mayStart(), which reads the pendingCounted flag that add() sets.
    m_service.add(connection);
    if (!m_service.mayStart(*connection)) {
        connection->close("too many from one address");
        return true;
    }
    connection->start();
    return true;
}

void RelayServer::accept(bool websocket) {
    m_loop->of(websocket).async_accept([this, websocket](const asio::error_code& ec,
                                                         asio::ip::tcp::socket socket) {
        if (m_stopping) return;
        if (ec) {
            if (ec == asio::error::operation_aborted) return;
            // Out of descriptors: the spare one is let go for a moment so the client waiting in
            // the backlog hears "full" rather than nothing.
            if (ec == asio::error::no_descriptors || ec.value() == ENFILE) refuseWithSpare(websocket);
            // Said at most every ten seconds, with how often it happened meanwhile.
            ++m_acceptErrors;
            const auto now = std::chrono::steady_clock::now();
            if (now - m_lastAcceptLog >= std::chrono::seconds(10)) {
                m_log("error: accept: " + ec.message() + " (" + std::to_string(m_acceptErrors) +
                      " times since the last report)");
                m_lastAcceptLog = now;
                m_acceptErrors = 0;
            }
            m_loop->retry.expires_after(std::chrono::milliseconds(100));
            m_loop->retry.async_wait([this, websocket](const asio::error_code& e) {
                if (!e) accept(websocket);
            });
            return;
        }
        // Checked on the bare socket before any wrapping, so a refusal costs one non-blocking
        // write and no handshake. The limit is inclusive: with maxConnections at 2 and two
        // connected, the third is turned away.
        if (m_service.connectionCount() >= m_config.maxConnections) {
            asio::error_code ignored;
            socket.non_blocking(true, ignored);
            socket.write_some(asio::buffer(websocket ? kBusy : kFull), ignored);
            socket.close(ignored);
            m_service.noteFull();
        } else {
            std::unique_ptr<Stream> stream =
                m_loop->tls ? tlsStream(std::move(socket), *m_loop->tls) : plainStream(std::move(socket));
            if (websocket) {
                WebSocketOptions options;
                options.handshake.allowedOrigins = m_config.allowOrigins;
                options.maxMessage = m_config.limits.maxLine;
                // A socket that never finishes its upgrade request goes no later than one that
                // never signs in.
                options.handshakeTimeout = std::min(options.handshakeTimeout, m_config.limits.signInTimeout);
                stream = webSocketStream(std::move(stream), options);
            }
            // The result can be dropped: the limit and m_stopping were both tested earlier in this
            // same handler.
            admit(stream);
        }
        accept(websocket);
    });
}

// The rate divides by the time measured since the last line, not by the configured interval, so a
// late timer does not distort it: 1200 messages in 60 seconds give 20.0.
void RelayServer::armStatus() {
    m_loop->status.expires_after(m_config.statusInterval);
    m_loop->status.async_wait([this](const asio::error_code& ec) {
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
        m_log(std::string(line) + " " + m_service.guardTotals());
        m_service.reportRefusals();
        // Presence in the cluster is renewed at this timer's pace, so a longer statusInterval also
        // means rarer renewals.
        m_service.refreshPresence();
        // What a burst of connections or long lines took goes back to the system once freed.
        ::malloc_trim(0);
        armStatus();
    });
}

void RelayServer::armBeat() {
    m_loop->beat.expires_after(m_config.clusterBeat);
    m_loop->beat.async_wait([this](const asio::error_code& ec) {
        if (ec || m_stopping) return;
        m_service.watchNodes();
        armBeat();
    });
}

// Reached from the deadline and from the drain poll. The callback is moved out and cleared first,
// so whichever comes second finds nothing and `done` runs once.
void RelayServer::stopped() {
    if (!m_onStopped) return;
    auto f = std::move(m_onStopped);
    m_onStopped = nullptr;
    m_service.closeCluster(std::move(f));
}

// m_stopping is set first, since closing and cancelling do not recall handlers that are already
// queued; those see the flag and return. A second call does nothing, and its `done` is dropped.
void RelayServer::stop(std::function<void()> done) {
    if (m_stopping) return;
    m_stopping = true;
    m_onStopped = std::move(done);
    asio::error_code ec;
    m_loop->acceptor.close(ec);
    m_loop->wsAcceptor.close(ec);
    m_loop->status.cancel();
    m_loop->beat.cancel();
    m_loop->retry.cancel();
    m_service.drain();
    // Connections close themselves within a second once their queue is out; this is the backstop.
    m_loop->drainTimer.expires_after(std::chrono::seconds(3));
    m_loop->drainTimer.async_wait([this](const asio::error_code& e) {
        if (!e) stopped();
    });
    // Called directly, so with no connections left there is no wait; without a cluster `done` then
    // runs before stop() returns.
    checkDrained();
}

// Polls every 20 ms, on the retry timer that stop() has just cancelled. An empty m_onStopped means
// the deadline has already finished the stop, which also ends the polling.
void RelayServer::checkDrained() {
    if (!m_onStopped) return;
    if (m_service.connectionCount() == 0) {
        m_loop->drainTimer.cancel();
        stopped();
        return;
    }
    m_loop->retry.expires_after(std::chrono::milliseconds(20));
    m_loop->retry.async_wait([this](const asio::error_code& e) {
        if (!e) checkDrained();
    });
}
