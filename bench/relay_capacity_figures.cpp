// Capacity of one velumi-relay node on this machine, for someone who runs the service: each
// figure a "name<TAB>value<TAB>unit" line on stdout for scripts/bench and a sentence on stderr.
// The relay runs as its own process on cores of its own; this load generator speaks the line
// protocol itself on the other cores (a generic load tool would not answer the relay's pings,
// keep rooms in order or check every message for loss), and reports the CPU it used.
//   - signed-in connections held at the default heartbeat, and resident memory per connection
//   - messages per second sustained with 1,000 rooms, with p50 / p99 / p99.9 one-way latency
//     and the messages lost, duplicated or out of order
//   - sign-ins per second, plain and over TLS
//   - the p99 that the Redis hop between two nodes adds
//   - a node killed under load: the time until every affected client is back in the queue
//   - other players' p99 with five clients reading leaderboards 100 times a second
// Only 127.0.0.1. RELAY_SOAK_SECONDS sets the soak (60 by default; 600 for ten minutes).
#include "RelayProcess.h"
#include "TestCertificate.h"

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

using namespace std::chrono;
using asio::ip::tcp;

namespace {

using Clock = steady_clock;
const auto kStart = Clock::now();

int64_t nowUs() {
    return duration_cast<microseconds>(Clock::now() - kStart).count();
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// The relay on cores 0-1 (a second node on 2-3), this harness on the rest.
void pin(pid_t pid, int first, int last) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c = first; c <= last; ++c)
        CPU_SET(c, &set);
    sched_setaffinity(pid, sizeof set, &set);
}

// A Redis of the harness's own on a free port, with nothing kept on disk.
struct Redis {
    pid_t pid = -1;
    uint16_t port = 0;
    Redis() {
        asio::io_context io;
        tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
        port = probe.local_endpoint().port();
        probe.close();
        std::vector<std::string> args = {
            "redis-server", "--port", std::to_string(port), "--bind",   "127.0.0.1", "--save", "",
            "--appendonly", "no",     "--logfile",          "/dev/null"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, "redis-server", nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
        // Ready when it takes a connection; at most five seconds.
        for (int i = 0; i < 250 && pid > 0; ++i) {
            asio::error_code ec;
            tcp::socket s(io);
            s.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
            if (!ec) return;
            std::this_thread::sleep_for(20ms);
        }
        port = 0;
    }
    ~Redis() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port); }
};

