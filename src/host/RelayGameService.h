#pragma once
// The game service over the network: a client of velumi-relay. It runs its connection on its own
// thread, signs in with the player code and secret kept in the settings store (registering on
// the first contact), reconnects with back-off while the player wants to be online, and turns
// what the relay says into the host texts the game reads. handleCommand never waits on the
// network: commands are queued for the connection thread.
#include "host/GameServiceClient.h"

#include <json/value.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class SettingsStore;
}

class RelayGameService : public GameServiceClient {
public:
    struct Address {
        std::string host;
        uint16_t port = 0;
        bool tls = false; // speak TLS and verify the relay's certificate before anything else
        // "HOST:PORT", "[V6]:PORT", either after "tls://"; nothing when it does not read.
        static std::optional<Address> parse(const std::string& text);
        std::string text() const;
    };
    struct Options {
        // The name other players see, decided by whoever starts the game (--name); empty: the
        // player chooses it at the first sign-in, offered `suggestedName`, and it is kept.
        std::string displayName;
        std::string suggestedName;
        std::string device; // this machine's id, so the relay knows when a save comes from elsewhere
        std::chrono::milliseconds heartbeat{5000};
        std::chrono::milliseconds idleTimeout{12000};
        std::chrono::milliseconds firstBackoff{500};
        std::chrono::milliseconds maxBackoff{15000};
        // For a TLS relay: the PEM file of the authorities its certificate must chain to (a local
        // relay's self-signed certificate); empty: the system's trust store.
        std::string caFile;
    };
    // What the overlay shows, copied out under the lock.
    struct Snapshot {
        bool signedIn = false;
        bool connected = false;
        bool waiting = false; // in the quick-match queue
        bool inRoom = false;
        std::string code;
        std::string name;        // as the relay has it
        bool askName = false;    // a sign-in waits for the player to choose a name
        std::string status;      // the relay's last word on a match request
        std::string inviterCode; // a pending invitation, or empty
        std::string inviterName;
        // The relay refused the code and secret kept for it (its data lost, say): they are kept,
        // and the service stays offline until the player chooses (registerAnew or keepPlayer).
        bool unknownPlayer = false;
        Json::Value leaderboards; // board name -> the relay's "leaderboard" answer
        Json::Value achievements; // the relay's "achievements" list
        uint64_t revision = 0;    // grows with every change
    };
    // Keys of the settings store; the code and secret are kept per server and transport, so a
    // secret a TLS relay gave is never offered over a plain connection. A player kept for the
    // plain address moves to the TLS one the first time a verified TLS relay answers there.
    static constexpr const char* kServerKey = "RELAY_SERVER";
    static constexpr const char* kCaFileKey = "RELAY_CA_FILE";
    static constexpr const char* kNameKey = "RELAY_NAME"; // the name the player chose
    static constexpr size_t kMaxNameBytes = 32;
    // A name as typed, with blanks trimmed; nothing when it is empty, too long or holds control
    // characters or broken UTF-8.
    static std::optional<std::string> cleanName(const std::string& typed);
    // Whether a character may stand in a name: no control characters and no replacement mark.
    static bool isNameCharacter(char32_t cp) {
        return cp >= 0x20 && !(cp >= 0x7f && cp < 0xa0) && cp != 0xfffd;
    }
    static std::string codeKey(const Address& server);
    static std::string secretKey(const Address& server);
    // Where a refused player's secret is kept when the player registers anew, under its code: a
    // relay whose data comes back knows it again, and nothing of the player is thrown away.
    static std::string asideKey(const Address& server, const std::string& code);
    // Why a sign-in failed, as the "rmsg" of a failed "googlelogin": "unreachable" (no relay
    // answers), "certificate" (a TLS relay whose certificate failed the check), "tls" (no secure
    // connection could be made) or "refused" (the relay turned the player away).
    static std::string failureReason(const std::string& linkError);

    RelayGameService(Address server, engine::SettingsStore& settings, Options options);
    ~RelayGameService() override;
    RelayGameService(const RelayGameService&) = delete;
    RelayGameService& operator=(const RelayGameService&) = delete;

    void setHostTextSink(HostTextSink sink) override;
    std::string handleCommand(const Json::Value& command) override;

