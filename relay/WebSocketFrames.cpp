/*
 * Decodes the masked frames of a WebSocket client into events and builds the frames for both
 * directions. FrameReader::feed() appends incoming bytes to m_pending and calls takeFrame() until
 * no whole frame is left; data fragments gather in m_message until the final one yields a Text
 * event, while control frames go through control() at once. A Close or a Fault sets m_finished,
 * after which feed() ignores its input. The builders share putLength(), which writes the length
 * forms that takeFrame() reads.
 */
#include "WebSocketFrames.h"

namespace ws {
namespace {

constexpr size_t kMaxControl = 125;

// Picks the shortest form, high byte first: 125 fits in the one byte, 300 becomes 126, 0x01, 0x2C,
// and 70000 becomes 127 followed by eight bytes ending in 0x01, 0x11, 0x70. maskBit is 0x80 for
// client frames and 0 for server frames.
void putLength(std::string& out, uint8_t maskBit, size_t length) {
    if (length < 126) {
        out.push_back(static_cast<char>(maskBit | length));
    } else if (length <= 0xFFFF) {
        out.push_back(static_cast<char>(maskBit | 126));
        out.push_back(static_cast<char>(length >> 8));
        out.push_back(static_cast<char>(length & 0xFF));
    } else {
        out.push_back(static_cast<char>(maskBit | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((static_cast<uint64_t>(length) >> shift) & 0xFF));
    }
}

// 1005 and 1006 are missing on purpose: they only report a close locally and may not appear in a
// frame.
bool validCloseCode(uint16_t code) {
    if (code >= 3000 && code <= 4999) return true;
    switch (code) {
    case 1000:
    case 1001:
    case 1002:
    case 1003:
    case 1007:
    case 1008:
    case 1009:
    case 1010:
    case 1011:
        return true;
    default:
        return false;
    }
}

} // namespace

bool validUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the number of continuation bytes and the top bits of the code point,
        // and each continuation byte adds six more. E2 82 AC starts with 2, grows to 0x82 and ends
        // as 0x20AC. Lead bytes C0 and C1 could only begin overlong forms, so they are refused
        // outright.
        size_t extra;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size()) return false; // cut off mid-character
        for (size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::vector<Event> FrameReader::feed(std::string_view bytes) {
    std::vector<Event> out;
    if (m_finished) return out;
    m_pending.append(bytes);
    // One call may bring half a frame or several, so whole frames are taken until the rest is
    // incomplete or the reader finishes.
    while (!m_finished && takeFrame(out)) {
    }
    return out;
}

void FrameReader::fault(std::vector<Event>& out, uint16_t code, const char* why) {
    out.push_back({Event::Kind::Fault, why, code});
    m_finished = true;
    m_pending.clear();
    m_message.clear();
}

void FrameReader::control(Opcode op, std::string payload, std::vector<Event>& out) {
    if (op == Opcode::Ping) {
        out.push_back({Event::Kind::Ping, std::move(payload), 0});
    } else if (op == Opcode::Pong) {
        out.push_back({Event::Kind::Pong, std::move(payload), 0});
    } else {
        if (payload.size() == 1) return fault(out, kCloseProtocolError, "close frame of one byte");
        // An empty close payload is legal and keeps this placeholder; otherwise the first two
        // bytes are the code, so 03 E8 gives 1000.
        uint16_t code = 1005;
        std::string reason;
        if (payload.size() >= 2) {
            code = static_cast<uint16_t>((static_cast<unsigned char>(payload[0]) << 8) |
                                         static_cast<unsigned char>(payload[1]));
            if (!validCloseCode(code)) return fault(out, kCloseProtocolError, "invalid close code");
            reason = payload.substr(2);
            if (!validUtf8(reason)) return fault(out, kCloseInvalidText, "close reason is not UTF-8");
        }
        out.push_back({Event::Kind::Close, std::move(reason), code});
        m_finished = true;
        m_pending.clear();
    }
}

// False means either that more bytes are needed or that reading has ended; m_finished tells which.
// Nothing is removed from m_pending until the whole frame is there, so an incomplete frame's
// header is parsed again on the next feed().
bool FrameReader::takeFrame(std::vector<Event>& out) {
    if (m_pending.size() < 2) return false;
    const auto b0 = static_cast<unsigned char>(m_pending[0]);
    const auto b1 = static_cast<unsigned char>(m_pending[1]);
    const bool fin = b0 & 0x80;
    const auto op = static_cast<Opcode>(b0 & 0x0F);
    if (b0 & 0x70) return (fault(out, kCloseProtocolError, "reserved bits set"), false);
    const bool isControl = (b0 & 0x08) != 0;
    if (op != Opcode::Continuation && op != Opcode::Text && op != Opcode::Binary && op != Opcode::Close &&
        op != Opcode::Ping && op != Opcode::Pong)
        return (fault(out, kCloseProtocolError, "unknown opcode"), false);
    if (!(b1 & 0x80)) return (fault(out, kCloseProtocolError, "client frame not masked"), false);

    size_t header = 2;
    uint64_t length = b1 & 0x7F;
    if (length == 126) {
        if (m_pending.size() < 4) return false;
        length = (static_cast<uint64_t>(static_cast<unsigned char>(m_pending[2])) << 8) |
                 static_cast<unsigned char>(m_pending[3]);
        if (length < 126) return (fault(out, kCloseProtocolError, "length not in its shortest form"), false);
        header = 4;
    } else if (length == 127) {
        if (m_pending.size() < 10) return false;
        length = 0;
        for (size_t k = 2; k < 10; ++k)
            length = (length << 8) | static_cast<unsigned char>(m_pending[k]);
        if (length >> 63) return (fault(out, kCloseProtocolError, "length with the top bit set"), false);
        if (length <= 0xFFFF)
            return (fault(out, kCloseProtocolError, "length not in its shortest form"), false);
        header = 10;
    }
    if (isControl && (!fin || length > kMaxControl))
        return (fault(out, kCloseProtocolError, "control frame fragmented or too long"), false);
    // Control frames skip these checks, so a ping may arrive between fragments. The size limit
    // covers the joined message: with a limit of 1000 and 600 bytes held, a fragment of 500 is
    // refused. A huge claimed length is caught by itself, before it is added to what is held.
    if (!isControl) {
        if (op == Opcode::Continuation && !m_inMessage)
            return (fault(out, kCloseProtocolError, "continuation without a message"), false);
        if (op != Opcode::Continuation && m_inMessage)
            return (fault(out, kCloseProtocolError, "new message inside a fragmented one"), false);
        if (op == Opcode::Binary)
            return (fault(out, kCloseUnsupportedData, "binary messages are not spoken"), false);
        // Checked on the header alone, so an oversized frame is never buffered.
        if (length > m_maxMessage || m_message.size() + length > m_maxMessage)
            return (fault(out, kCloseTooBig, "message too long"), false);
    }
    const size_t total = header + 4 + static_cast<size_t>(length);
    if (m_pending.size() < total) return false;

    // The key points into m_pending, so unmasking must finish before the erase below. The four key
    // bytes repeat, starting over with each frame.
    const unsigned char* key = reinterpret_cast<const unsigned char*>(m_pending.data()) + header;
    std::string payload = m_pending.substr(header + 4, static_cast<size_t>(length));
    for (size_t k = 0; k < payload.size(); ++k)
        payload[k] = static_cast<char>(payload[k] ^ key[k & 3]);
    m_pending.erase(0, total);

    if (isControl) {
        control(op, std::move(payload), out);
        return !m_finished;
    }
    m_message += payload;
    m_inMessage = !fin;
    if (fin) {
        // Checked on the joined message because a character may be split between two fragments.
        if (!validUtf8(m_message)) return (fault(out, kCloseInvalidText, "text message is not UTF-8"), false);
        out.push_back({Event::Kind::Text, std::move(m_message), 0});
        // A moved-from string has no guaranteed content, and the next message must start empty.
        m_message.clear();
    }
    return true;
}

std::string serverFrame(Opcode op, std::string_view payload) {
    std::string out;
    // Ten bytes is the longest unmasked header: two plus an eight-byte length.
    out.reserve(payload.size() + 10);
    out.push_back(static_cast<char>(0x80 | static_cast<uint8_t>(op)));
    putLength(out, 0, payload.size());
    out.append(payload);
    return out;
}

std::string closeFrame(uint16_t code, std::string_view reason) {
    std::string payload;
    payload.push_back(static_cast<char>(code >> 8));
    payload.push_back(static_cast<char>(code & 0xFF));
    // The code takes two of the 125 bytes a control frame may carry, so the reason is cut to 123.
    payload.append(reason.substr(0, kMaxControl - 2));
    return serverFrame(Opcode::Close, payload);
}

std::string clientFrame(Opcode op, std::string_view payload, uint32_t maskKey, bool fin) {
    std::string out;
    out.push_back(static_cast<char>((fin ? 0x80 : 0) | static_cast<uint8_t>(op)));
    putLength(out, 0x80, payload.size());
    // The key goes out high byte first: 0x01020304 is sent as 01 02 03 04. XOR with the same key
    // undoes itself, which is how takeFrame() recovers the payload.
    const unsigned char key[4] = {
        static_cast<unsigned char>(maskKey >> 24), static_cast<unsigned char>(maskKey >> 16),
        static_cast<unsigned char>(maskKey >> 8), static_cast<unsigned char>(maskKey)};
    out.append(reinterpret_cast<const char*>(key), 4);
    for (size_t k = 0; k < payload.size(); ++k)
        out.push_back(static_cast<char>(payload[k] ^ key[k & 3]));
    return out;
}

} // namespace ws