// The relay options every scenario shares: one loopback address stands for many machines.
std::vector<std::string> relayArgs(std::vector<std::string> extra) {
    std::vector<std::string> args = {"--port",        "0",      "--max-connections",          "30000",
                                     "--per-address", "0",      "--registrations-per-minute", "1000000",
                                     "--status-ms",   "3600000"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// A velumi-relay process on cores of its own, its log dropped once it has started; null (and
// said why) when it does not start.
std::unique_ptr<relaytest::RelayProcess> startRelay(const std::vector<std::string>& extra, int firstCore,
                                                    int lastCore) {
    auto relay = std::make_unique<relaytest::RelayProcess>(relayArgs(extra));
    relay->discardLog();
    if (relay->port() == 0) {
        std::fprintf(stderr, "velumi-relay did not start: %s\n", relay->log().c_str());
        return nullptr;
    }
    pin(relay->pid(), firstCore, lastCore);
    return relay;
}

// One client of the protocol on the harness's loop: lines in, lines out, pings answered.
class Peer : public std::enable_shared_from_this<Peer> {
public:
    using OnLine = std::function<void(Peer&, const std::string&)>;
    explicit Peer(asio::io_context& io) : m_socket(io) {}
    bool connect(uint16_t port) {
        asio::error_code ec;
        m_socket.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
        if (ec) return false;
        m_socket.set_option(tcp::no_delay(true), ec);
        return true;
    }
    // Sets what is done with each line (nothing, with null); reading starts the first time.
    void start(OnLine onLine) {
        m_onLine = std::move(onLine);
        if (m_reading) return;
        m_reading = true;
        read();
    }
    void send(std::string line) {
        line.push_back('\n');
        m_out.push_back(std::move(line));
        if (m_out.size() == 1) write();
    }
    bool open() const { return m_open; }
    void close() {
        asio::error_code ec;
        m_socket.close(ec);
        m_open = false;
    }
    std::string code, secret;

private:
    void read() {
        auto self = shared_from_this();
        asio::async_read_until(m_socket, m_in, '\n', [self](const asio::error_code& ec, size_t n) {
            if (ec) {
                self->m_open = false;
                return;
            }
            std::string line(asio::buffers_begin(self->m_in.data()),
                             asio::buffers_begin(self->m_in.data()) + n - 1);
            self->m_in.consume(n);
            if (line == R"({"cmd":"ping"})")
                self->send(R"({"cmd":"pong"})");
            else if (self->m_onLine)
                self->m_onLine(*self, line);
            self->read();
        });
    }
    void write() {
        auto self = shared_from_this();
        asio::async_write(m_socket, asio::buffer(m_out.front()), [self](const asio::error_code& ec, size_t) {
            if (ec) {
                self->m_open = false;
                return;
            }
            self->m_out.pop_front();
            if (!self->m_out.empty()) self->write();
        });
    }
    tcp::socket m_socket;
    asio::streambuf m_in;
    std::deque<std::string> m_out;
    OnLine m_onLine;
    bool m_open = true;
    bool m_reading = false;
};
using PeerPtr = std::shared_ptr<Peer>;

bool has(const std::string& line, const char* needle) {
    return line.find(needle) != std::string::npos;
}

std::string field(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":\"";
    const size_t at = line.find(key);
    if (at == std::string::npos) return {};
    const size_t end = line.find('"', at + key.size());
    return line.substr(at + key.size(), end - at - key.size());
}

// Runs the loop until `done` or the deadline; false on the deadline.
bool runUntil(asio::io_context& io, const std::function<bool()>& done, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        io.run_for(5ms);
    }
    return true;
}

// `count` players signed in on `port`, registered in batches.
std::vector<PeerPtr> signIn(asio::io_context& io, uint16_t port, size_t count) {
    std::vector<PeerPtr> peers;
    size_t signedIn = 0;
    for (size_t i = 0; i < count; i += 500) {
        for (size_t k = i; k < std::min(count, i + 500); ++k) {
            auto p = std::make_shared<Peer>(io);
            if (!p->connect(port)) break;
            p->start([&signedIn](Peer& self, const std::string& line) {
                if (has(line, "signedin")) {
                    self.code = field(line, "code");
                    self.secret = field(line, "secret");
                    ++signedIn;
                }
            });
            p->send(R"({"cmd":"register","name":"L","device":"bench"})");
            peers.push_back(p);
        }
        runUntil(
            io, [&] { return signedIn >= peers.size(); }, 30s);
    }
    for (auto& p : peers)
        p->start(nullptr);
    return peers;
}

// Room pairs: a[i] on one port with b[i] on another (or the same), matched by quick match.
struct Rooms {
    std::vector<PeerPtr> a, b;
};

Rooms makeRooms(asio::io_context& io, uint16_t portA, uint16_t portB, size_t count) {
    Rooms r;
    r.a = signIn(io, portA, count);
    r.b = signIn(io, portB, count);
    const size_t n = std::min(r.a.size(), r.b.size());
    r.a.resize(n);
    r.b.resize(n);
    for (size_t i = 0; i < n; ++i) {
        bool queued = false, matchedA = false, matchedB = false;
        r.a[i]->start([&](Peer&, const std::string& l) {
            queued = queued || has(l, "queued");
            matchedA = matchedA || has(l, "sendmydata");
        });
        r.b[i]->start([&](Peer&, const std::string& l) { matchedB = matchedB || has(l, "sendmydata"); });
        r.a[i]->send(R"({"cmd":"quickmatch"})");
        runUntil(
            io, [&] { return queued; }, 5s);
        r.b[i]->send(R"({"cmd":"quickmatch"})");
        runUntil(
            io, [&] { return matchedA && matchedB; }, 5s);
        r.a[i]->start(nullptr);
        r.b[i]->start(nullptr);
    }
    return r;
}

// A message in a room: its room, its number on that side, and when it left (us).
std::string stamped(size_t room, uint64_t seq) {
    return R"({"cmd":"sndmsg","rmsg":"{\"cmd\":\"mg_trnd\",\"ki\":0,\"ti\":)" + std::to_string(seq) +
           R"(,\"sc\":)" + std::to_string(room) + R"(,\"t\":)" + std::to_string(nowUs()) + R"(}"})";
}

