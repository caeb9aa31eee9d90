#pragma once
// A WebSocket under a connection: it answers the browser's upgrade request, then hands the
// connection each text message as one line and sends each line the connection writes as one
// text frame. Pings are answered here; the connection's own heartbeat and limits apply as on
// any stream. Bad frames close the connection with the matching close code.
#include "relay/Stream.h"
#include "relay/WebSocketHandshake.h"

#include <chrono>
#include <memory>

struct WebSocketOptions {
    ws::HandshakeOptions handshake;
    size_t maxMessage = 64 * 1024;
    std::chrono::milliseconds handshakeTimeout{5000};
};

// Wraps the stream a listener accepted (plain TCP, or TLS for wss://).
std::unique_ptr<Stream> webSocketStream(std::unique_ptr<Stream> inner, const WebSocketOptions& options);
