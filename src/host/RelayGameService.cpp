/*
 * Turns the game's commands and the overlay's choices into JSON lines for the relay, and keeps the
 * state that the overlay shows. Public calls change flags, the outbox and m_state under m_mutex,
 * then write a byte to a pipe so that the connection thread takes notice. The sink and the view
 * listener are called only after the lock is released, so they may call back into the service.
 * Scores, achievements and saves made while signed out wait in m_records, apart from the outbox.
 * The settings store is used outside m_mutex.
 */
#include "host/RelayGameService.h"
#include "engine/base/FrameHooks.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Utf8.h"
#include "host/RelayGameService_Link.h"

#include "online/RelayWire.h"
#include "util/JsonText.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

constexpr size_t kMaxKeptRecords = 64;

// A missing member and one that is not a string both read as an empty text, so callers need no
// type check.
std::string textOf(const Json::Value& v, const char* key) {
    const Json::Value& m = v[key];
    return m.isString() ? m.asString() : std::string();
}

Json::Value named(const std::string& cmd) {
    Json::Value line;
    line["cmd"] = cmd;
    return line;
}

bool isDigits(const std::string& s, size_t length) {
    return s.size() == length && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::optional<RelayGameService::Address> RelayGameService::Address::parse(const std::string& whole) {
    Address a;
    static constexpr std::string_view kTls = "tls://";
    a.tls = whole.compare(0, kTls.size(), kTls) == 0;
    const std::string text = a.tls ? whole.substr(kTls.size()) : whole;
    size_t colon;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return std::nullopt;
        a.host = text.substr(1, close - 1);
        colon = close + 1;
    } else {
        colon = text.rfind(':');
        // A second colon outside brackets is refused: in "::1:7000" nobody could tell where the
        // host ends.
        if (colon == std::string::npos || text.find(':') != colon) return std::nullopt;
        a.host = text.substr(0, colon);
    }
    if (a.host.empty() || a.host.size() > 253) return std::nullopt;
    const std::string port = text.substr(colon + 1);
    unsigned value = 0;
    auto [p, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The number must use up the whole text, so "70x" fails, as do an empty port, 0 and 70000.
    if (ec != std::errc() || p != port.data() + port.size() || value == 0 || value > 65535)
        return std::nullopt;
    a.port = static_cast<uint16_t>(value);
    return a;
}

// Puts the brackets back around a host with colons, so that parse reads the result again. The
// settings keys contain this text: with another format, players already kept would no longer be
// found.
std::string RelayGameService::Address::text() const {
    return (tls ? "tls://" : "") + (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" +
           std::to_string(port);
}

std::string RelayGameService::codeKey(const Address& server) {
    return "RELAY_CODE@" + server.text();
}
std::string RelayGameService::secretKey(const Address& server) {
    return "RELAY_SECRET@" + server.text();
}
// The code is part of the key, so several refused players of one server can be kept side by side.
std::string RelayGameService::asideKey(const Address& server, const std::string& code) {
    return "RELAY_ASIDE@" + server.text() + "#" + code;
}

std::optional<std::string> RelayGameService::cleanName(const std::string& typed) {
    const size_t from = typed.find_first_not_of(' ');
    if (from == std::string::npos) return std::nullopt;
    // For "  Ana " the first letter is at 2 and the last at 4, which gives a length of 3. Only
    // spaces are trimmed; a tab at either end is refused below as a control character.
    const std::string name = typed.substr(from, typed.find_last_not_of(' ') - from + 1);
    // The limit counts bytes, not characters, so eight four-byte characters fill it. A name whose
    // bytes change when decoded and encoded again is refused.
    if (name.size() > kMaxNameBytes || engine::utf8::encode(engine::utf8::decode(name)) != name)
        return std::nullopt;
    for (char32_t cp : engine::utf8::decode(name))
        if (!isNameCharacter(cp)) return std::nullopt;
    return name;
}

// Sorts by words in the link's error text, so a new wording there can change the result. The
// certificate test comes first because such an error may mention TLS too. A TLS attempt that timed
// out counts as "unreachable", like a relay that does not answer.
std::string RelayGameService::failureReason(const std::string& linkError) {
    if (linkError.find("certificate") != std::string::npos) return "certificate";
    if (linkError.find("TLS") != std::string::npos && linkError.find("timed out") == std::string::npos)
        return "tls";
    return "unreachable";
}

RelayGameService::RelayGameService(Address server, engine::SettingsStore& settings, Options options)
    : m_server(std::move(server)), m_settings(settings), m_options(std::move(options)),
      m_backoff(m_options.firstBackoff) {
    // A name given at start is the player's choice; otherwise the one chosen before, if any.
    if (auto given = cleanName(m_options.displayName)) {
        m_name = *given;
        if (m_settings.getText(kNameKey, "") != m_name) {
            m_settings.setText(kNameKey, m_name);
            m_settings.flush();
        }
    } else if (auto kept = cleanName(m_settings.getText(kNameKey, ""))) {
        m_name = *kept;
    }
    // Non-blocking, so a full pipe never holds up a caller; the bytes already in it wake the
    // thread anyway. If no pipe can be made, both ends stay -1 and the writers skip the wake-up.
    if (::pipe2(m_wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) m_wakeFds[0] = m_wakeFds[1] = -1;
    // Started last, since the thread may use the name, the pipe and the other members at once.
    m_thread = std::thread([this] { run(); });
}

// Raises the stop flag, wakes the thread and joins it before closing the pipe, which the thread
// may use until it ends.
RelayGameService::~RelayGameService() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_sink = nullptr;
    }
    if (m_wakeFds[1] >= 0) (void)!::write(m_wakeFds[1], "x", 1);
    m_thread.join();
    for (int fd : m_wakeFds)
        if (fd >= 0) ::close(fd);
}

void RelayGameService::setHostTextSink(HostTextSink sink) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sink = std::move(sink);
}

