#include "relay/RelayConfig.h"

#include <charconv>

namespace {

bool number(const std::string& text, uint64_t low, uint64_t high, uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= low && out <= high;
}

// One row per option: it drives both the parsing and the help, so the two cannot drift apart.
// `apply` takes the value and says whether it was acceptable.
struct Option {
    const char* name;
    const char* value;
    const char* help;
    bool (*apply)(RelayConfig& config, const std::string& value);
};

const Option kOptions[] = {
    {"--bind", "ADDRESS", "the address to listen on (127.0.0.1)",
     [](RelayConfig& c, const std::string& v) {
         c.bind = v;
         return true;
     }},
    {"--port", "N", "the port to listen on, 0 for any free one (7781)",
     [](RelayConfig& c, const std::string& v) {
         uint64_t n = 0;
         if (!number(v, 0, 65535, n)) return false;
         c.port = static_cast<uint16_t>(n);
         return true;
     }},
    {"--ws-port", "N", "also listen for browsers, over WebSocket, on this port (0: any free one; off)",
     [](RelayConfig& c, const std::string& v) {
         uint64_t n = 0;
         if (!number(v, 0, 65535, n)) return false;
         c.wsPort = static_cast<int>(n);
         return true;
     }},
    {"--allow-origin", "ORIGIN", "a web page origin the WebSocket listener accepts; repeatable (any)",
     [](RelayConfig& c, const std::string& v) {
         if (v.empty() || v.size() > 256) return false;
         c.allowOrigins.push_back(v);
         return true;
     }},
    {"--db", "FILE", "the SQLite database of players and records (velumi-relay.db)",
     [](RelayConfig& c, const std::string& v) {
         if (v.empty()) return false;
         c.db = v;
         return true;
     }},
    {"--redis", "redis://HOST:PORT[/DB]", "keep the records on Redis instead, shared by every relay on it",
     [](RelayConfig& c, const std::string& v) {
         if (v.rfind("redis://", 0) != 0) return false;
         c.redis = v;
         return true;
     }},
    {"--node", "NAME", "this relay's name among those on one Redis (at most 64 bytes; generated)",
     [](RelayConfig& c, const std::string& v) {
         if (v.empty() || v.size() > 64) return false;
         c.node = v;
         return true;
     }},
    {"--tls-cert", "FILE", "speak TLS with this PEM certificate chain (with --tls-key)",
     [](RelayConfig& c, const std::string& v) {
         c.tlsCert = v;
         return true;
     }},
    {"--tls-key", "FILE", "the PEM private key of the certificate",
     [](RelayConfig& c, const std::string& v) {
         c.tlsKey = v;
         return true;
     }},
    {"--max-connections", "N", "connections served at once; more are told \"full\" (10000)",
     [](RelayConfig& c, const std::string& v) {
         uint64_t n = 0;
         if (!number(v, 1, 1'000'000, n)) return false;
         c.maxConnections = n;
         return true;
     }},
    {"--rate", "N", "messages a client may send per second, twice that in a burst (200)",
     [](RelayConfig& c, const std::string& v) {
         uint64_t n = 0;
         if (!number(v, 1, 1'000'000, n)) return false;
         c.limits.ratePerSecond = static_cast<double>(n);
         c.limits.burst = static_cast<double>(2 * n);
         return true;
     }},
    {"--output-cap", "BYTES", "output queued for a slow reader before it is dropped (1048576)",
     [](RelayConfig& c, const std::string& v) {
         uint64_t n = 0;
         if (!number(v, 1024, 1ull << 32, n)) return false;
         c.limits.outputCap = n;
         return true;
     }},
    {"--heartbeat-ms", "N", "the ping interval; a client silent for 2.4 of them is closed (5000)",
     [](RelayConfig& c, const std::string& v) {
         uint64_t n = 0;
         if (!number(v, 10, 600'000, n)) return false;
         // The idle limit follows the ping interval: two and a half pings missed.
         c.limits.heartbeat = std::chrono::milliseconds(n);
         c.limits.idleTimeout = std::chrono::milliseconds(n * 12 / 5);
         c.limits.signInTimeout = std::chrono::milliseconds(n * 3);
         return true;
     }},
    {"--per-address", "N", "connections one address may hold before signing in, 0 for no limit (64)",
     [](RelayConfig& c, const std::string& v) {
         uint64_t n = 0;
         if (!number(v, 0, 1'000'000, n)) return false;
         c.service.pendingPerAddress = n;
         return true;
     }},
    {"--registrations-per-minute", "N",
     "new players one address may register a minute, twice that at once (10)",
     [](RelayConfig& c, const std::string& v) {
         uint64_t n = 0;
         if (!number(v, 1, 1'000'000, n)) return false;
         c.service.registrationsPerMinute = static_cast<double>(n);
         c.service.registrationBurst = static_cast<double>(2 * n);
         return true;
     }},
    {"--status-ms", "N", "how often the status line is logged (10000)",
     [](RelayConfig& c, const std::string& v) {
         uint64_t n = 0;
         if (!number(v, 10, 3'600'000, n)) return false;
         c.statusInterval = std::chrono::milliseconds(n);
         return true;
     }},
};

std::string makeUsage() {
    std::string text = "usage: velumi-relay [OPTION VALUE | OPTION=VALUE]...\n"
                       "The game service for online play. Options:\n";
    for (const Option& o : kOptions) {
        std::string left = std::string("  ") + o.name + " " + o.value;
        if (left.size() < 34)
            left.resize(34, ' ');
        else
            left += "\n" + std::string(34, ' ');
        text += left + o.help + "\n";
    }
    // The switches, which take no value.
    text += std::string("  --redis-volatile") + std::string(16, ' ') +
            "accept a Redis that keeps no append-only file (a throwaway one)\n";
    text += std::string("  --help") + std::string(26, ' ') + "this text\n";
    return text;
}

} // namespace

const char* RelayConfig::usage() {
    static const std::string text = makeUsage();
    return text.c_str();
}

std::optional<RelayConfig> RelayConfig::parse(const std::vector<std::string>& args, std::string& error) {
    RelayConfig config;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string key = args[i];
        if (key == "--help" || key == "-h") {
            config.help = true;
            continue;
        }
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
        const Option* option = nullptr;
        for (const Option& o : kOptions)
            if (key == o.name) option = &o;
        if (!option || !option->apply(config, value)) {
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
