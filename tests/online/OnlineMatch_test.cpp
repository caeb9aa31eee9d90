// Two devices of a match in one process: each side's OnlineMatch drives a recording screen, and a
// wire between them carries every match message with a chosen delay, loss, copy or reordering.
#include "online/OnlineMatch.h"
#include "online/RoomEvent.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kind = MatchMessage::Kind;
using Notice = OnlineMatch::Notice;
using Phase = OnlineMatch::Phase;

constexpr int kCards = 30;
constexpr int kKinds = 15;
constexpr int32_t kLevel = 3;
constexpr int32_t kBoardSize = 6;
constexpr int64_t kStepMs = 20;
constexpr int64_t kPreviewMs = 2500;

struct Side;

// What the wire does with one message: deliver after `delayMs`, drop it, or deliver it twice.
struct Fate {
    int64_t delayMs = 40;
    bool drop = false;
    bool twice = false;
};
using Policy = std::function<Fate(const MatchMessage& message, int nthOfItsKind)>;

struct Wire {
    struct Packet {
        int64_t due;
        std::string text;
    };
    std::deque<Packet> packets;
    Policy policy;
    std::map<Kind, int> seen;
    std::vector<Kind> sent;
    std::vector<Json::Value> messages; // as sent, in order

    void push(int64_t now, const Json::Value& message) {
        messages.push_back(message);
        const std::string text = MatchMessage::write(message);
        const MatchMessage m = *MatchMessage::read(text);
        sent.push_back(m.kind);
        const Fate fate = policy ? policy(m, ++seen[m.kind]) : Fate{};
        if (fate.drop) return;
        packets.push_back({now + fate.delayMs, text});
        if (fate.twice) packets.push_back({now + fate.delayMs, text});
    }
    int count(Kind kind) const { return static_cast<int>(std::count(sent.begin(), sent.end(), kind)); }
};

struct Side : OnlineMatch::Screen {
    Side(bool dealer, int64_t& sharedClock, Wire& wire)
        : clock(sharedClock), out(wire), match(*this, dealer, kCards, kKinds, kLevel, kBoardSize) {}

    void sendMatchMessage(const Json::Value& message) override { out.push(clock, message); }
    void leaveRoom() override { ++leftRoom; }
    std::vector<int32_t> dealBoard() override {
        ++deals;
        board.clear();
        for (int i = 0; i < kCards; ++i)
            board.push_back(1 + (i * 7 + deals) % kKinds);
        return board;
    }
    bool buildBoard(const std::vector<int32_t>& kinds) override {
        board = kinds;
        return true;
    }
    void beginGame() override { previewEndsAt = clock + kPreviewMs; }
    void stopSolver() override { ++solverStops; }
    void gameEnded(bool won) override { results.push_back(won); }
    void opponentLeftWin() override { results.push_back(true); }
    void opponentScored(int32_t cards) override { shownOppScore = cards; }
    void opponentRecord(int32_t w, int32_t l) override { oppRecord = {w, l}; }
    void resetGame() override {
        ++resets;
        restartPending = true;
    }
    void peerPause(bool paused) override { pauseShown = paused; }
    void showPingLevel(int level) override { pingLevels.push_back(level); }
    void notice(Notice n) override { notices.push_back(n); }
    void leaveToTitle(float fade) override { leaves.push_back(fade); }

    // The screen's own clock work: the preview ends, the game starts.
    void frame() {
        if (restartPending) {
            restartPending = false;
            match.startGame(clock);
        }
        if (previewEndsAt >= 0 && clock >= previewEndsAt) {
            previewEndsAt = -1;
            playStarts += match.playStarted() ? 1 : 0;
        }
        match.update(clock);
    }

