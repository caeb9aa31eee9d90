#pragma once
// Script pieces for online matches between two headless games that both run with `kSeed`: the
// board they are dealt, the taps that clear it, and the taps and waits through sign-in, quick
// match and the result. Positions are those of the 720 x 1280 screen, origin bottom left.
#include <array>
#include <string>
#include <utility>

namespace e2e::match {

// Both sides use the same --seed, so whichever of them deals, the board is this one (rows from
// the top, pairs by picture): every pair as two (row, column) cells.
inline constexpr std::array<std::array<std::pair<int, int>, 2>, 10> kPairs{{
    {{{0, 0}, {4, 1}}}, // pig
    {{{0, 1}, {2, 1}}}, // butterfly
    {{{0, 2}, {4, 2}}}, // frog
    {{{0, 3}, {3, 1}}}, // chick
    {{{1, 0}, {2, 3}}}, // dog
    {{{1, 1}, {4, 0}}}, // whale
    {{{1, 2}, {4, 3}}}, // unicorn
    {{{1, 3}, {3, 3}}}, // panda
    {{{2, 0}, {2, 2}}}, // fish
    {{{3, 0}, {3, 2}}}, // ladybug
}};
inline constexpr const char* kSeed = "3";

std::string tapCell(std::pair<int, int> cell);
// Turns both cards of one pair over, with time for the match to show.
std::string matchPair(const std::array<std::pair<int, int>, 2>& pair);
// Every pair, in order.
std::string clearBoard();

// From the start to the title with the player signed in, the service bar on show.
std::string signIn();
// A room opened: the play screen shows, the preview ends, the cards take touches.
std::string boardInPlay();
// The service bar's Quick match, then the board in play.
std::string quickMatch();

// Every card matched (own gauge for the winner, the opponent's for the other side) within
// `seconds`; the result panel follows within the end delay and the save records it there.
std::string untilResult(int seconds);
std::string winnerResult(); // clears the board first
std::string loserResult();

// The result panel's buttons, the OK of the popups the play screen shows when the room goes
// (opponent left, connection lost) and the give-up question's yes.
inline const std::string kRetry = "tap 530 279\n";
inline const std::string kMenu = "tap 195 279\n";
inline const std::string kOk = "tap 360 515\n";
inline const std::string kGiveUp = "key back\nwait 1\ntap 485 510\n";

// The service bar's Invite button; the title's leaderboards button, which opens the overlay's
// leaderboards view.
inline const std::string kInviteButton = "tap 270 1230\n";
inline const std::string kLeaderboards = "wait-scene 10 TitleScene\nwait 0.5\ntap 633 323\n";

} // namespace e2e::match
