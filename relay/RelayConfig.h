#pragma once
// The relay's command line.
#include "relay/Connection.h"
#include "relay/RelayService.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RelayConfig {
    std::string bind = "127.0.0.1";
    uint16_t port = 7781;
    // A second listener for browsers, speaking WebSocket; -1: none.
    int wsPort = -1;
    // Origins whose pages may open it; empty: any page.
    std::vector<std::string> allowOrigins;
    std::string db = "velumi-relay.db";
    std::string redis; // redis://HOST:PORT[/DB]; empty: SQLite
    // A Redis that keeps nothing across a restart is accepted only when this says so (tests).
    bool redisVolatile = false;
    std::string tlsCert;
    std::string tlsKey;
    size_t maxConnections = 10000;
    std::string node; // a name for this process among several on one Redis; empty: generated
    std::chrono::milliseconds statusInterval{10000};
    // How often a node on Redis renews its liveness and checks the nodes it shares rooms with.
    std::chrono::milliseconds clusterBeat{1000};
    Connection::Limits limits;
    RelayService::Options service;
    // --help (or -h) was given: the program prints usage() and exits.
    bool help = false;

    // Nothing and a message in `error` when an option is unknown or its value unreadable.
    static std::optional<RelayConfig> parse(const std::vector<std::string>& args, std::string& error);
    // Every option, its value and what it does.
    static const char* usage();
};
