// Quick match, invitations and the rooms of two players.
#include "online/RelayWire.h"
#include "relay/Credentials.h"
#include "relay/RelayService.h"
#include "util/JsonText.h"

#include <algorithm>

// The event is written to text first and put in rmsg as a string, so the receiver parses twice.
// This overload finds the player by code; the one taking a Seat uses the node noted in the room.
void RelayService::sendRoomEvent(const std::string& code, const Json::Value& event) {
    Json::Value msg;
    msg["cmd"] = RelayWire::kRoomEvent;
    msg["rmsg"] = JsonText::write(event);
    sendTo(code, msg);
}

// Without a cluster every seat is here. An empty node also counts as here, so such a seat is
// looked for among this node's own connections.
bool RelayService::here(const Seat& seat) const {
    return !m_cluster || seat.node.empty() || seat.node == m_cluster->node();
}

// A player of this node who is no longer connected simply misses the message; nothing is queued
// and the caller is not told. For another node the message is written out and handed to deliver
// with the node the seat already names.
void RelayService::sendToSeat(const Seat& seat, const Json::Value& msg) {
    if (here(seat)) {
        if (Connection* c = online(seat.code)) send(*c, msg);
        return;
    }
    deliver(seat.node, seat.code, JsonText::write(msg));
}

void RelayService::sendRoomEvent(const Seat& seat, const Json::Value& event) {
    Json::Value msg;
    msg["cmd"] = RelayWire::kRoomEvent;
    msg["rmsg"] = JsonText::write(event);
    sendToSeat(seat, msg);
}

// Clears the player from each place where waiting is noted: the local queue, the set of those
// waiting through this node, and the cluster. A player who is in none of them is no error, so
// callers need not check first.
void RelayService::dropFromQueue(const std::string& code) {
    m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), code), m_queue.end());
    m_waitingHere.erase(code);
    if (m_cluster) m_cluster->dropWaiting(code);
}

// m_sentInvite leads from a sender to the one player invited, which saves searching every list.
// The invitation may already have expired and been removed, so a missing list is normal. The
// m_sentInvite entry goes last because its value is used for the lookup.
void RelayService::dropInvitesFrom(const std::string& code) {
    auto sent = m_sentInvite.find(code);
    if (sent == m_sentInvite.end()) return;
    auto it = m_invites.find(sent->second);
    if (it != m_invites.end()) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const Invite& i) { return i.from == code; }),
                   list.end());
        if (list.empty()) m_invites.erase(it);
    }
    m_sentInvite.erase(sent);
}

void RelayService::quickMatch(Connection& c) {
    const std::string& me = c.playerCode;
    if (m_roomOf.count(me)) return error(c, "in a room", RelayWire::kQuickMatch);
    // Asking again while queued keeps the place in the queue and gets no second reply.
    if (std::find(m_queue.begin(), m_queue.end(), me) != m_queue.end()) return;
    dropInvitesFrom(me);
    // With a cluster the local m_queue is left alone. The player is added here only when a partner
    // was returned but openRoom failed, because the call gave a partner that time instead of a
    // wait.
    if (m_cluster) {
        const std::optional<std::string> other = m_cluster->takeWaitingOrQueue(me);
        if (other && openRoom(*other, me)) return;
        if (other) m_cluster->addWaiting(me);
        m_waitingHere.insert(me);
        c.send(RelayWire::bare(RelayWire::kQueued));
        return;
    }
    // Takes the longest waiting first; a candidate who is offline or cannot be given a room is
    // dropped from the queue for good. With A (offline) and B waiting, C's request discards A and
    // opens a room for B and C. The code is copied because pop_front destroys the element.
    while (!m_queue.empty()) {
        const std::string other = m_queue.front();
        m_queue.pop_front();
        if (other != me && online(other) && openRoom(other, me)) return;
    }
    m_queue.push_back(me);
    c.send(RelayWire::bare(RelayWire::kQueued));
}

// The reply is the same whether or not anything was waiting.
void RelayService::cancelMatch(Connection& c) {
    dropFromQueue(c.playerCode);
    dropInvitesFrom(c.playerCode);
    c.send(RelayWire::bare(RelayWire::kCancelled));
}

