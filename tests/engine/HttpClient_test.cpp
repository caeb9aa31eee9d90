/*
 * Runs HttpClient against a server on the loopback address and checks the whole way of a request.
 * Sending hands it to background work, the finished response waits in the client, and
 * processCompleted(), called directly or by a Director frame, runs the call-back on the calling
 * thread. A test must therefore keep pumping until its call-back has run, which fetch does for a
 * single request. The path in the URL selects the server's behaviour in route, from plain answers
 * to late, oversized or absent ones, and the tests set limits and shut the client down around
 * these.
 */
#include "engine/app/Singletons.h"
#include "engine/platform/HttpClient.h"

#include "engine/app/Director.h"

#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using testsupport::LoopbackHttpServer;
using Clock = std::chrono::steady_clock;

namespace {

// Chooses the reply by path alone; a path without a branch gets a 404 with a body.
LoopbackHttpServer::Reply route(const LoopbackHttpServer::Request& r) {
    LoopbackHttpServer::Reply reply;
    if (r.path == "/ok") {
        reply.body = "hello";
    } else if (r.path == "/echo") {
        // The echo has four fields: method, Content-Length, body, and whether an x-injected header
        // arrived. A dash means that no length was sent, which differs from a length of 0: a plain
        // GET gives "GET|-||clean", an empty POST "POST|0||clean".
        auto len = r.headers.find("content-length");
        reply.body = r.method + "|" + (len == r.headers.end() ? "-" : len->second) + "|" + r.body + "|" +
                     (r.headers.count("x-injected") ? "injected" : "clean");
    } else if (r.path == "/big") {
        reply.body = std::string(100 * 1024, 'b');
    } else if (r.path == "/big-unsized") {
        reply.body = std::string(100 * 1024, 'b');
        // Without an announced length the client can notice an oversized body only while it
        // arrives, so this path tests the cap separately from /big.
        reply.withLength = false;
    } else if (r.path == "/silent") {
        reply.never = true;
    } else if (r.path == "/slow") {
        // Long enough for a quick request sent later to overtake this one.
        reply.delayMs = 300;
        reply.body = "late";
    } else {
        reply.status = 404;
        reply.body = "not here";
    }
    return reply;
}

// Binds the socket to a free port on 127.0.0.1; the port is 0 when that failed.
sockaddr_in bindLoopback(int fd) {
    // The zeroed port asks the kernel to choose a free one, and getsockname then reads back which
    // it was. The port stays in network byte order, so callers convert it with ntohs.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return sockaddr_in{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return addr;
}

// The server is a member, so it is there before SetUp and outlives TearDown: the singletons are
// reset while it can still answer.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Singletons::resetAll(); }
    void TearDown() override { engine::Singletons::resetAll(); }

    // Sends one request and runs the main loop's delivery until its call-back has run.
    // Waits until the worker has finished `count` requests whose call-backs have not run yet.
    static bool waitForCompleted(HttpClient* http, size_t count) {
        // Only polls the count and never calls processCompleted(), so the call-backs remain unrun
        // and a test can look at that state. Gives up after five seconds and returns false.
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (http->completedCount() < count && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return http->completedCount() >= count;
    }

    // Takes the request by value, so a caller can change its copy and send it again, and replaces
    // any call-back already set. If nothing comes in time, it records a test failure and returns a
    // default response, so the test goes on.
    HttpResponse fetch(HttpRequest req, int timeoutMs = 10000) {
        std::optional<HttpResponse> got;
        req.callback = [&](const HttpResponse& r) { got = r; };
        HttpClient* http = HttpClient::getInstance();
        http->send(std::move(req));
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!got && Clock::now() < deadline) {
            // The call-back runs inside this call, on this thread, so got needs no lock.
            http->processCompleted();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(got.has_value()) << "no call-back";
        return got.value_or(HttpResponse{});
    }

    static HttpRequest request(const std::string& url, HttpRequest::Method m = HttpRequest::Method::GET) {
        HttpRequest r;
        r.url = url;
        r.method = m;
        return r;
    }

    LoopbackHttpServer server{route};
};

} // namespace

