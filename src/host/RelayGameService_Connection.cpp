// The connection thread: connect, sign in, read and write lines, heartbeats and back-off. What
// the lines from the relay do is in RelayGameService_Lines.cpp.
#include "engine/platform/SettingsStore.h"
#include "host/RelayGameService.h"
#include "host/RelayGameService_Link.h"
#include "online/RelayWire.h"
#include "util/JsonText.h"
#include "util/Log.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Cap on bytes waiting for the socket, so a relay that stops reading cannot make the buffer grow
// without end.
constexpr size_t kMaxOutput = 4 * 1024 * 1024;

std::string compactLine(const Json::Value& value) {
    return JsonText::write(value) + "\n";
}

// A long save as numbered parts, cut between UTF-8 sequences; any other line as it is.
std::vector<Json::Value> splitSave(const Json::Value& line) {
    if (line["cmd"].asString() != RelayGameService::kSaveInParts) return {line};
    const std::string whole = line["value"].asString();
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < whole.size()) {
        size_t end = std::min(whole.size(), at + RelayGameService::kSavePart);
        while (end < whole.size() && end > at + 1 && (static_cast<unsigned char>(whole[end]) & 0xC0) == 0x80)
            --end;
        parts.push_back(whole.substr(at, end - at));
        at = end;
    }
    std::vector<Json::Value> out;
    for (size_t i = 0; i < parts.size(); ++i) {
        Json::Value part;
        part["cmd"] = RelayWire::kPutSavePart;
        part["index"] = static_cast<Json::UInt64>(i);
        part["count"] = static_cast<Json::UInt64>(parts.size());
        part["value"] = parts[i];
        out.push_back(part);
    }
    return out;
}

} // namespace

// Only appends to m_outBuffer; run does the writing. An overflow drops the link, so a caller that
// goes on using m_link must check it again.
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
        hello["cmd"] = RelayWire::kLogin;
        hello["code"] = code;
        hello["secret"] = secret;
    } else {
        hello["cmd"] = RelayWire::kRegister;
        std::lock_guard<std::mutex> lock(m_mutex);
        hello["name"] = m_name;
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
    // A player already stored for the TLS address wins, and the plain one is left where it is.
    if (!m_settings.getText(codeKey(m_server), "").empty()) return;
    const std::string code = m_settings.getText(codeKey(plain), "");
    const std::string secret = m_settings.getText(secretKey(plain), "");
    if (code.empty() || secret.empty()) return;
    // The new keys are written before the old ones are removed, and one flush covers both steps.
    m_settings.setText(codeKey(m_server), code);
    m_settings.setText(secretKey(m_server), secret);
    m_settings.remove(codeKey(plain));
    m_settings.remove(secretKey(plain));
    m_settings.flush();
}

void RelayGameService::disconnect(bool roomLost, const char* why) {
    m_link.reset();
    m_inBuffer.clear();
    m_outBuffer.clear();
    bool wasInRoom = false, tellLost = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wasInRoom = m_state.inRoom;
        // The game hears that it is signed out unless it asked for that itself; back-off brings
        // the player back, and the game hears that too.
        tellLost = m_toldSignedIn && (m_wantOnline || std::string(why) != "connectionlost");
        if (tellLost) m_toldSignedIn = false;
        m_state.connected = m_state.signedIn = m_state.waiting = m_state.inRoom = false;
        // What was queued for a room that is gone now goes nowhere.
        std::erase_if(m_outbox, [](const Json::Value& l) {
            const std::string c = l["cmd"].asString();
            return c == RelayWire::kSendMessage || c == RelayWire::kGameStart || c == RelayWire::kLeaveMatch;
        });
    }
    if (wasInRoom && roomLost) {
        Json::Value event;
        event["setdatacom"] = RelayWire::kEventRoomLost;
        deliver(RelayWire::kRoomEvent, "0", JsonText::write(event));
    }
    if (tellLost) deliver("googlelogout", "0", why);
    changed();
}

void RelayGameService::run() {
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
            waitForWake(std::chrono::milliseconds(1000));
            continue;
        }
        if (!m_link && !reconnect()) continue;
        takeOutbox();
        if (!keepAlive()) continue;
        exchange();
    }
    m_link.reset();
}

