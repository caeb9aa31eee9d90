#pragma once
// The game service behind every connection: sign-in, the quick-match queue, invitations by
// player code, rooms of two that relay the players' messages in order, leaderboards,
// achievements and the cloud save. Runs on the relay's single thread.
//
// Each line is one JSON object with a "cmd". A client speaks first with "register" (a display
// name; the answer carries the new player code and the secret, which is never sent again) or
// "login" (code and secret); nothing else is accepted before that. Events meant for the game
// arrive as "onsetdata" (room events) and "onmessage" (the opponent's messages), each with its
// text in "rmsg", and "googleinviteed" / "gcminviteed" when an invitation waits.
#include "relay/Connection.h"
#include "relay/RelayCluster.h"
#include "relay/Store.h"
#include "relay/TokenBucket.h"

#include <json/value.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class RelayService : public ConnectionHandler {
public:
    using Log = std::function<void(const std::string&)>;
    using Clock = std::chrono::steady_clock;

    struct Options {
        std::chrono::milliseconds inviteLifetime{60000};
        // Per network address: connections that have not signed in yet (0: no limit), and new
        // players registered, so one machine cannot fill the relay with either.
        size_t pendingPerAddress = 64;
        double registrationsPerMinute = 10;
        double registrationBurst = 20; // twice the minute's, as --registrations-per-minute sets it
    };

    static constexpr size_t kMaxName = 32;
    // The reason given while the store is out of reach.
    static constexpr const char* kUnavailable = "service unavailable";
    static constexpr size_t kMaxDevice = 64;
    static constexpr size_t kMaxMatchMessage = 16 * 1024;
    // A whole save record; one that does not fit a line comes in parts of at most kMaxSavePart.
    static constexpr size_t kMaxSave = 1024 * 1024;
    static constexpr size_t kMaxSavePart = 48 * 1024;
    static constexpr int64_t kMaxSaveParts = 32;
    // Entries of a save record's two lists (the game writes 4 and 503).
    static constexpr unsigned kMaxSaveQuests = 64;
    static constexpr unsigned kMaxSaveStages = 4096;
    static constexpr size_t kTopCount = 100;
    // How long the top rows of a board are served from memory.
    static constexpr std::chrono::milliseconds kBoardCacheLife{1000};
    static constexpr int64_t kMaxScore = 1'000'000'000'000'000LL;

    RelayService(Store& store, Log log, Options options);
    RelayService(Store& store, Log log) : RelayService(store, std::move(log), Options{}) {}

    // Several relay processes on one Redis: lines for players on other nodes go through the
    // cluster, and what other nodes send arrives in onClusterMessage (on the relay's thread).
    void setCluster(RelayCluster* cluster);
    void onClusterMessage(const std::string& payload);
    // Renews the presence of every player signed in here.
    void refreshPresence();
    // Renews this node's liveness and looks after the nodes it shares rooms and invitations
    // with: a node that is gone ends those rooms ("disconroom" to the player here) and its
    // invitations and queue entries are dropped. Called every RelayConfig::clusterBeat.
    void watchNodes();
    // Lets go of the cluster once what it still has to send is out; `done` runs after.
    void closeCluster(std::function<void()> done);
    // The cluster cannot be used any more (Redis went away): only players here are served.
    void detachCluster() { m_cluster = nullptr; }

    // Every accepted connection is added here before it starts; one that mayStart() refuses
    // (too many from its address not signed in) is to be closed at once.
    void add(const std::shared_ptr<Connection>& connection);
    bool mayStart(Connection& connection) const;
    void onLine(Connection& connection, const std::string& line) override;
    void onClosed(Connection& connection) override;

    // Ends every room ("disconroom" to both players), says "bye" and closes every connection
    // once its queue is sent.
    void drain();
    // The store is out of reach (Redis went away): every room ends, every client is told
    // "service unavailable" and closed, and sign-ins are refused so until resume().
    void suspend();
    void resume() { m_unavailable = false; }
    bool unavailable() const { return m_unavailable; }

    size_t connectionCount() const { return m_connections.size(); }
    size_t roomCount() const { return m_rooms.size(); }
    size_t waitingCount() const { return m_cluster ? m_cluster->waiting() : m_queue.size(); }
    // Lines taken from clients since the start.
    uint64_t messageCount() const { return m_messages; }

    // What hostile or broken clients cost, for the log (RelayService_Guard.cpp).
    // A connection refused as "full" before it reached the service.
    void noteFull() { ++m_guard.full.total, ++m_guard.full.recent; }
    // The totals as "name=N" pairs, for the status line.
    std::string guardTotals() const;
    // Logs what was refused or closed since the last call, one line per kind at most, without
    // any secret or message text; then forgets those recent counts and stale addresses.
    void reportRefusals();

    static bool isBoard(const std::string& board);
    static bool isAchievement(const std::string& id);
    static bool isDisplayName(const std::string& name);

