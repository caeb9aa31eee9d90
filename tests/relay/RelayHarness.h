#pragma once
// A relay running in the test process on 127.0.0.1 (its own thread, a private database), and a
// blocking line client with time limits on every wait.
#include "relay/RelayCluster.h"
#include "relay/RelayConfig.h"
#include "relay/RelayServer.h"
#include "relay/Store.h"

#include <json/value.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace relaytest {

using namespace std::chrono_literals;

// The relay's defaults, on a free port.
RelayConfig testConfig();

class LocalRelay {
public:
    // `config.port` 0 picks a free port; the store defaults to a private SQLite database.
    // With `config.redis` set, the store and the cluster are on that Redis, under `config.node`.
    explicit LocalRelay(RelayConfig config = testConfig(), std::unique_ptr<Store> store = nullptr);
    ~LocalRelay();
    uint16_t port() const { return m_port; }
    // Runs `f` on the relay's thread and waits for it.
    void run(const std::function<void(RelayServer&)>& f);
    void stop();

private:
    // The relay's loop and what keeps it running; first, so it goes last.
    struct Loop;
    std::unique_ptr<Loop> m_loop;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<RelayCluster> m_cluster;
    std::unique_ptr<RelayServer> m_server;
    std::thread m_thread;
    uint16_t m_port = 0;
};

// How a browser connects: the upgrade request first, then one masked text frame per line.
struct WebSocket {
    std::string origin;
};

class Client {
public:
    explicit Client(uint16_t port, const char* host = "127.0.0.1");
    // Over WebSocket: the handshake is done here; its status line is in handshakeStatus().
    Client(uint16_t port, const WebSocket& ws);
    ~Client();
    bool connected() const { return m_fd >= 0; }
    // Lines (each ended by "\n"); over WebSocket each becomes one text frame.
    void sendRaw(const std::string& bytes);
    // Bytes exactly as given, framing or not.
    void sendBytes(const std::string& bytes);
    const std::string& handshakeStatus() const { return m_status; }
    // The close code of the relay's close frame, 0 when none came.
    int closeCode() const { return m_closeCode; }
    int pongs() const { return m_pongs; }
    void send(const Json::Value& msg);
    void send(const std::string& jsonLine) { sendRaw(jsonLine + "\n"); }
    void send(const char* jsonLine) { send(std::string(jsonLine)); }
    // The next line, or nothing when none comes within `timeout` or the relay closed.
    std::optional<std::string> line(std::chrono::milliseconds timeout = 2000ms);
    // The next object that is not a heartbeat ping.
    std::optional<Json::Value> next(std::chrono::milliseconds timeout = 2000ms);
    // Skips objects until one with this "cmd"; nothing when none comes in time.
    std::optional<Json::Value> waitFor(const std::string& cmd, std::chrono::milliseconds timeout = 2000ms);
    // True when the relay closes the connection within `timeout` (lines before it are skipped).
    bool closedWithin(std::chrono::milliseconds timeout);
    void close();

    // Registers and returns the "signedin" answer.
    Json::Value registerAs(const std::string& name, const std::string& device = "dev1");
    Json::Value loginAs(const std::string& code, const std::string& secret,
                        const std::string& device = "dev1");

private:
    bool receive(std::chrono::milliseconds left);
    void unframe();

    int m_fd = -1;
    std::string m_buffer;
    bool m_eof = false;
    bool m_ws = false;
    std::string m_frames; // server frames not yet decoded
    std::string m_status;
    int m_closeCode = 0;
    int m_pongs = 0;
};

// A redis-server of its own on a free loopback port, stopped with the object.
class LocalRedis {
public:
    // `keepsWrites`: with an append-only file (in a folder of its own), as the relay wants it.
    explicit LocalRedis(bool keepsWrites = false);
    ~LocalRedis();
    bool running() const { return m_port != 0; }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(m_port); }
    // Kills the server with SIGKILL, as a crash would.
    void kill();
    // Stops the server where it is (SIGSTOP), as a hung one would be; it goes on when the
    // object is destroyed.
    void freeze();
    // Back after kill() (a new server on the same port) or freeze() (it goes on).
    void revive();

private:
    void launch(uint16_t port);

    std::vector<std::string> m_args;
    std::string m_dir; // of the append-only file
    int m_pid = -1;
    uint16_t m_port = 0;
};

// True once `f` is, checked every few milliseconds; false when it is not within `limit`.
bool eventually(const std::function<bool()>& f, std::chrono::milliseconds limit = 3s);

// Rooms open on the relay, asked on its own thread.
size_t roomsOn(LocalRelay& relay);

// Quick match of a (who queues first) and b; both have heard who the opponent is. Fails the
// test (use ASSERT_NO_FATAL_FAILURE) when a step does not come.
void match(Client& a, Client& b);

// The room event inside an "onsetdata" line, or the message inside an "onmessage" line.
Json::Value inner(const Json::Value& line);

// A message for the opponent, as the game sends it: {"cmd":"sndmsg","rmsg":"<message>"}.
Json::Value sndmsg(const Json::Value& message);
// Turn `i` of a match (a matched-card count report), wrapped for the opponent.
Json::Value turnMessage(int i);

} // namespace relaytest
