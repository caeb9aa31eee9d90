#pragma once
// The words of the line protocol between the game and velumi-relay. Every line is one JSON
// object whose "cmd" is one of the names below (compared without regard to case); room events
// travel inside "onsetdata" lines as the "setdatacom" of their "rmsg". The relay and every
// client link (the desktop's, the browser's) name them from here, so they speak one vocabulary.
// Free of the engine and of jsoncpp.
#include <array>
#include <string>
#include <string_view>

namespace RelayWire {

// Client to relay: signing in (nothing else is taken before) and the heartbeat, both ways.
inline constexpr char kRegister[] = "register";
inline constexpr char kLogin[] = "login";
inline constexpr char kPing[] = "ping";
inline constexpr char kPong[] = "pong";
// Matches.
inline constexpr char kQuickMatch[] = "quickmatch";
inline constexpr char kCancelMatch[] = "cancelmatch";
inline constexpr char kInvite[] = "invite";
inline constexpr char kAccept[] = "accept";
inline constexpr char kDecline[] = "decline";
inline constexpr char kGameStart[] = "gamestart";
inline constexpr char kLeaveMatch[] = "leavematch";
inline constexpr char kSendMessage[] = "sndmsg"; // to the opponent, in "rmsg"
// Records.
inline constexpr char kPutSave[] = "changejavadata";
inline constexpr char kPutSavePart[] = "changejavadata_part"; // a save too long for one line
inline constexpr char kUnlockAchievement[] = "unlockachivement";
inline constexpr char kSubmitScorePrefix[] = "changeleaderboard_"; // followed by the board
inline constexpr char kGetLeaderboard[] = "getleaderboard";
inline constexpr char kGetAchievements[] = "getachievements";
// The name other players see, changed after registration ("name"); answered by kNamed.
inline constexpr char kSetName[] = "setname";

// Relay to client.
inline constexpr char kSignedIn[] = "signedin";
inline constexpr char kSignInFailed[] = "signin_failed";
inline constexpr char kQueued[] = "queued";
inline constexpr char kCancelled[] = "cancelled";
inline constexpr char kInviteSent[] = "invite_sent";
inline constexpr char kInviteFailed[] = "invite_failed";
inline constexpr char kInvitation[] = "invitation";
inline constexpr char kDeclined[] = "declined";
// An invitation waits: offered while signed in, or found waiting at sign-in.
inline constexpr char kInvited[] = "googleinviteed";
inline constexpr char kInvitedAtSignIn[] = "gcminviteed";
inline constexpr char kRoomEvent[] = "onsetdata";    // "rmsg" holds a room event
inline constexpr char kMatchMessage[] = "onmessage"; // "rmsg" holds the opponent's message
inline constexpr char kLeaderboard[] = "leaderboard";
inline constexpr char kAchievements[] = "achievements";
inline constexpr char kNamed[] = "named"; // the new name is kept, in "name"
inline constexpr char kError[] = "error"; // with a "reason"
inline constexpr char kBye[] = "bye";     // the relay is stopping
// The reason of the error a connection gets when its player signs in on another.
inline constexpr char kSignedInElsewhere[] = "signed in elsewhere";

// Room events: the "setdatacom" of an "onsetdata".
inline constexpr char kEventSetMy[] = "setmy";   // the room is open: who this player is
inline constexpr char kEventSetOpp[] = "setopp"; // and who the opponent is
inline constexpr char kEventRoomLost[] = "disconroom";
inline constexpr char kEventOpponentOut[] = "oppout";
inline constexpr char kEventLeft[] = "myoutend";           // this player left
inline constexpr char kEventCheckSave[] = "checksavedata"; // a save from another device waits
// The relay's own message in a room, which no player may send.
inline constexpr char kSendMyData[] = "sendmydata";

inline constexpr std::array<std::string_view, 3> kBoards = {"multiwin", "singlestar", "singlescore"};

inline bool isBoard(std::string_view board) {
    for (std::string_view b : kBoards)
        if (b == board) return true;
    return false;
}

// A line that is nothing but its command, as `{"cmd":"NAME"}`.
inline std::string bare(std::string_view cmd) {
    std::string line = "{\"cmd\":\"";
    line.append(cmd).append("\"}");
    return line;
}

// Command names compare without regard to case: the lower-case copy of an ASCII name.
inline std::string lowered(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

} // namespace RelayWire