void RelayService::invite(Connection& c, const Json::Value& msg) {
    const std::string& me = c.playerCode;
    const std::string target = JsonText::text(msg, "code", 16).value_or("");
    auto fail = [&](const char* reason) {
        Json::Value reply;
        reply["cmd"] = RelayWire::kInviteFailed;
        reply["reason"] = reason;
        send(c, reply);
    };
    if (!Credentials::isPlayerCode(target)) return fail("bad code");
    if (target == me) return fail("own code");
    if (m_roomOf.count(me)) return fail("in a room");
    if (m_roomOf.count(target)) return fail("busy");
    if (!m_store.findPlayer(target)) return fail("unknown");
    // Reached only after every check has passed, so a refused invitation costs the player neither
    // a place in the queue nor an earlier invitation. From here on the new one replaces the old: a
    // sender has one at a time.
    dropFromQueue(me);
    dropInvitesFrom(me);
    std::string myName;
    if (auto p = m_store.findPlayer(me)) myName = p->name;
    // Lists grow at the back, so they run from oldest to newest; offerInvites and answerInvite
    // rely on that to find the latest.
    m_invites[target].push_back({me, myName, Clock::now() + m_options.inviteLifetime, std::string()});
    m_sentInvite[me] = target;
    // The cluster is asked only when the invitee has no connection here; an empty result means no
    // other place was found. The invitation is then still kept, and the reply tells the sender
    // that the player is not online.
    const std::string remote = !online(target) && m_cluster ? m_cluster->nodeOf(target) : std::string();
    Json::Value reply;
    reply["cmd"] = RelayWire::kInviteSent;
    reply["code"] = target;
    reply["online"] = online(target) != nullptr || !remote.empty();
    send(c, reply);
    if (Connection* other = online(target)) offerInvites(*other, false);
    // If the lookup names this very node, the invitation stays in the local list.
    if (!remote.empty() && remote != m_cluster->node()) {
        // The invitee is on another node: the invitation waits there.
        m_invites[target].pop_back();
        Json::Value note;
        note["t"] = "invite";
        note["to"] = target;
        note["from"] = me;
        note["name"] = myName;
        note["node"] = m_cluster->node();
        m_cluster->publish(remote, JsonText::write(note));
    }
}

// Removes what has expired and then announces only the newest. Older ones stay in the list and can
// still be answered by naming their sender's code.
void RelayService::offerInvites(Connection& c, bool atSignIn) {
    auto it = m_invites.find(c.playerCode);
    if (it == m_invites.end()) return;
    const Clock::time_point now = Clock::now();
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Invite& i) { return i.expires <= now; }),
               list.end());
    // Without this return, back() below would be called on an empty list.
    if (list.empty()) {
        m_invites.erase(it);
        return;
    }
    const Invite& latest = list.back();
    Json::Value note;
    note["cmd"] = RelayWire::kInvitation;
    note["code"] = latest.from;
    note["name"] = latest.fromName;
    // The details go first, so the client already knows who invites when the bare notice arrives.
    send(c, note);
    // An invitation found at sign-in is the kind that brought the player in.
    c.send(atSignIn ? RelayWire::bare(RelayWire::kInvitedAtSignIn) : RelayWire::bare(RelayWire::kInvited));
}

void RelayService::answerInvite(Connection& c, const Json::Value& msg, bool accept) {
    const std::string& me = c.playerCode;
    const std::string from = JsonText::text(msg, "code", 16).value_or("");
    auto it = m_invites.find(me);
    const Clock::time_point now = Clock::now();
    std::optional<Invite> chosen;
    if (it != m_invites.end()) {
        auto& list = it->second;
        // Searched from the newest backwards, skipping expired ones. With invitations from A, B
        // and C in that order, an answer without a code takes C's and one naming B takes B's. The
        // invitation is copied because dropInvitesFrom below may erase it from the list.
        for (auto i = list.rbegin(); i != list.rend(); ++i) {
            if (i->expires > now && (from.empty() || i->from == from)) {
                chosen = *i;
                break;
            }
        }
    }
    if (!chosen) {
        Json::Value reply;
        reply["cmd"] = RelayWire::kInviteFailed;
        reply["reason"] = "no invitation";
        send(c, reply);
        return;
    }
    const std::string inviter = chosen->from;
    // Withdrawn before the answer is acted on, so a declined invitation, or one whose room cannot
    // be opened, goes the same way as an accepted one.
    dropInvitesFrom(inviter);
    if (!accept) {
        Json::Value note;
        note["cmd"] = RelayWire::kDeclined;
        note["code"] = me;
        sendTo(inviter, note);
        return;
    }
    // Time has passed since the invitation was sent: the inviter may have left, or either player
    // may have entered a room by now.
    const bool inviterThere = online(inviter) || (m_cluster && !m_cluster->nodeOf(inviter).empty());
    if (!inviterThere || m_roomOf.count(inviter) || m_roomOf.count(me)) {
        Json::Value reply;
        reply["cmd"] = RelayWire::kInviteFailed;
        reply["reason"] = "gone";
        send(c, reply);
        return;
    }
    if (!openRoom(inviter, me)) {
        Json::Value reply;
        reply["cmd"] = RelayWire::kInviteFailed;
        reply["reason"] = "gone";
        send(c, reply);
    }
}

