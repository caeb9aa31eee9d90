/*
 * Starts what a relay test talks to, a relay on a thread of the test process and a redis-server as
 * a child process, and supplies a blocking client. The relay's objects are built before its thread
 * starts; after that, work is posted to their one io_context, and stopping joins the thread before
 * they are taken apart. The client gathers bytes in a buffer, and WebSocket frames are first
 * decoded into the same newline-ended form, so its line and JSON readers serve both transports.
 * Start-up failures show as state, such as a port left at 0, not as exceptions.
 */
#include "RelayHarness.h"

#include "relay/RedisCluster.h"
#include "relay/RedisConnection.h"
#include "relay/RedisStore.h"
#include "relay/SqliteStore.h"
#include "relay/WebSocketFrames.h"
#include "relay/WebSocketHandshake.h"
#include "util/JsonText.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <stdexcept>

extern char** environ;

namespace relaytest {

// Port 0 lets the kernel choose, so relays in one test or in parallel runs do not collide;
// LocalRelay reads the real port back from the server.
RelayConfig testConfig() {
    RelayConfig config;
    config.port = 0;
    return config;
}

// The guard is declared after the io_context it refers to, so it is destroyed first. It is
// optional because resetting it is what lets io.run() return.
struct LocalRelay::Loop {
    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
};

// A store passed in wins over the Redis one, but with config.redis set the cluster is made either
// way. All members are in place before the thread starts, so they need no lock.
LocalRelay::LocalRelay(RelayConfig config, std::unique_ptr<Store> store)
    : m_loop(std::make_unique<Loop>()), m_store(std::move(store)) {
    asio::io_context& io = m_loop->io;
    RelayService* service = nullptr;
    if (!config.redis.empty()) {
        const RedisAddress address = *RedisAddress::parse(config.redis);
        if (!m_store) m_store = std::make_unique<RedisStore>(address);
        // The callback looks m_server up when it is called, not here, which lets the cluster be
        // built before the server it reports to.
        m_cluster = std::make_unique<RedisCluster>(
            address, config.node.empty() ? "test" : config.node, io,
            [this](std::string payload) { m_server->service().onClusterMessage(payload); });
    }
    if (!m_store) m_store = std::make_unique<SqliteStore>(":memory:");
    m_server = std::make_unique<RelayServer>(io, config, *m_store, [](const std::string&) {});
    service = &m_server->service();
    if (m_cluster) service->setCluster(m_cluster.get());
    m_port = m_server->port();
    // Without this guard io.run() would return as soon as the loop had nothing pending, and later
    // posts would never run.
    m_loop->work.emplace(io.get_executor());
    m_thread = std::thread([this] { m_loop->io.run(); });
}

LocalRelay::~LocalRelay() {
    stop();
}

// Call it only while the relay's thread runs and never from that thread: the wait ends only after
// the loop has executed f. Because it blocks, f may capture the caller's locals by reference.
void LocalRelay::run(const std::function<void(RelayServer&)>& f) {
    std::promise<void> done;
    asio::post(m_loop->io, [&] {
        f(*m_server);
        done.set_value();
    });
    done.get_future().wait();
}

// A second call finds the thread already joined and does nothing, so a test may stop the relay
// early and leave the rest to the destructor.
void LocalRelay::stop() {
    if (!m_thread.joinable()) return;
    asio::io_context& io = m_loop->io;
    // The server is stopped on its own thread. Its completion callback drops the work guard, and
    // run() returns once the remaining work is done.
    asio::post(io, [this] { m_server->stop([this] { m_loop->work.reset(); }); });
    m_thread.join();
    // Handlers still queued hold connections; they go with the server.
    io.restart();
    // run() left the context in the stopped state, in which poll() would do nothing, hence the
    // restart before each poll.
    io.poll();
    // The cluster goes before the server because its callback uses m_server. The second poll then
    // runs what the cluster's end has queued.
    m_cluster.reset();
    io.restart();
    io.poll();
    m_server.reset();
}

LocalRedis::LocalRedis(bool keepsWrites) {
    // A free port: bound by the kernel, then let go for the server.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
    const uint16_t port = ntohs(addr.sin_port);
    ::close(probe);
    std::vector<std::string> args = {
        "redis-server", "--port", std::to_string(port), "--bind",  "127.0.0.1", "--save",   "",
        "--appendonly", "no",     "--loglevel",         "warning", "--logfile", "/dev/null"};
    if (keepsWrites) {
        char folder[] = "/tmp/velumi-redis-XXXXXX";
        // Without a folder nothing is launched, so m_port stays 0 and running() is false.
        if (!::mkdtemp(folder)) return;
        m_dir = folder;
        args[8] = "yes"; // after --appendonly
        // Every write on disk before it is answered: a kill loses nothing.
        args.insert(args.end(), {"--dir", m_dir, "--appendfsync", "always"});
    }
    m_args = std::move(args);
    launch(port);
}

// The pointers in argv lead into the strings of m_args, which is kept as a member so that revive()
// can start the same server again with the same port and folder.
void LocalRedis::launch(uint16_t port) {
    std::vector<char*> argv;
    for (std::string& a : m_args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "redis-server", nullptr, nullptr, argv.data(), environ) != 0) return;
    m_pid = pid;
    // Ready when it answers; at most five seconds.
    for (int i = 0; i < 250; ++i) {
        try {
            RedisConnection c({"127.0.0.1", port, 0}, std::chrono::milliseconds(200));
            c.command({"PING"});
            // Set only after a PING went through, so running() means the server has answered. If
            // it never does, m_pid is still set and the destructor ends the process.
            m_port = port;
            return;
        } catch (const std::exception&) {
            std::this_thread::sleep_for(20ms);
        }
    }
}

