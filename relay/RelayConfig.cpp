#include "relay/RelayConfig.h"

#include <charconv>

namespace {
bool number(const std::string& text, uint64_t low, uint64_t high, uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= low && out <= high;
}
} // namespace

const char* RelayConfig::usage() {
    return "usage: velumi-relay [--bind ADDRESS] [--port N] [--db FILE] [--redis redis://HOST:PORT]\n"
           "                    [--redis-volatile]\n"
           "                    [--tls-cert FILE --tls-key FILE] [--max-connections N] [--node NAME]\n"
           "                    [--rate MESSAGES_PER_SECOND] [--output-cap BYTES] [--heartbeat-ms N]\n";
}

std::optional<RelayConfig> RelayConfig::parse(const std::vector<std::string>& args, std::string& error) {
    RelayConfig config;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string key = args[i];
        if (key == "--redis-volatile") { // a switch, without a value
            config.redisVolatile = true;
            continue;
        }
        std::string value;
        const size_t eq = key.find('=');
        if (key.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = key.substr(eq + 1);
            key.resize(eq);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            error = "missing value for " + key;
            return std::nullopt;
        }
        uint64_t n = 0;
        if (key == "--bind")
            config.bind = value;
        else if (key == "--port" && number(value, 0, 65535, n))
            config.port = static_cast<uint16_t>(n);
        else if (key == "--db" && !value.empty())
            config.db = value;
        else if (key == "--redis" && value.rfind("redis://", 0) == 0)
            config.redis = value;
        else if (key == "--tls-cert")
            config.tlsCert = value;
        else if (key == "--tls-key")
            config.tlsKey = value;
        else if (key == "--max-connections" && number(value, 1, 1'000'000, n))
            config.maxConnections = n;
        else if (key == "--node" && !value.empty() && value.size() <= 64)
            config.node = value;
        else if (key == "--rate" && number(value, 1, 1'000'000, n)) {
            config.limits.ratePerSecond = static_cast<double>(n);
            config.limits.burst = static_cast<double>(2 * n);
        } else if (key == "--output-cap" && number(value, 1024, 1ull << 32, n))
            config.limits.outputCap = n;
        else if (key == "--heartbeat-ms" && number(value, 10, 600'000, n)) {
            // The idle limit follows the ping interval: two and a half pings missed.
            config.limits.heartbeat = std::chrono::milliseconds(n);
            config.limits.idleTimeout = std::chrono::milliseconds(n * 12 / 5);
            config.limits.signInTimeout = std::chrono::milliseconds(n * 3);
        } else if (key == "--status-ms" && number(value, 10, 3'600'000, n)) {
            config.statusInterval = std::chrono::milliseconds(n);
        } else {
            error = "bad option " + key + (value.empty() ? "" : " " + value);
            return std::nullopt;
        }
    }
    if (config.tlsCert.empty() != config.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    return config;
}