TEST_F(HttpClientTest, StatusAndBodyReachACallBackRunOnlyByTheMainLoop) {
    HttpClient* http = HttpClient::getInstance();
    std::optional<HttpResponse> got;
    std::thread::id ranOn;
    HttpRequest req = request(server.url("/ok"));
    req.tag = "policy";
    req.callback = [&](const HttpResponse& r) {
        got = r;
        ranOn = std::this_thread::get_id();
    };
    http->send(std::move(req));
    // The response is finished but not yet delivered. A call-back run by a worker thread would
    // have filled got by now.
    ASSERT_TRUE(waitForCompleted(http, 1));
    EXPECT_FALSE(got.has_value()) << "call-backs must wait for the main loop";
    // A request counts as pending until its call-back has run, not just until its response has
    // arrived; after delivery the count is 0.
    EXPECT_EQ(http->pendingCount(), 1u);

    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!got && Clock::now() < deadline)
        http->processCompleted();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(got->succeeded);
    EXPECT_EQ(got->responseCode, 200);
    EXPECT_EQ(got->body, "hello");
    EXPECT_EQ(got->tag, "policy");
    EXPECT_EQ(http->pendingCount(), 0u);

    HttpResponse missing = fetch(request(server.url("/nothing")));
    EXPECT_TRUE(missing.succeeded); // an answer came; its status says what it was
    EXPECT_EQ(missing.responseCode, 404);
    EXPECT_EQ(missing.body, "not here");
}

TEST_F(HttpClientTest, PostSendsItsBodyOrAnEmptyOne) {
    HttpRequest with = request(server.url("/echo"), HttpRequest::Method::POST);
    // The length of 8 keeps the zero byte near the end, so a client that treated the body as a C
    // string would send only 6 bytes.
    with.body = std::string("a=1&b=\0x", 8);
    with.headers = {"Content-Type: application/octet-stream"};
    HttpResponse r1 = fetch(with);
    // 21 characters: 7 for "POST|8|", 8 for the body and 6 for "|clean".
    EXPECT_EQ(r1.body, std::string("POST|8|a=1&b=\0x|clean", 21));

    HttpResponse r2 = fetch(request(server.url("/echo"), HttpRequest::Method::POST));
    EXPECT_EQ(r2.body, "POST|0||clean");

    HttpResponse r3 = fetch(request(server.url("/echo")));
    EXPECT_EQ(r3.body, "GET|-||clean");

    // Several requests run at once: a slow one does not hold up a quick one.
    std::vector<std::string> order;
    HttpClient* http = HttpClient::getInstance();
    // The slow request is sent first, so the expected order can only come about if the second does
    // not queue behind it.
    http->get(server.url("/slow"), [&](const HttpResponse& r) { order.push_back(r.body); });
    http->get(server.url("/ok"), [&](const HttpResponse& r) { order.push_back(r.body); });
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (order.size() < 2 && Clock::now() < deadline) {
        http->processCompleted();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"hello", "late"}));
}

TEST_F(HttpClientTest, ASilentServerFailsAtTheReadLimit) {
    HttpRequest req = request(server.url("/silent"), HttpRequest::Method::POST);
    req.connectTimeout = 3;
    // The server accepts the connection but sends nothing, so this limit should end the request
    // after about 0.3 seconds. The lower bound of 0.25 leaves room for timer rounding, and the
    // upper one equals the connect limit.
    req.readTimeout = 0.3;
    const auto start = Clock::now();
    HttpResponse r = fetch(req);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.responseCode, 0);
    EXPECT_TRUE(r.body.empty());
    EXPECT_GE(took, 0.25);
    EXPECT_LT(took, 3.0) << "the read limit, not the connect limit, should end it";
}

TEST_F(HttpClientTest, ResponsesOverTheCapFailWithoutTheirBody) {
    for (const char* path : {"/big", "/big-unsized"}) {
        SCOPED_TRACE(path);
        HttpRequest req = request(server.url(path));
        // The body is 102400 bytes, ten times this cap. The response must fail as a whole instead
        // of handing over the part that fitted.
        req.maxResponseBytes = 10 * 1024;
        HttpResponse r = fetch(req);
        EXPECT_FALSE(r.succeeded);
        EXPECT_TRUE(r.body.empty());
        // The error text has to name the size, so that some other failure cannot pass for the cap.
        EXPECT_NE(r.error.find("larger"), std::string::npos) << r.error;

        req.maxResponseBytes = 100 * 1024; // exactly the size is fine
        HttpResponse whole = fetch(req);
        EXPECT_TRUE(whole.succeeded);
        EXPECT_EQ(whole.body.size(), 100u * 1024u);
    }
}