void RelayGameService::setViewListener(std::function<void(int)> listener) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_viewListener = std::move(listener);
}

RelayGameService::Snapshot RelayGameService::snapshot() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

// Builds a host text and hands it to the sink on the calling thread. The sink is copied under the
// lock and called without it: a sink that led back to handleCommand would otherwise lock m_mutex
// twice and hang. For the same reason callers must not hold the lock.
void RelayGameService::deliver(const std::string& cmd, const std::string& code, const std::string& rmsg) {
    Json::Value text;
    text["cmd"] = cmd;
    text["ret_code"] = code;
    text["rmsg"] = rmsg;
    HostTextSink sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sink = m_sink;
    }
    if (sink) sink(JsonText::write(text));
}

// Call without m_mutex held. The listener runs on the calling thread; view is 0 for a plain
// change, 1 for achievements, 2 for leaderboards, 3 for an invitation and 4 for the name question.
void RelayGameService::changed(int view) {
    std::function<void(int)> listener;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_state.revision;
        listener = m_viewListener;
    }
    engine::FrameHooks::requestFrame(); // the overlay reads the new state in the next frame
    if (listener) listener(view);
}

void RelayGameService::post(Json::Value line) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outbox.push_back(std::move(line));
    }
    if (m_wakeFds[1] >= 0) (void)!::write(m_wakeFds[1], "x", 1);
}

