/*
 * Turns room event texts into RoomEvent values and composes such events as JSON. Both directions
 * share one table of kinds and names, so a name is written and recognised from the same row.
 * Reading checks the text through PeerText, picks the kind, then reads the members that kind
 * carries; one bad member drops the whole event. Composing starts from bare, adds members and ends
 * in write.
 */
#include "online/RoomEvent.h"

#include "online/PeerText.h"
#include "util/kvutils.h"

#include <json/writer.h>

#include <array>
#include <utility>

namespace {

using Kind = RoomEvent::Kind;

// Unknown has no row: it is what read leaves in place when no name matches.
constexpr std::array<std::pair<Kind, const char*>, 8> kNames{{
    {Kind::SetMy, "setmy"},
    {Kind::SetOpp, "setopp"},
    {Kind::DisconRoom, "disconroom"},
    {Kind::OppOut, "oppout"},
    {Kind::MyOutEnd, "myoutend"},
    {Kind::CheckSaveData, "checksavedata"},
    {Kind::GameStart, "gamestart"},
    {Kind::SetSaveData, "setsavedata"},
}};

} // namespace

const char* RoomEvent::eventName(Kind kind) {
    for (const auto& [k, name] : kNames)
        if (k == kind) return name;
    return "";
}

std::optional<RoomEvent> RoomEvent::read(const std::string& text) {
    Json::Value root;
    if (!PeerText::parseObject(text, kMaxBytes, root)) return std::nullopt;
    // The lookup needs an object, which parseObject has ensured. A missing member comes back as
    // null and fails the text check.
    const Json::Value& name = root["setdatacom"];
    if (!name.isString()) return std::nullopt;
    RoomEvent e;
    // Case is ignored, so "SetMy" matches "setmy". An unlisted name is no failure: the event is
    // returned with kind Unknown.
    for (const auto& [kind, n] : kNames)
        if (kvutils::iequals(name.asString(), n)) e.kind = kind;
    bool ok = true;
    switch (e.kind) {
    case Kind::SetMy:
        ok = PeerText::readText(root, "realname", PeerText::kMaxNameBytes, e.realname) &&
             PeerText::readText(root, "id", PeerText::kMaxTextBytes, e.id) &&
             PeerText::readText(root, "parid", PeerText::kMaxTextBytes, e.parid);
        // "setmy" carries a name too, read by the next case. The `ok &&` there keeps an earlier
        // failure from being overwritten.
        [[fallthrough]];
    case Kind::SetOpp:
        ok = ok && PeerText::readText(root, "name", PeerText::kMaxNameBytes, e.name);
        break;
    case Kind::CheckSaveData:
        // The cap equals the limit on the whole text, so a record that got this far is not cut; a
        // cut would break its JSON.
        ok = PeerText::readText(root, "value", kMaxBytes, e.value);
        break;
    default:
        break;
    }
    if (!ok) return std::nullopt;
    return e;
}

Json::Value RoomEvent::bare(Kind kind) {
    Json::Value e(Json::objectValue);
    e["setdatacom"] = eventName(kind);
    return e;
}

// Texts go in whole; the caps apply in read. A 70-letter ASCII name is written in full and read
// back as 64.
Json::Value RoomEvent::setMy(const std::string& name, const std::string& realname, const std::string& id,
                             const std::string& parid) {
    Json::Value e = bare(Kind::SetMy);
    e["name"] = name;
    e["realname"] = realname;
    e["id"] = id;
    e["parid"] = parid;
    return e;
}

Json::Value RoomEvent::setOpp(const std::string& name) {
    Json::Value e = bare(Kind::SetOpp);
    e["name"] = name;
    return e;
}

// The record goes in as a JSON string, not a nested object, because read refuses a "value" that is
// no text.
Json::Value RoomEvent::checkSaveData(const std::string& value) {
    Json::Value e = bare(Kind::CheckSaveData);
    e["value"] = value;
    return e;
}

std::string RoomEvent::write(const Json::Value& event) {
    return Json::StyledWriter().write(event);
}
