/*
 * Opens the socket under a relay link and moves bytes over it, plainly or through OpenSSL. Opening
 * connects first and, for a TLS address, completes the handshake before the link is handed out, so
 * a caller never holds a half-verified one. After that, whether m_ssl is set picks the path for
 * sending and receiving, and both paths report through the same result codes. OpenSSL reaches the
 * socket through a small custom BIO whose retry flags turn a busy socket into "try again" instead
 * of a failure. The error queue is cleared before TLS calls because SSL_get_error also looks at
 * it, and a stale entry would distort the answer.
 */
#include "host/RelayGameService_Link.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

namespace {

// Applies to each address tried, not to the whole connect: a host with two silent addresses takes
// up to 6 seconds, plus the name lookup.
constexpr auto kConnectTimeout = std::chrono::seconds(3);
constexpr auto kHandshakeTimeout = std::chrono::seconds(5);

// Tries the resolved addresses in order and returns the first that connects, or -1. The caller
// owns the descriptor.
int connectTo(const std::string& host, uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) return -1;
    int fd = -1;
    for (addrinfo* ai = list; ai && fd < 0; ai = ai->ai_next) {
        // Non-blocking from the start, so that the poll below limits the wait; send and receive
        // later depend on it to get EAGAIN instead of stalling the connection thread.
        fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0 && errno != EINPROGRESS) {
            ::close(fd);
            fd = -1;
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        // A refused connection also makes the socket ready, so readiness alone proves nothing;
        // SO_ERROR tells success from failure. A timeout makes poll return 0 and lands here too.
        if (::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kConnectTimeout).count())) != 1 ||
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            ::close(fd);
            // Back to -1 so the loop goes on to the next address, or the function reports failure
            // after the last.
            fd = -1;
        }
    }
    ::freeaddrinfo(list);
    if (fd >= 0) {
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

// OpenSSL's own socket BIO writes with write(2), which raises SIGPIPE when the relay has gone;
// this one sends with MSG_NOSIGNAL so a lost relay is an error return like on the plain path.
int socketOf(BIO* bio) {
    return static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
}

int bioWrite(BIO* bio, const char* data, int size) {
    BIO_clear_retry_flags(bio);
    const ssize_t n = ::send(socketOf(bio), data, static_cast<size_t>(size), MSG_NOSIGNAL);
    // Without the retry flag SSL_get_error would report a broken connection instead of
    // SSL_ERROR_WANT_WRITE, and a merely full socket would end the link.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_write(bio);
    return static_cast<int>(n);
}

int bioRead(BIO* bio, char* data, int size) {
    BIO_clear_retry_flags(bio);
    const ssize_t n = ::recv(socketOf(bio), data, static_cast<size_t>(size), 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_read(bio);
    return static_cast<int>(n);
}

int bioPuts(BIO* bio, const char* text) {
    return bioWrite(bio, text, static_cast<int>(std::char_traits<char>::length(text)));
}

// OpenSSL flushes during the handshake and takes 0 as failure. Nothing is buffered here, so a
// flush has always succeeded; other requests get 0.
long bioControl(BIO*, int cmd, long, void*) {
    return cmd == BIO_CTRL_FLUSH ? 1 : 0;
}

// OpenSSL refuses to read or write through a BIO not marked as initialised. No destroy callback is
// set: the descriptor belongs to the Link.
int bioCreate(BIO* bio) {
    BIO_set_init(bio, 1);
    return 1;
}

BIO_METHOD* socketMethod() {
    // Built once, on first use, and shared by all links; it can be null, which handshake checks.
    static BIO_METHOD* const method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "velumi relay socket");
        if (m) {
            BIO_meth_set_write(m, bioWrite);
            BIO_meth_set_read(m, bioRead);
            BIO_meth_set_puts(m, bioPuts);
            BIO_meth_set_ctrl(m, bioControl);
            BIO_meth_set_create(m, bioCreate);
        }
        return m;
    }();
    return method;
}

bool isIpLiteral(const std::string& host) {
    unsigned char buf[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, host.c_str(), buf) == 1 || ::inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

// Takes the oldest queued OpenSSL error. The queue can be empty, as when the peer just closes,
// hence the fallback.
std::string lastSslError(const char* fallback) {
    const unsigned long e = ERR_get_error();
    if (e == 0) return fallback;
    char text[256];
    ERR_error_string_n(e, text, sizeof text);
    return text;
}

} // namespace

std::unique_ptr<RelayGameService::Link>
RelayGameService::Link::open(const Address& server, const std::string& caFile, std::string& error) {
    const int fd = connectTo(server.host, server.port);
    if (fd < 0) {
        error = "cannot connect";
        return nullptr;
    }
    // From here the Link owns the descriptor, so a failed handshake closes it through the
    // destructor.
    std::unique_ptr<Link> link(new Link(fd));
    if (server.tls &&
        !link->handshake(server, caFile, std::chrono::steady_clock::now() + kHandshakeTimeout, error))
        return nullptr;
    return link;
}

RelayGameService::Link::~Link() {
    if (m_ssl) {
        // A close_notify if the socket takes it now; the relay copes without one.
        ERR_clear_error();
        // A shutdown in the middle of a handshake is an error in OpenSSL. SSL_free also frees the
        // BIO, and the socket is closed last because close_notify still needs it.
        if (SSL_is_init_finished(m_ssl)) SSL_shutdown(m_ssl);
        SSL_free(m_ssl);
    }
    if (m_context) SSL_CTX_free(m_context);
    ERR_clear_error();
    if (m_fd >= 0) ::close(m_fd);
}

