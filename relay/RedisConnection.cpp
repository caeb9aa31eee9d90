/*
 * Sends one command at a time to Redis and blocks until its answer or the time limit. Failed links
 * and error replies both become exceptions, so what command() returns is never an error reply;
 * text() and integer() turn replies into plain values. The connection ends in the destructor or in
 * releaseSocket(), which gives the socket away and leaves a null context that later commands
 * refuse.
 */
#include "relay/RedisConnection.h"

#include <hiredis/hiredis.h>

#include <cerrno>
#include <charconv>
#include <stdexcept>

std::optional<RedisAddress> RedisAddress::parse(const std::string& url) {
    static const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    RedisAddress a;
    if (const size_t slash = rest.find('/'); slash != std::string::npos) {
        const std::string db = rest.substr(slash + 1);
        rest.resize(slash);
        if (!db.empty()) {
            auto [p, ec] = std::from_chars(db.data(), db.data() + db.size(), a.db);
            // The end pointer check refuses trailing text such as "2x", which from_chars alone
            // would read as 2.
            if (ec != std::errc() || p != db.data() + db.size() || a.db < 0 || a.db > 15) return std::nullopt;
        }
    }
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos) {
        a.host = rest;
    } else {
        a.host = rest.substr(0, colon);
        const std::string port = rest.substr(colon + 1);
        auto [p, ec] = std::from_chars(port.data(), port.data() + port.size(), a.port);
        if (ec != std::errc() || p != port.data() + port.size() || a.port <= 0 || a.port > 65535)
            return std::nullopt;
    }
    // An "@" is refused, so a user and password are not taken for part of the host name.
    if (a.host.empty() || a.host.find('@') != std::string::npos) return std::nullopt;
    return a;
}

void RedisConnection::ReplyFree::operator()(redisReply* r) const {
    freeReplyObject(r);
}

RedisConnection::RedisConnection(const RedisAddress& address, std::chrono::milliseconds timeout) {
    // 1500 ms becomes 1 s and 500000 us.
    timeval tv{static_cast<time_t>(timeout.count() / 1000),
               static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
    m_ctx = redisConnectWithTimeout(address.host.c_str(), address.port, tv);
    if (!m_ctx || m_ctx->err) {
        // The text lives in the context, so it is copied before the free. The destructor does not
        // run when a constructor throws, hence the free here.
        const std::string why = m_ctx ? m_ctx->errstr : "out of memory";
        if (m_ctx) redisFree(m_ctx);
        m_ctx = nullptr;
        throw std::runtime_error("cannot reach Redis at " + address.host + ":" +
                                 std::to_string(address.port) + ": " + why);
    }
    redisSetTimeout(m_ctx, tv);
    if (address.db != 0) command({"SELECT", std::to_string(address.db)});
}

RedisConnection::~RedisConnection() {
    if (m_ctx) redisFree(m_ctx);
}

RedisConnection::Reply RedisConnection::command(const std::vector<std::string>& args) {
    if (!m_ctx) throw std::runtime_error("Redis: connection handed over");
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    for (const std::string& a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
    }
    Reply r(static_cast<redisReply*>(
        redisCommandArgv(m_ctx, static_cast<int>(args.size()), argv.data(), lens.data())));
    // No reply at all means the link failed; an error reply, below, leaves it usable.
    if (!r) throw std::runtime_error(std::string("Redis: ") + (m_ctx->err ? m_ctx->errstr : "no reply"));
    if (r->type == REDIS_REPLY_ERROR) throw std::runtime_error("Redis: " + std::string(r->str, r->len));
    return r;
}

RedisConnection::Reply RedisConnection::receive() {
    if (!m_ctx) throw std::runtime_error("Redis: connection handed over");
    void* raw = nullptr;
    if (redisGetReply(m_ctx, &raw) != REDIS_OK || !raw)
        throw std::runtime_error(std::string("Redis: ") + (m_ctx->err ? m_ctx->errstr : "no reply"));
    return Reply(static_cast<redisReply*>(raw));
}

int RedisConnection::releaseSocket(std::string& unparsed) {
    const redisReader* r = m_ctx->reader;
    // Copied first, because the next call frees the reader and its buffer.
    unparsed.assign(r->buf + r->pos, r->len - r->pos);
    const int fd = redisFreeKeepFd(m_ctx);
    m_ctx = nullptr;
    return fd;
}

std::string RedisConnection::text(const redisReply* r) {
    // A nil reply reads as an empty string, the same as a stored empty value.
    if (!r || (r->type != REDIS_REPLY_STRING && r->type != REDIS_REPLY_STATUS)) return {};
    return std::string(r->str, r->len);
}

long long RedisConnection::integer(const redisReply* r) {
    if (!r) return 0;
    if (r->type == REDIS_REPLY_INTEGER) return r->integer;
    // Stored numbers can arrive as strings; one that does not start with a number gives 0.
    if (r->type == REDIS_REPLY_STRING) {
        long long v = 0;
        std::from_chars(r->str, r->str + r->len, v);
        return v;
    }
    return 0;
}