void RelayGameService::waitForWake(std::chrono::milliseconds limit) {
    pollfd p{m_wakeFds[0], POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(limit.count()));
    drainWake();
}

void RelayGameService::drainWake() {
    char drain[64];
    while (::read(m_wakeFds[0], drain, sizeof drain) > 0) {
    }
}

bool RelayGameService::reconnect() {
    if (connectOnce()) return true;
    bool reply = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        reply = m_loginReply;
        m_loginReply = false;
    }
    if (reply) deliver("googlelogin", "1", failureReason(m_lastLinkError));
    // Back-off with jitter, so a relay coming back is not met by every client at once.
    thread_local std::mt19937 jitter(std::random_device{}());
    const auto wait = m_backoff + std::chrono::milliseconds(jitter() % (m_backoff.count() / 4 + 1));
    m_backoff = std::min(m_options.maxBackoff, std::max(m_options.firstBackoff, m_backoff * 2));
    waitForWake(wait);
    return false;
}

void RelayGameService::takeOutbox() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_state.signedIn) return;
    // A relay that reads slowly leaves the rest of the outbox waiting here until the buffer
    // drains (or the idle timeout ends the link; records stay queued then).
    while (!m_outbox.empty()) {
        std::string bytes;
        for (const Json::Value& piece : splitSave(m_outbox.front()))
            bytes += compactLine(piece);
        if (!m_outBuffer.empty() && m_outBuffer.size() + bytes.size() > kMaxOutput) break;
        m_outBuffer += bytes;
        m_outbox.pop_front();
    }
}

bool RelayGameService::keepAlive() {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastInput >= m_options.idleTimeout) {
        disconnect(true);
        return false;
    }
    if (now - m_lastPing >= m_options.heartbeat) {
        m_lastPing = now;
        Json::Value ping;
        ping["cmd"] = RelayWire::kPing;
        sendNow(ping);
    }
    return m_link != nullptr;
}

void RelayGameService::exchange() {
    const bool wantOut = !m_outBuffer.empty() || m_link->readWantsWrite();
    pollfd fds[2] = {{m_link->fd(), static_cast<short>(POLLIN | (wantOut ? POLLOUT : 0)), 0},
                     {m_wakeFds[0], POLLIN, 0}};
    // Bytes TLS has already decrypted do not wake poll: look at them straight away.
    const bool buffered = m_link->pending();
    ::poll(fds, 2, buffered ? 0 : static_cast<int>((m_options.heartbeat / 4).count()));
    if (fds[1].revents) drainWake();
    if ((fds[0].revents & POLLOUT) && !m_outBuffer.empty()) {
        const ssize_t n = m_link->send(m_outBuffer.data(), m_outBuffer.size());
        if (n > 0)
            m_outBuffer.erase(0, static_cast<size_t>(n));
        else if (n == -1)
            return disconnect(true);
    }
    if (buffered || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ||
        ((fds[0].revents & POLLOUT) && m_link->readWantsWrite()))
        readInput();
}

void RelayGameService::readInput() {
    // A bounded number of reads per turn, so a relay that never stops talking cannot starve the
    // heartbeat and the outgoing lines.
    for (int round = 0; round < 16 && m_link; ++round) {
        char buf[16384];
        const ssize_t n = m_link->receive(buf, sizeof buf);
        // Tested before the negative check, so having nothing to read is not taken for a broken
        // link.
        if (n == Link::kWouldBlock) return;
        if (n < 0) return disconnect(true);
        m_lastInput = std::chrono::steady_clock::now();
        m_inBuffer.append(buf, static_cast<size_t>(n));
        size_t start = 0, nl;
        // onLine can drop the link and thereby clear m_inBuffer, so m_link is tested before each
        // search. The line is a copy for the same reason.
        while (m_link && (nl = m_inBuffer.find('\n', start)) != std::string::npos) {
            const std::string line = m_inBuffer.substr(start, nl - start);
            start = nl + 1;
            onLine(line);
        }
        if (!m_link) return;
        m_inBuffer.erase(0, start);
        // What remains is an unfinished line; a relay that sends more than 2 MiB without a newline
        // is cut off.
        if (m_inBuffer.size() > kMaxLine) return disconnect(true);
    }
}