bool RelayGameService::Link::handshake(const Address& server, const std::string& caFile,
                                       std::chrono::steady_clock::time_point deadline, std::string& error) {
    ERR_clear_error();
    m_context = SSL_CTX_new(TLS_client_method());
    BIO_METHOD* method = socketMethod();
    if (!m_context || !method) {
        error = "cannot set up TLS: " + lastSslError("out of memory");
        return false;
    }
    SSL_CTX_set_min_proto_version(m_context, TLS1_2_VERSION);
    SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
    // The output buffer may grow and move between two tries of the same write, which OpenSSL
    // rejects without the moving-buffer mode. Partial writes let SSL_write return once a record is
    // out, so the caller can drop those bytes.
    SSL_CTX_set_mode(m_context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // A given file replaces the system's certificates instead of adding to them.
    if (!caFile.empty()) {
        if (SSL_CTX_load_verify_locations(m_context, caFile.c_str(), nullptr) != 1) {
            error = "cannot read the certificate authority file " + caFile;
            return false;
        }
    } else if (SSL_CTX_set_default_verify_paths(m_context) != 1) {
        error = "cannot read the system's trusted certificates";
        return false;
    }

    m_ssl = SSL_new(m_context);
    BIO* bio = m_ssl ? BIO_new(method) : nullptr;
    if (!bio) {
        error = "cannot set up TLS: " + lastSslError("out of memory");
        return false;
    }
    BIO_set_data(bio, reinterpret_cast<void*>(static_cast<intptr_t>(m_fd)));
    // One BIO serves both directions, and the SSL object now owns it.
    SSL_set_bio(m_ssl, bio, bio);

    // The certificate must name this host in its subjectAltName: an IP address entry for an
    // address, a DNS entry (no partial wildcards) for a name. The subject's common name is not
    // enough.
    X509_VERIFY_PARAM* param = SSL_get0_param(m_ssl);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS |
                                               X509_CHECK_FLAG_NEVER_CHECK_SUBJECT);
    // The server name extension is sent for names only, as it does not allow IP addresses.
    const bool named = isIpLiteral(server.host)
                           ? X509_VERIFY_PARAM_set1_ip_asc(param, server.host.c_str()) == 1
                           : X509_VERIFY_PARAM_set1_host(param, server.host.c_str(), 0) == 1 &&
                                 SSL_set_tlsext_host_name(m_ssl, server.host.c_str()) == 1;
    if (!named) {
        error = "cannot check the certificate against the host " + server.host;
        return false;
    }

    while (true) {
        ERR_clear_error();
        const int r = SSL_connect(m_ssl);
        if (r == 1) break;
        const int why = SSL_get_error(m_ssl, r);
        const long verdict = SSL_get_verify_result(m_ssl);
        // Looked at before the general error so that a refused certificate is reported with its
        // own reason. The verdict is X509_V_OK until a check fails, so unfinished rounds pass.
        if (verdict != X509_V_OK) {
            error =
                std::string("the relay's certificate was refused: ") + X509_verify_cert_error_string(verdict);
            return false;
        }
        if (why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE) {
            error = "TLS handshake failed: " + lastSslError("the relay closed the connection");
            return false;
        }
        // Measured against one fixed deadline, so a slow relay cannot stretch it: with 3.2 of the
        // 5 seconds used, poll waits at most 1800 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{m_fd, static_cast<short>(why == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) {
            error = "TLS handshake timed out";
            return false;
        }
    }
    // SSL_VERIFY_PEER already ends the handshake on a bad certificate; this makes sure there was one.
    if (!SSL_get0_peer_certificate(m_ssl) || SSL_get_verify_result(m_ssl) != X509_V_OK) {
        error = "the relay showed no valid certificate";
        return false;
    }
    return true;
}

bool RelayGameService::Link::pending() const {
    return m_ssl && SSL_pending(m_ssl) > 0;
}

// May take fewer bytes than offered; the caller keeps the rest and offers it again.
ssize_t RelayGameService::Link::send(const char* data, size_t size) {
    if (!m_ssl) {
        const ssize_t n = ::send(m_fd, data, size, MSG_NOSIGNAL);
        if (n >= 0) return n;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? kWouldBlock : -1;
    }
    ERR_clear_error();
    const int n = SSL_write(m_ssl, data, static_cast<int>(std::min<size_t>(size, INT_MAX)));
    if (n > 0) return n;
    const int why = SSL_get_error(m_ssl, n);
    return why == SSL_ERROR_WANT_WRITE || why == SSL_ERROR_WANT_READ ? kWouldBlock : -1;
}

ssize_t RelayGameService::Link::receive(char* data, size_t size) {
    if (!m_ssl) {
        const ssize_t n = ::recv(m_fd, data, size, 0);
        // A recv of 0 means the relay closed the connection and becomes -1, so receive never
        // returns 0.
        if (n > 0) return n;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return kWouldBlock;
        return -1;
    }
    ERR_clear_error();
    const int n = SSL_read(m_ssl, data, static_cast<int>(std::min<size_t>(size, INT_MAX)));
    // Describes the latest read only; left set, it would keep exchange polling for POLLOUT with
    // nothing to write.
    m_readWantsWrite = false;
    if (n > 0) return n;
    const int why = SSL_get_error(m_ssl, n);
    if (why == SSL_ERROR_WANT_READ) return kWouldBlock;
    if (why == SSL_ERROR_WANT_WRITE) {
        m_readWantsWrite = true;
        return kWouldBlock;
    }
    return -1;
}
