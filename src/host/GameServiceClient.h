#pragma once
// The game service a desktop player signs in to: sign-in, achievements, leaderboards,
// invitations and two-player rooms with a message relay. The game speaks to it only through the
// host operation "kvPlayGameMessage"; the desktop host hands every such command to one client and
// the client answers with host texts, the same texts a phone host delivers through
// NativeKvPlayGameMessageEnd.
//
// Commands (the "cmd" member, compared without regard to letter case, and its other members):
//   "googlelogin", "googlelogout"          -> later host text of the same "cmd" with "ret_code"
//                                             "0" done, "1" failed
//   "googleachivement", "googleleaderboard" show the achievements / leaderboards view
//   "gcminviteedok", "googleinviteedok"    answer a pending login invitation / invitation
//   "gamestart"                            both players agreed; the match begins
//   "leavematch"                           leave the room
//   "sndmsg"            "rmsg": text       deliver the text to the opponent, reliably, in order;
//                                          it arrives there as {"cmd": "onmessage", "rmsg": text}
//   "changejavadata"    "value": text      the whole save record (JSON text) to keep
//   "unlockachivement"  "value": id text, "subvalue": integer progress
//   "changeleaderboard_multiwin", "changeleaderboard_singlestar", "changeleaderboard_singlescore"
//                       "value": integer   submit a score
// Host texts (JSON objects with text members "cmd", "ret_code", "rmsg"):
//   "googlelogin", "googlelogout" (ret_code), "gcminviteed", "googleinviteed", "onerror" (rmsg:
//   error text), "onmessage" (rmsg: a text the opponent sent), "onsetdata" (rmsg: a room event,
//   a JSON object text with "setdatacom": "setmy" | "setopp" | "oppout" | "disconroom" |
//   "myoutend" | "checksavedata" and its members), "nboplay" (ret_code).
#include <json/value.h>

#include <functional>
#include <string>

class GameServiceClient {
public:
    // Takes one host text. Callable from any thread, and also from inside handleCommand on the
    // game thread: the game only queues the text there and reads it on a later step.
    using HostTextSink = std::function<void(const std::string& hostText)>;

    virtual ~GameServiceClient() = default;

    // Where the client delivers its host texts. The desktop host sets it before the first
    // command; the client keeps it until it is destroyed or the sink is replaced.
    virtual void setHostTextSink(HostTextSink sink) = 0;

    // One command, called on the game thread; it must return without waiting on the network.
    // The answer is a JSON object text the game does not read further; an empty or non-JSON
    // answer reads as {"ret_code": "50001"}. Every outcome that matters (sign-in result,
    // opponent's messages, room events) comes back later as a host text through the sink.
    virtual std::string handleCommand(const Json::Value& command) = 0;
};
