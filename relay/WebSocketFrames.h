#pragma once
// The framing of a WebSocket connection, without any sockets: what a browser's frames decode to,
// and the frames the relay sends back. Protocol lines travel as text messages, one line each.
// Every limit is checked before bytes are kept, so a hostile peer costs at most one frame header
// plus the message limit of memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ws {

enum class Opcode : uint8_t {
    Continuation = 0x0,
    Text = 0x1,
    Binary = 0x2,
    Close = 0x8,
    Ping = 0x9,
    Pong = 0xA
};

// Close codes the relay sends.
constexpr uint16_t kCloseNormal = 1000;
constexpr uint16_t kCloseGoingAway = 1001;
constexpr uint16_t kCloseProtocolError = 1002;
constexpr uint16_t kCloseUnsupportedData = 1003;
constexpr uint16_t kCloseInvalidText = 1007;
constexpr uint16_t kClosePolicy = 1008;
constexpr uint16_t kCloseTooBig = 1009;

struct Event {
    enum class Kind { Text, Ping, Pong, Close, Fault };
    Kind kind;
    std::string payload; // the message, the ping/pong data, or the peer's close reason
    uint16_t code = 0;   // Close: the peer's code (1005 when it gave none); Fault: the code to close with
};

// Reads the frames a client sends. Client frames must be masked; fragments are joined; control
// frames may come between fragments. After a Close or a Fault nothing more is read.
class FrameReader {
public:
    explicit FrameReader(size_t maxMessage) : m_maxMessage(maxMessage) {}

    std::vector<Event> feed(std::string_view bytes);
    bool finished() const { return m_finished; }
    // Bytes held for an unfinished frame or message.
    size_t buffered() const { return m_pending.size() + m_message.size(); }

private:
    // Takes one whole frame off the front of m_pending, or returns false when it is not all there.
    bool takeFrame(std::vector<Event>& out);
    void fault(std::vector<Event>& out, uint16_t code, const char* why);
    void control(Opcode op, std::string payload, std::vector<Event>& out);

    size_t m_maxMessage;
    std::string m_pending;
    std::string m_message;
    bool m_inMessage = false;
    bool m_finished = false;
};

// A server frame: unmasked, one fragment.
std::string serverFrame(Opcode op, std::string_view payload);
std::string closeFrame(uint16_t code, std::string_view reason = {});
// A client frame, masked with the given key (tests, benchmarks and load tools speak as browsers).
std::string clientFrame(Opcode op, std::string_view payload, uint32_t maskKey, bool fin = true);

bool validUtf8(std::string_view text);

} // namespace ws
