// Host texts of the game service: queued by host threads, taken one per step on the main thread,
// decoded and handed to every registered listener.
#include "app/AppManager.h"

#include "engine/base/FrameHooks.h"
#include "host/HostOps.h"
#include "online/MatchMessage.h"
#include "util/JsonText.h"
#include "util/Log.h"
#include "util/kvutils.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

UMutex AppManager::msglock;
std::deque<std::string> AppManager::s_kvPlayGameMessageArr;

namespace {
std::atomic<bool> s_hostWorkLost{false};

// A member that is missing (or not a plain value) reads as empty text.
std::string textOf(const Json::Value& root, const char* name) {
    const Json::Value& v = root[name];
    return v.isString() || v.isNumeric() || v.isBool() ? v.asString() : std::string();
}
} // namespace

bool AppManager::gameMessagesWaiting() {
    ULockGuard hold(msglock);
    return !s_kvPlayGameMessageArr.empty();
}

void AppManager::setGameMessage(const std::string& text) {
    ULockGuard hold(msglock);
    if (s_kvPlayGameMessageArr.size() < kMaxQueuedMessages) {
        s_kvPlayGameMessageArr.push_back(text);
        engine::FrameHooks::requestFrame(); // the message timer runs in the next frame
    } else {
        noteLostHostWork("host text");
    }
}

void AppManager::noteLostHostWork(const char* what) {
    // Said once per flood, not once per text.
    if (!s_hostWorkLost.exchange(true))
        Log::warn("bridge", "the host's queue is full: a %s was dropped; a match in progress ends", what);
}

void AppManager::gameMessageTimer(float) {
    if (s_hostWorkLost.exchange(false) && (m_roomReady || m_playActive)) {
        // What follows of the match cannot be trusted: leave the room, and tell every screen the
        // room is gone, as the host would, so the match ends with its popup rather than hanging.
        Json::Value leave(Json::objectValue);
        leave["cmd"] = "leavematch";
        sendGameCommand(leave);
        KvPlayGameMessageEnd(
            R"({"cmd":"onsetdata","ret_code":"0","rmsg":"{\"setdatacom\":\"disconroom\"}"})");
    }
    if (m_messagesPaused) return;
    std::string text;
    {
        // Only taking the text is locked: a listener may send a command whose host answers on
        // this thread at once, and that answer queues under the same (non-recursive) lock.
        ULockGuard hold(msglock);
        if (s_kvPlayGameMessageArr.empty()) return;
        text = s_kvPlayGameMessageArr.front();
        // Identical texts queued together are handled once.
        s_kvPlayGameMessageArr.erase(
            std::remove(s_kvPlayGameMessageArr.begin(), s_kvPlayGameMessageArr.end(), text),
            s_kvPlayGameMessageArr.end());
    }
    KvPlayGameMessageEnd(text);
}

void AppManager::notifyListeners(const std::function<void(KvPlayGameListener*)>& call) {
    if (!m_listeners) return;
    // By index: a listener added by an earlier one's handler is reached by the same walk.
    for (size_t i = 0; i < m_listeners->size(); ++i)
        call((*m_listeners)[i]);
}

void AppManager::KvPlayGameMessageEnd(const std::string& text) {
    Json::Value root;
    if (!JsonText::parse(text, root) || !root.isObject()) return;
    const std::string cmd = textOf(root, "cmd");
    const auto is = [&](const char* name) { return kvutils::iequals(cmd, name); };
    const std::string code = textOf(root, "ret_code");
    const bool failed = code == "1" || code == "50001";

    if (is("nboplay")) {
        if (code == "0")
            m_promoHidden = true;
        else if (code == "1")
            m_promoHidden = false;
    } else if (is("googlelogin")) {
        m_serviceNote = textOf(root, "rmsg");
        if (code == "0") {
            m_signedIn = true;
            notifyListeners([](KvPlayGameListener* l) { l->onLoginSuccess(); });
        } else if (failed) {
            m_signedIn = false;
            notifyListeners([](KvPlayGameListener* l) { l->onLoginFail(); });
        }
    } else if (is("googlelogout")) {
        m_serviceNote = textOf(root, "rmsg");
        if (code == "0") {
            m_signedIn = false;
            notifyListeners([](KvPlayGameListener* l) { l->onLogoutSuccess(); });
        } else if (failed) {
            m_signedIn = true;
            notifyListeners([](KvPlayGameListener* l) { l->onLogoutFail(); });
        }
    } else if (is("onerror")) {
        const std::string message = textOf(root, "rmsg");
        notifyListeners([&](KvPlayGameListener* l) { l->onError(message); });
    } else if (is("gcminviteed")) {
        notifyListeners([](KvPlayGameListener* l) { l->onLoginInvited(); });
    } else if (is("googleinviteed")) {
        notifyListeners([](KvPlayGameListener* l) { l->onInvited(); });
    } else if (is("onmessage")) {
        const std::string message = textOf(root, "rmsg");
        notifyListeners([&](KvPlayGameListener* l) { l->onMessage(message); });
    } else if (is("onsetdata")) {
        const std::string message = textOf(root, "rmsg");
        notifyListeners([&](KvPlayGameListener* l) { l->onSetData(message); });
    }
}

void AppManager::addKvPlayGameListener(KvPlayGameListener* listener) {
    if (m_listeners) m_listeners->push_back(listener);
}

void AppManager::removeKvPlayGameListener(KvPlayGameListener* listener) {
    if (m_listeners)
        m_listeners->erase(std::remove(m_listeners->begin(), m_listeners->end(), listener),
                           m_listeners->end());
}

void AppManager::setKvPlayGameListener(std::vector<KvPlayGameListener*>* list) {
    m_listeners.reset(list);
}

void AppManager::sendGameCommand(const Json::Value& command) {
    // Every outcome that matters comes back later as a host text; the answer is not read.
    HostOps::kvPlayGameMessage(command);
}

void AppManager::sendMatchMessage(const Json::Value& message) {
    sendGameCommand(MatchMessage::sndmsg(message));
}