    int64_t& clock;
    Wire& out;
    OnlineMatch match;
    std::vector<int32_t> board;
    int deals = 0;
    int leftRoom = 0;
    int solverStops = 0;
    int resets = 0;
    int playStarts = 0;
    int64_t previewEndsAt = -1;
    bool restartPending = false;
    int32_t shownOppScore = -1;
    std::pair<int32_t, int32_t> oppRecord{-1, -1};
    bool pauseShown = false;
    std::vector<bool> results;
    std::vector<int> pingLevels;
    std::vector<Notice> notices;
    std::vector<float> leaves;
};

class OnlineMatchTest : public ::testing::Test {
protected:
    // Messages the dealer sends travel on toGuest, the guest's on toDealer.
    Wire toGuest, toDealer;
    int64_t clock = 0;
    Side dealer{true, clock, toGuest};
    Side guest{false, clock, toDealer};

    void deliverDue(Wire& wire, Side& to) {
        // Packets due now arrive in the order they were sent (a delay can overtake).
        for (auto it = wire.packets.begin(); it != wire.packets.end();) {
            if (it->due <= clock) {
                const std::string text = it->text;
                it = wire.packets.erase(it);
                to.match.onMessage(text, clock);
                it = wire.packets.begin(); // a handler may have sent more
            } else {
                ++it;
            }
        }
    }
    void run(int64_t ms) {
        for (int64_t end = clock + ms; clock < end;) {
            clock += kStepMs;
            deliverDue(toGuest, guest);
            deliverDue(toDealer, dealer);
            dealer.frame();
            guest.frame();
        }
    }
    void startBoth() {
        dealer.match.startGame(clock);
        guest.match.startGame(clock);
    }
    // Handshake and preview done on both sides.
    void playing() {
        startBoth();
        run(kPreviewMs + 1500);
        ASSERT_EQ(dealer.match.phase(), Phase::Playing);
        ASSERT_EQ(guest.match.phase(), Phase::Playing);
    }
    static std::string room(RoomEvent::Kind kind) { return RoomEvent::write(RoomEvent::bare(kind)); }
};

TEST_F(OnlineMatchTest, HandshakeSurvivesALostFirstBoardAndIgnoresLaterCopies) {
    toGuest.policy = [](const MatchMessage& m, int nth) {
        Fate f;
        f.drop = m.kind == Kind::InitGame && nth == 1;
        return f;
    };
    startBoth();
    run(900);
    EXPECT_EQ(guest.match.phase(), Phase::Waiting);
    EXPECT_TRUE(guest.board.empty());
    run(300); // the resend after 1.0 s arrives
    EXPECT_EQ(guest.board, dealer.board);
    EXPECT_EQ(guest.match.phase(), Phase::Ready);
    run(100);
    EXPECT_EQ(dealer.match.phase(), Phase::Ready);
    run(kPreviewMs);
    EXPECT_EQ(dealer.playStarts, 1);
    EXPECT_EQ(guest.playStarts, 1);
    // No further boards once answered, and a stray copy is neither built nor answered.
    const int boards = toGuest.count(Kind::InitGame);
    run(3000);
    EXPECT_EQ(toGuest.count(Kind::InitGame), boards);
    guest.match.onMessage(
        MatchMessage::write(MatchMessage::initGame(0, kCards, std::vector<int32_t>(kCards, 2))), clock);
    EXPECT_EQ(guest.board, dealer.board);
    EXPECT_EQ(toDealer.count(Kind::InitGameAck), 1);
}

TEST_F(OnlineMatchTest, AShortOrForeignBoardLeavesTheGuestWaitingForTheResend) {
    startBoth();
    const std::string bad[] = {
        MatchMessage::write(MatchMessage::initGame(0, kCards, std::vector<int32_t>(kCards - 2, 1))),
        MatchMessage::write(MatchMessage::initGame(0, kCards, std::vector<int32_t>(kCards, kKinds + 1))),
    };
    for (const auto& text : bad)
        guest.match.onMessage(text, clock);
    EXPECT_EQ(guest.match.phase(), Phase::Waiting);
    EXPECT_EQ(toDealer.count(Kind::InitGameAck), 0);
    run(200);
    EXPECT_EQ(guest.board, dealer.board);
}

