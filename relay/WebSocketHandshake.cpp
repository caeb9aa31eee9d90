/*
 * Parses and answers a WebSocket upgrade request held in memory, and builds the matching client
 * request. answerHandshake finds the blank line that ends the headers, checks the request line,
 * gathers the headers it needs and tests them in turn; a failed test returns through refuse, and a
 * request that passes gets its answer key from acceptKey. Nothing is kept between calls, so after
 * an Incomplete result the caller must pass the same bytes again from the start, with the new ones
 * appended.
 */
#include "WebSocketHandshake.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>

namespace ws {
namespace {

constexpr std::string_view kGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// True when a comma-separated header value holds the token, letter case aside.
bool hasToken(std::string_view value, std::string_view token) {
    const std::string wanted = lower(token);
    size_t start = 0;
    // The <= lets an empty value, or the empty piece after a trailing comma, be examined once;
    // substr at size() is valid and gives an empty view. "keep-alive, Upgrade" is tested as
    // "keep-alive" and then as "upgrade".
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string_view::npos) comma = value.size();
        if (lower(trim(value.substr(start, comma - start))) == wanted) return true;
        start = comma + 1;
    }
    return false;
}

bool base64Key16(std::string_view key) {
    // 16 random bytes in base64 are 22 characters and "==".
    if (key.size() != 24 || key.substr(22) != "==") return false;
    return std::all_of(key.begin(), key.begin() + 22,
                       [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '/'; });
}

// Takes the handshake by value, so the path, origin and consumed count read so far stay in the
// refusal. Each line in extra must bring its own CRLF, because only the closing blank line is
// added after it.
Handshake refuse(Handshake h, std::string_view status, std::string why, std::string_view extra = {}) {
    h.state = Handshake::State::Refused;
    h.why = std::move(why);
    h.response = "HTTP/1.1 ";
    h.response.append(status);
    h.response.append("\r\nConnection: close\r\nContent-Length: 0\r\n");
    h.response.append(extra);
    h.response.append("\r\n");
    return h;
}

} // namespace

bool startsLikeHttp(std::string_view firstBytes) {
    // A protocol line opens with "{"; compare what has arrived of "GET ".
    const std::string_view get = "GET ";
    // Compares only as many bytes as both sides have: "GE" and "GET /x" match, "GEX" does not, and
    // no bytes at all give false. A match on fewer than four bytes is therefore provisional.
    const size_t n = std::min(firstBytes.size(), get.size());
    return n > 0 && firstBytes.substr(0, n) == get.substr(0, n);
}

std::string acceptKey(std::string_view clientKey) {
    std::string joined(clientKey);
    joined.append(kGuid);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_Digest(joined.data(), joined.size(), digest, &digestLength, EVP_sha1(), nullptr);
    // A SHA-1 digest is 20 bytes, which base64 turns into 28 characters; EVP_EncodeBlock also
    // writes a terminating NUL, so 29 of the 64 bytes are used. Its return value leaves the NUL
    // out.
    unsigned char encoded[64];
    const int n = EVP_EncodeBlock(encoded, digest, static_cast<int>(digestLength));
    return std::string(reinterpret_cast<const char*>(encoded), static_cast<size_t>(n));
}

std::string clientHandshake(std::string_view host, std::string_view path, std::string_view key,
                            std::string_view origin) {
    std::string out = "GET ";
    out.append(path).append(" HTTP/1.1\r\nHost: ").append(host);
    out.append(
        "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: ");
    out.append(key).append("\r\n");
    if (!origin.empty()) out.append("Origin: ").append(origin).append("\r\n");
    out.append("\r\n");
    return out;
}

Handshake answerHandshake(std::string_view bytes, const HandshakeOptions& options) {
    Handshake h;
    const size_t end = bytes.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        if (bytes.size() > options.maxRequest)
            return refuse(h, "431 Request Header Fields Too Large", "request too long");
        return h;
    }
    if (end + 4 > options.maxRequest)
        return refuse(h, "431 Request Header Fields Too Large", "request too long");
    h.consumed = end + 4;
    std::string_view head = bytes.substr(0, end);

    // With no header lines find gives npos, the largest size_t, so min falls back to the whole
    // head and the header loop below does not run.
    const size_t lineEnd = std::min(head.find("\r\n"), head.size());
    const std::string_view requestLine = head.substr(0, lineEnd);
    const size_t sp1 = requestLine.find(' ');
    // A missing first space carries npos into sp2, so the one test below covers both spaces. For
    // "GET /play HTTP/1.1" sp1 is 3 and sp2 is 9, which gives the path "/play".
    const size_t sp2 = sp1 == std::string_view::npos ? sp1 : requestLine.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos) return refuse(h, "400 Bad Request", "malformed request line");
    const std::string_view method = requestLine.substr(0, sp1);
    const std::string_view version = requestLine.substr(sp2 + 1);
    h.path = std::string(requestLine.substr(sp1 + 1, sp2 - sp1 - 1));
    if (method != "GET") return refuse(h, "405 Method Not Allowed", "not a GET request", "Allow: GET\r\n");
    if (version != "HTTP/1.1") return refuse(h, "505 HTTP Version Not Supported", "not HTTP/1.1");

    std::string upgrade, connection, wsVersion, key;
    bool hasOrigin = false;
    size_t pos = lineEnd;
    while (pos < head.size()) {
        pos += 2; // the CRLF before this line
        size_t next = head.find("\r\n", pos);
        if (next == std::string_view::npos) next = head.size();
        const std::string_view line = head.substr(pos, next - pos);
        pos = next;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return refuse(h, "400 Bad Request", "malformed header line");
        const std::string name = lower(line.substr(0, colon));
        const std::string_view value = trim(line.substr(colon + 1));
        // Repeated headers join as one list, as HTTP allows.
        auto add = [&](std::string& into) {
            // Joining also makes duplicates fail the exact tests below: two version lines become
            // "13,13", and two 24-character keys become 49 characters.
            if (!into.empty()) into.append(",");
            into.append(value);
        };
        if (name == "upgrade")
            add(upgrade);
        else if (name == "connection")
            add(connection);
        else if (name == "sec-websocket-version")
            add(wsVersion);
        else if (name == "sec-websocket-key")
            add(key);
        else if (name == "origin") {
            // Kept apart from h.origin, since an Origin header with an empty value leaves that
            // string empty yet must still face the allowed list.
            hasOrigin = true;
            add(h.origin);
        }
    }
    if (!hasToken(upgrade, "websocket") || !hasToken(connection, "upgrade"))
        return refuse(h, "426 Upgrade Required", "not a WebSocket upgrade", "Upgrade: websocket\r\n");
    if (wsVersion != "13")
        return refuse(h, "426 Upgrade Required", "unsupported WebSocket version",
                      "Sec-WebSocket-Version: 13\r\n");
    if (!base64Key16(key)) return refuse(h, "400 Bad Request", "bad Sec-WebSocket-Key");
    if (hasOrigin && !options.allowedOrigins.empty() &&
        std::find(options.allowedOrigins.begin(), options.allowedOrigins.end(), h.origin) ==
            options.allowedOrigins.end())
        return refuse(h, "403 Forbidden", "origin not allowed");

    h.state = Handshake::State::Accepted;
    h.response = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: "
                 "Upgrade\r\nSec-WebSocket-Accept: ";
    h.response.append(acceptKey(key)).append("\r\n\r\n");
    return h;
}

} // namespace ws