    // What the overlay offers besides the game's own commands.
    void quickMatch();
    void cancelMatch();
    void invite(const std::string& code);
    void answerInvitation(bool accept);
    void refreshBoards();
    // The player's answer when the relay does not know the kept player: register a new one
    // (the old code and secret stay aside), or keep them and stay offline for now.
    void registerAnew();
    void keepPlayer();
    // The player code kept for this relay (empty when none).
    std::string keptCode() const;
    // The name other players see: kept, sent to the relay when signed in, and a sign-in that
    // waited for it goes on. False (nothing changes) when the name does not read.
    bool setDisplayName(const std::string& typed);
    // The player closed the name question: the sign-in that waited for it fails.
    void cancelName();
    // The chosen name, or what to offer when there is none yet.
    std::string displayName() const;

    Snapshot snapshot() const;
    // Called on the connection thread whenever the snapshot changes, or when the game asks for
    // the achievements (1) or leaderboards (2) view; the receiver must not block.
    void setViewListener(std::function<void(int view)> listener);

    // The byte stream to the relay: plain TCP or verified TLS (RelayGameService_Link.cpp).
    class Link;

    // The longest line taken from the relay: a cloud save comes back whole.
    static constexpr size_t kMaxLine = 2 * 1024 * 1024;
    // A save longer than this goes to the relay in parts of at most this size.
    static constexpr size_t kSavePart = 40 * 1024;
    // How the game's save waits in the outbox until it is cut into parts on the way out.
    static constexpr char kSaveInParts[] = "changejavadata_parts";

private:
    // The connection thread, and its steps (RelayGameService_Connection.cpp).
    void run();
    void waitForWake(std::chrono::milliseconds limit);
    void drainWake();
    // False, after the back-off, when the relay cannot be reached.
    bool reconnect();
    // Moves what the game queued into the output buffer, once signed in.
    void takeOutbox();
    // The idle limit and the heartbeat; false when the link is gone.
    bool keepAlive();
    // One wait on the socket, then what can be written and read.
    void exchange();
    void post(Json::Value line);
    void deliver(const std::string& cmd, const std::string& code, const std::string& rmsg = "");
    bool connectOnce();
    void adoptPlainPlayer();
    // `why` is what the game is told when it believed the player signed in: the link went away
    // ("connectionlost") or the same player signed in on another machine ("elsewhere").
    void disconnect(bool roomLost, const char* why = "connectionlost");
    // One line from the relay, handed to its command's handler (RelayGameService_Lines.cpp).
    void onLine(const std::string& line);
    void onIgnored(const std::string& cmd, const Json::Value& msg);
    void onPing(const std::string& cmd, const Json::Value& msg);
    void onRoomLine(const std::string& cmd, const Json::Value& msg);
    void onInvited(const std::string& cmd, const Json::Value& msg);
    void onSignedIn(const std::string& cmd, const Json::Value& msg);
    void onSignInFailed(const std::string& cmd, const Json::Value& msg);
    void onBye(const std::string& cmd, const Json::Value& msg);
    void onRelayError(const std::string& cmd, const Json::Value& msg);
    void onState(const std::string& cmd, const Json::Value& msg);
    void readInput();
    void sendNow(const Json::Value& line);
    void changed(int view = 0);

    const Address m_server;
    engine::SettingsStore& m_settings;
    const Options m_options;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    HostTextSink m_sink;
    std::function<void(int)> m_viewListener;
    std::string m_name;                // chosen and kept; empty until then
    std::deque<Json::Value> m_outbox;  // to the relay, in order
    std::deque<Json::Value> m_records; // scores, achievements and saves kept while offline
    bool m_wantOnline = false;
    bool m_loginReply = false;   // the game waits for a "googlelogin" answer
    bool m_toldSignedIn = false; // the game was last told the player is signed in
    bool m_stop = false;
    int m_wakeFds[2] = {-1, -1};
    Snapshot m_state;

    // Connection thread only.
    std::unique_ptr<Link> m_link;
    std::string m_lastLinkError; // said once until it changes, not at every retry
    std::string m_inBuffer;
    std::string m_outBuffer;
    std::chrono::steady_clock::time_point m_lastInput;
    std::chrono::steady_clock::time_point m_lastPing;
    std::chrono::milliseconds m_backoff;
    std::thread m_thread;
};