// Returns false if either player cannot be found, and up to that point nothing has been changed:
// quickMatch can go on to the next candidate and answerInvite can report "gone". Seat 0 is the
// player who waited or invited, seat 1 the one whose request opens the room.
bool RelayService::openRoom(const std::string& a, const std::string& b) {
    Room room;
    const std::string codes[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        // Where each player is, asked once: the room's messages go there without another lookup.
        // A player who moves signs in on another node, which ends the room.
        room.seats[i].code = codes[i];
        if (m_cluster) {
            room.seats[i].node = online(codes[i]) ? m_cluster->node() : m_cluster->nodeOf(codes[i]);
            if (room.seats[i].node.empty()) return false;
        } else if (!online(codes[i])) {
            return false;
        }
    }
    // From here the room will open. Neither player may be left waiting or inviting, or someone
    // else could still be matched with them.
    dropFromQueue(a);
    dropFromQueue(b);
    dropInvitesFrom(a);
    dropInvitesFrom(b);
    for (int i = 0; i < 2; ++i)
        if (auto p = m_store.findPlayer(codes[i])) room.seats[i].name = p->name;
    // Equal length, digits only and different, so comparing them always picks one dealer.
    room.seats[0].parid = Credentials::newParticipantId();
    do
        room.seats[1].parid = Credentials::newParticipantId();
    while (room.seats[1].parid == room.seats[0].parid);

    // Random ids, so rooms opened on different nodes never share one.
    uint64_t id = 0;
    // Six bytes are shifted in, first byte highest: 01 followed by 02 makes 1 * 256 + 2 = 258. If
    // the result is 0 or already in use here, six more are shifted in.
    do {
        const std::string bytes = Credentials::randomBytes(6);
        for (unsigned char byte : bytes)
            id = id << 8 | byte;
    } while (id == 0 || m_rooms.count(id));
    // The room is recorded, and shared with the other node, before any event is sent, so that a
    // player's first message can find it. m_rooms and m_roomOf must change together; other methods
    // look up a room by the id without checking that it exists.
    m_rooms[id] = room;
    m_roomOf[a] = id;
    m_roomOf[b] = id;
    shareRoom(id, room, "room");
    // Each player is told three things in turn: their own identity, the opponent's name, and then
    // the opponent's full identity. 1 - i is the other seat: 1 for 0 and 0 for 1.
    for (int i = 0; i < 2; ++i) {
        const Seat& mine = room.seats[i];
        const Seat& theirs = room.seats[1 - i];
        Json::Value setmy;
        setmy["setdatacom"] = RelayWire::kEventSetMy;
        setmy["name"] = mine.name;
        setmy["realname"] = mine.name;
        setmy["id"] = mine.code;
        setmy["parid"] = mine.parid;
        sendRoomEvent(mine, setmy);
        Json::Value setopp;
        setopp["setdatacom"] = RelayWire::kEventSetOpp;
        setopp["name"] = theirs.name;
        sendRoomEvent(mine, setopp);
        // The opponent's identity comes from the service, never from the opponent itself.
        Json::Value data;
        data["cmd"] = RelayWire::kSendMyData;
        data["name"] = theirs.name;
        data["realname"] = theirs.name;
        data["id"] = theirs.code;
        data["parid"] = theirs.parid;
        Json::Value msg;
        // Sent in the same envelope relay() uses for the opponent's messages. relay() refuses this
        // inner command from players, so they cannot send one of their own through it.
        msg["cmd"] = RelayWire::kMatchMessage;
        msg["rmsg"] = JsonText::write(data);
        sendToSeat(mine, msg);
    }
    return true;
}

