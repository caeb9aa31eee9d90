// Relay figures on 127.0.0.1, as medians: "name<TAB>median<TAB>unit" lines on stdout for
// scripts/bench, and a sentence each on stderr. Each on SQLite, on Redis with both players on
// one node, and on Redis with the players on two nodes:
//   - game -> relay -> game (and back) beside a bare TCP echo's round trip, in the same run
//   - messages per second relayed with 1,000 rooms busy at once
// and, on SQLite and on Redis, the resident memory per signed-in connection of a velumi-relay
// process with many clients.
// Usage: relay_figures [CLIENTS] (default 10000, capped by the descriptor limit).
#include "RelayProcess.h"
#include "relay/RedisCluster.h"
#include "relay/RedisConnection.h"
#include "relay/RedisStore.h"
#include "relay/RelayServer.h"
#include "relay/SqliteStore.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <asio.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace std::chrono;
using asio::ip::tcp;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::string readLine(tcp::socket& s, asio::streambuf& buf) {
    asio::read_until(s, buf, '\n');
    std::istream in(&buf);
    std::string line;
    std::getline(in, line);
    return line;
}

// Reads lines until one contains `needle`.
std::string readUntil(tcp::socket& s, asio::streambuf& buf, const std::string& needle) {
    while (true) {
        std::string l = readLine(s, buf);
        if (l.find(needle) != std::string::npos) return l;
    }
}

tcp::socket connect(asio::io_context& io, uint16_t port) {
    tcp::socket s(io);
    s.connect({asio::ip::make_address("127.0.0.1"), port});
    s.set_option(tcp::no_delay(true));
    return s;
}

struct Pair {
    Pair(tcp::socket x, tcp::socket y) : a(std::move(x)), b(std::move(y)) {}
    tcp::socket a, b;
    asio::streambuf ba, bb;
};

// Ann on the first relay, Bob on the second (the same one, or another node on one Redis).
std::unique_ptr<Pair> makeRoom(asio::io_context& io, uint16_t portA, uint16_t portB) {
    auto p = std::make_unique<Pair>(connect(io, portA), connect(io, portB));
    const std::string reg = "{\"cmd\":\"register\",\"name\":\"B\"}\n";
    asio::write(p->a, asio::buffer(reg));
    asio::write(p->b, asio::buffer(reg));
    readUntil(p->a, p->ba, "signedin");
    readUntil(p->b, p->bb, "signedin");
    const std::string qm = "{\"cmd\":\"quickmatch\"}\n";
    asio::write(p->a, asio::buffer(qm));
    readUntil(p->a, p->ba, "queued");
    asio::write(p->b, asio::buffer(qm));
    readUntil(p->a, p->ba, "sendmydata");
    readUntil(p->b, p->bb, "sendmydata");
    return p;
}

const std::string kSndmsg = "{\"cmd\":\"sndmsg\",\"rmsg\":\"{\\\"cmd\\\":\\\"ping\\\"}\"}\n";

// Median one-way (game -> relay -> game) and two-way times in microseconds, with the echo's
// round trip measured in the same loop.
void roundTrip(asio::io_context& io, uint16_t portA, uint16_t portB, tcp::socket& e, const char* label,
               const char* key) {
    auto room = makeRoom(io, portA, portB);
    asio::streambuf eb;
    std::vector<double> relayUs, echoUs, oneWayUs;
    for (int round = 0; round < 5000; ++round) {
        auto t0 = steady_clock::now();
        asio::write(e, asio::buffer(kSndmsg));
        readLine(e, eb);
        auto t1 = steady_clock::now();
        asio::write(room->a, asio::buffer(kSndmsg));
        readUntil(room->b, room->bb, "onmessage");
        oneWayUs.push_back(duration<double, std::micro>(steady_clock::now() - t1).count());
        asio::write(room->b, asio::buffer(kSndmsg));
        readUntil(room->a, room->ba, "onmessage");
        auto t2 = steady_clock::now();
        echoUs.push_back(duration<double, std::micro>(t1 - t0).count());
        relayUs.push_back(duration<double, std::micro>(t2 - t1).count());
    }
    std::fprintf(
        stderr,
        "%s, median of 5000: bare TCP echo round trip %.1f us; game -> relay -> game %.1f us (%.2f x the "
        "echo); game -> relay -> game -> relay -> game %.1f us (%.2f x)\n",
        label, median(echoUs), median(oneWayUs), median(oneWayUs) / median(echoUs), median(relayUs),
        median(relayUs) / median(echoUs));
    std::printf("relay_echo_round_trip_%s\t%.1f\tus\n", key, median(echoUs));
    std::printf("relay_one_way_%s\t%.1f\tus\n", key, median(oneWayUs));
    std::printf("relay_one_way_vs_echo_%s\t%.2f\tx\n", key, median(oneWayUs) / median(echoUs));
}

