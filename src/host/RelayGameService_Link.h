#pragma once
// The connection under RelayGameService: a non-blocking TCP socket, with TLS on top when the
// address asks for it. A TLS link exists only once the handshake is done and the relay's
// certificate has been verified (chain and host name), so nothing is ever written to a relay that
// failed the check.
#include "host/RelayGameService.h"

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

class RelayGameService::Link {
public:
    // Connects (and, for TLS, shakes hands and verifies), each step within a few seconds.
    // Nothing, and the reason in `error`, when it cannot.
    static std::unique_ptr<Link> open(const Address& server, const std::string& caFile, std::string& error);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    int fd() const { return m_fd; }
    // The TLS layer must write before it can read on (poll for POLLOUT as well).
    bool readWantsWrite() const { return m_readWantsWrite; }
    // Bytes already decrypted and waiting to be read, beyond what poll can see.
    bool pending() const;

    static constexpr ssize_t kWouldBlock = -2;
    // Bytes taken, kWouldBlock, or -1 when the connection failed.
    ssize_t send(const char* data, size_t size);
    // Bytes read, kWouldBlock, or -1 when the relay closed the connection or it failed.
    ssize_t receive(char* data, size_t size);

private:
    explicit Link(int fd) : m_fd(fd) {}
    bool handshake(const Address& server, const std::string& caFile,
                   std::chrono::steady_clock::time_point deadline, std::string& error);

    int m_fd = -1;
    SSL_CTX* m_context = nullptr;
    SSL* m_ssl = nullptr;
    bool m_readWantsWrite = false;
};
