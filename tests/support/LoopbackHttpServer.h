#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: one thread per connection, answers from a
// handler the test gives. Stops (and drops any held connection) when destroyed.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;
    };
    struct Reply {
        int status = 200;
        std::string body;
        bool withLength = true; // false: no Content-Length, the body ends when the connection closes
        int delayMs = 0;        // wait before answering
        bool never = false;     // read the request, then hold the connection without answering
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return m_port; }
    std::string url(const std::string& path) const;
    // Requests read so far (whether answered or held).
    int requestsSeen() const { return m_seen.load(); }
    // Waits up to `timeoutMs` for at least `n` requests; true when they came.
    bool waitForRequests(int n, int timeoutMs) const;

private:
    void acceptLoop();
    void serve(int fd);
    bool sleepUnlessStopped(int ms);

    Handler m_handler;
    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_seen{0};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    std::vector<std::thread> m_threads; // guarded by m_mutex
    std::thread m_acceptor;
};

} // namespace testsupport
