#include "engine/platform/HttpClient.h"

#include "engine/base/FrameHooks.h"
#include "engine/platform/CurlLibrary.h"
#include "util/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

std::unique_ptr<HttpClient> s_instance;

double limitOr(double seconds, double fallback) {
    if (!(seconds > 0)) // also catches NaN
        return fallback;
    return std::min(seconds, HttpRequest::kMaxTimeout);
}

} // namespace

struct HttpClient::Job {
    HttpRequest request;
    const CurlLibrary* curl = nullptr; // set by the worker, which opened it
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    size_t maxBytes = HttpRequest::kDefaultMaxResponseBytes;
    bool tooLarge = false;
    bool readTimedOut = false;
    curl_off_t readLimitUs = 0;
    char errbuf[CURL_ERROR_SIZE] = {};

    ~Job() {
        if (easy) curl->easy_cleanup(easy);
        if (headers) curl->slist_free_all(headers);
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* user) {
        auto* job = static_cast<Job*>(user);
        const size_t len = size * count;
        if (len > job->maxBytes - job->body.size()) {
            job->tooLarge = true;
            return 0; // makes curl stop with a write error
        }
        job->body.append(data, len);
        return len;
    }

    // The read limit counts from the moment the connection stood, not from the start.
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* job = static_cast<Job*>(user);
        curl_off_t connected = 0;
        curl_off_t total = 0;
        job->curl->easy_getinfo(job->easy, CURLINFO_CONNECT_TIME_T, &connected);
        job->curl->easy_getinfo(job->easy, CURLINFO_TOTAL_TIME_T, &total);
        if (connected > 0 && total - connected > job->readLimitUs) {
            job->readTimedOut = true;
            return 1;
        }
        return 0;
    }

    bool setUp(const CurlLibrary* lib) {
        curl = lib;
        if (!curl) return false;
        easy = curl->easy_init();
        if (!easy) return false;
        const HttpRequest& r = request;
        const double connect = limitOr(r.connectTimeout, HttpRequest::kDefaultConnectTimeout);
        const double read = limitOr(r.readTimeout, HttpRequest::kDefaultReadTimeout);
        maxBytes = r.maxResponseBytes ? r.maxResponseBytes : HttpRequest::kDefaultMaxResponseBytes;
        readLimitUs = static_cast<curl_off_t>(read * 1e6);

        curl->easy_setopt(easy, CURLOPT_URL, r.url.c_str());
        curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
        curl->easy_setopt(easy, CURLOPT_USERAGENT, "Velumi/1.0");
        curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect * 1000));
        // A hard ceiling in case the progress check is not reached in time.
        curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>((connect + read) * 1000));
        curl->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Job::onProgress);
        curl->easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Job::onWrite);
        curl->easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
        curl->easy_setopt(easy, CURLOPT_PRIVATE, this);
        if (r.method == HttpRequest::Method::POST) {
            const std::string& data = r.body ? *r.body : std::string();
            curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
            curl->easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, data.c_str());
        }
        for (const std::string& h : r.headers) {
            // A line break would let a value smuggle in headers of its own.
            if (h.find_first_of("\r\n") != std::string::npos) continue;
            if (curl_slist* grown = curl->slist_append(headers, h.c_str())) headers = grown;
        }
        if (headers) curl->easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        return true;
    }

    HttpResponse finish(CURLcode result) {
        HttpResponse resp;
        resp.tag = request.tag;
        curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &resp.responseCode);
        if (result == CURLE_OK) {
            resp.succeeded = true;
            resp.body = std::move(body);
        } else if (tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            resp.error = "response larger than " + std::to_string(maxBytes) + " bytes";
        } else if (readTimedOut) {
            resp.error = "no complete response within the read time limit";
        } else {
            resp.error = errbuf[0] ? errbuf : curl->easy_strerror(result);
        }
        return resp;
    }
};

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

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    m_stop = true;
    wakeWorker();
    if (m_worker.joinable()) m_worker.join();
    // The worker handed back what it still held; call-backs are destroyed here, on this thread.
    m_incoming.clear();
    m_completed.clear();
    if (void* multi = m_multi.load()) CurlLibrary::get()->multi_cleanup(static_cast<CURLM*>(multi));
}

void HttpClient::wakeWorker() {
    // Before the worker has its handle it has not looked at the queue yet either.
    if (void* multi = m_multi.load()) CurlLibrary::get()->multi_wakeup(static_cast<CURLM*>(multi));
    m_noLibrary.notify_all();
}

void HttpClient::startWorker() {
    if (!m_worker.joinable()) m_worker = std::thread([this] { workerLoop(); });
}

void HttpClient::send(HttpRequest request) {
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    ++m_pending;
    {
        std::lock_guard lock(m_mutex);
        m_incoming.push_back(std::move(job));
        startWorker();
    }
    wakeWorker();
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

void HttpClient::workerLoop() {
    // The library is opened here, off the main thread, by the first request.
    const CurlLibrary* curl = CurlLibrary::get();
    CURLM* multi = curl ? curl->multi_init() : nullptr;
    m_multi = multi;
    std::vector<std::unique_ptr<Job>> active;
    auto complete = [this](Job& job, HttpResponse resp) {
        if (!resp.succeeded) Log::warn("HttpClient", "%s: %s", job.request.url.c_str(), resp.error.c_str());
        {
            std::lock_guard lock(m_mutex);
            m_completed.push_back({std::move(job.request.callback), std::move(resp)});
        }
        FrameHooks::requestFrame(); // delivered by the next frame's hook
    };

    while (!m_stop) {
        std::vector<std::unique_ptr<Job>> fresh;
        {
            std::lock_guard lock(m_mutex);
            fresh.swap(m_incoming);
        }
        for (auto& job : fresh) {
            if (!multi || !job->setUp(curl) || curl->multi_add_handle(multi, job->easy) != CURLM_OK) {
                HttpResponse resp;
                resp.tag = job->request.tag;
                resp.error = "could not start the request";
                complete(*job, std::move(resp));
                continue;
            }
            active.push_back(std::move(job));
        }

        if (!multi) {
            // Without the library every request fails at once; wait for more or for the end.
            std::unique_lock lock(m_mutex);
            m_noLibrary.wait_for(lock, std::chrono::seconds(1),
                                 [this] { return m_stop || !m_incoming.empty(); });
            continue;
        }
        int running = 0;
        curl->multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(active.begin(), active.end(), [&](const std::unique_ptr<Job>& j) {
                return j->easy == msg->easy_handle;
            });
            if (it == active.end()) continue;
            CURLcode result = msg->data.result; // read before the handle goes
            curl->multi_remove_handle(multi, (*it)->easy);
            complete(**it, (*it)->finish(result));
            active.erase(it);
        }
        // Short waits while transfers run so the read limit is checked often enough.
        curl->multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 50, nullptr);
    }

    for (auto& job : active)
        curl->multi_remove_handle(multi, job->easy);
    std::lock_guard lock(m_mutex);
    for (auto& job : active)
        m_incoming.push_back(std::move(job)); // destroyed by the owner's thread
}

size_t HttpClient::completedCount() const {
    std::lock_guard lock(m_mutex);
    return m_completed.size();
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
        if (s_instance.get() != this)
            return ran; // the call-back shut the client down: `this` is gone, drop the rest
    }
    return ran;
}

} // namespace engine
