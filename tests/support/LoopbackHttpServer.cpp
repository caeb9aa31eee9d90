/*
 * Serves HTTP on the loopback address so that client code can be tested without a network. One
 * thread accepts connections and gives each its own thread, which reads a request, asks the
 * handler for a reply and sends it, late or never if the reply says so. m_mutex guards the thread
 * list, m_cv wakes both the tests that wait for requests and the replies that are being held back,
 * and m_stop ends all loops.
 */
#include "support/LoopbackHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr size_t kMaxHead = 64 * 1024;
// A larger Content-Length is cut to this, so the handler then sees only the first 4 MiB.
constexpr size_t kMaxBody = 4 * 1024 * 1024;

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool sendAll(int fd, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // has hung up into an error return; otherwise SIGPIPE could end the test program.
        ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : m_handler(std::move(handler)) {
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) throw std::runtime_error("socket failed");
    int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below, so servers
    // running side by side do not collide.
    addr.sin_port = 0;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listenFd, 16) != 0)
        throw std::runtime_error("bind/listen on 127.0.0.1 failed");
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started last, because the loop uses the listening socket straight away.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    m_stop = true;
    m_cv.notify_all();
    // The acceptor is joined first, so no thread can be added after the list is taken. The list is
    // swapped out under the lock but joined without it, since a serving thread needs the same lock
    // to count its request.
    m_acceptor.join();
    ::close(m_listenFd);
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        threads.swap(m_threads);
    }
    for (std::thread& t : threads)
        t.join();
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

// A request counts once its handler has returned, which is before the reply is sent. Gives false
// if n is not reached in time.
bool LoopbackHttpServer::waitForRequests(int n, int timeoutMs) const {
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_seen.load() >= n; });
}

// True when the full time has passed, false when the server is stopping.
bool LoopbackHttpServer::sleepUnlessStopped(int ms) {
    std::unique_lock lock(m_mutex);
    return !m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_stop.load(); });
}

void LoopbackHttpServer::acceptLoop() {
    while (!m_stop) {
        pollfd p{m_listenFd, POLLIN, 0};
        // The 50 ms limit lets the loop notice m_stop even when nobody connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(m_mutex);
        m_threads.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

void LoopbackHttpServer::serve(int fd) {
    std::string data;
    size_t headEnd = std::string::npos;
    Request req;
    size_t wanted = 0;
    char buf[8192];
    // Read the head, then as much body as Content-Length says (both capped).
    while (!m_stop) {
        // The 4 is the blank line that ends the head: with headEnd 60 and a body of 5, reading
        // stops at 69 bytes.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // A client that closes early gets no reply, and its request is neither handled nor
        // counted.
        if (n <= 0) return;
        data.append(buf, static_cast<size_t>(n));
        if (headEnd == std::string::npos) {
            headEnd = data.find("\r\n\r\n");
            if (headEnd == std::string::npos) {
                if (data.size() > kMaxHead) return;
                continue;
            }
            size_t lineEnd = data.find("\r\n");
            std::string line = data.substr(0, lineEnd);
            size_t sp1 = line.find(' ');
            // If the first search failed, sp1 + 1 wraps round to 0 and this one fails as well;
            // both are checked next.
            size_t sp2 = line.find(' ', sp1 + 1);
            if (sp1 == std::string::npos || sp2 == std::string::npos) return;
            req.method = line.substr(0, sp1);
            req.path = line.substr(sp1 + 1, sp2 - sp1 - 1);
            size_t pos = lineEnd + 2;
            // The last header line ends at headEnd itself, so pos moves past it and the loop
            // stops. Lines without a colon are skipped, and a repeated name keeps its last value.
            while (pos < headEnd) {
                size_t e = data.find("\r\n", pos);
                std::string h = data.substr(pos, e - pos);
                size_t colon = h.find(':');
                if (colon != std::string::npos) {
                    std::string value = h.substr(colon + 1);
                    value.erase(0, value.find_first_not_of(' '));
                    req.headers[lower(h.substr(0, colon))] = value;
                }
                pos = e + 2;
            }
            if (auto it = req.headers.find("content-length"); it != req.headers.end())
                wanted = std::min<size_t>(std::strtoul(it->second.c_str(), nullptr, 10), kMaxBody);
        }
    }
    if (m_stop) return;
    req.body = data.substr(headEnd + 4, wanted);
    // Runs on the connection's thread and outside the lock, so handlers can overlap and must guard
    // whatever they share.
    Reply reply = m_handler(req);
    {
        std::lock_guard lock(m_mutex);
        ++m_seen;
    }
    m_cv.notify_all();
    // Keeps the connection open without sending a byte until the server is destroyed, which lets a
    // test reach the client's timeout.
    if (reply.never) {
        while (sleepUnlessStopped(50)) {
        }
        return;
    }
    if (reply.delayMs > 0 && !sleepUnlessStopped(reply.delayMs)) return;
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Status\r\nConnection: close\r\n";
    // Without a length, the client learns the end of the body from the closing of the connection.
    if (reply.withLength) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    sendAll(fd, head + "\r\n" + reply.body);
}

} // namespace testsupport