TEST_F(OnlineMatchTest, AFullMatchToABoardWinEndsOnceOnBothSides) {
    playing();
    // Reports arrive late and some twice; the opponent's gauge follows them.
    toGuest.policy = [](const MatchMessage& m, int nth) {
        Fate f;
        f.delayMs = 200;
        f.twice = m.kind == Kind::TurnEnd && nth % 3 == 0;
        return f;
    };
    for (int32_t cards = 2; cards <= kCards; cards += 2) {
        dealer.match.pairMatched(cards);
        run(100);
    }
    guest.match.pairMatched(2);
    run(400);
    EXPECT_EQ(guest.shownOppScore, kCards);
    EXPECT_EQ(dealer.shownOppScore, 2);
    EXPECT_EQ(dealer.match.reportCount(), kCards / 2);

    dealer.match.boardCleared();
    run(400);
    EXPECT_EQ(dealer.results, std::vector<bool>{true});
    EXPECT_EQ(guest.results, std::vector<bool>{false});
    EXPECT_EQ(guest.match.phase(), Phase::Ending);
    EXPECT_GE(guest.solverStops, 1); // the loser's cards take no more touches
    // Nothing more ends: the guest's own end and a copy of "mg_end" are ignored.
    guest.match.boardCleared();
    guest.match.clockOut();
    guest.match.onMessage(MatchMessage::write(MatchMessage::gameEnd(false)), clock);
    run(400);
    EXPECT_EQ(dealer.results, std::vector<bool>{true});
    EXPECT_EQ(guest.results, std::vector<bool>{false});
    EXPECT_EQ(toGuest.count(Kind::GameEnd), 1);
    EXPECT_EQ(toDealer.count(Kind::GameEnd), 0);
}

TEST_F(OnlineMatchTest, BothClocksOutWithEqualScoresIsAWinOnBothSides) {
    playing();
    dealer.match.pairMatched(4);
    guest.match.pairMatched(4);
    run(200);
    dealer.match.clockOut();
    guest.match.clockOut();
    run(400);
    EXPECT_EQ(dealer.results, std::vector<bool>{true});
    EXPECT_EQ(guest.results, std::vector<bool>{true});
    // A time-out stops the game: clearing the board afterwards records and sends nothing more.
    dealer.match.boardCleared();
    run(200);
    EXPECT_EQ(dealer.results.size(), 1u);
    EXPECT_EQ(toGuest.count(Kind::GameEnd), 1);
    EXPECT_GE(dealer.solverStops, 1);
}

TEST_F(OnlineMatchTest, ATimeOutComparesWithTheLastScoreHeard) {
    playing();
    toDealer.policy = [](const MatchMessage&, int) {
        Fate f;
        f.delayMs = 1000;
        return f;
    };
    dealer.match.pairMatched(6);
    run(200);
    guest.match.pairMatched(8); // still on its way when the dealer's clock runs out
    dealer.match.clockOut();
    guest.match.clockOut();
    run(1500);
    EXPECT_EQ(dealer.results, std::vector<bool>{true}); // it heard 0 from the guest
    EXPECT_EQ(guest.results, std::vector<bool>{true});  // 8 against the dealer's 6
}

TEST_F(OnlineMatchTest, GivingUpLosesAndALaterGiveUpSendsTheWinnerToTheTitle) {
    playing();
    guest.match.giveUp(); // the guest's app went to the background
    run(200);
    EXPECT_EQ(guest.results, std::vector<bool>{false});
    EXPECT_EQ(dealer.results, std::vector<bool>{true});
    EXPECT_TRUE(dealer.leaves.empty());
    guest.match.giveUp(); // over already: nothing is sent again
    EXPECT_EQ(toDealer.count(Kind::GiveUp), 1);
    dealer.match.onMessage(MatchMessage::write(MatchMessage::bare(Kind::GiveUp)), clock);
    EXPECT_EQ(dealer.leaves, std::vector<float>{0.5f});
}

