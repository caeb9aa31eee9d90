// velumi-relay: the desktop game service. See relay/RelayService.h for what it speaks.
#include "relay/RelayConfig.h"
#include "relay/RelayServer.h"
#include "relay/StoreFactory.h"

#include <asio.hpp>

#include <csignal>
#include <ctime>
#include <iostream>

namespace {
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
    const std::optional<RelayConfig> config =
        RelayConfig::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!config) {
        std::cerr << "velumi-relay: " << error << "\n" << RelayConfig::usage();
        return 2;
    }
    try {
        asio::io_context io(1);
        std::unique_ptr<Store> store = makeStore(*config, logLine);
        RelayServer server(io, *config, *store, logLine);
        logLine("start bind=" + config->bind + " port=" + std::to_string(server.port()) + " storage=" +
                (config->redis.empty() ? "sqlite" : "redis") + (config->tlsCert.empty() ? "" : " tls=on") +
                " max_connections=" + std::to_string(config->maxConnections));
        asio::signal_set signals(io, SIGTERM, SIGINT);
        signals.async_wait([&](const asio::error_code& ec, int signal) {
            if (ec) return;
            logLine(std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
            server.stop([&io] { io.stop(); });
        });
        io.run();
        logLine("stop");
        return 0;
    } catch (const std::exception& e) {
        logLine(std::string("error: ") + e.what());
        return 1;
    }
}
