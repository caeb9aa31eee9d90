// The WebSocket handshake and framing the relay speaks to browsers, on bytes alone.
#include "relay/WebSocketFrames.h"
#include "relay/WebSocketHandshake.h"

#include <gtest/gtest.h>

namespace {

using ws::Event;
using ws::Opcode;

// A fixed masking key keeps the client frames the same on every run.
constexpr uint32_t kMask = 0x37FA213D;

// Builds a complete upgrade request, with defaults that let a case spoil just the key or the
// version. `extraHeaders` must be empty or whole lines that each end in CRLF, because the empty
// line closing the request is added straight after it. The Connection header lists two values, so
// the answer has to find Upgrade within a list.
std::string request(std::string_view extraHeaders,
                    std::string_view key = "dGhlIHNhbXBsZSBub25jZQ==", std::string_view version = "13") {
    std::string r =
        "GET /relay HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n";
    r.append("Sec-WebSocket-Version: ")
        .append(version)
        .append("\r\nSec-WebSocket-Key: ")
        .append(key)
        .append("\r\n");
    r.append(extraHeaders).append("\r\n");
    return r;
}

TEST(WebSocketHandshake, AnswersAnUpgradeWithTheAcceptKey) {
    // The pair is the sample from RFC 6455: the accept value is the Base64 of a SHA-1 over the key
    // and a fixed identifier.
    EXPECT_EQ(ws::acceptKey("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    // 0x81 is the first byte of a text frame, as if the client had begun to send without waiting
    // for the answer.
    const std::string req = request("Origin: http://127.0.0.1:8080\r\n") + "\x81";
    const auto h = ws::answerHandshake(req, {});
    ASSERT_EQ(h.state, ws::Handshake::State::Accepted) << h.why;
    EXPECT_EQ(h.path, "/relay");
    EXPECT_EQ(h.origin, "http://127.0.0.1:8080");
    EXPECT_EQ(h.consumed, req.size() - 1); // the byte after the request belongs to the frames
    EXPECT_NE(h.response.find("101 Switching Protocols"), std::string::npos);
    EXPECT_NE(h.response.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"), std::string::npos);
}

TEST(WebSocketHandshake, WaitsForTheWholeRequestWithinItsLimit) {
    const std::string req = request("");
    // Without its last two bytes the request has all its headers but not the empty line that ends
    // them, so it is neither accepted nor refused yet.
    EXPECT_EQ(ws::answerHandshake(req.substr(0, req.size() - 2), {}).state, ws::Handshake::State::Incomplete);
    ws::HandshakeOptions small;
    // 100 bytes without an end exceed the 64 allowed, so the request is refused instead of being
    // waited for any longer.
    small.maxRequest = 64;
    const auto h = ws::answerHandshake(std::string(100, 'a'), small);
    EXPECT_EQ(h.state, ws::Handshake::State::Refused);
    EXPECT_NE(h.response.find("431"), std::string::npos);
}

TEST(WebSocketHandshake, RefusesWhatIsNotAnUpgradeItSpeaks) {
    ws::HandshakeOptions only;
    only.allowedOrigins = {"https://play.velumi.test"};
    // Each case gives a request and the status that refuses it. The two bad keys fail differently:
    // "short==" is too short for the 16 bytes a key must encode, while the other has the right
    // length but a character outside Base64.
    struct Case {
        std::string request;
        const char* status;
    } cases[] = {
        {"POST /relay HTTP/1.1\r\nHost: x\r\n\r\n", "405"},
        {"GET /relay HTTP/1.0\r\nHost: x\r\n\r\n", "505"},
        {"GET /relay HTTP/1.1\r\nHost: x\r\n\r\n", "426"},
        {request("", "dGhlIHNhbXBsZSBub25jZQ==", "8"), "426"},
        {request("", "short=="), "400"},
        {request("", "dGhlIHNhbXBsZSBub25jZQ=!"), "400"},
        {"GET /relay HTTP/1.1\r\nno colon here\r\n\r\n", "400"},
        {"GARBAGE\r\n\r\n", "400"},
        {request("Origin: https://evil.test\r\n"), "403"},
    };
    for (const auto& c : cases) {
        const auto h = ws::answerHandshake(c.request, only);
        EXPECT_EQ(h.state, ws::Handshake::State::Refused) << c.request;
        // "HTTP/1.1 " takes nine characters, so the three digits of the status start at index 9.
        EXPECT_EQ(h.response.substr(9, 3), c.status) << c.request;
        EXPECT_NE(h.response.find("Connection: close"), std::string::npos);
    }
    // The allowed origin, and a client that is no web page, pass the same list.
    EXPECT_EQ(ws::answerHandshake(request("Origin: https://play.velumi.test\r\n"), only).state,
              ws::Handshake::State::Accepted);
    EXPECT_EQ(ws::answerHandshake(request(""), only).state, ws::Handshake::State::Accepted);
}

TEST(WebSocketHandshake, TellsAnHttpRequestFromAProtocolLine) {
    // One byte is enough to say yes as long as it agrees with the start of "GET ", so a connection
    // can be told apart before its first line is complete. "GEX" fails at its third byte, and
    // empty input counts as not HTTP.
    EXPECT_TRUE(ws::startsLikeHttp("G"));
    EXPECT_TRUE(ws::startsLikeHttp("GET /"));
    EXPECT_FALSE(ws::startsLikeHttp("{\"cmd\":\"signin\"}"));
    EXPECT_FALSE(ws::startsLikeHttp("GEX"));
    EXPECT_FALSE(ws::startsLikeHttp(""));
}

// Takes ints because values above 0x7F would not fit a signed char in a braced list. Listing bytes
// also allows zeros, at which a string literal would be cut short.
std::string raw(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

TEST(WebSocketFrames, DecodesMessagesAndControlFrames) {
    // `kinds` and `payloads` run in parallel, one entry for each expected event. Lengths up to 125
    // fit in the header's seven bits, so 300 needs the 16-bit form, and 70000, being over 65535,
    // the 64-bit one. The ping sent between fragments comes out first, as the text is reported
    // only with its last fragment. A close payload is reported without its two code bytes, leaving
    // "bye".
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Event::Kind> kinds;
        std::vector<std::string> payloads;
    } cases[] = {
        {"text",
         ws::clientFrame(Opcode::Text, "{\"cmd\":\"ping\"}", kMask),
         {Event::Kind::Text},
         {"{\"cmd\":\"ping\"}"}},
        {"empty text", ws::clientFrame(Opcode::Text, "", kMask), {Event::Kind::Text}, {""}},
        {"16-bit length",
         ws::clientFrame(Opcode::Text, std::string(300, 'x'), kMask),
         {Event::Kind::Text},
         {std::string(300, 'x')}},
        {"64-bit length",
         ws::clientFrame(Opcode::Text, std::string(70000, 'y'), kMask),
         {Event::Kind::Text},
         {std::string(70000, 'y')}},
        {"fragments with a ping between",
         ws::clientFrame(Opcode::Text, "he", kMask, false) + ws::clientFrame(Opcode::Ping, "p", kMask) +
             ws::clientFrame(Opcode::Continuation, "ll", kMask, false) +
             ws::clientFrame(Opcode::Continuation, "o", kMask),
         {Event::Kind::Ping, Event::Kind::Text},
         {"p", "hello"}},
        {"pong", ws::clientFrame(Opcode::Pong, "", kMask), {Event::Kind::Pong}, {""}},
        {"close with code and reason",
         ws::clientFrame(Opcode::Close, raw({0x03, 0xE8}) + "bye", kMask),
         {Event::Kind::Close},
         {"bye"}},
        {"nothing after close",
         ws::clientFrame(Opcode::Close, "", kMask) + ws::clientFrame(Opcode::Text, "x", kMask),
         {Event::Kind::Close},
         {""}},
        {"utf-8 text",
         ws::clientFrame(Opcode::Text, "\xE0\xB8\x81\xF0\x9F\x83\x8F", kMask),
         {Event::Kind::Text},
         {"\xE0\xB8\x81\xF0\x9F\x83\x8F"}},
    };
    for (const auto& c : cases) {
        // Byte by byte and all at once must decode alike.
        for (int pass = 0; pass < 2; ++pass) {
            // The limit lies above the largest case, 70000 bytes. Every pass needs a new reader
            // because a close finishes it for good.
            ws::FrameReader r(100000);
            std::vector<Event> events;
            if (pass == 0) {
                events = r.feed(c.bytes);
            } else {
                // The view points at the loop variable, so the reader has to keep its own copy of
                // an unfinished frame between calls.
                for (char b : c.bytes)
                    for (auto& e : r.feed(std::string_view(&b, 1)))
                        events.push_back(std::move(e));
            }
            // Must stop the test on a mismatch, because the loop below uses the number of events
            // to index the expected lists.
            ASSERT_EQ(events.size(), c.kinds.size()) << c.name << " pass " << pass;
            for (size_t i = 0; i < events.size(); ++i) {
                EXPECT_EQ(events[i].kind, c.kinds[i]) << c.name;
                EXPECT_EQ(events[i].payload, c.payloads[i]) << c.name;
            }
        }
    }
    ws::FrameReader r(100);
    const auto close = r.feed(ws::clientFrame(Opcode::Close, "", kMask));
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0].code, 1005); // no code given
    EXPECT_TRUE(r.finished());
}

TEST(WebSocketFrames, HostileFramesEndTheConnectionWithTheRightCode) {
    // Server frames carry no mask, which makes this one wrong when it comes from a client.
    std::string unmasked = ws::serverFrame(Opcode::Text, "hi");
    std::string reserved = ws::clientFrame(Opcode::Text, "hi", kMask);
    // 0x40 is the first of the three reserved bits, so the first byte goes from 0x81 to 0xC1.
    reserved[0] = static_cast<char>(reserved[0] | 0x40);
    std::string badOpcode = ws::clientFrame(Opcode::Text, "hi", kMask);
    // The final bit with opcode 3, which the protocol leaves undefined.
    badOpcode[0] = static_cast<char>(0x83);
    // Control frames may carry at most 125 bytes, so this is one too many.
    std::string longPing = ws::clientFrame(Opcode::Ping, std::string(126, 'p'), kMask);
    std::string fragmentedPing = ws::clientFrame(Opcode::Ping, "p", kMask, false);
    // A 16-bit length that would have fitted in 7 bits, and a 64-bit length with the top bit set.
    std::string notShortest = raw({0x81, 0xFE, 0x00, 0x05, 1, 2, 3, 4}) + "hello";
    // 0xFF is the mask bit plus 127, the mark of a 64-bit length. The bytes stop before the
    // masking key, so the fault has to be found from the length alone.
    std::string topBit = raw({0x81, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 1});
    // The reader below allows 64 bytes for a message: 65 is one over, and two fragments of 40 each
    // fit but make 80 together. Among the invalid texts, C0 AF is an overlong '/' and ED A0 80
    // encodes the surrogate U+D800. Close code 0x03ED is 1005, which may not be sent in a frame.
    struct Case {
        const char* name;
        std::string bytes;
        uint16_t code;
    } cases[] = {
        {"unmasked", unmasked, ws::kCloseProtocolError},
        {"reserved bit", reserved, ws::kCloseProtocolError},
        {"unknown opcode", badOpcode, ws::kCloseProtocolError},
        {"control too long", longPing, ws::kCloseProtocolError},
        {"control fragmented", fragmentedPing, ws::kCloseProtocolError},
        {"continuation first", ws::clientFrame(Opcode::Continuation, "x", kMask), ws::kCloseProtocolError},
        {"text inside a message",
         ws::clientFrame(Opcode::Text, "a", kMask, false) + ws::clientFrame(Opcode::Text, "b", kMask),
         ws::kCloseProtocolError},
        {"length not shortest", notShortest, ws::kCloseProtocolError},
        {"length top bit", topBit, ws::kCloseProtocolError},
        {"binary", ws::clientFrame(Opcode::Binary, "x", kMask), ws::kCloseUnsupportedData},
        {"invalid utf-8", ws::clientFrame(Opcode::Text, "\xC0\xAF", kMask), ws::kCloseInvalidText},
        {"surrogate", ws::clientFrame(Opcode::Text, "\xED\xA0\x80", kMask), ws::kCloseInvalidText},
        {"cut-off character", ws::clientFrame(Opcode::Text, "ok\xE0\xB8", kMask), ws::kCloseInvalidText},
        {"close of one byte", ws::clientFrame(Opcode::Close, "x", kMask), ws::kCloseProtocolError},
        {"reserved close code", ws::clientFrame(Opcode::Close, raw({0x03, 0xED}), kMask),
         ws::kCloseProtocolError},
        {"message over the limit", ws::clientFrame(Opcode::Text, std::string(65, 'x'), kMask),
         ws::kCloseTooBig},
        {"fragments over the limit",
         ws::clientFrame(Opcode::Text, std::string(40, 'x'), kMask, false) +
             ws::clientFrame(Opcode::Continuation, std::string(40, 'x'), kMask),
         ws::kCloseTooBig},
    };
    for (const auto& c : cases) {
        ws::FrameReader reader(64);
        const auto events = reader.feed(c.bytes);
        ASSERT_FALSE(events.empty()) << c.name;
        // The fault must be the last event, since nothing may be decoded after it. The checks that
        // follow require the reader to have dropped its buffer and to ignore even a valid frame.
        EXPECT_EQ(events.back().kind, Event::Kind::Fault) << c.name;
        EXPECT_EQ(events.back().code, c.code) << c.name;
        EXPECT_TRUE(reader.finished()) << c.name;
        EXPECT_EQ(reader.buffered(), 0u) << c.name;
        EXPECT_TRUE(reader.feed(ws::clientFrame(Opcode::Text, "x", kMask)).empty()) << c.name;
    }
}

TEST(WebSocketFrames, AnOversizedFrameIsRefusedOnItsHeaderAlone) {
    ws::FrameReader reader(64 * 1024);
    // Only the header of a 1 GiB frame: refused at once, nothing buffered waiting for it.
    const auto events = reader.feed(raw({0x81, 0xFF, 0, 0, 0, 0, 0x40, 0, 0, 0, 1, 2, 3, 4}));
    // The 14 bytes fed are two of header, eight of length and four of mask. A reader that waited
    // for the payload would return no event here.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, ws::kCloseTooBig);
}

TEST(WebSocketFrames, ServerFramesAreUnmaskedAndCloseCarriesItsCode) {
    EXPECT_EQ(ws::serverFrame(Opcode::Text, "hi"), raw({0x81, 0x02}) + "hi");
    // 200 is over 125, so the length byte is 0x7E, without the mask bit, and 0x00C8 follows.
    EXPECT_EQ(ws::serverFrame(Opcode::Text, std::string(200, 'a')).substr(0, 4),
              raw({0x81, 0x7E, 0x00, 0xC8}));
    // 0x88 is the final bit plus opcode 8, close. The length 9 is two code bytes plus the seven of
    // "too big", and 0x03F1 is 1009.
    EXPECT_EQ(ws::closeFrame(ws::kCloseTooBig, "too big"), raw({0x88, 0x09, 0x03, 0xF1}) + "too big");
    // Of the 125 payload bytes the code takes two, so the reason of 300 is cut to 123.
    EXPECT_EQ(ws::closeFrame(1000, std::string(300, 'r')).size(), 2u + 125u); // control frames stay short
}

} // namespace
