#pragma once
// Events the game service composes about the room (who is in it, who left, a save record kept
// for the player), delivered as the "rmsg" of an "onsetdata" host text.
#include <json/value.h>

#include <cstddef>
#include <optional>
#include <string>

class RoomEvent {
public:
    enum class Kind {
        Unknown,
        SetMy,
        SetOpp,
        DisconRoom,
        OppOut,
        MyOutEnd,
        CheckSaveData,
        GameStart,
        SetSaveData,
    };
    // A whole save record travels in "checksavedata", so an event may be as long as a host text.
    static constexpr size_t kMaxBytes = 4u * 1024u * 1024u;

    Kind kind = Kind::Unknown;
    // "setmy" (all four) and "setopp" ("name"): names cut to PeerText::kMaxNameBytes, ids to
    // PeerText::kMaxTextBytes.
    std::string name;
    std::string realname;
    std::string id;
    std::string parid;
    // "checksavedata": the save record's JSON text, checked by the save record when applied.
    std::string value;

    // Nothing when the text is too long, no JSON object, has no text "setdatacom" or a member
    // of the wrong type.
    static std::optional<RoomEvent> read(const std::string& text);
    static const char* eventName(Kind kind);

    // Event objects as a game service composes them.
    static Json::Value setMy(const std::string& name, const std::string& realname, const std::string& id,
                             const std::string& parid);
    static Json::Value setOpp(const std::string& name);
    static Json::Value checkSaveData(const std::string& value);
    static Json::Value bare(Kind kind);
    static std::string write(const Json::Value& event);
};
