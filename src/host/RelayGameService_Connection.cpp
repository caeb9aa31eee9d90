// The connection thread: connect, sign in, read and write lines, heartbeats and back-off.
#include "engine/platform/SettingsStore.h"
#include "host/RelayGameService.h"
#include "host/RelayGameService_Link.h"
#include "util/JsonText.h"
#include "util/Log.h"

#include <json/writer.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// What the relay sends may be longer than what it takes: a cloud save comes back whole.
constexpr size_t kMaxLine = 2 * 1024 * 1024;
constexpr size_t kSavePart = 40 * 1024;
constexpr size_t kMaxOutput = 4 * 1024 * 1024;

std::string compactLine(const Json::Value& value) {
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["emitUTF8"] = true;
        return b;
    }();
    return Json::writeString(builder, value) + "\n";
}

std::string text(const Json::Value& v, const char* key, size_t max = kMaxLine) {
    const Json::Value& m = v[key];
    if (!m.isString()) return {};
    std::string s = m.asString();
    return s.size() <= max ? s : std::string();
}

// A long save as numbered parts, cut between UTF-8 sequences; any other line as it is.
std::vector<Json::Value> splitSave(const Json::Value& line) {
    if (line["cmd"].asString() != "changejavadata_parts") return {line};
    const std::string whole = line["value"].asString();
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < whole.size()) {
        size_t end = std::min(whole.size(), at + kSavePart);
        while (end < whole.size() && end > at + 1 && (static_cast<unsigned char>(whole[end]) & 0xC0) == 0x80)
            --end;
        parts.push_back(whole.substr(at, end - at));
        at = end;
    }
    std::vector<Json::Value> out;
    for (size_t i = 0; i < parts.size(); ++i) {
        Json::Value part;
        part["cmd"] = "changejavadata_part";
        part["index"] = static_cast<Json::UInt64>(i);
        part["count"] = static_cast<Json::UInt64>(parts.size());
        part["value"] = parts[i];
        out.push_back(part);
    }
    return out;
}

} // namespace

void RelayGameService::sendNow(const Json::Value& line) {
    if (!m_link) return;
    const std::string bytes = compactLine(line);
    if (m_outBuffer.size() + bytes.size() > kMaxOutput) return disconnect(true);
    m_outBuffer += bytes;
}

bool RelayGameService::connectOnce() {
    std::string error;
    m_link = Link::open(m_server, m_options.caFile, error);
    if (!m_link) {
        // Said once per cause, not at every retry of the back-off. A relay that fails the TLS
        // check is never spoken to: nothing of the player's is sent.
        if (error != m_lastLinkError)
            Log::warn("online", "no connection to the game service at %s: %s", m_server.text().c_str(),
                      error.c_str());
        m_lastLinkError = error;
        return false;
    }
    if (!m_lastLinkError.empty())
        Log::info("online", "connected to the game service at %s", m_server.text().c_str());
    m_lastLinkError.clear();
    if (m_server.tls) adoptPlainPlayer();
    m_inBuffer.clear();
    m_outBuffer.clear();
    m_lastInput = m_lastPing = std::chrono::steady_clock::now();
    const std::string code = m_settings.getText(codeKey(m_server), "");
    const std::string secret = m_settings.getText(secretKey(m_server), "");
    Json::Value hello;
    if (!code.empty() && !secret.empty()) {
        hello["cmd"] = "login";
        hello["code"] = code;
        hello["secret"] = secret;
    } else {
        hello["cmd"] = "register";
        hello["name"] = m_options.displayName;
    }
    hello["device"] = m_options.device;
    sendNow(hello);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.connected = true;
    return true;
}

void RelayGameService::adoptPlainPlayer() {
    // A relay that moved to TLS on the same address keeps its players: the code and secret kept
    // for the plain address move over (once the TLS relay has proved who it is) and are gone from
    // the plain address, so they are never offered without TLS again.
    Address plain = m_server;
    plain.tls = false;
    if (!m_settings.getText(codeKey(m_server), "").empty()) return;
    const std::string code = m_settings.getText(codeKey(plain), "");
    const std::string secret = m_settings.getText(secretKey(plain), "");
    if (code.empty() || secret.empty()) return;
    m_settings.setText(codeKey(m_server), code);
    m_settings.setText(secretKey(m_server), secret);
    m_settings.remove(codeKey(plain));
    m_settings.remove(secretKey(plain));
    m_settings.flush();
}

