// The browser's HTTP: requests go through its fetch, which runs beside the page and calls back on
// the main thread; completed responses still wait for the Director's frame, as on the desktop.
#include "engine/platform/HttpClient.h"

#include "engine/base/FrameHooks.h"
#include "util/Log.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

std::unique_ptr<HttpClient> s_instance;

double limitOr(double seconds, double fallback) {
    if (!(seconds > 0)) return fallback;
    return std::min(seconds, HttpRequest::kMaxTimeout);
}

bool isHttpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

} // namespace

struct HttpClient::Job {
    HttpRequest request;
    HttpClient* owner = nullptr;
    std::string body;
    std::vector<std::string> headerParts; // name, value, name, value: the fetch wants them apart
    std::vector<const char*> headerList;
    size_t maxBytes = HttpRequest::kDefaultMaxResponseBytes;
    bool tooLarge = false;
};

HttpClient* HttpClient::getInstance() {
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

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    // Fetches still running keep their Job; they find their owner gone and drop the answer.
    std::lock_guard lock(m_mutex);
    for (auto& job : m_incoming) {
        job->owner = nullptr;
        (void)job.release();
    }
}

void HttpClient::startWorker() {}
void HttpClient::workerLoop() {}

void HttpClient::send(HttpRequest request) {
    ++m_pending;
    auto finish = [this](Job* job, HttpResponse resp) {
        resp.tag = job->request.tag;
        std::lock_guard lock(m_mutex);
        m_completed.push_back({std::move(job->request.callback), std::move(resp)});
    };
    auto owned = std::make_unique<Job>();
    Job* job = owned.get();
    job->request = std::move(request);
    job->owner = this;
    const HttpRequest& r = job->request;
    if (!isHttpUrl(r.url)) {
        HttpResponse resp;
        resp.error = "only http and https addresses are fetched";
        finish(job, std::move(resp));
        return;
    }
    job->maxBytes = r.maxResponseBytes ? r.maxResponseBytes : HttpRequest::kDefaultMaxResponseBytes;
    for (const std::string& h : r.headers) {
        // A line break would let a value smuggle in headers of its own.
        const size_t colon = h.find(':');
        if (h.find_first_of("\r\n") != std::string::npos || colon == std::string::npos) continue;
        std::string value = h.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        job->headerParts.push_back(h.substr(0, colon));
        job->headerParts.push_back(value);
    }
    for (const std::string& part : job->headerParts)
        job->headerList.push_back(part.c_str());
    job->headerList.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, r.method == HttpRequest::Method::POST ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = job->headerList.data();
    const double limit = limitOr(r.connectTimeout, HttpRequest::kDefaultConnectTimeout) +
                         limitOr(r.readTimeout, HttpRequest::kDefaultReadTimeout);
    attr.timeoutMSecs = static_cast<unsigned long>(limit * 1000);
    if (r.method == HttpRequest::Method::POST && r.body) {
        job->body = *r.body;
        attr.requestData = job->body.data();
        attr.requestDataSize = job->body.size();
    }
    attr.userData = job;
    attr.onsuccess = [](emscripten_fetch_t* f) {
        auto* job = static_cast<Job*>(f->userData);
        if (job->owner) {
            HttpResponse resp;
            resp.responseCode = f->status;
            if (f->numBytes > job->maxBytes) {
                resp.error = "response larger than " + std::to_string(job->maxBytes) + " bytes";
            } else {
                resp.succeeded = true;
                resp.body.assign(f->data, static_cast<size_t>(f->numBytes));
            }
            std::lock_guard lock(job->owner->m_mutex);
            job->owner->m_completed.push_back({std::move(job->request.callback), std::move(resp)});
            job->owner->forget(job);
        } else {
            delete job;
        }
        emscripten_fetch_close(f);
    };
    attr.onerror = [](emscripten_fetch_t* f) {
        auto* job = static_cast<Job*>(f->userData);
        if (job->owner) {
            HttpResponse resp;
            resp.responseCode = f->status;
            // An HTTP error status is still a whole response; the fetch calls it an error.
            if (f->status >= 100 && f->numBytes <= job->maxBytes) {
                resp.succeeded = true;
                resp.body.assign(f->data ? f->data : "", static_cast<size_t>(f->numBytes));
            } else {
                resp.error = job->tooLarge
                                 ? "response larger than " + std::to_string(job->maxBytes) + " bytes"
                                 : std::string("fetch failed: ") + f->statusText;
            }
            std::lock_guard lock(job->owner->m_mutex);
            job->owner->m_completed.push_back({std::move(job->request.callback), std::move(resp)});
            job->owner->forget(job);
        } else {
            delete job;
        }
        emscripten_fetch_close(f);
    };
    attr.onprogress = [](emscripten_fetch_t* f) {
        auto* job = static_cast<Job*>(f->userData);
        if (f->totalBytes > job->maxBytes || f->dataOffset + f->numBytes > job->maxBytes) {
            job->tooLarge = true;
            // Closing ends the download; onerror no longer runs, so report here.
            if (job->owner) {
                HttpResponse resp;
                resp.error = "response larger than " + std::to_string(job->maxBytes) + " bytes";
                std::lock_guard lock(job->owner->m_mutex);
                job->owner->m_completed.push_back({std::move(job->request.callback), std::move(resp)});
                job->owner->forget(job);
            } else {
                delete job;
            }
            emscripten_fetch_close(f);
        }
    };
    {
        std::lock_guard lock(m_mutex);
        m_incoming.push_back(std::move(owned));
    }
    emscripten_fetch(&attr, r.url.c_str());
}

// Called with m_mutex held: the fetch is over, its Job can go.
void HttpClient::forget(Job* job) {
    auto it =
        std::find_if(m_incoming.begin(), m_incoming.end(), [job](const auto& p) { return p.get() == job; });
    if (it != m_incoming.end()) m_incoming.erase(it);
}

void HttpClient::get(const std::string& url, std::function<void(const HttpResponse&)> callback) {
    HttpRequest r;
    r.url = url;
    r.callback = std::move(callback);
    send(std::move(r));
}

void HttpClient::post(const std::string& url, std::optional<std::string> body,
                      std::function<void(const HttpResponse&)> callback) {
    HttpRequest r;
    r.method = HttpRequest::Method::POST;
    r.url = url;
    r.body = std::move(body);
    r.callback = std::move(callback);
    send(std::move(r));
}

size_t HttpClient::processCompleted() {
    std::list<Completed> ready;
    {
        std::lock_guard lock(m_mutex);
        ready.swap(m_completed);
    }
    size_t ran = 0;
    for (Completed& c : ready) {
        --m_pending;
        ++ran;
        if (c.callback) c.callback(c.response);
        if (s_instance.get() != this) return ran;
    }
    return ran;
}

} // namespace engine