// m_pid tells the two cases apart: still positive after freeze(), -1 after kill(). SIGCONT does no
// harm to a server that was not stopped.
void LocalRedis::revive() {
    if (m_pid > 0)
        ::kill(m_pid, SIGCONT);
    else if (m_port != 0)
        launch(m_port);
}

void LocalRedis::kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    // m_port is kept, so url() stays the same and revive() knows where to launch.
    m_pid = -1;
}

void LocalRedis::freeze() {
    if (m_pid > 0) ::kill(m_pid, SIGSTOP);
}

LocalRedis::~LocalRedis() {
    // As a local object it removes the folder on every return below, after the server has been
    // dealt with. The error code keeps a failed removal from throwing out of a destructor.
    struct RemoveFolder {
        const std::string& dir;
        ~RemoveFolder() {
            std::error_code ec;
            if (!dir.empty()) std::filesystem::remove_all(dir, ec);
        }
    } removeFolder{m_dir};
    // A stopped process would leave SIGTERM pending, so SIGCONT goes first. The server then has
    // about five seconds, 250 waits of 20 ms, before SIGKILL.
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGCONT);
    ::kill(m_pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 250; ++i) {
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) return;
        std::this_thread::sleep_for(20ms);
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &status, 0);
}

// A refused connection does not throw: the socket is closed, m_fd becomes -1 and connected() is
// false.
Client::Client(uint16_t port, const char* host) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    ::inet_pton(AF_INET, host, &addr.sin_addr);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        close();
    else {
        // Short lines go out at once instead of being held back to be joined with later ones.
        int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
}

Client::Client(uint16_t port, const WebSocket& ws) : Client(port) {
    // Set before anything is read, so that receive() puts the answer in m_frames. The request
    // itself goes through sendBytes(), as sendRaw() would wrap it in frames.
    m_ws = true;
    sendBytes(ws::clientHandshake("127.0.0.1", "/", "dGhlIHNhbXBsZSBub25jZQ==", ws.origin));
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    size_t end;
    while ((end = m_frames.find("\r\n\r\n")) == std::string::npos && !m_eof) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !receive(left)) break;
    }
    if (end == std::string::npos) return;
    m_status = m_frames.substr(0, m_frames.find("\r\n"));
    // Frames may have come in the same read as the answer's headers; what follows the blank line
    // stays and is decoded right away.
    m_frames.erase(0, end + 4);
    unframe();
}

Client::~Client() {
    close();
}

// False means the stream ended or failed. A timeout returns true with nothing added, so callers
// must check their own deadline.
bool Client::receive(std::chrono::milliseconds left) {
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return true;
    char buf[65536];
    const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
    if (n <= 0) {
        m_eof = true;
        return false;
    }
    (m_ws ? m_frames : m_buffer).append(buf, static_cast<size_t>(n));
    return true;
}

// Server frames are unmasked and, from this relay, never fragmented.
void Client::unframe() {
    // After a refused upgrade the remaining bytes are an HTTP body, not frames.
    if (!m_status.empty() && m_status.find(" 101 ") == std::string::npos) return;
    while (m_frames.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(m_frames[0]);
        // The low seven bits are the length, unless they are 126 or 127, which announce a
        // big-endian length in the next two or eight bytes. With 126, 0x01, 0x00 the length is 256
        // and the header 4, so 260 bytes are needed.
        size_t length = static_cast<unsigned char>(m_frames[1]) & 0x7F;
        size_t header = 2;
        if (length == 126) {
            if (m_frames.size() < 4) return;
            length = static_cast<size_t>((static_cast<unsigned char>(m_frames[2]) << 8) |
                                         static_cast<unsigned char>(m_frames[3]));
            header = 4;
        } else if (length == 127) {
            if (m_frames.size() < 10) return;
            length = 0;
            for (size_t k = 2; k < 10; ++k)
                length = (length << 8) | static_cast<unsigned char>(m_frames[k]);
            header = 10;
        }
        // An incomplete frame is left untouched and read again from its first byte when more has
        // arrived.
        if (m_frames.size() < header + length) return;
        const std::string payload = m_frames.substr(header, length);
        m_frames.erase(0, header + length);
        const auto op = static_cast<ws::Opcode>(b0 & 0x0F);
        if (op == ws::Opcode::Text) {
            // The added newline lets line() split WebSocket messages just as it splits plain TCP.
            m_buffer += payload + "\n";
        } else if (op == ws::Opcode::Pong) {
            ++m_pongs;
        } else if (op == ws::Opcode::Close) {
            // Bytes 0x03 0xE8 give 3 * 256 + 232 = 1000. A close frame without a code counts as
            // 1005, the WebSocket value for no status received.
            m_closeCode = payload.size() >= 2 ? (static_cast<unsigned char>(payload[0]) << 8) |
                                                    static_cast<unsigned char>(payload[1])
                                              : 1005;
        }
    }
}