int64_t number(const std::string& line, const char* name) {
    const std::string key = std::string("\\\"") + name + "\\\":";
    const size_t at = line.find(key);
    return at == std::string::npos ? -1 : std::atoll(line.c_str() + at + key.size());
}

struct Traffic {
    std::vector<double> latencyUs;
    uint64_t received = 0, lost = 0, duplicated = 0, reordered = 0, sent = 0;
    double seconds = 0;
};

// Every player of every room sends `perSecond` messages a second for `seconds`; the receiver
// checks the order of each side's numbers and keeps the one-way times.
Traffic traffic(asio::io_context& io, Rooms& rooms, double perSecond, double seconds) {
    Traffic t;
    const size_t n = rooms.a.size();
    std::vector<uint64_t> next(2 * n, 1), expect(2 * n, 1);
    for (size_t i = 0; i < n; ++i) {
        for (int side = 0; side < 2; ++side) {
            PeerPtr& receiver = side == 0 ? rooms.b[i] : rooms.a[i];
            const size_t stream = 2 * i + static_cast<size_t>(side);
            receiver->start([&t, &expect, stream](Peer&, const std::string& line) {
                if (!has(line, "onmessage")) return;
                const int64_t seq = number(line, "ti"), sent = number(line, "t");
                if (seq < 0 || sent < 0) return;
                ++t.received;
                t.latencyUs.push_back(static_cast<double>(nowUs() - sent));
                const auto s = static_cast<uint64_t>(seq);
                if (s == expect[stream])
                    ++expect[stream];
                else if (s < expect[stream])
                    ++t.duplicated;
                else {
                    ++t.reordered;
                    expect[stream] = s + 1;
                }
            });
        }
    }
    // Every room sends `perSecond` times a second, the rooms spread evenly over each round rather
    // than all at once, as players' moves are.
    const auto begin = Clock::now();
    const auto end = begin + duration_cast<Clock::duration>(duration<double>(seconds));
    const double period = 1.0 / perSecond;
    size_t turn = 0; // the next room whose moment in this round has come
    auto roundStart = begin;
    auto sendFor = [&](size_t i) {
        rooms.a[i]->send(stamped(i, next[2 * i]++));
        rooms.b[i]->send(stamped(i, next[2 * i + 1]++));
        t.sent += 2;
    };
    while (Clock::now() < end) {
        double into = duration<double>(Clock::now() - roundStart).count();
        if (into >= period) {
            for (; turn < n; ++turn) // the rest of a round that ran late
                sendFor(turn);
            roundStart += duration_cast<Clock::duration>(duration<double>(period));
            turn = 0;
            into = duration<double>(Clock::now() - roundStart).count();
        }
        const size_t due = std::min(n, static_cast<size_t>(static_cast<double>(n) * into / period));
        for (; turn < due; ++turn)
            sendFor(turn);
        io.run_for(1ms);
    }
    t.seconds = duration<double>(Clock::now() - begin).count();
    runUntil(
        io, [&] { return t.received + t.duplicated >= t.sent; }, 5s);
    for (size_t i = 0; i < n; ++i) {
        rooms.a[i]->start(nullptr);
        rooms.b[i]->start(nullptr);
    }
    for (size_t s = 0; s < 2 * n; ++s)
        t.lost += next[s] - std::min(next[s], expect[s]);
    return t;
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void figure(const char* name, double value, const char* unit) {
    std::printf("%s\t%.1f\t%s\n", name, value, unit);
}

// Signed-in clients that answer the relay's pings at the default heartbeat, held for a while.
void heldConnections(size_t clients) {
    const auto relayPtr = startRelay({"--db", ":memory:"}, 0, 1);
    if (!relayPtr) return;
    relaytest::RelayProcess& relay = *relayPtr;
    asio::io_context io;
    const long before = relay.residentKiB();
    auto peers = signIn(io, relay.port(), clients);
    // Two idle limits and more: a client that did not answer would be gone by now.
    io.run_for(30s);
    const size_t held = static_cast<size_t>(
        std::count_if(peers.begin(), peers.end(), [](const PeerPtr& p) { return p->open(); }));
    const long after = relay.residentKiB();
    std::fprintf(stderr,
                 "%zu of %zu signed-in clients held for 30 s at the default heartbeat; %.1f KiB each\n", held,
                 clients, held ? static_cast<double>(after - before) / static_cast<double>(held) : 0.0);
    figure("relay_capacity_connections_held", static_cast<double>(held), "connections");
    figure("relay_capacity_memory_per_connection",
           held ? static_cast<double>(after - before) / static_cast<double>(held) : 0, "KiB");
}

void soak(double seconds) {
    const auto relayPtr = startRelay({"--db", ":memory:"}, 0, 1);
    if (!relayPtr) return;
    relaytest::RelayProcess& relay = *relayPtr;
    asio::io_context io;
    Rooms rooms = makeRooms(io, relay.port(), relay.port(), 1000);
    const double cpu0 = cpuSeconds();
    const Traffic t = traffic(io, rooms, 10, seconds);
    const double cpu = (cpuSeconds() - cpu0) / t.seconds * 100;
    std::fprintf(
        stderr,
        "%zu rooms for %.0f s: %.0f messages/s; one-way p50 %.0f us, p99 %.0f us, p99.9 %.0f us; %llu lost, "
        "%llu duplicated, %llu out of order; the load generator used %.0f%% of a core\n",
        rooms.a.size(), t.seconds, static_cast<double>(t.received) / t.seconds, percentile(t.latencyUs, 0.5),
        percentile(t.latencyUs, 0.99), percentile(t.latencyUs, 0.999),
        static_cast<unsigned long long>(t.lost), static_cast<unsigned long long>(t.duplicated),
        static_cast<unsigned long long>(t.reordered), cpu);
    figure("relay_capacity_soak_messages_per_s", static_cast<double>(t.received) / t.seconds, "msg/s");
    figure("relay_capacity_soak_p50", percentile(t.latencyUs, 0.5), "us");
    figure("relay_capacity_soak_p99", percentile(t.latencyUs, 0.99), "us");
    figure("relay_capacity_soak_p999", percentile(t.latencyUs, 0.999), "us");
    figure("relay_capacity_soak_lost", static_cast<double>(t.lost + t.duplicated + t.reordered), "messages");
    figure("relay_capacity_load_generator_cpu", cpu, "%");
}

// Sign-ins (login with code and secret) per second from eight clients at a time.
void signIns(bool tls, const std::string& dir) {
    std::vector<std::string> extra = {"--db", ":memory:"};
    const std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
    if (tls) {
        if (!relaytest::writeTestCertificate(cert, key)) return;
        extra.insert(extra.end(), {"--tls-cert", cert, "--tls-key", key});
    }
    const auto relayPtr = startRelay(extra, 0, 1);
    if (!relayPtr) return;
    relaytest::RelayProcess& relay = *relayPtr;
    // One player to sign in again and again.
    std::string code, secret;
    asio::io_context io;
    asio::ssl::context ctx(asio::ssl::context::tls_client);
    auto once = [&](const std::string& line) {
        tcp::socket s(io);
        s.connect({asio::ip::make_address("127.0.0.1"), relay.port()});
        s.set_option(tcp::no_delay(true));
        std::string answer;
        auto exchange = [&](auto& stream) {
            asio::write(stream, asio::buffer(line + "\n"));
            asio::streambuf b;
            asio::read_until(stream, b, '\n');
            answer.assign(asio::buffers_begin(b.data()), asio::buffers_end(b.data()));
        };
        if (tls) {
            asio::ssl::stream<tcp::socket&> t(s, ctx);
            t.handshake(asio::ssl::stream_base::client);
            exchange(t);
        } else {
            exchange(s);
        }
        return answer;
    };
    const std::string hello = once(R"({"cmd":"register","name":"S","device":"bench"})");
    code = field(hello, "code");
    secret = field(hello, "secret");
    const std::string login =
        R"({"cmd":"login","code":")" + code + R"(","secret":")" + secret + R"(","device":"bench"})";
    std::atomic<int> done{0};
    const auto end = Clock::now() + 5s;
    std::vector<std::thread> workers;
    const auto t0 = Clock::now();
    for (int w = 0; w < 8; ++w)
        workers.emplace_back([&] {
            while (Clock::now() < end) {
                try {
                    if (has(once(login), "signedin")) ++done;
                } catch (const std::exception&) {
                }
            }
        });
    for (auto& w : workers)
        w.join();
    const double rate = done / duration<double>(Clock::now() - t0).count();
    std::fprintf(stderr, "sign-ins %s: %.0f per second (8 clients at a time)\n", tls ? "over TLS" : "plain",
                 rate);
    figure(tls ? "relay_capacity_signins_tls_per_s" : "relay_capacity_signins_plain_per_s", rate, "/s");
}

// The p99 one-way latency with both players on one node and across two, and what the hop adds;
// then one node killed under that load, and the time until every player it left without an
// opponent is back in the quick-match queue.
void twoNodes(const Redis& redis) {
    const auto onePtr = startRelay({"--redis", redis.url(), "--redis-volatile", "--node", "one"}, 0, 1);
    const auto twoPtr = startRelay({"--redis", redis.url(), "--redis-volatile", "--node", "two"}, 2, 3);
    if (!onePtr || !twoPtr) return;
    relaytest::RelayProcess &one = *onePtr, &two = *twoPtr;
    asio::io_context io;
    Rooms same = makeRooms(io, one.port(), one.port(), 100);
    const Traffic local = traffic(io, same, 20, 10);
    Rooms across = makeRooms(io, one.port(), two.port(), 100);
    const Traffic far = traffic(io, across, 20, 10);
    const double added = percentile(far.latencyUs, 0.99) - percentile(local.latencyUs, 0.99);
    std::fprintf(stderr,
                 "one-way p99: %.0f us on one node, %.0f us across two (the Redis hop adds %.0f us)\n",
                 percentile(local.latencyUs, 0.99), percentile(far.latencyUs, 0.99), added);
    figure("relay_capacity_redis_hop_added_p99", added, "us");

    // Node two dies mid-traffic; the players on node one ask for a new match when told.
    size_t requeued = 0;
    const size_t affected = across.a.size();
    for (auto& p : across.a)
        p->start([&requeued, back = false](Peer& self, const std::string& line) mutable {
            if (has(line, "disconroom")) self.send(R"({"cmd":"quickmatch"})");
            // Queued, or matched at once with another player the kill left alone.
            if (!back && (has(line, "queued") || has(line, "sendmydata"))) {
                back = true;
                ++requeued;
            }
        });
    for (auto& p : across.a)
        p->send(stamped(0, 1));
    io.run_for(20ms);
    const auto killed = Clock::now();
    two.kill();
    for (auto& p : across.a)
        p->send(stamped(0, 2));
    runUntil(
        io, [&] { return requeued >= affected; }, 20s);
    const double back = duration<double>(Clock::now() - killed).count();
    std::fprintf(stderr, "node killed: %zu of %zu affected players back in the queue after %.2f s\n",
                 requeued, affected, back);
    figure("relay_capacity_node_kill_requeued", back, "s");
    for (auto& p : across.a)
        p->start(nullptr);
}

// Other players' p99 with five clients reading leaderboards a hundred times a second each.
void boardReaders(const Redis& redis) {
    const auto relayPtr = startRelay({"--redis", redis.url(), "--redis-volatile"}, 0, 1);
    if (!relayPtr) return;
    relaytest::RelayProcess& relay = *relayPtr;
    asio::io_context io;
    // A board of 150 players.
    auto scorers = signIn(io, relay.port(), 150);
    for (size_t i = 0; i < scorers.size(); ++i)
        scorers[i]->send(R"({"cmd":"changeleaderboard_multiwin","value":)" + std::to_string(i) + "}");
    io.run_for(300ms);
    Rooms rooms = makeRooms(io, relay.port(), relay.port(), 20);
    // The readers on a thread and loop of their own, so this loop's timing stays the players'.
    // Quiet and loaded rounds alternate, so a machine busy with other work weighs on both alike;
    // the figure compares the medians of their p99s.
    std::atomic<bool> reading{false}, done{false};
    std::thread readerThread([&] {
        asio::io_context readerIo;
        auto readers = signIn(readerIo, relay.port(), 5);
        while (!done) {
            if (reading)
                for (auto& r : readers)
                    r->send(R"({"cmd":"getleaderboard","board":"multiwin"})");
            const auto next = Clock::now() + 10ms;
            while (Clock::now() < next)
                readerIo.run_for(1ms);
        }
    });
    io.run_for(500ms); // the readers signed in
    std::vector<double> quiet, loaded;
    for (int round = 0; round < 6; ++round) {
        reading = false;
        io.run_for(200ms);
        quiet.push_back(percentile(traffic(io, rooms, 20, 3).latencyUs, 0.99));
        reading = true;
        io.run_for(200ms);
        loaded.push_back(percentile(traffic(io, rooms, 20, 3).latencyUs, 0.99));
    }
    done = true;
    readerThread.join();
    const double quietP99 = percentile(quiet, 0.5), loadedP99 = percentile(loaded, 0.5);
    const double ratio = loadedP99 / std::max(1.0, quietP99);
    std::fprintf(
        stderr,
        "other players' one-way p99 (median of 6 rounds each): %.0f us unloaded, %.0f us with 5 clients "
        "reading leaderboards 100 times a second (%.2f x)\n",
        quietP99, loadedP99, ratio);
    figure("relay_capacity_board_readers_p99_ratio", ratio, "x");
}

} // namespace

