// What each line from the relay does on the client: one handler per command, in one table.
#include "engine/base/FrameHooks.h"
#include "engine/platform/SettingsStore.h"
#include "host/RelayGameService.h"
#include "online/RelayWire.h"
#include "util/JsonText.h"
#include "util/Log.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>

namespace {

// What the relay sends may be longer than what it takes: a cloud save comes back whole.
std::string text(const Json::Value& v, const char* key, size_t max = RelayGameService::kMaxLine) {
    return JsonText::text(v, key, max).value_or("");
}

} // namespace

void RelayGameService::onLine(const std::string& line) {
    using Handler = void (RelayGameService::*)(const std::string& cmd, const Json::Value& msg);
    namespace W = RelayWire;
    // A command not listed here is not for this client and is ignored.
    static const std::unordered_map<std::string_view, Handler> handlers = {
        {W::kPing, &RelayGameService::onPing},
        {W::kPong, &RelayGameService::onIgnored},
        {W::kRoomEvent, &RelayGameService::onRoomLine},
        {W::kMatchMessage, &RelayGameService::onRoomLine},
        {W::kInvited, &RelayGameService::onInvited},
        {W::kInvitedAtSignIn, &RelayGameService::onInvited},
        {W::kSignedIn, &RelayGameService::onSignedIn},
        {W::kSignInFailed, &RelayGameService::onSignInFailed},
        {W::kBye, &RelayGameService::onBye},
        {W::kError, &RelayGameService::onRelayError},
        {W::kInvitation, &RelayGameService::onState},
        {W::kQueued, &RelayGameService::onState},
        {W::kCancelled, &RelayGameService::onState},
        {W::kInviteSent, &RelayGameService::onState},
        {W::kInviteFailed, &RelayGameService::onState},
        {W::kDeclined, &RelayGameService::onState},
        {W::kLeaderboard, &RelayGameService::onState},
        {W::kAchievements, &RelayGameService::onState},
        {W::kNamed, &RelayGameService::onState},
    };
    Json::Value msg;
    if (!JsonText::parse(line, msg) || !msg.isObject()) return;
    const std::string cmd = text(msg, "cmd", 64);
    const auto it = handlers.find(cmd);
    if (it != handlers.end()) (this->*(it->second))(cmd, msg);
}

void RelayGameService::onIgnored(const std::string&, const Json::Value&) {}

void RelayGameService::onPing(const std::string&, const Json::Value&) {
    Json::Value pong;
    pong["cmd"] = RelayWire::kPong;
    sendNow(pong);
}

void RelayGameService::onRoomLine(const std::string& cmd, const Json::Value& msg) {
    const std::string rmsg = text(msg, "rmsg");
    if (rmsg.empty()) return;
    if (cmd == RelayWire::kRoomEvent) {
        Json::Value event;
        if (JsonText::parse(rmsg, event) && event.isObject()) {
            const std::string what = text(event, "setdatacom", 32);
            std::lock_guard<std::mutex> lock(m_mutex);
            if (what == RelayWire::kEventSetMy) m_state.inRoom = true, m_state.waiting = false;
            if (what == RelayWire::kEventOpponentOut || what == RelayWire::kEventRoomLost ||
                what == RelayWire::kEventLeft)
                m_state.inRoom = false;
        }
    }
    deliver(cmd, "0", rmsg);
    changed();
}

void RelayGameService::onInvited(const std::string& cmd, const Json::Value&) {
    deliver(cmd, "0");
}

void RelayGameService::onSignedIn(const std::string&, const Json::Value& msg) {
    const std::string code = text(msg, "code", 16);
    const std::string secret = text(msg, "secret", 128);
    if (!secret.empty()) {
        m_settings.setText(codeKey(m_server), code);
        m_settings.setText(secretKey(m_server), secret);
        m_settings.flush();
    }
    bool reply = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state.signedIn = true;
        m_state.code = code;
        m_state.name = text(msg, "name", 64);
        // A name chosen since (or while this relay knew the player by another) goes to it.
        if (!m_name.empty() && m_state.name != m_name) {
            Json::Value rename;
            rename["cmd"] = RelayWire::kSetName;
            rename["name"] = m_name;
            m_outbox.push_front(rename);
        }
        // Also when the game did not ask just now: back-off found the relay again.
        reply = m_loginReply || !m_toldSignedIn;
        m_loginReply = false;
        m_toldSignedIn = true;
        while (!m_records.empty()) {
            m_outbox.push_back(m_records.front());
            m_records.pop_front();
        }
    }
    m_backoff = m_options.firstBackoff;
    if (reply) deliver("googlelogin", "0");
    changed();
}

void RelayGameService::onSignInFailed(const std::string&, const Json::Value&) {
    // The relay does not know the kept player (its data lost, or another relay at this
    // address). The code and secret are the only way back to the player's rank, achievements
    // and cloud save, so they are never dropped here: the player chooses what happens next.
    bool reply = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wantOnline = false;
        m_state.unknownPlayer = true;
        reply = m_loginReply;
        m_loginReply = false;
    }
    Log::warn("online", "the game service at %s does not know the kept player; its code and secret are kept",
              m_server.text().c_str());
    disconnect(true);
    if (reply) deliver("googlelogin", "1", "refused");
}

void RelayGameService::onBye(const std::string&, const Json::Value&) {
    disconnect(true);
}

void RelayGameService::onRelayError(const std::string&, const Json::Value& msg) {
    const std::string reason = text(msg, "reason", 64);
    if (reason == RelayWire::kSignedInElsewhere) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_wantOnline = false;
        }
        disconnect(true, "elsewhere");
        return;
    }
    std::fprintf(stderr, "game service: the relay refused a request (%s)\n", reason.c_str());
}

// The answers that only change what the overlay shows.
void RelayGameService::onState(const std::string& cmd, const Json::Value& msg) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (cmd == RelayWire::kInvitation) {
        m_state.inviterCode = text(msg, "code", 16);
        m_state.inviterName = text(msg, "name", 64);
    } else if (cmd == RelayWire::kQueued) {
        m_state.waiting = true;
        m_state.status = cmd;
    } else if (cmd == RelayWire::kCancelled) {
        m_state.waiting = false;
        m_state.status = cmd;
    } else if (cmd == RelayWire::kLeaderboard) {
        const std::string board = text(msg, "board", 32);
        if (RelayWire::isBoard(board)) m_state.leaderboards[board] = msg;
    } else if (cmd == RelayWire::kNamed) {
        m_state.name = text(msg, "name", 64);
    } else if (cmd == RelayWire::kAchievements) {
        m_state.achievements = msg["list"].isArray() ? msg["list"] : Json::Value(Json::arrayValue);
    } else {
        // The answers to an invitation.
        m_state.status = cmd == RelayWire::kInviteFailed ? cmd + ":" + text(msg, "reason", 64) : cmd;
    }
    ++m_state.revision;
    auto listener = m_viewListener;
    lock.unlock();
    engine::FrameHooks::requestFrame(); // the overlay reads the new state in the next frame
    if (listener) listener(0);
}
