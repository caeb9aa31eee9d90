/*
 * Turns each line from a client into a sign-in or a command, and keeps the tables of players,
 * rooms and invitations that those act on. A connection without a player code can only sign in;
 * attach() gives it the code and enters it in m_online, and replaced() or onClosed() undo that.
 * m_connections owns the connections while m_online holds bare pointers to them, so an entry there
 * must go before its connection does. With a cluster set, players and rooms may span nodes: lines
 * and small JSON notes are published to the other node and come in through onClusterMessage().
 * There are no locks, so everything has to run on the one thread.
 */
#include "relay/RelayService.h"

#include "online/RelayWire.h"
#include "relay/Credentials.h"
#include "util/JsonText.h"

#include <algorithm>

namespace {

// The top bits of the lead byte give the number of bytes that must follow: 0xC3 >> 5 is 6, so one;
// 0xE2 >> 4 is 14, so two; 0xF0 >> 3 is 30, so three. The value 4 marks a byte that cannot lead,
// such as a stray 0x80.
bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 4;
        // Refuses a sequence cut off by the end of the string, which also keeps s[i + k] in range:
        // for the two bytes E2 82, i is 0 and extra is 2, and 0 + 2 >= 2.
        if (extra == 4 || (extra > 0 && i + extra >= s.size())) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// An empty string passes, since all_of holds for no characters. A client may therefore leave its
// device out, and attach() then sends it no save.
bool isDeviceId(const std::string& s) {
    if (s.size() > RelayService::kMaxDevice) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
               c == '_';
    });
}

} // namespace

RelayService::RelayService(Store& store, Log log, Options options)
    : m_store(store), m_log(std::move(log)), m_options(options) {}