int main(int argc, char** argv) {
    // With names, only those scenarios: held, soak, signins, nodes, boards.
    const std::vector<std::string> only(argv + 1, argv + argc);
    auto wanted = [&](const char* name) {
        return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
    };
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGPIPE, SIG_IGN);
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    pin(0, cores > 6 ? 4 : 0, static_cast<int>(cores - 1));
    const char* soakEnv = std::getenv("RELAY_SOAK_SECONDS");
    const double soakSeconds = soakEnv ? std::max(5.0, std::atof(soakEnv)) : 60.0;

    char dir[] = "/tmp/velumi-capacity-XXXXXX";
    if (!::mkdtemp(dir)) return 1;
    if (wanted("held")) heldConnections(std::min<size_t>(10000, lim.rlim_cur > 400 ? lim.rlim_cur - 400 : 0));
    if (wanted("soak")) soak(soakSeconds);
    if (wanted("signins")) {
        signIns(false, dir);
        signIns(true, dir);
    }
    if (wanted("nodes") || wanted("boards")) {
        Redis redis;
        if (redis.port) {
            if (wanted("nodes")) twoNodes(redis);
            if (wanted("boards")) boardReaders(redis);
        } else {
            std::fprintf(stderr, "redis-server did not start: no Redis figures\n");
        }
    }
    std::remove((std::string(dir) + "/cert.pem").c_str());
    std::remove((std::string(dir) + "/key.pem").c_str());
    ::rmdir(dir);
    std::fflush(stdout);
    std::_Exit(0);
}
