#include "MatchScript.h"

#include "GameRun.h"

namespace e2e::match {

std::string tapCell(std::pair<int, int> cell) {
    static constexpr int kX[4] = {90, 270, 450, 630};
    static constexpr int kY[5] = {850, 660, 472, 284, 96};
    return "tap " + std::to_string(kX[cell.second]) + " " + std::to_string(kY[cell.first]) + "\n";
}

std::string matchPair(const std::array<std::pair<int, int>, 2>& pair) {
    return tapCell(pair[0]) + "wait 0.4\n" + tapCell(pair[1]) + "wait 0.8\n";
}

std::string clearBoard() {
    std::string s;
    for (const auto& pair : kPairs)
        s += matchPair(pair);
    return s;
}

// The side menu (the pad button), its sign-in button, the dim to close the menu; the service
// bar shows as the menu closes when the relay has said yes by then. The title takes no touch for
// up to 3 s after the sign-in button (until the answer), so the dim is touched after that, where
// the touch cannot be lost.
std::string signIn() {
    return toTitle() + "tap 660 55\nwait 0.6\n"
                       "tap 473 193\nwait 3.2\n"
                       "tap 100 640\n"
                       "wait-text 10 Quick match\n";
}

// Two seconds of the match clock have gone once its seconds read :58 (of 3:00), and by then
// every card has turned face down and takes touches.
std::string boardInPlay() {
    return "wait-scene 60 PlayScene\nwait-text 60 :58\n";
}

std::string quickMatch() {
    return "tap 120 1230\n" + boardInPlay();
}

std::string untilResult(int seconds) {
    return "wait-text " + std::to_string(seconds) + " 20/20\nwait 4\nexpect-scene PlayScene\n";
}

std::string winnerResult() {
    return clearBoard() + untilResult(10);
}

std::string loserResult() {
    return untilResult(90);
}

} // namespace e2e::match