// Tells the other node that a room has opened or closed, according to kind. Both seats are
// described in full, nodes included, so the copy there can address either player. When both
// players are here nothing is published.
void RelayService::shareRoom(uint64_t id, const Room& room, const char* kind) {
    if (!m_cluster) return;
    Json::Value note;
    note["t"] = kind;
    note["id"] = static_cast<Json::UInt64>(id);
    for (const Seat& seat : room.seats) {
        Json::Value s;
        s["code"] = seat.code;
        s["name"] = seat.name;
        s["parid"] = seat.parid;
        s["node"] = seat.node;
        note["seats"].append(s);
    }
    // The node of a player who is not here keeps its own copy of the room.
    for (const Seat& seat : room.seats)
        if (!here(seat)) m_cluster->publish(seat.node, JsonText::write(note));
}

void RelayService::closeRoom(uint64_t roomId, const std::string& gone, const char* eventForOther) {
    auto it = m_rooms.find(roomId);
    if (it == m_rooms.end()) return;
    // A copy, because the erase below destroys the original while its seats are still needed.
    // Erasing first also means that a second close of the same id finds nothing and sends nothing.
    const Room room = it->second;
    m_rooms.erase(it);
    shareRoom(roomId, room, "close");
    Json::Value event;
    event["setdatacom"] = eventForOther;
    for (const Seat& seat : room.seats) {
        m_roomOf.erase(seat.code);
        // The player named in gone gets no event from here; leaveRoom sends its own to the one who
        // leaves.
        if (seat.code != gone) sendRoomEvent(seat, event);
    }
}

void RelayService::leaveRoom(Connection& c) {
    const std::string& me = c.playerCode;
    dropFromQueue(me);
    auto it = m_roomOf.find(me);
    if (it == m_roomOf.end()) return;
    // closeRoom erases the m_roomOf entry that it points at, so the iterator must not be used
    // after this call. The id is passed by value and stays good.
    closeRoom(it->second, me, RelayWire::kEventOpponentOut);
    Json::Value event;
    event["setdatacom"] = RelayWire::kEventLeft;
    // The room and its seats are gone by now, so the event is addressed by code. A player who was
    // in no room returned earlier and gets no event.
    sendRoomEvent(me, event);
}

void RelayService::gameStart(Connection& c) {
    auto it = m_roomOf.find(c.playerCode);
    if (it == m_roomOf.end()) return;
    // The index operator would make an empty room for an unknown id. It does not here as long as
    // each m_roomOf entry has its room, which openRoom and closeRoom keep true by changing both
    // maps.
    Room& room = m_rooms[it->second];
    for (int i = 0; i < 2; ++i)
        if (room.seats[i].code == c.playerCode) room.started[i] = true;
}

// Passes a player's message to the opponent. The text is parsed only to read its inner command;
// what goes on is the text as received, not a rewritten copy. Text that is no object, or has no
// cmd, is refused with the same error as a missing rmsg.
void RelayService::relay(Connection& c, const Json::Value& msg) {
    auto it = m_roomOf.find(c.playerCode);
    if (it == m_roomOf.end()) return error(c, "not in a room", RelayWire::kSendMessage);
    const std::optional<std::string> text = JsonText::text(msg, "rmsg", kMaxMatchMessage);
    if (!text) return error(c, "bad rmsg", RelayWire::kSendMessage);
    const std::optional<Json::Value> inner = JsonText::parseObject(*text, JsonText::kWire);
    const std::optional<std::string> innerCmd = inner ? JsonText::text(*inner, "cmd", 64) : std::nullopt;
    if (!innerCmd) return error(c, "bad rmsg", RelayWire::kSendMessage);
    // The opponent's identity is the service's to tell; a player may not speak for it.
    if (RelayWire::lowered(*innerCmd) == RelayWire::kSendMyData)
        return error(c, "forged identity", RelayWire::kSendMessage);
    const Room& room = m_rooms[it->second];
    const Seat& other = room.seats[0].code == c.playerCode ? room.seats[1] : room.seats[0];
    // The hot path: the line is put together directly rather than through a Json::Value.
    static const std::string head = std::string(R"({"cmd":")") + RelayWire::kMatchMessage + R"(","rmsg":)";
    // Quoting turns the text back into one JSON string: {"cmd":"x"} goes out as "{\"cmd\":\"x\"}".
    // Joined in raw, it would become a nested object, and its content could add members to the
    // line.
    const std::string line = head + JsonText::quote(*text) + "}";
    // The same choice as in sendToSeat, made here because the line is already written. If the
    // opponent has no connection the message is dropped and the sender is not told.
    if (here(other)) {
        if (Connection* to = online(other.code)) to->send(line);
        return;
    }
    deliver(other.node, other.code, line);
}