// 1,000 rooms, every player sending a burst at once; the rate is what arrives.
void busyRooms(asio::io_context& io, uint16_t portA, uint16_t portB, const char* label, const char* key) {
    constexpr int kRooms = 1000, kPerSide = 50;
    std::vector<std::unique_ptr<Pair>> rooms;
    for (int i = 0; i < kRooms; ++i)
        rooms.push_back(makeRoom(io, portA, portB));
    std::string burst;
    for (int i = 0; i < kPerSide; ++i)
        burst += kSndmsg;
    std::vector<double> rates;
    for (int rep = 0; rep < 5; ++rep) {
        const auto t0 = steady_clock::now();
        for (auto& r : rooms) {
            asio::write(r->a, asio::buffer(burst));
            asio::write(r->b, asio::buffer(burst));
        }
        for (auto& r : rooms) {
            for (int i = 0; i < kPerSide; ++i)
                readUntil(r->b, r->bb, "onmessage");
            for (int i = 0; i < kPerSide; ++i)
                readUntil(r->a, r->ba, "onmessage");
        }
        const double s = duration<double>(steady_clock::now() - t0).count();
        rates.push_back(2.0 * kRooms * kPerSide / s);
    }
    std::fprintf(stderr, "%s, 1000 rooms: %.0f messages relayed per second (median of 5)\n", label,
                 median(rates));
    std::printf("relay_messages_1000_rooms_%s\t%.0f\tmsg/s\n", key, median(rates));
}

// A redis-server of the harness's own on a free loopback port, stopped with the object.
class LocalRedisServer {
public:
    static std::unique_ptr<LocalRedisServer> start() {
        asio::io_context io;
        tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
        const uint16_t port = probe.local_endpoint().port();
        probe.close();
        std::vector<std::string> args = {
            "redis-server", "--port", std::to_string(port), "--bind",   "127.0.0.1", "--save", "",
            "--appendonly", "no",     "--logfile",          "/dev/null"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        auto server = std::unique_ptr<LocalRedisServer>(new LocalRedisServer);
        if (posix_spawnp(&server->m_pid, "redis-server", nullptr, nullptr, argv.data(), environ) != 0)
            return nullptr;
        server->m_port = port;
        for (int i = 0; i < 250; ++i) {
            try {
                RedisConnection c({"127.0.0.1", port, 0}, milliseconds(200));
                c.command({"PING"});
                return server;
            } catch (const std::exception&) {
                std::this_thread::sleep_for(milliseconds(20));
            }
        }
        return nullptr;
    }
    ~LocalRedisServer() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(m_port); }

private:
    LocalRedisServer() = default;
    pid_t m_pid = -1;
    uint16_t m_port = 0;
};

// Median time from PUBLISH on one connection to the message on a subscribed one: the Redis hop
// alone, which a room across two nodes adds on top of the relay's own work.
void redisHop(const RedisAddress& address, tcp::socket& e) {
    RedisConnection sub(address, milliseconds(2000)), pub(address, milliseconds(2000));
    sub.command({"SUBSCRIBE", "velumi:bench"});
    asio::streambuf eb;
    std::vector<double> hopUs, echoUs;
    for (int round = 0; round < 5000; ++round) {
        auto t0 = steady_clock::now();
        asio::write(e, asio::buffer(kSndmsg));
        readLine(e, eb);
        auto t1 = steady_clock::now();
        pub.command({"PUBLISH", "velumi:bench", kSndmsg});
        sub.receive();
        hopUs.push_back(duration<double, std::micro>(steady_clock::now() - t1).count());
        echoUs.push_back(duration<double, std::micro>(t1 - t0).count());
    }
    std::fprintf(
        stderr,
        "Redis alone, median of 5000: bare TCP echo round trip %.1f us; PUBLISH answered and its message "
        "received on a subscriber %.1f us (%.2f x)\n",
        median(echoUs), median(hopUs), median(hopUs) / median(echoUs));
    std::printf("relay_redis_publish_hop\t%.1f\tus\n", median(hopUs));
}