TEST_F(HttpClientTest, BadTargetsFailCleanlyAndHeadersCannotBeSmuggled) {
    // A port nobody listens on: bind one, note it, close it.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The kernel has just given out this port and it is closed again, so a connection to it is
    // refused.
    sockaddr_in addr = bindLoopback(fd);
    ::close(fd);
    const std::string closed = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";

    // A refused connection, a scheme other than HTTP, a malformed URL and an empty one. Each must
    // still reach its call-back, with an error text and code 0, since no HTTP answer came.
    for (const std::string& url :
         {closed, std::string("file:///etc/hostname"), std::string("not a url"), std::string("")}) {
        SCOPED_TRACE(url);
        HttpResponse r = fetch(request(url));
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.responseCode, 0);
        EXPECT_TRUE(r.body.empty());
        EXPECT_FALSE(r.error.empty());
    }

    HttpRequest req = request(server.url("/echo"));
    // Sent on unchanged, the line break inside this value would start a second header line. The
    // echo ends in "clean" only if the server saw no such header.
    req.headers = {"X-Country: KR\r\nX-Injected: 1"};
    EXPECT_EQ(fetch(req).body, "GET|-||clean");
}

TEST_F(HttpClientTest, ConnectLimitEndsAConnectionThatIsNeverAccepted) {
    // A listener whose accept queue is full: further connection attempts are left unanswered.
    int lfd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = bindLoopback(lfd);
    ASSERT_NE(addr.sin_port, 0);
    // The smallest backlog, so that the few connections below are enough to fill the queue;
    // nothing here ever calls accept.
    ASSERT_EQ(::listen(lfd, 0), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, because a connect that finds the queue full would otherwise hang the test
        // itself.
        int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(c);
    }
    HttpRequest req = request("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
    // The limits are the other way round from the silent server test: ending well before the
    // 5-second read limit shows that the connect limit applied.
    req.connectTimeout = 0.3;
    req.readTimeout = 5;
    const auto start = Clock::now();
    HttpResponse r = fetch(req);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_FALSE(r.succeeded);
    EXPECT_GE(took, 0.25) << "refused at once instead of waiting: " << r.error;
    EXPECT_LT(took, 3.0);
    // The fillers are closed only after the fetch, as the queue has to stay full while it runs.
    for (int c : fillers)
        ::close(c);
    ::close(lfd);
}

TEST_F(HttpClientTest, LeavingDropsRequestsInFlightWithoutWaitingForThem) {
    bool ran = false;
    HttpRequest req = request(server.url("/silent"));
    req.connectTimeout = 30;
    req.readTimeout = 30;
    req.callback = [&](const HttpResponse&) { ran = true; };
    HttpClient::getInstance()->send(std::move(req));
    HttpClient::getInstance()->get(server.url("/ok"), [&](const HttpResponse&) { ran = true; });
    // Both requests must have reached the server first; otherwise the client might be destroyed
    // before they were under way.
    ASSERT_TRUE(server.waitForRequests(2, 5000));
    const auto start = Clock::now();
    // With limits of 30 seconds, finishing within 2 means the open request was abandoned, not
    // waited for. The /ok response may already be complete, but it was never delivered, so its
    // call-back must not run either.
    HttpClient::destroyInstance();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0);
    EXPECT_FALSE(ran);

    // A fresh client works after that.
    EXPECT_EQ(fetch(request(server.url("/ok"))).body, "hello");
}

TEST_F(HttpClientTest, ACallBackMayShutTheClientDown) {
    int ran = 0;
    HttpClient* http = HttpClient::getInstance();
    for (int i = 0; i < 2; ++i) {
        http->get(server.url("/ok"), [&](const HttpResponse&) {
            ++ran;
            HttpClient::destroyInstance();
        });
    }
    // Both responses must be ready, so that one processCompleted() call has a second call-back it
    // could wrongly run.
    ASSERT_TRUE(waitForCompleted(http, 2));
    // The first call-back destroys the client while this call is still running on it. The call
    // must then stop, report the one call-back it ran and drop the other.
    EXPECT_EQ(http->processCompleted(), 1u);
    EXPECT_EQ(ran, 1);
}

TEST_F(HttpClientTest, DirectorFramesDeliverCompletions) {
    std::optional<HttpResponse> got;
    std::thread::id ranOn;
    HttpClient::getInstance()->get(server.url("/ok"), [&](const HttpResponse& r) {
        got = r;
        ranOn = std::this_thread::get_id();
    });
    engine::Director* director = engine::Director::getInstance();
    director->pause(); // finished downloads still arrive while the game is paused
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!got && Clock::now() < deadline) {
        // Each pass runs a single frame, and the frame itself must deliver the response, since
        // processCompleted() is not called here.
        director->stepFrames(1, 1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Destroyed before the assertion, which would leave the test early if nothing had arrived.
    engine::Director::destroyInstance();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->body, "hello");
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}
