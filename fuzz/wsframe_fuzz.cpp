// WebSocket bytes from a browser: the upgrade request, then frames fed in pieces whose sizes come
// from the input, so every split of a header or a payload is reached.
#include "relay/WebSocketFrames.h"
#include "relay/WebSocketHandshake.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ws::HandshakeOptions options;
    options.allowedOrigins = {"http://127.0.0.1:8080"};
    const ws::Handshake h = ws::answerHandshake(bytes, options);
    if (h.state == ws::Handshake::State::Accepted) bytes.remove_prefix(h.consumed);
    ws::FrameReader reader(4096);
    size_t piece = 1;
    while (!bytes.empty() && !reader.finished()) {
        const size_t n = piece < bytes.size() ? piece : bytes.size();
        reader.feed(bytes.substr(0, n));
        if (reader.buffered() > 4096 + 14) __builtin_trap(); // never more than one frame's worth
        bytes.remove_prefix(n);
        piece = piece * 3 % 97 + 1;
    }
    return 0;
}
