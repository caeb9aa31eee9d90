// The WebSocket listener's cost, on 127.0.0.1: a browser's round trip through the relay beside a
// desktop player's in the same run, as "name<TAB>median<TAB>unit" lines for scripts/bench.
// Each round trip is A -> relay -> B -> relay -> A with A on WebSocket or on TCP and B on TCP,
// the two kinds taken in turns so that both meet the same machine.
#include "RelayHarness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace relaytest;
using Clock = std::chrono::steady_clock;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Room {
    Room(Client& x, Client& y) : a(x), b(y) {
        a.registerAs("A");
        b.registerAs("B");
        a.send(R"({"cmd":"quickmatch"})");
        a.waitFor("queued");
        b.send(R"({"cmd":"quickmatch"})");
        ok = a.waitFor("onmessage").has_value() && b.waitFor("onmessage").has_value();
    }
    // Microseconds for one message there and one back.
    double roundTrip(int i) {
        const auto t0 = Clock::now();
        a.send(turnMessage(i));
        if (!b.waitFor("onmessage")) return -1;
        b.send(turnMessage(i));
        if (!a.waitFor("onmessage")) return -1;
        return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    }
    Client& a;
    Client& b;
    bool ok = false;
};

} // namespace

int main() {
    RelayConfig config = testConfig();
    config.wsPort = 0;
    config.limits.ratePerSecond = 100000;
    config.limits.burst = 100000;
    LocalRelay relay(config);
    uint16_t wsPort = 0;
    relay.run([&](RelayServer& server) { wsPort = server.wsPort(); });

    Client browser(wsPort, WebSocket{}), desktopA(relay.port()), desktopB(relay.port()),
        desktopC(relay.port());
    Room web(browser, desktopB);
    Room tcp(desktopA, desktopC);
    if (!web.ok || !tcp.ok) {
        std::fprintf(stderr, "relay_ws_figures: the rooms did not open\n");
        return 1;
    }
    std::vector<double> webUs, tcpUs;
    for (int i = 0; i < 4000; ++i) {
        const double w = web.roundTrip(i), t = tcp.roundTrip(i);
        if (w < 0 || t < 0) {
            std::fprintf(stderr, "relay_ws_figures: a message was lost at %d\n", i);
            return 1;
        }
        webUs.push_back(w);
        tcpUs.push_back(t);
    }
    std::fprintf(
        stderr,
        "median of 4000 round trips through the relay: browser over WebSocket %.1f us, desktop over TCP "
        "%.1f us (%.2f x)\n",
        median(webUs), median(tcpUs), median(webUs) / median(tcpUs));
    std::printf("relay_ws_round_trip\t%.1f\tus\n", median(webUs));
    std::printf("relay_tcp_round_trip\t%.1f\tus\n", median(tcpUs));
    std::printf("relay_ws_vs_tcp_round_trip\t%.2f\tx\n", median(webUs) / median(tcpUs));
    return 0;
}
