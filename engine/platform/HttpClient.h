#pragma once
// HTTP GET and POST through libcurl on one worker thread. Each request carries its own connect
// and read limits and a cap on the response size; its call-back runs on the main thread, from the
// Director's frame (or a direct processCompleted()). Leaving the program drops what is in flight.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct HttpResponse {
    bool succeeded = false; // a whole HTTP response arrived, whatever its status
    long responseCode = 0;  // 0 when no response arrived
    std::string body;
    std::string error; // why it failed, for the debug log
    std::string tag;   // copied from the request
};

struct HttpRequest {
    enum class Method { GET, POST };
    Method method = Method::GET;
    std::string url;                  // http or https only
    std::optional<std::string> body;  // POST without one sends an empty body
    std::vector<std::string> headers; // "Name: value"
    // Seconds. Connecting must finish within connectTimeout; the response must then arrive
    // within readTimeout. Zero or less takes the default.
    double connectTimeout = 0;
    double readTimeout = 0;
    size_t maxResponseBytes = 0; // 0: the default cap; a longer response fails
    std::string tag;
    std::function<void(const HttpResponse&)> callback;

    static constexpr double kDefaultConnectTimeout = 10.0;
    static constexpr double kDefaultReadTimeout = 30.0;
    static constexpr double kMaxTimeout = 600.0;
    static constexpr size_t kDefaultMaxResponseBytes = 4u * 1024u * 1024u;
};

class HttpClient {
public:
    static HttpClient* getInstance();
    // Cancels everything in flight without waiting for it; undelivered call-backs never run.
    static void destroyInstance();

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request; safe from any thread.
    void send(HttpRequest request);
    void get(const std::string& url, std::function<void(const HttpResponse&)> callback);
    void post(const std::string& url, std::optional<std::string> body,
              std::function<void(const HttpResponse&)> callback);

    // Runs the call-backs of finished requests on the calling thread and returns how many ran.
    // Every Director frame calls it, paused or not.
    size_t processCompleted();
    // Requests sent whose call-back has not run yet.
    size_t pendingCount() const { return m_pending.load(); }
    // Requests the worker has finished whose call-backs wait for the next processCompleted().
    size_t completedCount() const;

private:
    struct Job;
    struct Completed {
        std::function<void(const HttpResponse&)> callback;
        HttpResponse response;
    };

    HttpClient();
    void startWorker();
    void wakeWorker();
    void workerLoop();
    void forget(Job* job); // the browser build: a finished fetch lets go of its request

    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Job>> m_incoming; // guarded by m_mutex
    std::list<Completed> m_completed;             // guarded by m_mutex
    std::atomic<size_t> m_pending{0};
    std::atomic<bool> m_stop{false};
    std::atomic<void*> m_multi{nullptr}; // CURLM*, made by the worker
    std::condition_variable m_noLibrary; // wakes a worker that has no library
    std::thread m_worker;
};

} // namespace engine
