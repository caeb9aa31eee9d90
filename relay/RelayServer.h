#pragma once
// Accepts connections (plain or TLS, and WebSocket for browsers on a port of its own) up to the connection
// limit, hands them to the service, writes a status line at a fixed interval, and drains on stop.
#include "relay/RelayConfig.h"
#include "relay/RelayService.h"
#include "relay/Stream.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class RelayServer {
public:
    using Log = std::function<void(const std::string&)>;

    // Throws std::runtime_error when the address cannot be bound or the TLS files not loaded.
    RelayServer(asio::io_context& io, const RelayConfig& config, Store& store, Log log);
    ~RelayServer();

    uint16_t port() const { return m_port; }
    // The WebSocket listener's port; 0 when there is none.
    uint16_t wsPort() const { return m_wsPort; }
    // Connections handed to the service since the start (those turned away not counted).
    uint64_t accepted() const { return m_nextId - 1; }
    RelayService& service() { return m_service; }

    // Where every listener hands a new connection, whatever its transport (the TCP listener
    // here is one). False, with the stream left to the caller, when the relay is full or
    // stopping: the listener turns it away in its own way.
    bool admit(std::unique_ptr<Stream>& stream);

    // Stops accepting, ends the rooms, says goodbye and closes every connection once its queue
    // is sent (at most a couple of seconds); `done` runs when the last one is gone.
    void stop(std::function<void()> done);

private:
    // Both listeners: the line protocol over TCP, and WebSocket for browsers.
    void accept(bool websocket);
    void armStatus();
    void armBeat();
    void stopped();
    void checkDrained();
    // Out of descriptors: answers one waiting client "full" with the spare descriptor.
    void refuseWithSpare(bool websocket);

    RelayConfig m_config;
    Log m_log;
    RelayService m_service;
    // The TCP listener, the TLS context and the timers, all on the loop.
    struct Loop;
    std::unique_ptr<Loop> m_loop;
    uint16_t m_port = 0;
    uint16_t m_wsPort = 0;
    uint64_t m_nextId = 1;
    uint64_t m_lastMessages = 0;
    std::chrono::steady_clock::time_point m_lastStatus;
    bool m_stopping = false;
    int m_spareFd = -1; // held back so that "full" can still be said with no descriptor left
    uint64_t m_acceptErrors = 0;
    std::chrono::steady_clock::time_point m_lastAcceptLog{};
    std::function<void()> m_onStopped;
};
