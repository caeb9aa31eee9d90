// Relay frames: bytes from two clients cut into lines and handed to the game service, after both
// have signed in and met in a room, so the fuzzer reaches every command a signed-in player has.
#include "relay/Connection.h"
#include "relay/LineReader.h"
#include "relay/RelayService.h"
#include "relay/SqliteStore.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// A stream that takes what is written and never completes, so queued output only grows until the
// connection's cap drops it, as with a reader that never reads.
class NullStream final : public Stream {
public:
    explicit NullStream(asio::io_context& io) : m_socket(io) {}
    void start(Done) override {}
    void read(asio::mutable_buffer, Transferred) override {}
    void write(const std::vector<asio::const_buffer>&, Transferred) override {}
    void close() override {}
    asio::ip::tcp::socket& socket() override { return m_socket; }

private:
    asio::ip::tcp::socket m_socket;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    asio::io_context io;
    SqliteStore store(":memory:");
    RelayService service(store, [](const std::string&) {});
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
        // A line starting with '!' comes from the second player.
        who = !line.empty() && line[0] == '!' ? 1 : 0;
        if (c[who]->open()) service.onLine(*c[who], who ? line.substr(1) : line);
    }
    for (auto& conn : c)
        conn->close("done");
    return 0;
}
