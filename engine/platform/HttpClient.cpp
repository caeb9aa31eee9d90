// What the desktop's and the browser's HTTP clients share: the one instance, the request
// shorthands, and the delivery of completed responses on the frame thread. How a request travels
// is in HttpClient_Desktop.cpp (libcurl on a worker) and HttpClient_Web.cpp (the browser's fetch).
#include "engine/platform/HttpClient.h"

#include "engine/base/FrameHooks.h"

namespace engine {

namespace {
std::unique_ptr<HttpClient> s_instance;
} // namespace

HttpClient* HttpClient::getInstance() {
    // One frame hook for the life of the process delivers to whichever client exists; it is never
    // removed, so shutting down at exit does not touch the hook table (gone by then).
    static const bool hooked = FrameHooks::add([](float) {
                                   if (s_instance) s_instance->processCompleted();
                               }) != 0;
    (void)hooked;
    if (!s_instance) s_instance.reset(new HttpClient());
    return s_instance.get();
}

void HttpClient::destroyInstance() {
    s_instance.reset();
}

void HttpClient::get(const std::string& url, std::function<void(const HttpResponse&)> callback) {
    HttpRequest r;
    r.url = url;
    r.callback = std::move(callback);
    send(std::move(r));
}

// A missing body is sent as an empty one.
void HttpClient::post(const std::string& url, std::optional<std::string> body,
                      std::function<void(const HttpResponse&)> callback) {
    HttpRequest r;
    r.method = HttpRequest::Method::POST;
    r.url = url;
    r.body = std::move(body);
    r.callback = std::move(callback);
    send(std::move(r));
}

size_t HttpClient::completedCount() const {
    std::lock_guard lock(m_mutex);
    return m_completed.size();
}

// Runs the callbacks of all finished requests and returns how many it handled, counting those
// without a callback.
size_t HttpClient::processCompleted() {
    std::list<Completed> ready;
    {
        std::lock_guard lock(m_mutex);
        // Callbacks run outside the lock, so they may call send themselves. Whatever completes
        // meanwhile waits for the next call.
        ready.swap(m_completed);
    }
    size_t ran = 0;
    for (Completed& c : ready) {
        // Lowered before the callback, which therefore no longer sees its own request as pending.
        --m_pending;
        ++ran;
        if (c.callback) c.callback(c.response);
        // `ready` is a local list, so the response stays valid throughout the callback even if
        // that destroys the client.
        if (s_instance.get() != this)
            return ran; // the call-back shut the client down: `this` is gone, drop the rest
    }
    return ran;
}

} // namespace engine
