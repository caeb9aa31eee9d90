// Relay figures on 127.0.0.1, printed as medians:
//   - round trip game -> relay -> game -> relay -> game beside a bare TCP echo, in the same run
//   - messages per second relayed with 1,000 rooms busy at once
//   - resident memory per signed-in connection of a velumi-relay process with many clients
// Usage: relay_harness [CLIENTS] (default 10000, capped by the descriptor limit).
#include "relay/RelayServer.h"
#include "relay/SqliteStore.h"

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

// Takes its own copy because sorting reorders it. An even count gives the upper of the two middle
// values: {1, 2, 3, 4} picks index 2, which is 3. An empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// read_until may pull in bytes beyond the newline. They stay in buf for the next call, so a socket
// must keep using the same buffer or later lines are lost. A closed connection throws.
std::string readLine(tcp::socket& s, asio::streambuf& buf) {
    asio::read_until(s, buf, '\n');
    std::istream in(&buf);
    std::string line;
    std::getline(in, line);
    return line;
}

// Reads lines until one contains `needle`.
std::string readUntil(tcp::socket& s, asio::streambuf& buf, const std::string& needle) {
    // Lines without the needle are dropped for good, so callers must wait for replies in the order
    // they arrive. There is no timeout: if the line never comes, this blocks.
    while (true) {
        std::string l = readLine(s, buf);
        if (l.find(needle) != std::string::npos) return l;
    }
}

tcp::socket connect(asio::io_context& io, uint16_t port) {
    tcp::socket s(io);
    s.connect({asio::ip::make_address("127.0.0.1"), port});
    // Turns off Nagle's algorithm; otherwise small writes could be held back for an
    // acknowledgement and the delay would show up in the measured times.
    s.set_option(tcp::no_delay(true));
    return s;
}

// Each socket has its own buffer, ba for a and bb for b, because bytes read ahead belong to one
// stream only.
struct Pair {
    Pair(tcp::socket x, tcp::socket y) : a(std::move(x)), b(std::move(y)) {}
    tcp::socket a, b;
    asio::streambuf ba, bb;
};