private:
    struct Seat {
        std::string code;
        std::string name;
        std::string parid;
        std::string node; // where the player is connected; empty without a cluster
    };
    struct Room {
        Seat seats[2];
        bool started[2] = {false, false};
    };
    struct Invite {
        std::string from;
        std::string fromName;
        Clock::time_point expires;
        std::string node; // the inviter's node when it is another one
    };

    struct Count {
        uint64_t total = 0;
        uint64_t recent = 0; // since the last report
    };
    struct Guard {
        Count full, refusedSignIns, tooManyPending, tooManyRegistrations;
        std::unordered_map<std::string, Count> closes;         // by close reason
        std::unordered_map<std::string, uint64_t> refusedFrom; // refused sign-ins by address, recent
        std::unordered_map<std::string, size_t> pendingFrom;   // connections not signed in, by address
        std::unordered_map<std::string, TokenBucket> registrationsFrom;
    };
    // The per-address checks and counts of RelayService_Guard.cpp.
    bool admitPending(Connection& c);
    void leavePending(Connection& c);
    bool mayRegister(Connection& c);
    void noteRefusedSignIn(Connection& c);
    void noteClosed(Connection& c);

    void signIn(Connection& c, const Json::Value& msg, const std::string& cmd);
    void announce(const std::string& code);
    void attach(Connection& c, const Store::Player& player);
    void handle(Connection& c, const Json::Value& msg, const std::string& cmd);

    void quickMatch(Connection& c);
    void cancelMatch(Connection& c);
    void invite(Connection& c, const Json::Value& msg);
    void answerInvite(Connection& c, const Json::Value& msg, bool accept);
    // False when one of the two is no longer signed in anywhere.
    bool openRoom(const std::string& a, const std::string& b);
    void leaveRoom(Connection& c);
    void closeRoom(uint64_t roomId, const std::string& gone, const char* eventForOther);
    void relay(Connection& c, const Json::Value& msg);
    void gameStart(Connection& c);

    void submitScore(Connection& c, const Json::Value& msg, const std::string& board);
    void unlockAchievement(Connection& c, const Json::Value& msg);
    void sendLeaderboard(Connection& c, const Json::Value& msg);
    void sendAchievements(Connection& c);
    void rename(Connection& c, const Json::Value& msg);
    void putSave(Connection& c, const Json::Value& msg);
    void putSavePart(Connection& c, const Json::Value& msg);
    // Keeps a whole uploaded record, or refuses it with the reason.
    void storeSave(Connection& c, const std::string& value, const char* cmd);
    // The line that hands a kept record to the player's other machine at sign-in.
    static std::string saveEventLine(const std::string& value);

    Connection* online(const std::string& code) const;
    void send(Connection& c, const Json::Value& msg);
    void sendTo(const std::string& code, const Json::Value& msg);
    void deliver(const std::string& node, const std::string& code, const std::string& line);
    void sendRoomEvent(const std::string& code, const Json::Value& event);
    // To a seat of a room, on the node the room knows it is on: no lookup.
    void sendToSeat(const Seat& seat, const Json::Value& msg);
    void sendRoomEvent(const Seat& seat, const Json::Value& event);
    bool here(const Seat& seat) const;
    void nodeGone(const std::string& node);
    // Ends a room on this node alone: "disconroom" to its players here, and with `tellFarNode`
    // a close for the other node to pass on the same way (not to `goneNode`).
    void endRoomHere(uint64_t id, const std::string& goneNode, bool tellFarNode);
    void error(Connection& c, const char* reason, const std::string& cmd);
    void dropFromQueue(const std::string& code);
    void dropInvitesFrom(const std::string& code);
    void offerInvites(Connection& c, bool atSignIn);
    void replaced(Connection& old);
    void shareRoom(uint64_t id, const Room& room, const char* kind);

    Store& m_store;
    Log m_log;
    Options m_options;
    std::unordered_map<uint64_t, std::shared_ptr<Connection>> m_connections;
    std::unordered_map<std::string, Connection*> m_online;
    std::deque<std::string> m_queue;
    std::unordered_set<std::string> m_waitingHere; // players of this node on the shared queue
    std::unordered_map<std::string, std::vector<Invite>> m_invites; // by invitee
    std::unordered_map<std::string, std::string> m_sentInvite;      // inviter -> invitee
    std::unordered_map<uint64_t, Room> m_rooms;
    std::unordered_map<std::string, uint64_t> m_roomOf;
    struct BoardCache {
        std::vector<Store::Score> rows;
        Clock::time_point readAt;
        bool read = false;
        // Each asking player's standing and when it was read.
        std::unordered_map<std::string, std::pair<Store::Standing, Clock::time_point>> standings;
    };
    static constexpr size_t kMaxCachedStandings = 20000;
    std::unordered_map<std::string, BoardCache> m_boardCache;
    RelayCluster* m_cluster = nullptr;
    Guard m_guard;
    uint64_t m_messages = 0;
    bool m_draining = false;
    bool m_unavailable = false;
};