TEST_F(OnlineMatchTest, RematchStartsWhenBothAskAndResetsBothScreens) {
    playing();
    dealer.match.boardCleared();
    run(200);
    dealer.match.askRematch();
    run(200);
    EXPECT_EQ(dealer.resets, 0);
    EXPECT_EQ(dealer.notices, std::vector<Notice>{Notice::WaitForOther});
    // The dealer's ask arrived first: the guest's press starts the new game at once.
    guest.match.askRematch();
    EXPECT_EQ(guest.resets, 1);
    run(200);
    EXPECT_EQ(dealer.resets, 1);
    EXPECT_EQ(dealer.deals, 2); // the same dealer deals again
    run(kPreviewMs + 500);
    EXPECT_EQ(dealer.match.phase(), Phase::Playing);
    EXPECT_EQ(guest.match.phase(), Phase::Playing);
    EXPECT_EQ(guest.board, dealer.board);
    EXPECT_FALSE(guest.match.myRetry());
    EXPECT_EQ(guest.shownOppScore, 0);
}

TEST_F(OnlineMatchTest, RematchAskedWhileTheOtherLeavesStartsNothing) {
    playing();
    guest.match.boardCleared();
    run(200);
    guest.match.askRematch();
    run(200);
    dealer.match.onSetData(room(RoomEvent::Kind::MyOutEnd));
    guest.match.onSetData(room(RoomEvent::Kind::OppOut));
    run(500);
    EXPECT_EQ(guest.resets, 0);
    EXPECT_EQ(guest.notices.back(), Notice::OppOut);
    EXPECT_FALSE(guest.match.canRematch());
    EXPECT_FALSE(dealer.match.canRematch());
    dealer.match.askRematch(); // the button is gone; a late press sends nothing
    EXPECT_EQ(toGuest.count(Kind::Retry), 0);
    EXPECT_EQ(guest.results, std::vector<bool>{true}); // no second result from the leave
}

TEST_F(OnlineMatchTest, RoomEventsEndOrStopTheGameAsTheyShould) {
    playing();
    dealer.match.onSetData(room(RoomEvent::Kind::OppOut));
    EXPECT_EQ(dealer.results, std::vector<bool>{true});
    EXPECT_EQ(dealer.notices, std::vector<Notice>{Notice::OppOut});
    EXPECT_EQ(dealer.match.phase(), Phase::Ending);
    EXPECT_FALSE(dealer.match.matchStarted()); // leaving the screen now records no loss
    dealer.match.closeRoomNotice();
    EXPECT_EQ(dealer.leftRoom, 1);
    EXPECT_TRUE(dealer.leaves.empty()); // the player stays on the result

    guest.match.onSetData(room(RoomEvent::Kind::DisconRoom));
    EXPECT_EQ(guest.notices, std::vector<Notice>{Notice::RoomClosedPopup});
    guest.match.closeRoomNotice();
    EXPECT_EQ(guest.leaves, std::vector<float>{1.0f});
}

TEST_F(OnlineMatchTest, TheRoomGoingAwayBeforeTheStartKeepsTheGameStopped) {
    startBoth();
    dealer.match.onSetData(room(RoomEvent::Kind::DisconRoom));
    EXPECT_EQ(dealer.notices, std::vector<Notice>{Notice::RoomClosedToast});
    run(200);
    // The guest got its board and is in the preview when the opponent leaves.
    ASSERT_EQ(guest.match.phase(), Phase::Ready);
    guest.match.onSetData(room(RoomEvent::Kind::OppOut));
    run(kPreviewMs + 500);
    EXPECT_EQ(guest.playStarts, 0);
    EXPECT_FALSE(guest.match.matchStarted());
    EXPECT_TRUE(guest.results.empty());
    EXPECT_EQ(dealer.playStarts, 0);
    const int boards = toGuest.count(Kind::InitGame);
    run(3000);
    EXPECT_EQ(toGuest.count(Kind::InitGame), boards); // no resends into a closed room
}

