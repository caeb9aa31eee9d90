/*
 * Translates between JSON text and match messages, with one name table serving both directions.
 * Reading maps "cmd" to a kind, then fills only the fields of that kind and gives nothing if one
 * of them fails. Sending does not go through MatchMessage objects: the builders start from bare(),
 * add their members to a Json object, and sndmsg() wraps the written text in the outer command.
 */
#include "online/MatchMessage.h"

#include "online/PeerText.h"
#include "util/kvutils.h"

#include <json/writer.h>

#include <array>
#include <utility>

namespace {

using Kind = MatchMessage::Kind;

// The array size has to match the list: a larger one would leave pairs with a null name, which the
// lookups below would then use. Unknown has no entry on purpose of the fallbacks in both lookups.
constexpr std::array<std::pair<Kind, const char*>, 14> kNames{{
    {Kind::SendSaveData, "sendsavedata"},
    {Kind::SendMyData, "sendmydata"},
    {Kind::InitGame, "mg_int"},
    {Kind::InitGameAck, "mg_int_a"},
    {Kind::TurnEnd, "mg_trnd"},
    {Kind::TurnEndAck, "mg_trnd_a"},
    {Kind::GameEnd, "mg_end"},
    {Kind::GiveUp, "mg_gvup"},
    {Kind::Retry, "mg_rty"},
    {Kind::Ping, "ping"},
    {Kind::PingAck, "pingack"},
    {Kind::TimeOver, "mg_tmovr"},
    {Kind::Pause, "mg_pas"},
    {Kind::Resume, "mg_res"},
}};

// A command outside the table gives Unknown and not a failure, so read() still returns a message
// and the receiver decides to ignore it.
Kind kindOf(const std::string& cmd) {
    for (const auto& [kind, name] : kNames)
        if (kvutils::iequals(cmd, name)) return kind;
    return Kind::Unknown;
}

bool readBoard(const Json::Value& root, MatchMessage& m) {
    if (!PeerText::readInt(root, "lv", 0, m.lv) || !PeerText::readInt(root, "size", 0, m.size) ||
        !PeerText::readInt(root, "cardcnt", 0, m.cardcnt))
        return false;
    const Json::Value& list = root["cardlist"];
    // A missing list passes here and leaves cardlist empty; boardKinds() then turns it down for
    // any board that needs at least one card.
    if (list.isNull()) return true;
    if (!list.isArray()) return false;
    m.cardlist.reserve(list.size());
    for (const Json::Value& entry : list) {
        int32_t kind = 1;
        if (!entry.isObject() || !PeerText::readInt(entry, "c", 1, kind)) return false;
        m.cardlist.push_back(kind);
    }
    return true;
}

} // namespace

const char* MatchMessage::cmdName(Kind kind) {
    for (const auto& [k, name] : kNames)
        if (k == kind) return name;
    return "";
}

std::optional<MatchMessage> MatchMessage::read(const std::string& text) {
    Json::Value root;
    if (!PeerText::parseObject(text, PeerText::kMaxMessageBytes, root)) return std::nullopt;
    const Json::Value& cmd = root["cmd"];
    if (!cmd.isString()) return std::nullopt;
    MatchMessage m;
    m.kind = kindOf(cmd.asString());
    bool ok = true;
    switch (m.kind) {
    case Kind::SendSaveData:
        ok = PeerText::readInt(root, "win", 0, m.win) && PeerText::readInt(root, "lose", 0, m.lose) &&
             PeerText::readInt(root, "ver", 0, m.ver) &&
             PeerText::readText(root, "country", PeerText::kMaxTextBytes, m.country);
        m.country = PeerText::country(m.country);
        break;
    case Kind::SendMyData:
        ok = PeerText::readText(root, "name", PeerText::kMaxNameBytes, m.name) &&
             PeerText::readText(root, "realname", PeerText::kMaxNameBytes, m.realname) &&
             PeerText::readText(root, "id", PeerText::kMaxTextBytes, m.id) &&
             PeerText::readText(root, "parid", PeerText::kMaxTextBytes, m.parid);
        break;
    case Kind::InitGame:
        ok = readBoard(root, m);
        break;
    case Kind::TurnEnd:
        ok = PeerText::readInt(root, "ki", 0, m.ki) && PeerText::readInt(root, "ti", 0, m.ti) &&
             PeerText::readInt(root, "sc", 0, m.sc);
        break;
    case Kind::GameEnd:
        ok = PeerText::readInt(root, "result", 0, m.result);
        break;
    // Kinds without members, Unknown among them, are complete once "cmd" is read; other members in
    // the text are not looked at.
    default:
        break;
    }
    if (!ok) return std::nullopt;
    return m;
}