// The limit counts bytes, not characters: 32 bytes hold only 16 two-byte letters. The cast below
// matters where char is signed, as the bytes of such letters would be negative there and count as
// control characters.
bool RelayService::isDisplayName(const std::string& name) {
    if (name.empty() || name.size() > kMaxName || !validUtf8(name)) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

// pendingCounted records whether this connection holds a place in its address's count, so that the
// place is given back once, at sign-in or at close.
void RelayService::add(const std::shared_ptr<Connection>& connection) {
    m_connections[connection->id()] = connection;
    connection->pendingCounted = admitPending(*connection);
}

// A connection that was not counted may still start when its address is unknown or the limit is
// switched off with 0.
bool RelayService::mayStart(Connection& connection) const {
    return connection.pendingCounted || connection.peer().empty() || m_options.pendingPerAddress == 0;
}

void RelayService::send(Connection& c, const Json::Value& msg) {
    c.send(JsonText::write(msg));
}

// Knows only players signed in on this node; null says nothing about the others.
Connection* RelayService::online(const std::string& code) const {
    auto it = m_online.find(code);
    return it == m_online.end() ? nullptr : it->second;
}

// A player here is reached directly, without asking the cluster. The message is dropped silently
// when no node is known for the code, or when the cluster names this node although the player is
// not online here.
void RelayService::sendTo(const std::string& code, const Json::Value& msg) {
    if (Connection* c = online(code)) return send(*c, msg);
    if (!m_cluster) return;
    const std::string node = m_cluster->nodeOf(code);
    if (node.empty() || node == m_cluster->node()) return;
    deliver(node, code, JsonText::write(msg));
}

// A line for a player on another node travels as "D:<code>:<line>", so the hot path writes and
// reads no second JSON layer around it; every other note between nodes is a JSON object.
void RelayService::deliver(const std::string& node, const std::string& code, const std::string& line) {
    std::string payload;
    payload.reserve(code.size() + line.size() + 3);
    payload.append("D:").append(code).append(":").append(line);
    m_cluster->publish(node, payload);
}

void RelayService::error(Connection& c, const char* reason, const std::string& cmd) {
    Json::Value e;
    e["cmd"] = RelayWire::kError;
    e["reason"] = reason;
    // The client's own bytes, so only as valid UTF-8: the error line stays valid JSON.
    if (!cmd.empty() && cmd.size() <= 64) e["for"] = validUtf8(cmd) ? cmd : std::string("(not UTF-8)");
    send(c, e);
}

void RelayService::onLine(Connection& c, const std::string& line) {
    // Counted before parsing, so the message rate in the status line includes lines that turn out
    // to be garbage.
    ++m_messages;
    const std::optional<Json::Value> msg = JsonText::parseObject(line, JsonText::kWire);
    const std::optional<std::string> name = msg ? JsonText::text(*msg, "cmd", 64) : std::nullopt;
    if (!name) {
        // A client that sends garbage is broken or hostile; it gets one answer and is closed.
        error(c, "bad line", "");
        c.finish();
        return;
    }
    const std::string cmd = RelayWire::lowered(*name);
    // The empty playerCode is itself the "not signed in" state; there is no separate flag to keep
    // in step with it.
    if (c.playerCode.empty()) return signIn(c, *msg, cmd);
    handle(c, *msg, cmd);
}

void RelayService::signIn(Connection& c, const Json::Value& msg, const std::string& cmd) {
    const std::string device = JsonText::text(msg, "device", kMaxDevice).value_or("");
    // Ignored without an answer, so a keep-alive sent before sign-in is not refused as a wrong
    // first command.
    if (cmd == RelayWire::kPing || cmd == RelayWire::kPong) return;
    if (m_unavailable) {
        // Nothing of the player can be looked up now; the game tries again with its back-off.
        error(c, kUnavailable, cmd);
        c.finish(kUnavailable);
        return;
    }
    if (m_draining || !isDeviceId(device) || (cmd != RelayWire::kRegister && cmd != RelayWire::kLogin)) {
        error(c, m_draining ? "stopping" : "sign in first", cmd);
        c.finish();
        return;
    }
    c.device = device;
    if (cmd == RelayWire::kRegister) {
        // Asked before the name check, the hashing and the store, so an address over its limit
        // causes none of that work.
        if (!mayRegister(c)) {
            error(c, "too many registrations", cmd);
            c.finish("registrations from one address");
            return;
        }
        const std::optional<std::string> name = JsonText::text(msg, "name", kMaxName);
        if (!name || !isDisplayName(*name)) {
            error(c, "bad name", cmd);
            c.finish();
            return;
        }
        Store::Player player;
        player.name = *name;
        // The plain secret goes into the reply alone; the player record gets just the salt and the
        // hash, so the secret cannot be read back from it later.
        const std::string secret = Credentials::newSecret();
        player.salt = Credentials::newSalt();
        player.hash = Credentials::hashSecret(player.salt, secret);
        bool added = false;
        // addPlayer() refuses a code that is already taken, so each round draws a new one. The
        // bound keeps a nearly full code space from holding up the thread for ever.
        for (int attempt = 0; attempt < 32 && !added; ++attempt) {
            player.code = Credentials::newPlayerCode();
            added = m_store.addPlayer(player);
        }
        if (!added) {
            m_log("error: no free player code");
            error(c, "full", cmd);
            c.finish();
            return;
        }
        Json::Value reply;
        reply["cmd"] = RelayWire::kSignedIn;
        reply["code"] = player.code;
        reply["name"] = player.name;
        reply["secret"] = secret;
        announce(player.code);
        // Sent before attach(), which may send a save and waiting invitations: the client has to
        // hear that it is signed in first.
        send(c, reply);
        attach(c, player);
        return;
    }
    const std::string code = JsonText::text(msg, "code", 16).value_or("");
    const std::string secret = JsonText::text(msg, "secret", 128).value_or("");
    std::optional<Store::Player> player;
    // Malformed input never reaches the store; it leaves `player` empty and is then treated like
    // an unknown code.
    if (Credentials::isPlayerCode(code) && Credentials::isSecret(secret)) player = m_store.findPlayer(code);
    // An unknown code costs the same hash as a known one.
    static const std::string dummySalt(16, '\0');
    // The comma operator runs the hash for an unknown code and throws its result away, so `ok` is
    // false whatever that comparison gives.
    const bool ok = player ? Credentials::verifySecret(player->salt, player->hash, secret)
                           : (Credentials::verifySecret(dummySalt, std::string(32, '\0'), secret), false);
    if (!ok) {
        // An unknown code and a wrong secret get the same answer, so the reply does not tell which
        // codes exist.
        noteRefusedSignIn(c);
        Json::Value reply;
        reply["cmd"] = RelayWire::kSignInFailed;
        send(c, reply);
        c.finish();
        return;
    }
    Json::Value reply;
    reply["cmd"] = RelayWire::kSignedIn;
    reply["code"] = player->code;
    reply["name"] = player->name;
    announce(player->code);
    send(c, reply);
    attach(c, *player);
}

// Clearing the code here makes the later onClosed() skip its player clean-up, which would
// otherwise mark the player absent in the cluster although it has just signed in again, perhaps on
// another node. The code is copied first because the room, queue and invitation clean-up still
// needs it.
void RelayService::replaced(Connection& old) {
    // The same player on a second connection: the newer one wins.
    const std::string code = old.playerCode;
    error(old, RelayWire::kSignedInElsewhere, "");
    m_online.erase(code);
    old.playerCode.clear();
    old.finish();
    if (auto it = m_roomOf.find(code); it != m_roomOf.end())
        closeRoom(it->second, code, RelayWire::kEventRoomLost);
    dropFromQueue(code);
    dropInvitesFrom(code);
}

void RelayService::announce(const std::string& code) {
    if (!m_cluster) return;
    // Before the player hears it is signed in, so whatever it does next finds it on this node.
    const std::string node = m_cluster->nodeOf(code);
    // Only a different node is sent a kick; a second connection on this node is dealt with by
    // attach().
    if (!node.empty() && node != m_cluster->node()) {
        Json::Value kick;
        kick["t"] = "kick";
        kick["code"] = code;
        m_cluster->publish(node, JsonText::write(kick));
    }
    m_cluster->present(code);
}

// The common end of registering and logging in. The old connection has to be replaced before the
// new one is entered, because replaced() erases the player's m_online entry and would otherwise
// take the new one out.
void RelayService::attach(Connection& c, const Store::Player& player) {
    if (Connection* old = online(player.code); old && old != &c) replaced(*old);
    c.playerCode = player.code;
    m_online[player.code] = &c;
    if (c.pendingCounted) leavePending(c);
    c.pendingCounted = false;
    c.signedIn();
    // The save goes only to a client that named its device and only if another device wrote it:
    // one kept by "pc-1" is sent to "pc-2", but not back to "pc-1".
    if (std::optional<Store::Save> save = m_store.getSave(player.code);
        save && !c.device.empty() && save->device != c.device)
        c.send(saveEventLine(save->value));
    offerInvites(c, true);
}

// Every branch returns, so the first match decides. Commands arrive here already in lower case
// from onLine().
void RelayService::handle(Connection& c, const Json::Value& msg, const std::string& cmd) {
    if (cmd == RelayWire::kSendMessage) return relay(c, msg);
    if (cmd == RelayWire::kPing) return c.send(RelayWire::bare(RelayWire::kPong));
    if (cmd == RelayWire::kPong) return;
    if (cmd == RelayWire::kQuickMatch) return quickMatch(c);
    if (cmd == RelayWire::kCancelMatch) return cancelMatch(c);
    if (cmd == RelayWire::kInvite) return invite(c, msg);
    if (cmd == RelayWire::kAccept) return answerInvite(c, msg, true);
    if (cmd == RelayWire::kDecline) return answerInvite(c, msg, false);
    if (cmd == RelayWire::kGameStart) return gameStart(c);
    if (cmd == RelayWire::kLeaveMatch) return leaveRoom(c);
    if (cmd == RelayWire::kPutSave) return putSave(c, msg);
    if (cmd == RelayWire::kPutSavePart) return putSavePart(c, msg);
    if (cmd == RelayWire::kUnlockAchievement) return unlockAchievement(c, msg);
    static const std::string prefix = RelayWire::kSubmitScorePrefix;
    // The board is whatever follows the prefix, so it is in lower case too and may be empty.
    if (cmd.rfind(prefix, 0) == 0) return submitScore(c, msg, cmd.substr(prefix.size()));
    // The command is compared first, so other commands never call takeCostly(). This test has to
    // stay above the two reads it guards.
    if ((cmd == RelayWire::kGetLeaderboard || cmd == RelayWire::kGetAchievements) && !c.takeCostly())
        return error(c, "rate", cmd); // only this read is refused; the connection stays
    if (cmd == RelayWire::kGetLeaderboard) return sendLeaderboard(c, msg);
    if (cmd == RelayWire::kGetAchievements) return sendAchievements(c);
    if (cmd == RelayWire::kSetName) return rename(c, msg);
    if (cmd == RelayWire::kRegister || cmd == RelayWire::kLogin) return error(c, "already signed in", cmd);
    error(c, "unknown command", cmd);
}

void RelayService::onClosed(Connection& c) {
    noteClosed(c);
    if (c.pendingCounted) leavePending(c);
    c.pendingCounted = false;
    const std::string code = c.playerCode;
    // The pointer comparison makes sure that a connection clears only its own entry, not that of a
    // newer one with the same code.
    if (!code.empty() && online(code) == &c) {
        m_online.erase(code);
        if (m_cluster) m_cluster->absent(code);
        if (auto it = m_roomOf.find(code); it != m_roomOf.end())
            closeRoom(it->second, code, RelayWire::kEventRoomLost);
        dropFromQueue(code);
        dropInvitesFrom(code);
    }
    // Has to stay last: it may release the last reference to the connection, and `c` would then
    // dangle.
    m_connections.erase(c.id());
}

void RelayService::refreshPresence() {
    if (!m_cluster) return;
    for (const auto& [code, c] : m_online)
        m_cluster->present(code);
}

void RelayService::onClusterMessage(const std::string& payload) {
    if (!m_cluster) return;
    // Cannot be mistaken for a JSON note, which begins with a brace. In "D:ABC:hi" the second
    // colon is at 5, so the code is 5 - 2 = 3 characters long and the line starts at 6.
    if (payload.rfind("D:", 0) == 0) {
        const size_t colon = payload.find(':', 2);
        if (colon == std::string::npos || colon - 2 > 16 || payload.size() - colon - 1 > LineReader::kMaxLine)
            return;
        if (Connection* c = online(payload.substr(2, colon - 2))) c->send(payload.substr(colon + 1));
        return;
    }
    const std::optional<Json::Value> msg = JsonText::parseObject(payload, JsonText::kWire);
    if (!msg) return;
    const std::string t = JsonText::text(*msg, "t", 16).value_or("");
    if (t == "kick") {
        if (Connection* c = online(JsonText::text(*msg, "code", 16).value_or(""))) replaced(*c);
    } else if (t == "room" || t == "close") {
        const uint64_t id = static_cast<uint64_t>(JsonText::integer(*msg, "id").value_or(0));
        // Without "tell" the room is simply forgotten here. With it the players here are told, and
        // endRoomHere() gets false so that the close is not sent back.
        if (t == "close") {
            // Told to the players here only when the closing node asks for it (it did not
            // reach them itself) and the room was still open here.
            if (JsonText::text(*msg, "tell", 16).value_or("") == "disconroom")
                return endRoomHere(id, "", false);
            auto it = m_rooms.find(id);
            if (it == m_rooms.end()) return;
            // The id is compared because a player may already be in a newer room, whose entry must
            // stay.
            for (const Seat& seat : it->second.seats)
                if (auto r = m_roomOf.find(seat.code); r != m_roomOf.end() && r->second == id)
                    m_roomOf.erase(r);
            m_rooms.erase(it);
            return;
        }
        const Json::Value& seats = (*msg)["seats"];
        if (!seats.isArray() || seats.size() != 2) return;
        Room room;
        for (Json::ArrayIndex i = 0; i < 2; ++i) {
            Seat& seat = room.seats[i];
            seat.code = JsonText::text(seats[i], "code", 16).value_or("");
            seat.name = JsonText::text(seats[i], "name", kMaxName).value_or("");
            seat.parid = JsonText::text(seats[i], "parid", 16).value_or("");
            // What this node sees for itself comes before what the note says; the cluster is asked
            // only when neither gives a node.
            seat.node =
                online(seat.code) ? m_cluster->node() : JsonText::text(seats[i], "node", 64).value_or("");
            if (seat.node.empty()) seat.node = m_cluster->nodeOf(seat.code);
        }
        m_rooms[id] = room;
        for (const Seat& seat : room.seats)
            if (online(seat.code)) {
                // A player matched or invited through another node may still be waiting here, and
                // must not be matched a second time.
                dropFromQueue(seat.code);
                m_roomOf[seat.code] = id;
            }
    } else if (t == "invite") {
        const std::string to = JsonText::text(*msg, "to", 16).value_or("");
        const std::string from = JsonText::text(*msg, "from", 16).value_or("");
        if (to.empty() || from.empty()) return;
        // The lifetime starts anew on this node's clock, since steady_clock times mean nothing on
        // another machine. The invitation is stored even if the player is not online, so that a
        // later sign-in can offer it.
        m_invites[to].push_back({from, JsonText::text(*msg, "name", kMaxName).value_or(""),
                                 Clock::now() + m_options.inviteLifetime,
                                 JsonText::text(*msg, "node", 64).value_or("")});
        if (Connection* c = online(to)) offerInvites(*c, false);
    }
}

void RelayService::setCluster(RelayCluster* cluster) {
    m_cluster = cluster;
    if (!m_cluster) return;
    m_cluster->setUnheard([this](const std::string& node) {
        // Heard by nobody: the node died moments ago. Its rooms end now, so the player here is
        // told at once instead of sending into a room that is gone.
        if (!m_cluster || node == m_cluster->node()) return;
        bool shares = false;
        for (const auto& [id, room] : m_rooms)
            shares = shares || room.seats[0].node == node || room.seats[1].node == node;
        if (shares) nodeGone(node);
    });
}

void RelayService::watchNodes() {
    if (!m_cluster) return;
    const std::string& self = m_cluster->node();
    if (!m_cluster->beat()) {
        // Renewed too late: the other nodes may already have ended this node's shared rooms, so
        // they end here too rather than relay into rooms that are gone on the far side.
        // The far node hears it as a close that its player is told of, unless it ended the
        // room first itself.
        std::vector<uint64_t> shared;
        // The ids are collected first because endRoomHere() erases from m_rooms, which would break
        // a loop running over it.
        for (const auto& [id, room] : m_rooms)
            if (!here(room.seats[0]) || !here(room.seats[1])) shared.push_back(id);
        if (!shared.empty())
            m_log("error: this node's liveness lapsed; ending its " + std::to_string(shared.size()) +
                  " rooms with other nodes");
        for (uint64_t id : shared)
            endRoomHere(id, "", true);
        // The other nodes may also have forgotten where this node's players are and who of them
        // was waiting.
        refreshPresence();
        for (const std::string& code : m_waitingHere)
            m_cluster->addWaiting(code);
    }
    // Gathers each other node once, from rooms and invitations, so that gone() is asked a single
    // time about the nodes this one depends on.
    std::vector<std::string> nodes;
    auto note = [&](const std::string& node) {
        if (!node.empty() && node != self && std::find(nodes.begin(), nodes.end(), node) == nodes.end())
            nodes.push_back(node);
    };
    for (const auto& [id, room] : m_rooms)
        for (const Seat& seat : room.seats)
            note(seat.node);
    for (const auto& [to, list] : m_invites)
        for (const Invite& invite : list)
            note(invite.node);
    for (const std::string& node : m_cluster->gone(nodes))
        nodeGone(node);
}

// Works on a copy, since the room is erased before anyone is told. An id that is no longer known
// is ignored, so a close that arrives twice does no harm.
void RelayService::endRoomHere(uint64_t id, const std::string& goneNode, bool tellFarNode) {
    auto it = m_rooms.find(id);
    if (it == m_rooms.end()) return;
    const Room room = it->second;
    m_rooms.erase(it);
    Json::Value event;
    event["setdatacom"] = RelayWire::kEventRoomLost;
    for (const Seat& seat : room.seats) {
        if (auto r = m_roomOf.find(seat.code); r != m_roomOf.end() && r->second == id) m_roomOf.erase(r);
        if (here(seat)) {
            sendRoomEvent(seat, event);
        } else if (tellFarNode && seat.node != goneNode) {
            Json::Value note;
            note["t"] = "close";
            note["id"] = static_cast<Json::UInt64>(id);
            // The receiving side compares this with the literal "disconroom", so the constant and
            // that test have to stay equal.
            note["tell"] = RelayWire::kEventRoomLost;
            m_cluster->publish(seat.node, JsonText::write(note));
        }
    }
}

void RelayService::nodeGone(const std::string& node) {
    std::vector<uint64_t> ended;
    for (const auto& [id, room] : m_rooms)
        if (room.seats[0].node == node || room.seats[1].node == node) ended.push_back(id);
    for (uint64_t id : ended)
        endRoomHere(id, node, false);
    const size_t rooms = ended.size();
    size_t invites = 0;
    for (auto it = m_invites.begin(); it != m_invites.end();) {
        auto& list = it->second;
        const size_t before = list.size();
        list.erase(std::remove_if(list.begin(), list.end(), [&](const Invite& i) { return i.node == node; }),
                   list.end());
        invites += before - list.size();
        // A list left empty is removed with its key, and erase() returns the next position, so the
        // loop goes on from a valid iterator.
        it = list.empty() ? m_invites.erase(it) : std::next(it);
    }
    m_cluster->forget(node);
    m_log("error: node " + node + " is gone; ended " + std::to_string(rooms) + " rooms and dropped " +
          std::to_string(invites) + " invitations");
}

// The pointer is cleared before closing starts, so whatever still happens meanwhile treats this
// node as standing alone, and a second call goes straight to `done`.
void RelayService::closeCluster(std::function<void()> done) {
    RelayCluster* cluster = m_cluster;
    m_cluster = nullptr;
    if (!cluster) {
        if (done) done();
        return;
    }
    cluster->close(std::move(done));
}

// The flag comes first, so a sign-in arriving while the rest is torn down is already refused.
void RelayService::suspend() {
    m_unavailable = true;
    // Starts from begin() each time because closeRoom() changes the map; the loop ends only
    // because closeRoom() removes the room it is given.
    while (!m_rooms.empty())
        closeRoom(m_rooms.begin()->first, "", RelayWire::kEventRoomLost);
    m_queue.clear();
    m_waitingHere.clear();
    m_invites.clear();
    m_sentInvite.clear();
    m_boardCache.clear();
    // The copied pointers keep each connection alive and the loop valid should finish() lead to
    // onClosed(), which erases from m_connections.
    std::vector<std::shared_ptr<Connection>> all;
    for (auto& [id, c] : m_connections)
        all.push_back(c);
    for (auto& c : all) {
        error(*c, kUnavailable, "");
        c->finish(kUnavailable);
    }
}

// From here on signIn() answers "stopping". The rooms are closed before the goodbye is queued, so
// players hear of the lost room first and "bye" last.
void RelayService::drain() {
    m_draining = true;
    while (!m_rooms.empty())
        closeRoom(m_rooms.begin()->first, "", RelayWire::kEventRoomLost);
    m_queue.clear();
    std::vector<std::shared_ptr<Connection>> all;
    for (auto& [id, c] : m_connections)
        all.push_back(c);
    for (auto& c : all) {
        c->send(RelayWire::bare(RelayWire::kBye));
        c->finish();
    }
}