TEST_F(OnlineMatchTest, PingAnswersSetTheConnectionLevel) {
    const struct {
        int64_t answerMs;
        int level;
    } cases[] = {{40, 4}, {4000, 1}, {6000, 0}};
    for (const auto& c : cases) {
        Wire out, in;
        int64_t now = 0;
        Side side(true, now, out);
        side.match.startGame(0);
        now = OnlineMatch::kPingMs;
        side.match.update(now);
        ASSERT_EQ(out.count(Kind::Ping), 1);
        now += c.answerMs;
        side.match.onMessage(MatchMessage::write(MatchMessage::bare(Kind::PingAck)), now);
        EXPECT_EQ(side.pingLevels.back(), c.level) << c.answerMs;
    }
}

TEST_F(OnlineMatchTest, FourUnansweredPingsAskWhetherToGoOn) {
    toDealer.policy = [](const MatchMessage& m, int) {
        Fate f;
        f.drop = m.kind == Kind::PingAck;
        return f;
    };
    playing();
    run(4 * OnlineMatch::kPingMs - 2000); // four pings out, none answered
    EXPECT_EQ(toGuest.count(Kind::Ping), 4);
    EXPECT_TRUE(dealer.notices.empty());
    run(OnlineMatch::kPingMs);
    EXPECT_EQ(dealer.notices, std::vector<Notice>{Notice::LinkLost});
    EXPECT_EQ(dealer.pingLevels.back(), 0);
    run(3 * OnlineMatch::kPingMs);
    EXPECT_EQ(toGuest.count(Kind::Ping), 4); // stopped until the player says yes
    dealer.match.restartLinkCheck(clock);
    run(OnlineMatch::kPingMs + 100);
    EXPECT_EQ(toGuest.count(Kind::Ping), 5);
    // The guest's pings are answered all along.
    EXPECT_EQ(guest.pingLevels.back(), 4);
}

TEST_F(OnlineMatchTest, APeerPauseHoldsOnlyARunningGame) {
    startBoth();
    guest.match.onMessage(MatchMessage::write(MatchMessage::bare(Kind::Pause)), clock);
    EXPECT_FALSE(guest.pauseShown); // before play: ignored, nothing freezes
    run(kPreviewMs + 1500);
    guest.match.onMessage(MatchMessage::write(MatchMessage::bare(Kind::Pause)), clock);
    EXPECT_TRUE(guest.pauseShown);
    // Messages keep arriving while paused, so the resume is heard.
    dealer.match.pairMatched(2);
    run(500);
    EXPECT_EQ(guest.shownOppScore, 2);
    guest.match.onMessage(MatchMessage::write(MatchMessage::bare(Kind::Resume)), clock);
    EXPECT_FALSE(guest.pauseShown);
    dealer.match.boardCleared();
    run(200);
    guest.match.onMessage(MatchMessage::write(MatchMessage::bare(Kind::Pause)), clock);
    EXPECT_FALSE(guest.pauseShown); // over: ignored
}

// However the game ends while the peer holds it paused, the pause ends with it.
TEST_F(OnlineMatchTest, AGameEndingDuringAPeerPauseEndsThePause) {
    const std::pair<const char*, std::function<void(Side&)>> ends[] = {
        {"give up",
         [](Side& s) { s.match.onMessage(MatchMessage::write(MatchMessage::bare(Kind::GiveUp)), 0); }},
        {"game end", [](Side& s) { s.match.onMessage(MatchMessage::write(MatchMessage::gameEnd(true)), 0); }},
        {"time over",
         [](Side& s) { s.match.onMessage(MatchMessage::write(MatchMessage::bare(Kind::TimeOver)), 0); }},
        {"opponent out", [this](Side& s) { s.match.onSetData(room(RoomEvent::Kind::OppOut)); }},
        {"own give up", [](Side& s) { s.match.giveUp(); }},
        {"room closed, OK",
         [this](Side& s) {
             s.match.onSetData(room(RoomEvent::Kind::DisconRoom));
             s.match.closeRoomNotice();
         }},
    };
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        Side side(false, clock, toDealer);
        side.match.startGame(clock);
        side.match.onMessage(
            MatchMessage::write(MatchMessage::initGame(kLevel, kBoardSize, dealer.dealBoard())), clock);
        ASSERT_TRUE(side.match.playStarted());
        side.match.onMessage(MatchMessage::write(MatchMessage::bare(Kind::Pause)), clock);
        ASSERT_TRUE(side.pauseShown);
        end(side);
        EXPECT_FALSE(side.pauseShown);
        EXPECT_FALSE(side.match.pausedByPeer());
    }
}