// For a board of 12 cards, a message with 11 is refused, while one with 14 gives its first 12, and
// a bad kind among the last two does not matter. The test for a negative count has to stay ahead
// of the cast to size_t, which would turn -1 into a huge number.
std::optional<std::vector<int32_t>> MatchMessage::boardKinds(int cardCount, int kindCount) const {
    if (kind != Kind::InitGame || cardCount < 0 || cardcnt < cardCount ||
        cardlist.size() < static_cast<size_t>(cardCount))
        return std::nullopt;
    std::vector<int32_t> kinds(cardlist.begin(), cardlist.begin() + cardCount);
    for (int32_t k : kinds)
        if (k < 1 || k > kindCount) return std::nullopt;
    return kinds;
}

// With 3 as the last accepted number, a report with "ki" 1 and "ti" 3 is a repeat and is refused,
// "ti" 4 is taken, and "ki" 0 is taken with any number. Other values of "ki" are refused.
bool MatchMessage::acceptsReport(int32_t lastAccepted) const {
    return kind == Kind::TurnEnd && (ki == 0 || (ki == 1 && ti > lastAccepted));
}

Json::Value MatchMessage::bare(Kind kind) {
    Json::Value m(Json::objectValue);
    m["cmd"] = cmdName(kind);
    return m;
}

Json::Value MatchMessage::sendSaveData(int32_t win, int32_t lose, const std::string& country) {
    Json::Value m = bare(Kind::SendSaveData);
    m["win"] = win;
    m["lose"] = lose;
    m["ver"] = kProtocolVersion;
    m["country"] = country;
    return m;
}

Json::Value MatchMessage::sendMyData(const std::string& name, const std::string& realname,
                                     const std::string& id, const std::string& parid) {
    Json::Value m = bare(Kind::SendMyData);
    m["name"] = name;
    m["realname"] = realname;
    m["id"] = id;
    m["parid"] = parid;
    return m;
}

// "cardcnt" is taken from the list itself, so the two agree as boardKinds() needs. Each card is an
// object holding "c", the only entry form readBoard() accepts.
Json::Value MatchMessage::initGame(int32_t lv, int32_t size, const std::vector<int32_t>& kinds) {
    Json::Value m = bare(Kind::InitGame);
    m["lv"] = lv;
    m["size"] = size;
    m["cardcnt"] = static_cast<int32_t>(kinds.size());
    Json::Value list(Json::arrayValue);
    for (int32_t k : kinds) {
        Json::Value card(Json::objectValue);
        card["c"] = k;
        list.append(card);
    }
    m["cardlist"] = list;
    return m;
}

Json::Value MatchMessage::turnEnd(int32_t ti, int32_t sc) {
    Json::Value m = bare(Kind::TurnEnd);
    // With "ki" 0 the receiver takes the report whatever its number, see acceptsReport().
    m["ki"] = 0;
    m["ti"] = ti;
    m["sc"] = sc;
    return m;
}

Json::Value MatchMessage::gameEnd(bool won) {
    Json::Value m = bare(Kind::GameEnd);
    // Told from the sender's side, so the receiver has to turn it round: 1 means that the receiver
    // lost.
    m["result"] = won ? 1 : 0;
    return m;
}

std::string MatchMessage::write(const Json::Value& message) {
    return Json::StyledWriter().write(message);
}

Json::Value MatchMessage::sndmsg(const Json::Value& message) {
    Json::Value command(Json::objectValue);
    command["cmd"] = "sndmsg";
    // The inner message travels as a string, not as a nested object; the receiver passes that
    // string to read(), which parses it on its own.
    command["rmsg"] = write(message);
    return command;
}
