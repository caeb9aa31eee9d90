// velumi-relay: the desktop game service. See relay/RelayService.h for what it speaks.
#include "relay/Credentials.h"
#include "relay/DescriptorLimit.h"
#include "relay/RedisStore.h"
#include "relay/RedisWatch.h"
#include "relay/RelayConfig.h"
#include "relay/RelayServer.h"
#include "relay/StoreFactory.h"

#include <asio.hpp>

#include <csignal>
#include <ctime>
#include <iostream>

namespace {
// Writes one line to standard error, stamped in UTC. The stamp takes 20 characters plus the
// terminator, and std::endl flushes so the last line survives an abrupt exit.
void logLine(const std::string& line) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::cerr << stamp << " velumi-relay " << line << std::endl;
}
} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    std::string error;
    std::optional<RelayConfig> config =
        RelayConfig::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!config) {
        std::cerr << "velumi-relay: " << error << "\n" << RelayConfig::usage();
        return 2;
    }
    if (config->help) {
        std::cout << RelayConfig::usage();
        return 0;
    }
    // No more connections than there are descriptors for: the rest are told "full" at once.
    const size_t descriptors = DescriptorLimit::raise();
    const size_t fit = DescriptorLimit::connectionsWithin(descriptors, config->maxConnections);
    if (fit < config->maxConnections) {
        logLine("max_connections lowered from " + std::to_string(config->maxConnections) + " to " +
                std::to_string(fit) + ": the open-file limit is " + std::to_string(descriptors));
        config->maxConnections = fit;
    }
    try {
        asio::io_context io(1);
        std::unique_ptr<Store> store = makeStore(*config, logLine);
        RelayService* service = nullptr;
        RelayServer* running = nullptr;
        bool failing = false;
        // Any fault in a handler but a lost Redis is logged; the players here hear "disconroom"
        // and "bye", and the process exits with status 1 instead of hanging on.
        auto fail = [&](const std::string& why) {
            if (failing) return;
            failing = true;
            logLine("error: " + why + "; ending every room and stopping");
            if (!running) return io.stop();
            service->detachCluster();
            running->stop([&io] { io.stop(); });
        };
        std::string node = config->node;
        if (!config->redis.empty() && node.empty()) {
            static const char* hex = "0123456789abcdef";
            for (unsigned char b : Credentials::randomBytes(6))
                node += {hex[b >> 4], hex[b & 15]};
        }
        // Redis going away does not end the process: the rooms end, sign-ins are refused with
        // "service unavailable", and the node joins the others again once Redis answers.
        std::unique_ptr<RedisWatch> redis;
        if (!config->redis.empty())
            redis =
                std::make_unique<RedisWatch>(io, *config, node, dynamic_cast<RedisStore&>(*store), logLine);
        RelayServer server(io, *config, *store, logLine);
        service = &server.service();
        running = &server;
        if (redis) redis->serve(*service);
        logLine("start bind=" + config->bind + " port=" + std::to_string(server.port()) + " storage=" +
                (config->redis.empty() ? "sqlite" : "redis") + (config->tlsCert.empty() ? "" : " tls=on") +
                (config->wsPort >= 0 ? " ws_port=" + std::to_string(server.wsPort()) : "") +
                " max_connections=" + std::to_string(config->maxConnections) +
                (redis ? " node=" + node : ""));
        asio::signal_set signals(io, SIGTERM, SIGINT);
        signals.async_wait([&](const asio::error_code& ec, int signal) {
            if (ec) return;
            logLine(std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
            if (redis) redis->stop();
            server.stop([&io] { io.stop(); });
        });
        while (true) {
            try {
                io.run();
                break;
            } catch (const std::exception& e) {
                if (failing) throw; // a second fault while ending: give up at once
                // A Redis command that failed in a handler: Redis is away, not the relay broken.
                if (redis) {
                    redis->lost(e.what());
                    continue;
                }
                fail(e.what());
            }
        }
        logLine("stop");
        return failing ? 1 : 0;
    } catch (const std::exception& e) {
        logLine(std::string("error: ") + e.what());
        return 1;
    }
}
