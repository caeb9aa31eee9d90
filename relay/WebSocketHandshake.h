#pragma once
// The opening handshake of a WebSocket connection: the browser's HTTP upgrade request read and
// answered, without any sockets. A request is bounded in size; a refusal is a plain HTTP status
// that the connection sends before it closes.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ws {

struct HandshakeOptions {
    // Origins a browser page may connect from ("https://play.example"); empty allows any. A
    // request without an Origin header comes from no web page and is not refused for it.
    std::vector<std::string> allowedOrigins;
    size_t maxRequest = 8 * 1024;
};

struct Handshake {
    enum class State { Incomplete, Accepted, Refused };
    State state = State::Incomplete;
    std::string response; // the 101 answer, or the refusal to send before closing
    std::string why;      // for the log: what was wrong with the request
    std::string path;
    std::string origin;
    size_t consumed = 0; // bytes of the request; what follows are the first frames
};

Handshake answerHandshake(std::string_view bytes, const HandshakeOptions& options);

// The Sec-WebSocket-Accept value for a client's key.
std::string acceptKey(std::string_view clientKey);

// What a client sends, for tests and load tools.
std::string clientHandshake(std::string_view host, std::string_view path, std::string_view key,
                            std::string_view origin = {});

// True when the first bytes of a connection are an HTTP request rather than a protocol line.
bool startsLikeHttp(std::string_view firstBytes);

} // namespace ws