// The dealt board names the stage record's level and board size; the opponent's time over
// ends a game still being agreed, and the dealer stops sending its board.
TEST_F(OnlineMatchTest, TheBoardCarriesItsSizeAndATimeOverEndsTheHandshake) {
    toGuest.policy = [](const MatchMessage&, int) {
        Fate f;
        f.drop = true;
        return f;
    };
    startBoth();
    run(100);
    ASSERT_EQ(toGuest.count(Kind::InitGame), 1);
    EXPECT_EQ(toGuest.messages[0]["size"].asInt(), kBoardSize);
    EXPECT_EQ(toGuest.messages[0]["lv"].asInt(), kLevel);
    dealer.match.onMessage(MatchMessage::write(MatchMessage::bare(Kind::TimeOver)), clock);
    EXPECT_EQ(dealer.match.phase(), Phase::Ending);
    EXPECT_EQ(dealer.results, std::vector<bool>{true});
    run(3000);
    EXPECT_EQ(toGuest.count(Kind::InitGame), 1);
}

TEST_F(OnlineMatchTest, MalformedAndHostileTextsChangeNothing) {
    playing();
    dealer.match.pairMatched(4);
    run(200);
    const int sentBefore = static_cast<int>(toDealer.sent.size());
    const std::string cases[] = {
        "",
        "garbage",
        R"({"cmd": "mg_end"})" + std::string(70000, ' '),
        R"({"cmd": "mg_end", "result": "0"})",
        R"({"cmd": "mg_trnd", "ki": 0, "ti": 9, "sc": 99999999999})",
        R"({"cmd": "mg_trnd", "ki": 1, "ti": 0, "sc": 20})",
        R"({"cmd": "mg_trnd", "ki": 7, "ti": 50, "sc": 20})",
        R"({"cmd": "mg_gvup", "x": [)" + std::string(200, '[') + "]}",
        R"({"cmd": ["mg_gvup"]})",
        R"({"cmd": "mg_int_a"})",
        R"({"cmd": "mg_int", "cardcnt": 30, "cardlist": "all"})",
        R"({"cmd": "pingack", "extra": {"deep": true}})" + std::string(1, '}'),
    };
    for (const auto& text : cases)
        guest.match.onMessage(text, clock);
    for (const auto& text : {std::string("{"), std::string(R"({"setdatacom": ["oppout"]})"),
                             std::string(R"({"setdatacom": 1})"), std::string(R"(["disconroom"])")})
        guest.match.onSetData(text);
    EXPECT_EQ(guest.match.phase(), Phase::Playing);
    EXPECT_EQ(guest.shownOppScore, 4);
    EXPECT_TRUE(guest.results.empty());
    EXPECT_TRUE(guest.notices.empty());
    EXPECT_EQ(static_cast<int>(toDealer.sent.size()), sentBefore);

    // A report of more cards than the board holds moves the gauge to the full board only.
    guest.match.onMessage(R"({"cmd": "mg_trnd", "ki": 0, "ti": 3, "sc": 2147483647})", clock);
    EXPECT_EQ(guest.shownOppScore, kCards);
    guest.match.onMessage(R"({"cmd": "mg_trnd", "ki": 0, "ti": 4, "sc": -8})", clock);
    EXPECT_EQ(guest.shownOppScore, 0);
}

} // namespace