void RelayGameService::disconnect(bool roomLost) {
    m_link.reset();
    m_inBuffer.clear();
    m_outBuffer.clear();
    bool wasInRoom = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wasInRoom = m_state.inRoom;
        m_state.connected = m_state.signedIn = m_state.waiting = m_state.inRoom = false;
        // What was queued for a room that is gone now goes nowhere.
        std::erase_if(m_outbox, [](const Json::Value& l) {
            const std::string c = l["cmd"].asString();
            return c == "sndmsg" || c == "gamestart" || c == "leavematch";
        });
    }
    if (wasInRoom && roomLost) deliver("onsetdata", "0", R"({"setdatacom":"disconroom"})");
    changed();
}

void RelayGameService::onLine(const std::string& line) {
    Json::Value msg;
    if (!JsonText::parse(line, msg) || !msg.isObject()) return;
    const std::string cmd = text(msg, "cmd", 64);
    if (cmd == "ping") {
        Json::Value pong;
        pong["cmd"] = "pong";
        return sendNow(pong);
    }
    if (cmd == "pong") return;
    if (cmd == "onsetdata" || cmd == "onmessage") {
        const std::string rmsg = text(msg, "rmsg");
        if (rmsg.empty()) return;
        if (cmd == "onsetdata") {
            Json::Value event;
            if (JsonText::parse(rmsg, event) && event.isObject()) {
                const std::string what = text(event, "setdatacom", 32);
                std::lock_guard<std::mutex> lock(m_mutex);
                if (what == "setmy") m_state.inRoom = true, m_state.waiting = false;
                if (what == "oppout" || what == "disconroom" || what == "myoutend") m_state.inRoom = false;
            }
        }
        deliver(cmd, "0", rmsg);
        return changed();
    }
    if (cmd == "googleinviteed" || cmd == "gcminviteed") return deliver(cmd, "0");
    if (cmd == "signedin") {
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
            reply = m_loginReply;
            m_loginReply = false;
            while (!m_records.empty()) {
                m_outbox.push_back(m_records.front());
                m_records.pop_front();
            }
        }
        m_backoff = m_options.firstBackoff;
        if (reply) deliver("googlelogin", "0");
        return changed();
    }
    if (cmd == "signin_failed") {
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
        Log::warn("online",
                  "the game service at %s does not know the kept player; its code and secret are kept",
                  m_server.text().c_str());
        disconnect(true);
        if (reply) deliver("googlelogin", "1");
        return;
    }
    if (cmd == "bye") return disconnect(true);
    if (cmd == "error") {
        const std::string reason = text(msg, "reason", 64);
        if (reason == "signed in elsewhere") {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_wantOnline = false;
            }
            disconnect(true);
            deliver("onerror", "0", reason);
            return;
        }
        std::fprintf(stderr, "game service: the relay refused a request (%s)\n", reason.c_str());
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    if (cmd == "invitation") {
        m_state.inviterCode = text(msg, "code", 16);
        m_state.inviterName = text(msg, "name", 64);
    } else if (cmd == "queued") {
        m_state.waiting = true;
        m_state.status = cmd;
    } else if (cmd == "cancelled") {
        m_state.waiting = false;
        m_state.status = cmd;
    } else if (cmd == "invite_sent" || cmd == "invite_failed" || cmd == "declined") {
        m_state.status = cmd == "invite_failed" ? cmd + ":" + text(msg, "reason", 64) : cmd;
    } else if (cmd == "leaderboard") {
        const std::string board = text(msg, "board", 32);
        if (board == "multiwin" || board == "singlestar" || board == "singlescore")
            m_state.leaderboards[board] = msg;
    } else if (cmd == "achievements") {
        m_state.achievements = msg["list"].isArray() ? msg["list"] : Json::Value(Json::arrayValue);
    } else {
        return;
    }
    ++m_state.revision;
    auto listener = m_viewListener;
    lock.unlock();
    if (listener) listener(0);
}

