#pragma once
// A game's network client as the tests drive it: the host texts it delivers, collected from its
// connection thread, and the game's commands.
#include "RelayHarness.h"
#include "engine/platform/SettingsStore.h"
#include "host/RelayGameService.h"
#include "util/JsonText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace relaytest {

using namespace std::chrono_literals;

// Collects the host texts a client delivers, from its connection thread.
class Inbox {
public:
    void operator()(const std::string& text) {
        Json::Value v;
        ASSERT_TRUE(JsonText::parse(text, v)) << text;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_texts.push_back(v);
        m_cv.notify_all();
    }
    // The next host text named `cmd` (and, for room events, with this "setdatacom"), skipping
    // others; null when none comes in time.
    Json::Value waitFor(const std::string& cmd, const std::string& event = "",
                        std::chrono::milliseconds limit = 3s) {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (true) {
            while (m_read < m_texts.size()) {
                const Json::Value v = m_texts[m_read++];
                if (v["cmd"].asString() != cmd) continue;
                if (!event.empty()) {
                    Json::Value inner;
                    JsonText::parse(v["rmsg"].asString(), inner);
                    if (inner["setdatacom"].asString() != event && inner["cmd"].asString() != event) continue;
                }
                return v;
            }
            if (m_cv.wait_until(lock, deadline) == std::cv_status::timeout && m_read >= m_texts.size())
                return Json::Value();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Json::Value> m_texts;
    size_t m_read = 0;
};

struct Player {
    Player(uint16_t port, const std::string& name, engine::SettingsStore& store)
        : Player(RelayGameService::Address{"127.0.0.1", port}, name, store) {}
    // `caFile` is what a TLS address's certificate must chain to.
    Player(const RelayGameService::Address& server, const std::string& name, engine::SettingsStore& store,
           const std::string& caFile = "")
        : service(server, store, options(name, caFile)) {
        service.setHostTextSink([this](const std::string& t) { inbox(t); });
    }
    static RelayGameService::Options options(const std::string& name, const std::string& caFile = "") {
        RelayGameService::Options o;
        o.caFile = caFile;
        o.displayName = name;
        o.device = "dev-" + name;
        o.firstBackoff = 50ms;
        o.maxBackoff = 200ms;
        return o;
    }
    void command(const std::string& cmd, const Json::Value& rmsg = Json::Value()) {
        Json::Value c;
        c["cmd"] = cmd;
        if (!rmsg.isNull()) c["rmsg"] = rmsg;
        service.handleCommand(c);
    }
    bool signIn() {
        command("googlelogin");
        return inbox.waitFor("googlelogin")["ret_code"].asString() == "0";
    }
    Inbox inbox;
    RelayGameService service;
};

} // namespace relaytest