// Decides everything under one lock and only notes what has to follow: a wake-up, an immediate
// answer, a view to open. These are carried out once the lock is gone. The returned "0" is the
// same for every command, even an unknown one; real outcomes arrive later as host texts.
std::string RelayGameService::handleCommand(const Json::Value& command) {
    const std::string cmd = RelayWire::lowered(textOf(command, "cmd"));
    bool wake = false;
    int view = 0;
    std::optional<std::pair<std::string, std::string>> answerNow;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool signedIn = m_state.signedIn;
        // Adds to the outbox directly because the lock is already held; post would try to take it
        // again.
        auto forward = [&](Json::Value line) {
            m_outbox.push_back(std::move(line));
            wake = true;
        };
        if (cmd == "googlelogin") {
            m_state.unknownPlayer = false; // asked again: the kept player is tried again
            if (signedIn) {
                m_wantOnline = true;
                // Already signed in, so the game gets its answer without another exchange with the
                // relay.
                answerNow = {"googlelogin", "0"};
                m_toldSignedIn = true;
            } else if (m_name.empty()) {
                // Nobody plays as "Player": the first sign-in asks for a name before going on.
                m_loginReply = true;
                m_state.askName = true;
                view = 4;
            } else {
                m_wantOnline = true;
                m_loginReply = true;
            }
            wake = true;
        } else if (cmd == "googlelogout") {
            m_wantOnline = false;
            m_loginReply = false;
            m_state.askName = false;
            m_toldSignedIn = false;
            wake = true;
            answerNow = {"googlelogout", "0"};
        } else if (cmd == "googleachivement" || cmd == "googleleaderboard") {
            // The view opens even when signed out and then shows what the snapshot already holds;
            // only a signed-in player causes a fresh request.
            view = cmd == "googleachivement" ? 1 : 2;
            if (signedIn && view == 1) forward(named(RelayWire::kGetAchievements));
            if (signedIn && view == 2) {
                for (std::string_view board : RelayWire::kBoards) {
                    Json::Value get = named(RelayWire::kGetLeaderboard);
                    get["board"] = std::string(board);
                    forward(get);
                }
            }
        } else if (cmd == "gcminviteedok" || cmd == "googleinviteedok") {
            // The player answers in the overlay when one is shown; without one the invitation
            // the game answered is taken.
            if (m_viewListener)
                view = 3;
            else if (!m_state.inviterCode.empty()) {
                Json::Value accept;
                accept["cmd"] = RelayWire::kAccept;
                accept["code"] = m_state.inviterCode;
                // Cleared at once, so a repeated command cannot accept the same invitation twice.
                m_state.inviterCode.clear();
                forward(accept);
            }
        } else if (cmd == RelayWire::kGameStart || cmd == RelayWire::kLeaveMatch) {
            // Outside a room these are dropped, not kept for later.
            if (m_state.inRoom) forward(named(cmd));
        } else if (cmd == RelayWire::kSendMessage) {
            if (m_state.inRoom && command["rmsg"].isString()) {
                Json::Value line;
                line["cmd"] = RelayWire::kSendMessage;
                line["rmsg"] = command["rmsg"].asString();
                forward(line);
            }
        } else if (cmd == RelayWire::kPutSave || cmd == RelayWire::kUnlockAchievement ||
                   cmd.rfind(RelayWire::kSubmitScorePrefix, 0) == 0) {
            Json::Value line;
            line["cmd"] = cmd;
            // Copied as they are, so a number stays a number and an absent member stays absent.
            if (command.isMember("value")) line["value"] = command["value"];
            if (command.isMember("subvalue")) line["subvalue"] = command["subvalue"];
            // A save of exactly 40960 bytes still goes as one line; from 40961 it is queued under
            // kSaveInParts and cut up on the way out.
            if (cmd == RelayWire::kPutSave && line["value"].isString() &&
                line["value"].asString().size() > kSavePart) {
                // A save that does not fit one line goes in parts the relay puts together.
                const std::string whole = line["value"].asString();
                line = Json::Value();
                line["cmd"] = kSaveInParts;
                line["value"] = whole;
            }
            if (signedIn)
                forward(line);
            else {
                // Kept until the next sign-in; only the newest save matters.
                if (cmd == RelayWire::kPutSave)
                    std::erase_if(m_records, [](const Json::Value& r) {
                        // Both names are checked, since the older save may have been long and the
                        // new one short, or the other way round.
                        return r["cmd"] == RelayWire::kPutSave || r["cmd"] == kSaveInParts;
                    });
                m_records.push_back(line);
                // The 65th record pushes out the oldest, whatever its kind.
                if (m_records.size() > kMaxKeptRecords) m_records.pop_front();
            }
        }
    }
    if (wake && m_wakeFds[1] >= 0) (void)!::write(m_wakeFds[1], "x", 1);
    if (answerNow) deliver(answerNow->first, answerNow->second);
    if (view) changed(view);
    return R"({"ret_code":"0"})";
}

void RelayGameService::quickMatch() {
    Json::Value line;
    line["cmd"] = RelayWire::kQuickMatch;
    post(line);
}