void RelayGameService::run() {
    std::mt19937 jitter(std::random_device{}());
    auto waitWake = [&](std::chrono::milliseconds limit) {
        pollfd p{m_wakeFds[0], POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(limit.count()));
        char drain[64];
        while (::read(m_wakeFds[0], drain, sizeof drain) > 0) {
        }
    };
    while (true) {
        bool wantOnline, stop;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            wantOnline = m_wantOnline;
            stop = m_stop;
        }
        if (stop) break;
        if (!wantOnline) {
            if (m_link) disconnect(true);
            waitWake(std::chrono::milliseconds(1000));
            continue;
        }
        if (!m_link) {
            if (!connectOnce()) {
                bool reply = false;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    reply = m_loginReply;
                    m_loginReply = false;
                }
                if (reply) deliver("googlelogin", "1");
                // Back-off with jitter, so a relay coming back is not met by every client at once.
                const auto wait =
                    m_backoff + std::chrono::milliseconds(jitter() % (m_backoff.count() / 4 + 1));
                m_backoff = std::min(m_options.maxBackoff, std::max(m_options.firstBackoff, m_backoff * 2));
                waitWake(wait);
                continue;
            }
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_state.signedIn) {
                // A relay that reads slowly leaves the rest of the outbox waiting here until the
                // buffer drains (or the idle timeout ends the link; records stay queued then).
                while (!m_outbox.empty()) {
                    std::string bytes;
                    for (const Json::Value& piece : splitSave(m_outbox.front()))
                        bytes += compactLine(piece);
                    if (!m_outBuffer.empty() && m_outBuffer.size() + bytes.size() > kMaxOutput) break;
                    m_outBuffer += bytes;
                    m_outbox.pop_front();
                }
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastInput >= m_options.idleTimeout) {
            disconnect(true);
            continue;
        }
        if (now - m_lastPing >= m_options.heartbeat) {
            m_lastPing = now;
            Json::Value ping;
            ping["cmd"] = "ping";
            sendNow(ping);
            if (!m_link) continue;
        }
        const bool wantOut = !m_outBuffer.empty() || m_link->readWantsWrite();
        pollfd fds[2] = {{m_link->fd(), static_cast<short>(POLLIN | (wantOut ? POLLOUT : 0)), 0},
                         {m_wakeFds[0], POLLIN, 0}};
        // Bytes TLS has already decrypted do not wake poll: look at them straight away.
        const bool buffered = m_link->pending();
        ::poll(fds, 2, buffered ? 0 : static_cast<int>((m_options.heartbeat / 4).count()));
        if (fds[1].revents) {
            char drain[64];
            while (::read(m_wakeFds[0], drain, sizeof drain) > 0) {
            }
        }
        if ((fds[0].revents & POLLOUT) && !m_outBuffer.empty()) {
            const ssize_t n = m_link->send(m_outBuffer.data(), m_outBuffer.size());
            if (n > 0)
                m_outBuffer.erase(0, static_cast<size_t>(n));
            else if (n == -1) {
                disconnect(true);
                continue;
            }
        }
        if (buffered || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ||
            ((fds[0].revents & POLLOUT) && m_link->readWantsWrite()))
            readInput();
    }
    m_link.reset();
}

void RelayGameService::readInput() {
    // A bounded number of reads per turn, so a relay that never stops talking cannot starve the
    // heartbeat and the outgoing lines.
    for (int round = 0; round < 16 && m_link; ++round) {
        char buf[16384];
        const ssize_t n = m_link->receive(buf, sizeof buf);
        if (n == Link::kWouldBlock) return;
        if (n < 0) return disconnect(true);
        m_lastInput = std::chrono::steady_clock::now();
        m_inBuffer.append(buf, static_cast<size_t>(n));
        size_t start = 0, nl;
        while (m_link && (nl = m_inBuffer.find('\n', start)) != std::string::npos) {
            const std::string line = m_inBuffer.substr(start, nl - start);
            start = nl + 1;
            onLine(line);
        }
        if (!m_link) return;
        m_inBuffer.erase(0, start);
        if (m_inBuffer.size() > kMaxLine) return disconnect(true);
    }
}