void Client::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void Client::sendRaw(const std::string& bytes) {
    if (!m_ws) return sendBytes(bytes);
    std::string frames;
    size_t start = 0;
    // "a\nb\n" becomes two frames, "a" and "b". A last piece without a newline is sent as a frame
    // too.
    while (start < bytes.size()) {
        size_t nl = bytes.find('\n', start);
        if (nl == std::string::npos) nl = bytes.size();
        frames +=
            ws::clientFrame(ws::Opcode::Text, std::string_view(bytes).substr(start, nl - start), 0x1234abcd);
        start = nl + 1;
    }
    sendBytes(frames);
}

void Client::sendBytes(const std::string& bytes) {
    size_t sent = 0;
    while (m_fd >= 0 && sent < bytes.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL keeps a connection
        // closed by the relay from killing the test process with SIGPIPE.
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

void Client::send(const Json::Value& msg) {
    sendRaw(JsonText::write(msg) + "\n");
}

std::optional<std::string> Client::line(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // The buffer is searched before the socket state and the deadline, so lines that came
        // before a close are still handed out, even with a timeout of 0.
        const size_t nl = m_buffer.find('\n');
        if (nl != std::string::npos) {
            std::string out = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return out;
        }
        if (m_fd < 0 || m_eof) return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        receive(left);
        if (m_ws) unframe();
    }
}

std::optional<Json::Value> Client::next(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // One deadline covers all the skipped pings, so heartbeats cannot prolong the wait. Once
        // it has passed, 0 ms still lets buffered lines through.
        std::optional<std::string> l = line(std::max(left, 0ms));
        if (!l) return std::nullopt;
        std::optional<Json::Value> v = JsonText::parseObject(*l, JsonText::kWire);
        if (!v) throw std::runtime_error("the relay sent a line that is not a JSON object: " + *l);
        if ((*v)["cmd"].asString() == "ping") continue;
        return v;
    }
}

// Objects passed over are lost, so wait for messages in the order they are expected.
std::optional<Json::Value> Client::waitFor(const std::string& cmd, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        std::optional<Json::Value> v = next(std::max(left, 0ms));
        if (!v) return std::nullopt;
        if ((*v)["cmd"].asString() == cmd) return v;
    }
}

bool Client::closedWithin(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // line() gives nothing both on a timeout and on a close; m_eof tells which it was.
        if (!line(std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                        std::chrono::steady_clock::now())) &&
            m_eof)
            return true;
    }
    return m_eof && m_buffer.find('\n') == std::string::npos;
}

// Gives a null value when no "signedin" comes in time.
Json::Value Client::registerAs(const std::string& name, const std::string& device) {
    Json::Value msg;
    msg["cmd"] = "register";
    msg["name"] = name;
    msg["device"] = device;
    send(msg);
    return waitFor("signedin").value_or(Json::Value());
}

Json::Value Client::loginAs(const std::string& code, const std::string& secret, const std::string& device) {
    Json::Value msg;
    msg["cmd"] = "login";
    msg["code"] = code;
    msg["secret"] = secret;
    msg["device"] = device;
    send(msg);
    // Takes the first answer whatever its "cmd", so a test can look at a refusal as well as at a
    // sign-in.
    std::optional<Json::Value> v = next();
    return v.value_or(Json::Value());
}

// f is called on the caller's thread and at least once, even with a limit of 0.
bool eventually(const std::function<bool()>& f, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!f()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

size_t roomsOn(LocalRelay& relay) {
    size_t rooms = 0;
    relay.run([&](RelayServer& server) { rooms = server.service().roomCount(); });
    return rooms;
}

void match(Client& a, Client& b) {
    a.send(R"({"cmd":"quickmatch"})");
    // The two requests travel on separate connections, so without this wait b could reach the
    // queue first.
    ASSERT_TRUE(a.waitFor("queued"));
    b.send(R"({"cmd":"quickmatch"})");
    ASSERT_TRUE(a.waitFor("onmessage"));
    ASSERT_TRUE(b.waitFor("onmessage"));
}

// "rmsg" holds JSON as a string, so it is parsed a second time; text that is not an object gives a
// null value.
Json::Value inner(const Json::Value& line) {
    return JsonText::parseObject(line["rmsg"].asString(), JsonText::kWire).value_or(Json::Value());
}

Json::Value sndmsg(const Json::Value& message) {
    Json::Value m;
    m["cmd"] = "sndmsg";
    m["rmsg"] = JsonText::write(message);
    return m;
}

// For i = 3 the message carries "ti" 3 and "sc" 6.
Json::Value turnMessage(int i) {
    Json::Value t;
    t["cmd"] = "mg_trnd";
    t["ki"] = 0;
    t["ti"] = i;
    t["sc"] = 2 * i;
    return sndmsg(t);
}

} // namespace relaytest