void RelayGameService::cancelMatch() {
    Json::Value line;
    line["cmd"] = RelayWire::kCancelMatch;
    post(line);
}

// Anything but nine ASCII digits is ignored without a message, so "12345678" sends nothing.
void RelayGameService::invite(const std::string& code) {
    if (!isDigits(code, 9)) return;
    Json::Value line;
    line["cmd"] = RelayWire::kInvite;
    line["code"] = code;
    post(line);
}

void RelayGameService::answerInvitation(bool accept) {
    Json::Value line;
    line["cmd"] = accept ? RelayWire::kAccept : RelayWire::kDecline;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The check and the clearing share one lock, so of two quick answers only the first is
        // sent.
        if (m_state.inviterCode.empty()) return;
        line["code"] = m_state.inviterCode;
        m_state.inviterCode.clear();
        m_state.inviterName.clear();
    }
    post(line);
    changed();
}

// Saves the name first, then updates the live state. If a sign-in was waiting for the name,
// raising m_wantOnline lets it go on, and m_loginReply stays set because the game is still owed
// its answer. When signed in, the relay is told as well.
bool RelayGameService::setDisplayName(const std::string& typed) {
    const std::optional<std::string> name = cleanName(typed);
    if (!name) return false;
    m_settings.setText(kNameKey, *name);
    m_settings.flush();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_name = *name;
        if (m_state.askName) {
            m_state.askName = false;
            m_wantOnline = true;
        }
        if (m_state.signedIn) {
            Json::Value line;
            line["cmd"] = RelayWire::kSetName;
            line["name"] = *name;
            m_outbox.push_back(line);
        }
    }
    if (m_wakeFds[1] >= 0) (void)!::write(m_wakeFds[1], "x", 1);
    changed();
    return true;
}

void RelayGameService::cancelName() {
    bool reply = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_state.askName) return;
        m_state.askName = false;
        // Taken and reset under the lock, so the waiting sign-in is answered once; the answer
        // itself goes out after the lock, as deliver takes it too.
        reply = m_loginReply;
        m_loginReply = false;
    }
    if (reply) deliver("googlelogin", "1", "cancelled");
    changed();
}

std::string RelayGameService::displayName() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_name.empty() ? m_options.suggestedName : m_name;
}

void RelayGameService::refreshBoards() {
    for (std::string_view board : RelayWire::kBoards) {
        Json::Value get;
        get["cmd"] = RelayWire::kGetLeaderboard;
        get["board"] = std::string(board);
        post(get);
    }
    Json::Value ach;
    ach["cmd"] = RelayWire::kGetAchievements;
    post(ach);
}

// Sets the refused player aside and starts a sign-in with no kept code. The keys are changed
// before unknownPlayer is lowered, because from then on the connection thread may read them again.
void RelayGameService::registerAnew() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_state.unknownPlayer) return;
    }
    // The connection thread is idle while the player is unknown: nothing reads the keys now.
    const std::string code = m_settings.getText(codeKey(m_server), "");
    const std::string secret = m_settings.getText(secretKey(m_server), "");
    // Copied before the originals are removed. Both halves are needed, as the code names the key
    // and the secret is its value.
    if (!code.empty() && !secret.empty()) m_settings.setText(asideKey(m_server, code), secret);
    m_settings.remove(codeKey(m_server));
    m_settings.remove(secretKey(m_server));
    m_settings.flush();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state.unknownPlayer = false;
        m_wantOnline = true;
        m_loginReply = true;
    }
    m_backoff = std::chrono::milliseconds(0);
    if (m_wakeFds[1] >= 0) (void)!::write(m_wakeFds[1], "x", 1);
    changed();
}

// Lowers the flag and leaves the kept code and secret alone. Unlike registerAnew, it neither
// raises m_wantOnline nor wakes the connection thread.
void RelayGameService::keepPlayer() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_state.unknownPlayer) return;
        m_state.unknownPlayer = false;
    }
    changed();
}

// Reads the settings store, not the snapshot, so it also works while offline.
std::string RelayGameService::keptCode() const {
    return m_settings.getText(codeKey(m_server), "");
}
