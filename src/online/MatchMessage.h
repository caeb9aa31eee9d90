#pragma once
// The messages two devices of a match send each other: written as JSON text into the "rmsg" of a
// "sndmsg" command, received as the "rmsg" of an "onmessage" host text. Every field is read here,
// once, with its type and range checked, so the screens only ever see typed values.
#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MatchMessage {
public:
    enum class Kind {
        Unknown, // an object whose "cmd" no receiver handles
        SendSaveData,
        SendMyData,
        InitGame,
        InitGameAck,
        TurnEnd,
        TurnEndAck,
        GameEnd,
        GiveUp,
        Retry,
        Ping,
        PingAck,
        TimeOver,
        Pause,
        Resume,
    };
    static constexpr int32_t kProtocolVersion = 1;

    Kind kind = Kind::Unknown;
    // "sendsavedata": the sender's online record and protocol version; country is two ASCII
    // letters or "none".
    int32_t win = 0;
    int32_t lose = 0;
    int32_t ver = 0;
    std::string country;
    // "sendmydata": the sender's identity (names cut to PeerText::kMaxNameBytes).
    std::string name;
    std::string realname;
    std::string id;
    std::string parid;
    // "mg_int": the dealt board, one picture kind (1-based, a missing "c" reads 1) per card.
    int32_t lv = 0;
    int32_t size = 0;
    int32_t cardcnt = 0;
    std::vector<int32_t> cardlist;
    // "mg_trnd": report kind, report number, matched cards after the pair.
    int32_t ki = 0;
    int32_t ti = 0;
    int32_t sc = 0;
    // "mg_end": 1 the sender won, 0 it lost.
    int32_t result = 0;

    // Nothing when the text is longer than PeerText::kMaxMessageBytes, is no JSON object, has no
    // text "cmd", or a member has the wrong type or does not fit 32 bits.
    static std::optional<MatchMessage> read(const std::string& text);
    static const char* cmdName(Kind kind);

    // The board kinds of an "mg_int" for a guest board of `cardCount` cards whose theme has
    // `kindCount` picture kinds. Nothing (the guest keeps waiting for the next resend) when
    // "cardcnt" or "cardlist" holds fewer cards or a kind lies outside 1..kindCount; of a longer
    // list only the first `cardCount` are read.
    std::optional<std::vector<int32_t>> boardKinds(int cardCount, int kindCount) const;
    // Whether an "mg_trnd" is taken after the report numbered `lastAccepted`: always with "ki"
    // 0, with "ki" 1 only for a newer number.
    bool acceptsReport(int32_t lastAccepted) const;

    // Message objects as this game sends them.
    static Json::Value sendSaveData(int32_t win, int32_t lose, const std::string& country);
    static Json::Value sendMyData(const std::string& name, const std::string& realname, const std::string& id,
                                  const std::string& parid);
    static Json::Value initGame(int32_t lv, int32_t size, const std::vector<int32_t>& kinds);
    static Json::Value turnEnd(int32_t ti, int32_t sc);
    static Json::Value gameEnd(bool won);
    // A message without members: "mg_int_a", "mg_trnd_a", "mg_gvup", "mg_rty", "ping", ...
    static Json::Value bare(Kind kind);

    // The message as indented JSON text.
    static std::string write(const Json::Value& message);
    // {"cmd": "sndmsg", "rmsg": the message's text}: the command that delivers it.
    static Json::Value sndmsg(const Json::Value& message);
};
