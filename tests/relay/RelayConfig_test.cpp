/*
 * Feeds argument lists to RelayConfig::parse and checks the settings that come back, or that a
 * refused list gives no config and leaves a reason in the error string. A second group of checks
 * compares texts: a small scanner collects the option names from the usage text and from the
 * README paragraph, and the two sets must be equal.
 */
#include "relay/RelayConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

TEST(RelayConfig, DefaultsToLoopbackAndSqlite) {
    std::string error;
    const auto config = RelayConfig::parse({}, error);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->bind, "127.0.0.1");
    EXPECT_TRUE(config->redis.empty());
    EXPECT_FALSE(config->db.empty());
}

TEST(RelayConfig, ReadsEveryOptionAndRefusesBadValues) {
    std::string error;
    const auto config = RelayConfig::parse(
        {"--port", "9000", "--db=/tmp/x.db", "--max-connections", "50", "--bind", "::1", "--redis",
         "redis://127.0.0.1:6400", "--tls-cert", "c.pem", "--tls-key", "k.pem", "--heartbeat-ms", "1000"},
        error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->port, 9000);
    EXPECT_EQ(config->db, "/tmp/x.db");
    EXPECT_EQ(config->maxConnections, 50u);
    EXPECT_EQ(config->bind, "::1");
    EXPECT_EQ(config->redis, "redis://127.0.0.1:6400");
    EXPECT_EQ(config->limits.heartbeat.count(), 1000);
    // No idle timeout is given, yet it has to follow the heartbeat: at most three beats of 1000
    // ms.
    EXPECT_LE(config->limits.idleTimeout.count(), 3000);

    // Each list breaks one rule: a port one above the 16-bit maximum, trailing letters, a zero
    // count, a wrong scheme, a certificate without its key, an unknown option, a missing value and
    // a negative time.
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "65536"},
        {"--port", "12x"},
        {"--max-connections", "0"},
        {"--redis", "http://x"},
        {"--tls-cert", "only.pem"},
        {"--frobnicate", "1"},
        {"--port"},
        {"--heartbeat-ms", "-5"},
    };
    for (const auto& args : bad) {
        // Without this, the message left by the case before would satisfy the check for an error
        // text.
        error.clear();
        EXPECT_FALSE(RelayConfig::parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

// Every "--name" in a text.
std::set<std::string> optionsIn(const std::string& text) {
    std::set<std::string> names;
    const auto part = [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; };
    for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < text.size() && part(text[end]))
            ++end;
        // A bare "--" or a longer rule of dashes is no option. In "--db=/tmp/x.db" the name stops
        // at the equals sign and gives "--db", while the inner dash of "--tls-cert" belongs to the
        // name.
        if (end > at + 2 && text[at + 2] != '-') names.insert(text.substr(at, end - at));
    }
    return names;
}

// The help, the options the parser takes and the README's list are the same set.
TEST(RelayConfig, HelpAndReadmeListEveryOptionTheParserTakes) {
    std::string error;
    const auto help = RelayConfig::parse({"--port", "1", "--help"}, error);
    ASSERT_TRUE(help) << error;
    EXPECT_TRUE(help->help);
    EXPECT_FALSE(RelayConfig::parse({}, error)->help);

    const std::set<std::string> listed = optionsIn(RelayConfig::usage());
    // A lower bound keeps the comparison below from passing on two empty sets.
    EXPECT_GE(listed.size(), 13u);
    EXPECT_TRUE(listed.count("--help"));
    std::ifstream readme(VELUMI_SOURCE_DIR "/README.md");
    std::stringstream text;
    text << readme.rdbuf();
    const std::string whole = text.str();
    const size_t from = whole.find("Relay options");
    // Also fails when the README could not be opened, since the text is then empty.
    ASSERT_NE(from, std::string::npos);
    // The paragraph ends at the first blank line. If there is none, the count is huge and substr
    // stops at the end of the text.
    const std::string paragraph = whole.substr(from, whole.find("\n\n", from) - from);
    EXPECT_EQ(optionsIn(paragraph), listed) << paragraph;
}

} // namespace
