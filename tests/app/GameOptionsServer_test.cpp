// The game service options on the command line, from GameOptions to the desktop host's settings.
#include "app/GameOptions.h"
#include "host/DesktopHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GameOptionsServer, ChecksTheRelayAddressAndHandsItToTheHost) {
    // Every accepted case passes through two parsers: GameOptions checks the arguments and
    // produces hostArgs, which DesktopHost::Config then reads as a command line of its own. In the
    // refused ones, ports 0 and 65536 lie just outside the valid range.
    struct Case {
        std::vector<const char*> args;
        bool ok;
        const char* server; // what the host connects to
        const char* ca;
    } cases[] = {
        {{"--server", "127.0.0.1:7781"}, true, "127.0.0.1:7781", ""},
        {{"--server=tls://relay.test:7781"}, true, "tls://relay.test:7781", ""},
        {{"--server", "tls://[::1]:7781", "--server-ca", "/tmp/relay-ca.pem"},
         true,
         "tls://[::1]:7781",
         "/tmp/relay-ca.pem"},
        {{"--server-ca=ca.pem"}, true, "", "ca.pem"},
        {{"--server", ""}, false, "", ""},
        {{"--server"}, false, "", ""},
        {{"--server", "tls://"}, false, "", ""},
        {{"--server", "tls://relay.test"}, false, "", ""},
        {{"--server", "relay.test:0"}, false, "", ""},
        {{"--server", "relay.test:65536"}, false, "", ""},
        {{"--server", "relay.test:77x"}, false, "", ""},
        {{"--server", "https://relay.test:443"}, false, "", ""},
        {{"--server-ca="}, false, "", ""},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"velumi"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto parsed = GameOptions::parse(static_cast<int>(argv.size()), argv.data());
        SCOPED_TRACE(c.args.empty() ? ""
                                    : c.args[0] + std::string(" ") + (c.args.size() > 1 ? c.args[1] : ""));
        EXPECT_EQ(parsed.error.empty(), c.ok) << parsed.error;
        if (!c.ok) {
            // The search also matches "--server-ca", so one check serves the errors of both
            // options.
            EXPECT_NE(parsed.error.find("--server"), std::string::npos) << parsed.error;
            continue;
        }
        std::vector<const char*> hostArgv{"velumi"};
        // The loop must take references: c_str() of a copy would dangle after each round, while
        // the strings in parsed outlive hostArgv.
        for (const std::string& a : parsed.options.hostArgs)
            hostArgv.push_back(a.c_str());
        const auto config = DesktopHost::Config::fromArgs(static_cast<int>(hostArgv.size()), hostArgv.data());
        EXPECT_EQ(config.server, c.server);
        EXPECT_EQ(config.serverCa, c.ca);
    }
}

} // namespace