// Connects two clients and returns once both have received a "sendmydata" line. The second asks
// for a match only after the first has seen "queued", which fixes the order in which the relay
// gets the two requests.
std::unique_ptr<Pair> makeRoom(asio::io_context& io, uint16_t port) {
    auto p = std::make_unique<Pair>(connect(io, port), connect(io, port));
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

long rssKiB(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0;
    // Reads the first word of each status line and skips the rest until VmRSS: turns up; its
    // number is in KiB. Returns 0 if the file can't be opened or lacks that line.
    while (in >> key) {
        if (key == "VmRSS:") {
            in >> value;
            return value;
        }
        in.ignore(1 << 20, '\n');
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    size_t clients = argc > 1 ? std::stoul(argv[1]) : 10000;
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    // A process may raise its soft limit up to the hard limit without extra privileges.
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
    // Both ends of every connection live in this process, so each client takes two descriptors,
    // with 100 kept for everything else. A limit of 1024 allows (1024 - 100) / 2 = 462 clients; at
    // 200 or below, none.
    clients = std::min<size_t>(clients, lim.rlim_cur > 200 ? (lim.rlim_cur - 100) / 2 : 0);

    // A relay and an echo server, each on its own thread.
    asio::io_context relayIo(1);
    SqliteStore store(":memory:");
    RelayConfig config;
    // Port 0 lets the system choose a free port; clients get the real one from relay.port().
    config.port = 0;
    config.maxConnections = 100000;
    config.limits.ratePerSecond = 1e9;
    config.limits.burst = 1e9;
    // 64 MiB. The busy-rooms run writes every burst before it reads any reply, so output can pile
    // up in the relay meanwhile.
    config.limits.outputCap = 64u << 20;
    RelayServer relay(relayIo, config, store, [](const std::string&) {});
    std::thread relayThread([&] { relayIo.run(); });

    asio::io_context echoIo(1);
    tcp::acceptor echo(echoIo, {asio::ip::make_address("127.0.0.1"), 0});
    std::thread echoThread([&] {
        // One connection is accepted and echoed until it closes or fails, so only a single echo
        // client can be served.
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
    const std::string msg = "{\"cmd\":\"mg_trnd\",\"ki\":0,\"ti\":1,\"sc\":2}";
    {
        auto room = makeRoom(io, relay.port());
        tcp::socket e = connect(io, echo.local_endpoint().port());
        asio::streambuf eb;
        const std::string sndmsg = "{\"cmd\":\"sndmsg\",\"rmsg\":\"{\\\"cmd\\\":\\\"ping\\\"}\"}\n";
        // The echo carries the same bytes as the relay request, so message size doesn't skew the
        // comparison.
        const std::string echoLine = sndmsg;
        std::vector<double> relayUs, echoUs, oneWayUs;
        for (int round = 0; round < 5000; ++round) {
            auto t0 = steady_clock::now();
            asio::write(e, asio::buffer(echoLine));
            readLine(e, eb);
            // t1 ends the echo and starts both relay timings. With t0 = 0, t1 = 20, Bob's line at
            // 70 and t2 = 120, the echo is 20, one way 50 and the full trip 100.
            auto t1 = steady_clock::now();
            asio::write(room->a, asio::buffer(sndmsg));
            readUntil(room->b, room->bb, "onmessage");
            oneWayUs.push_back(duration<double, std::micro>(steady_clock::now() - t1).count());
            asio::write(room->b, asio::buffer(sndmsg));
            readUntil(room->a, room->ba, "onmessage");
            auto t2 = steady_clock::now();
            echoUs.push_back(duration<double, std::micro>(t1 - t0).count());
            relayUs.push_back(duration<double, std::micro>(t2 - t1).count());
        }
        std::printf("median of 5000: bare TCP echo round trip %.1f us; game -> relay -> game %.1f us (%.2f x "
                    "the echo); "
                    "game -> relay -> game -> relay -> game %.1f us (%.2f x)\n",
                    median(echoUs), median(oneWayUs), median(oneWayUs) / median(echoUs), median(relayUs),
                    median(relayUs) / median(echoUs));
    }

    // 1,000 rooms, every player sending a burst at once; the rate is what arrives.
    {
        constexpr int kRooms = 1000, kPerSide = 50;
        std::vector<std::unique_ptr<Pair>> rooms;
        for (int i = 0; i < kRooms; ++i)
            rooms.push_back(makeRoom(io, relay.port()));
        std::string burst;
        for (int i = 0; i < kPerSide; ++i)
            burst += "{\"cmd\":\"sndmsg\",\"rmsg\":\"" +
                     std::string("{\\\"cmd\\\":\\\"mg_trnd\\\",\\\"sc\\\":") + std::to_string(i) + "}\"}\n";
        std::vector<double> rates;
        for (int rep = 0; rep < 5; ++rep) {
            const auto t0 = steady_clock::now();
            for (auto& r : rooms) {
                asio::write(r->a, asio::buffer(burst));
                asio::write(r->b, asio::buffer(burst));
            }
            for (auto& r : rooms) {
                // Each side is owed the 50 messages its partner sent, and all must be read so that
                // none is left over to count in the next repetition.
                for (int i = 0; i < kPerSide; ++i)
                    readUntil(r->b, r->bb, "onmessage");
                for (int i = 0; i < kPerSide; ++i)
                    readUntil(r->a, r->ba, "onmessage");
            }
            const double s = duration<double>(steady_clock::now() - t0).count();
            // Both directions count: 2 * 1000 * 50 = 100,000 messages per repetition, so 4 seconds
            // would give 25,000 per second.
            rates.push_back(2.0 * kRooms * kPerSide / s);
        }
        std::printf("1000 rooms: %.0f messages relayed per second (median of 5)\n", median(rates));
    }

    // Memory per connection, measured on this process's relay: RSS before and after.
    {
        const long before = rssKiB(static_cast<int>(getpid()));
        std::vector<tcp::socket> many;
        many.reserve(clients);
        const std::string reg = "{\"cmd\":\"register\",\"name\":\"M\"}\n";
        for (size_t i = 0; i < clients; ++i) {
            many.push_back(connect(io, relay.port()));
            asio::write(many.back(), asio::buffer(reg));
        }
        asio::streambuf b;
        for (auto& s : many) {
            readUntil(s, b, "signedin");
            // The buffer is shared by all these sockets, so leftovers from one must be cleared
            // before reading the next.
            b.consume(b.size());
        }
        // Read while many still holds every connection open, so the growth covers live
        // connections.
        const long after = rssKiB(static_cast<int>(getpid()));
        std::printf("%zu signed-in clients: %.1f KiB resident per connection (relay and client side of the "
                    "socket in one process, SQLite in memory)\n",
                    clients,
                    clients ? static_cast<double>(after - before) / static_cast<double>(clients) : 0.0);
    }

    relayIo.stop();
    relayThread.join();
    echoIo.stop();
    echo.close();
    echoThread.detach();
    // _Exit doesn't flush stdio, so buffered figures would be lost without this. It also runs no
    // destructors, which keeps the echo objects from being destroyed while the detached thread
    // might still use them.
    std::fflush(stdout);
    std::_Exit(0);
}
