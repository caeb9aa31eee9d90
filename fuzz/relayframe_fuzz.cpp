// Relay frames: bytes from two clients cut into lines and handed to the game service, after both
// have signed in and met in a room, so the fuzzer reaches every command a signed-in player has.
// Lines starting with '@' arrive as notes from another relay node on the shared channel.
#include "relay/Connection.h"
#include "relay/LineReader.h"
#include "relay/RelayService.h"
#include "relay/SqliteStore.h"

#include <asio/io_context.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace {

// A stream that takes what is written and never completes, so queued output only grows until the
// connection's cap drops it, as with a reader that never reads.
class NullStream final : public Stream {
public:
    explicit NullStream(asio::io_context& io) : m_io(io) {}
    void start(Done) override {}
    void read(char*, size_t, Transferred) override {}
    void write(const std::vector<std::string_view>&, Transferred) override {}
    void close() override {}
    asio::io_context& context() override { return m_io; }

private:
    asio::io_context& m_io;
};

// Another node, "b", holds every player this node does not know; the queue lives in memory.
class FuzzCluster final : public RelayCluster {
public:
    const std::string& node() const override { return m_node; }
    void present(const std::string&) override {}
    void absent(const std::string&) override {}
    std::string nodeOf(const std::string&) override { return "b"; }
    void publish(const std::string&, const std::string&) override {}
    bool beat() override { return true; }
    std::vector<std::string> gone(const std::vector<std::string>&) override { return {}; }
    void forget(const std::string&) override {}
    std::optional<std::string> takeWaitingOrQueue(const std::string& me) override {
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it)
            if (*it != me) {
                std::string other = *it;
                m_queue.erase(it);
                return other;
            }
        addWaiting(me);
        return std::nullopt;
    }
    void addWaiting(const std::string& code) override {
        dropWaiting(code);
        m_queue.push_back(code);
    }
    void dropWaiting(const std::string& code) override { std::erase(m_queue, code); }
    size_t waiting() override { return m_queue.size(); }
    void close(std::function<void()> done) override {
        if (done) done();
    }

private:
    std::string m_node = "a";
    std::deque<std::string> m_queue;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    asio::io_context io;
    SqliteStore store(":memory:");
    RelayService service(store, [](const std::string&) {});
    FuzzCluster cluster;
    service.setCluster(&cluster);
    Connection::Limits limits;
    std::shared_ptr<Connection> c[2];
    for (int i = 0; i < 2; ++i) {
        c[i] = std::make_shared<Connection>(i + 1, std::make_unique<NullStream>(io), limits, service);
        service.add(c[i]);
        service.onLine(*c[i], R"({"cmd":"register","name":"P","device":"d)" + std::to_string(i) + "\"}");
        service.onLine(*c[i], R"({"cmd":"quickmatch"})");
    }
    LineReader reader;
    int who = 0;
    for (const std::string& line : reader.feed(std::string_view(reinterpret_cast<const char*>(data), size))) {
        if (!line.empty() && line[0] == '@') {
            service.onClusterMessage(line.substr(1));
            continue;
        }
        // A line starting with '!' comes from the second player.
        who = !line.empty() && line[0] == '!' ? 1 : 0;
        if (c[who]->open()) service.onLine(*c[who], who ? line.substr(1) : line);
    }
    for (auto& conn : c)
        conn->close("done");
    return 0;
}