// The growth of a velumi-relay process's resident memory per signed-in client.
void memoryPerConnection(asio::io_context& io, std::vector<std::string> args, size_t clients,
                         const char* label, const char* key) {
    // Every client comes from this machine's loopback address: no per-address limits.
    args.insert(args.end(), {"--port", "0", "--max-connections", std::to_string(clients + 100),
                             "--heartbeat-ms", "600000", "--status-ms", "3600000", "--per-address", "0",
                             "--registrations-per-minute", "1000000"});
    relaytest::RelayProcess relay(args);
    relay.discardLog();
    if (relay.port() == 0) {
        std::fprintf(stderr, "%s: velumi-relay did not start; no memory figure\n", label);
        return;
    }
    const long before = relay.residentKiB();
    std::vector<tcp::socket> many;
    many.reserve(clients);
    const std::string reg = "{\"cmd\":\"register\",\"name\":\"M\"}\n";
    asio::streambuf b;
    // In batches, so the relay's accept queue never overflows.
    for (size_t i = 0; i < clients; i += 500) {
        const size_t end = std::min(clients, i + 500);
        for (size_t k = i; k < end; ++k) {
            many.push_back(connect(io, relay.port()));
            asio::write(many.back(), asio::buffer(reg));
        }
        for (size_t k = i; k < end; ++k) {
            readUntil(many[k], b, "signedin");
            b.consume(b.size());
        }
    }
    std::this_thread::sleep_for(milliseconds(300));
    const long after = relay.residentKiB();
    const double perConnection =
        clients ? static_cast<double>(after - before) / static_cast<double>(clients) : 0.0;
    std::fprintf(
        stderr, "%s, %zu signed-in clients: %.1f KiB resident per connection (velumi-relay %ld -> %ld KiB)\n",
        label, clients, perConnection, before, after);
    std::printf("relay_memory_per_connection_%s\t%.1f\tKiB\n", key, perConnection);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    size_t clients = argc > 1 ? std::stoul(argv[1]) : 10000;
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
    // This process holds the client ends, the relay process the other ends.
    clients = std::min<size_t>(clients, lim.rlim_cur > 200 ? lim.rlim_cur - 200 : 0);

    // A relay and an echo server, each on its own thread.
    asio::io_context relayIo(1);
    SqliteStore store(":memory:");
    RelayConfig config;
    config.port = 0;
    config.maxConnections = 100000;
    config.limits.ratePerSecond = 1e9;
    config.limits.burst = 1e9;
    config.service.pendingPerAddress = 0;
    config.service.registrationsPerMinute = 1e9;
    config.service.registrationBurst = 1e9;
    config.limits.outputCap = 64u << 20;
    RelayServer relay(relayIo, config, store, [](const std::string&) {});
    std::thread relayThread([&] { relayIo.run(); });

    asio::io_context echoIo(1);
    tcp::acceptor echo(echoIo, {asio::ip::make_address("127.0.0.1"), 0});
    std::thread echoThread([&] {
        tcp::socket s = echo.accept();
        s.set_option(tcp::no_delay(true));
        char buf[4096];
        asio::error_code ec;
        while (true) {
            const size_t n = s.read_some(asio::buffer(buf), ec);
            if (ec) break;
            asio::write(s, asio::buffer(buf, n), ec);
            if (ec) break;
        }
    });

    asio::io_context io;
    tcp::socket echoClient = connect(io, echo.local_endpoint().port());
    roundTrip(io, relay.port(), relay.port(), echoClient, "SQLite, one relay", "sqlite");
    busyRooms(io, relay.port(), relay.port(), "SQLite, one relay", "sqlite");

    // Two relay nodes on one Redis of our own: rooms on one node, then rooms spanning both.
    std::unique_ptr<LocalRedisServer> redis = LocalRedisServer::start();
    if (!redis) {
        std::fprintf(stderr, "Redis: redis-server did not start; no Redis figures\n");
    } else {
        const RedisAddress address = *RedisAddress::parse(redis->url());
        RedisStore storeOne(address), storeTwo(address);
        asio::io_context ioOne(1), ioTwo(1);
        RelayServer* servers[2] = {nullptr, nullptr};
        RedisCluster clusterOne(address, "one", ioOne,
                                [&](std::string p) { servers[0]->service().onClusterMessage(p); });
        RedisCluster clusterTwo(address, "two", ioTwo,
                                [&](std::string p) { servers[1]->service().onClusterMessage(p); });
        RelayServer one(ioOne, config, storeOne, [](const std::string&) {});
        RelayServer two(ioTwo, config, storeTwo, [](const std::string&) {});
        servers[0] = &one;
        servers[1] = &two;
        one.service().setCluster(&clusterOne);
        two.service().setCluster(&clusterTwo);
        std::thread t1([&] { ioOne.run(); }), t2([&] { ioTwo.run(); });
        redisHop(address, echoClient);
        roundTrip(io, one.port(), one.port(), echoClient, "Redis, both players on one node",
                  "redis_same_node");
        roundTrip(io, one.port(), two.port(), echoClient, "Redis, players on two nodes", "redis_two_nodes");
        busyRooms(io, one.port(), one.port(), "Redis, both players on one node", "redis_same_node");
        busyRooms(io, one.port(), two.port(), "Redis, players on two nodes", "redis_two_nodes");
        ioOne.stop();
        ioTwo.stop();
        t1.join();
        t2.join();
    }

    // Memory per connection of a velumi-relay process of its own.
    {
        char dir[] = "/tmp/velumi-relay-bench-XXXXXX";
        if (::mkdtemp(dir)) {
            const std::string db = std::string(dir) + "/relay.db";
            memoryPerConnection(io, {"--db", db}, clients, "SQLite", "sqlite");
            for (const char* suffix : {"", "-wal", "-shm"})
                std::remove((db + suffix).c_str());
            ::rmdir(dir);
        }
        if (redis)
            memoryPerConnection(io, {"--redis", redis->url(), "--redis-volatile"}, clients, "Redis", "redis");
    }

    redis.reset();
    relayIo.stop();
    relayThread.join();
    echoIo.stop();
    echo.close();
    echoThread.detach();
    std::fflush(stdout);
    std::_Exit(0);
}
