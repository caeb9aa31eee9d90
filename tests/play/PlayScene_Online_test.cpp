// The online play screen against a second device. The app core is one per process, so the other
// device is its match flow alone (OnlineMatch with a recording screen), reached through the
// desktop host's game-service route: the screen's "sndmsg" goes to it, its messages come back
// as "onmessage" host texts through the bridge's queue.
#include "PlayFixture.h"

#include "app/SaveData.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Label.h"
#include "host/DesktopHost.h"
#include "host/RecordingGameService.h"
#include "online/RoomEvent.h"
#include "rules/Card_Info.h"
#include "rules/GameData.h"
#include "rules/PlayerDataInfo.h"
#include "rules/PlayerGameInfo.h"
#include "rules/StageData.h"
#include "rules/StageSolver.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"
#include "util/JsonText.h"

#include <cstdlib>
#include <functional>

using namespace engine;
using Kind = MatchMessage::Kind;

namespace {

struct Peer : OnlineMatch::Screen {
    Peer(bool dealer, int cards, int kinds) : match(*this, dealer, cards, kinds, 0, 0) {}

    // Kept as written text, not as a Json value, so this device has to parse it as it would a
    // message from a real opponent.
    void sendMatchMessage(const Json::Value& m) override { outbox.push_back(MatchMessage::write(m)); }
    void leaveRoom() override {}
    // Returns whatever was stored last: the deal openOnline() put there when the peer is the
    // dealer, or the board buildBoard() received. A rematch with the peer dealing therefore uses
    // the same kinds again.
    std::vector<int32_t> dealBoard() override { return board; }
    bool buildBoard(const std::vector<int32_t>& kinds) override {
        board = kinds;
        return true;
    }
    void beginGame() override { begun = true; }
    void stopSolver() override {}
    // Results are appended rather than overwritten, so comparing the list with {true} proves both
    // that the peer won and that it was told so exactly once. opponentLeftWin() goes into the same
    // list.
    void gameEnded(bool won) override { results.push_back(won); }
    void opponentLeftWin() override { results.push_back(true); }
    void opponentScored(int32_t cards) override { seenScore = cards; }
    void opponentRecord(int32_t, int32_t) override {}
    void resetGame() override { restart = true; }
    void peerPause(bool) override {}
    void showPingLevel(int) override {}
    void notice(OnlineMatch::Notice) override {}
    void leaveToTitle(float) override {}

    // Declared first, so it is constructed before the board, the outbox and the flags. Its
    // constructor must not call back into the screen, whose other members do not exist yet at that
    // point.
    OnlineMatch match;
    std::vector<int32_t> board;
    std::vector<std::string> outbox;
    bool begun = false;
    bool restart = false;
    int32_t seenScore = 0;
    std::vector<bool> results;
};

// Runs the real play screen and the peer in one process on one clock. A test opens the screen with
// openOnline(), lets time pass with pump(), which also carries the peer's messages, and waits for
// both sides with playing(). Plain frame stepping would move this device alone.
class OnlinePlayTest : public testsupport::PlayFixture {
protected:
    // The base set-up comes first because the host's data directory is taken from the fixture's
    // dir.
    void SetUp() override {
        PlayFixture::SetUp();
        DesktopHost::Config config;
        config.dataDir = dir.str();
        desktop = std::make_unique<DesktopHost>(config);
        desktop->setGameService(&service);
        service.react([this](const Json::Value& command) {
            // openOnline() opens the screen before it creates the peer, and TearDown() removes the
            // peer first. A message sent at either time finds no opponent and is dropped here.
            if (command["cmd"].asString() != "sndmsg" || !peer) return;
            const auto m = MatchMessage::read(command["rmsg"].asString());
            if (m && drop && drop(m->kind)) return;
            // The peer handles the message at once, but its answers wait in the outbox until
            // pump() delivers them.
            peer->match.onMessage(command["rmsg"].asString(), now());
        });
    }
    void TearDown() override {
        // The peer goes first so that anything the screen sends while it is torn down is ignored.
        // The host goes last and outlives the base tear-down.
        peer.reset();
        PlayFixture::TearDown();
        desktop.reset();
    }
    // Both devices read this one clock, so the tests have no time difference between them.
    int64_t now() const { return AppManager::sharedAppManager()->m_svrTimeMs; }

    // Opens the online screen; the other device deals when this one does not.
    PlayScene* openOnline(bool thisDeals) {
        dealer = thisDeals;
        PlayScene* s = open(PlayScene::MODE_ONLINE);
        // The peer takes its card and kind counts from the stage this screen has loaded, so both
        // sides agree on the board's size.
        const StageData& data = s->m_solver->stageData();
        peer = std::make_unique<Peer>(!thisDeals, data.cardCount, data.kindCount);
        // The peer's board must be filled before startGame() below, since its dealBoard() just
        // hands out what is stored.
        if (!thisDeals) {
            const std::vector<int> kinds = StageSolver::dealKinds(data.cardCount, data.kindCount);
            peer->board.assign(kinds.begin(), kinds.end());
        }
        peer->match.startGame(now());
        return s;
    }
    // Frames pass on both devices; the peer's messages go out through the service.
    void pump(float seconds) {
        // Each round is one frame, in a fixed order: this device steps, the peer's pending restart
        // and start are handled, its match is updated, and then its outbox is delivered. What the
        // peer says in one frame is thus there for the screen's next step.
        for (float t = 0; t < seconds; t += kFrame) {
            step();
            if (peer->restart) {
                peer->restart = false;
                peer->match.startGame(now());
            }
            // The peer has no preview to show, so its play starts 2500 ms after beginGame(): begun
            // at 10000, it starts on the first frame at or past 12500. The flag stays up while
            // waiting, and the check for a negative time keeps each new frame from pushing the
            // start back.
            if (peer->begun && peerStartsAt < 0) peerStartsAt = now() + 2500;
            if (peerStartsAt >= 0 && now() >= peerStartsAt) {
                // Both the time and the flag are cleared. With the flag left up, the next frame
                // would schedule a second start.
                peerStartsAt = -1;
                peer->begun = false;
                peer->match.playStarted();
            }
            peer->match.update(now());
            for (const auto& text : peer->outbox)
                service.deliver("onmessage", "0", text);
            peer->outbox.clear();
        }
    }
    // Room events arrive under "onsetdata", apart from the opponent's own messages, which use
    // "onmessage".
    void room(RoomEvent::Kind kind) {
        service.deliver("onsetdata", "0", RoomEvent::write(RoomEvent::bare(kind)));
    }
    // Waits up to about ten seconds until both sides are in play, as either may get there first.
    // The extra 0.3 s lets messages from the start go through before the test acts. False means
    // the time ran out.
    bool playing() {
        for (float t = 0; t < 10; t += 0.1f) {
            if (state() == PlayScene::STATE_PLAY && peer->match.phase() == OnlineMatch::Phase::Playing) {
                pump(0.3f);
                return true;
            }
            pump(0.1f);
        }
        return false;
    }
    // Looks through everything sent since the test began, so counts add up over a rematch. Texts
    // that do not parse are skipped.
    std::vector<MatchMessage> sent(Kind kind) const {
        std::vector<MatchMessage> out;
        for (const auto& text : service.sentMessages())
            if (auto m = MatchMessage::read(text); m && m->kind == kind) out.push_back(*m);
        return out;
    }
    SaveData& save() { return *AppManager::sharedAppManager()->m_saveData; }
    // The clock as the player reads it, "179:42".
    static std::string clock(const PlayScene* s) {
        return s->m_timeSecLabel->getString() + s->m_timeCentiLabel->getString();
    }

    // Declared before the host, which holds a pointer to it, so it is destroyed after the host.
    RecordingGameService service;
    std::unique_ptr<DesktopHost> desktop;
    std::unique_ptr<Peer> peer;
    std::function<bool(Kind)> drop;
    int64_t peerStartsAt = -1;
};

TEST_F(OnlinePlayTest, AGuestBuildsTheDealtBoardAfterALostFirstOneAndLosesToABoardCleared) {
    PlayScene* s = openOnline(false);
    ASSERT_NE(s, nullptr);
    peer->outbox.clear(); // the other device's first board is lost; its resend arrives
    pump(0.5f);
    // Half a second in, the resend has not arrived, so the screen must still be loading.
    EXPECT_EQ(state(), PlayScene::STATE_INIT);
    EXPECT_TRUE(s->m_loadingLayer->isVisible());
    ASSERT_TRUE(playing());
    std::vector<int32_t> built;
    for (const auto& card : s->m_solver->cards())
        built.push_back(card->m_kind);
    // Compared in order, card by card: the same kinds in other places would be a different board.
    EXPECT_EQ(built, peer->board);
    EXPECT_EQ(sent(Kind::InitGameAck).size(), 1u);

    ASSERT_TRUE(playPair());
    pump(0.2f);
    // Scores count cards, not pairs, so one matched pair shows as 2.
    EXPECT_EQ(peer->seenScore, 2);
    ASSERT_EQ(sent(Kind::TurnEnd).size(), 1u);
    EXPECT_EQ(sent(Kind::TurnEnd)[0].ti, 1);

    const int32_t losses = save().getLose();
    // The peer reaches four cards and then reports a cleared board, which ends the game here as a
    // loss.
    peer->match.pairMatched(4);
    peer->match.boardCleared();
    pump(1.0f);
    EXPECT_EQ(state(), PlayScene::STATE_DONE);
    // The clock stops where the game ended; it does not fill up again under the result.
    const std::string atTheEnd = clock(s);
    EXPECT_LT(std::stoi(s->m_timeSecLabel->getString()), 180) << atTheEnd;
    pump(1.0f);
    EXPECT_EQ(clock(s), atTheEnd);
    EXPECT_EQ(save().getLose(), losses + 1);
    EXPECT_EQ(AppManager::sharedAppManager()->m_myInfo->m_losses, losses + 1);
    EXPECT_TRUE(s->m_onlineResultLayer->isVisible());
    // Tile 1 is the losing panel and tile 0 the winning one.
    EXPECT_EQ(s->m_onlineResultPanel->getTileIndex(), 1);
    EXPECT_TRUE(s->m_onlineRetryBtn->isVisible());
    const auto records = sent(Kind::SendSaveData);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().lose, losses + 1);
    EXPECT_EQ(peer->results, std::vector<bool>{true});
    EXPECT_TRUE(sent(Kind::GameEnd).empty()); // the loser reports nothing

    // Rematch: both ask; the guest's screen resets too and waits for the new board.
    peer->match.askRematch();
    pump(0.2f);
    tapNode(s->m_onlineRetryBtn);
    pump(0.3f);
    EXPECT_FALSE(s->m_resultLayer->isVisible());
    EXPECT_EQ(clock(s), "180:00") << "the rematch has the whole time again";
    ASSERT_TRUE(playing());
    // The count covers both games, one acknowledgement for each.
    EXPECT_EQ(sent(Kind::InitGameAck).size(), 2u);
}

TEST_F(OnlinePlayTest, BothClocksOutWithEqualScoresIsAWinAndTheBoardStopsTakingTouches) {
    PlayScene* s = openOnline(true);
    ASSERT_NE(s, nullptr);
    pump(0.2f);
    ASSERT_FALSE(sent(Kind::InitGame).empty());
    ASSERT_TRUE(playing());
    ASSERT_TRUE(playPair());
    // Two cards for the peer against this device's one pair makes the score 2 to 2.
    peer->match.pairMatched(2);
    pump(0.3f);
    const int32_t wins = save().getWin();
    // Both clocks run out together: the peer's own "mg_end" (it also won) crosses ours.
    PlayerGameInfo* me = s->m_gameData->player(0);
    // Leaves a hundredth of a second, so this clock runs out inside the pump below, while the
    // peer's message is on its way.
    me->m_elapsed = me->m_limit - 0.01f;
    peer->match.clockOut();
    pump(1.0f);
    EXPECT_EQ(state(), PlayScene::STATE_DONE);
    EXPECT_EQ(clock(s), "0:00") << "the time ran out, and the clock says so";
    EXPECT_EQ(save().getWin(), wins + 1);
    EXPECT_EQ(s->m_onlineResultPanel->getTileIndex(), 0);
    EXPECT_EQ(peer->results, std::vector<bool>{true});
    // The cards under the result take no touches: no second result, no second "mg_end".
    const size_t reports = sent(Kind::TurnEnd).size();
    // The return value is ignored, because these taps are expected to match nothing. The counts
    // below show whether one got through.
    for (int i = 0; i < 3; ++i)
        playPair();
    pump(1.0f);
    EXPECT_EQ(sent(Kind::TurnEnd).size(), reports);
    EXPECT_EQ(sent(Kind::GameEnd).size(), 1u);
    EXPECT_EQ(save().getWin(), wins + 1);
}

TEST_F(OnlinePlayTest, RoomEventsBeforeAndDuringTheGame) {
    PlayScene* s = openOnline(true);
    ASSERT_NE(s, nullptr);
    pump(0.1f);
    // The room closes during the preview: a toast only, and the game never starts.
    pump(0.4f);
    room(RoomEvent::Kind::DisconRoom);
    // Four seconds is longer than the peer's 2.5 s start delay, so a game that was still going to
    // start would have had time to.
    pump(4.0f);
    EXPECT_NE(state(), PlayScene::STATE_PLAY);
    EXPECT_FALSE(s->m_gameData->m_matchStarted);
    EXPECT_FALSE(calls("makeToast").empty());
    EXPECT_EQ(s->getChildByName("roomdisconnected"), nullptr);
}

TEST_F(OnlinePlayTest, ARoomLostMidGameSaysSoOnceAndNeverAsksToKeepWaiting) {
    PlayScene* s = openOnline(true);
    ASSERT_TRUE(playing());
    // The relay went away: nothing reaches the other side any more, pings included.
    drop = [](Kind) { return true; };
    room(RoomEvent::Kind::DisconRoom);
    pump(0.2f);
    ASSERT_NE(s->getChildByName("roomdisconnected"), nullptr);
    // Long past four unanswered pings: the lost room is the one message.
    pump(30.0f);
    EXPECT_EQ(s->getChildByName("pingerror"), nullptr);
}

TEST_F(OnlinePlayTest, TheOpponentLeavingARunningGameIsAWinAndGoingToTheBackgroundALoss) {
    PlayScene* s = openOnline(true);
    ASSERT_TRUE(playing());
    const int32_t wins = save().getWin();
    // Only the room reports the departure; the peer itself sends no message.
    room(RoomEvent::Kind::OppOut);
    pump(0.2f);
    EXPECT_EQ(state(), PlayScene::STATE_DONE);
    EXPECT_EQ(save().getWin(), wins + 1);
    // With the opponent gone there is nobody to play a rematch with.
    EXPECT_FALSE(s->m_onlineRetryBtn->isVisible());
    EXPECT_NE(s->getChildByName("oppout"), nullptr);
    EXPECT_TRUE(sent(Kind::SendSaveData).empty()); // the room is gone: no record is sent
}

// The opponent pauses, then ends the game: the end ends the pause, the result panel shows and
// the result is recorded, instead of the pause limit sending the player to the title 20 s later.
class PeerPauseEndTest : public OnlinePlayTest {
protected:
    void endDuringPause(const Json::Value& end, bool won) {
        PlayScene* s = openOnline(true);
        ASSERT_TRUE(playing());
        const int32_t wins = save().getWin(), losses = save().getLose();
        service.deliver("onmessage", "0", MatchMessage::write(MatchMessage::bare(Kind::Pause)));
        pump(0.2f);
        ASSERT_EQ(state(), PlayScene::STATE_PAUSE);
        service.deliver("onmessage", "0", MatchMessage::write(end));
        pump(1.5f);
        EXPECT_EQ(state(), PlayScene::STATE_DONE);
        EXPECT_TRUE(s->m_onlineResultLayer->isVisible());
        EXPECT_EQ(save().getWin(), wins + (won ? 1 : 0));
        EXPECT_EQ(save().getLose(), losses + (won ? 0 : 1));
        EXPECT_FALSE(AppManager::sharedAppManager()->m_messagesPaused);
        // The pause limit no longer runs: well past it, the player is still on the result.
        pump(21.0f);
        EXPECT_EQ(state(), PlayScene::STATE_DONE);
        EXPECT_EQ(titleExits, 0);
    }
};

TEST_F(PeerPauseEndTest, GivingUp) {
    endDuringPause(MatchMessage::bare(Kind::GiveUp), true);
}
TEST_F(PeerPauseEndTest, ClearingItsBoard) {
    endDuringPause(MatchMessage::gameEnd(true), false);
}
TEST_F(PeerPauseEndTest, ItsTimeRunningOut) {
    endDuringPause(MatchMessage::bare(Kind::TimeOver), true);
}

// The board is dealt with the stage record's board size and level, and the opponent's time
// over ends a game that is still being agreed, as this side's own time-out would.
TEST_F(OnlinePlayTest, TheDealtBoardCarriesTheBoardSizeAndATimeOverEndsTheHandshake) {
    drop = [](Kind k) { return k == Kind::InitGame; }; // the board never arrives
    PlayScene* s = openOnline(true);
    pump(0.5f);
    const auto boards = [&] {
        std::vector<Json::Value> out;
        for (const auto& text : service.sentMessages()) {
            Json::Value v;
            if (JsonText::parse(text, v) && v["cmd"].asString() == "mg_int") out.push_back(v);
        }
        return out;
    }();
    ASSERT_FALSE(boards.empty());
    EXPECT_EQ(boards[0]["size"].asInt(), s->m_solver->stageData().boardSize);
    EXPECT_EQ(boards[0]["lv"].asInt(), s->m_solver->stageData().level);
    EXPECT_NE(boards[0]["size"].asInt(), s->m_solver->stageData().cardCount);
    const int32_t wins = save().getWin();
    service.deliver("onmessage", "0", MatchMessage::write(MatchMessage::bare(Kind::TimeOver)));
    pump(1.5f);
    EXPECT_EQ(state(), PlayScene::STATE_DONE);
    EXPECT_EQ(save().getWin(), wins + 1); // no pairs on either side: a tie is a win
    const size_t sentBoards = sent(Kind::InitGame).size();
    pump(3.0f);
    EXPECT_EQ(sent(Kind::InitGame).size(), sentBoards) << "no more boards once the game is over";
}

// Below ten seconds the warning across the bottom shows and blinks, as it does in arcade.
TEST_F(OnlinePlayTest, TheLowTimeWarningBlinks) {
    PlayScene* s = openOnline(true);
    ASSERT_TRUE(playing());
    PlayerGameInfo* me = s->m_gameData->player(0);
    me->checkGameTime(me->m_playerId, me->getRemainTime(me->m_playerId) - 9.0f);
    pump(0.1f);
    ASSERT_TRUE(s->m_warningSprite->isVisible());
    int lowest = 255, highest = 0;
    for (int i = 0; i < 90; ++i) {
        pump(kFrame);
        lowest = std::min<int>(lowest, s->m_warningSprite->getOpacity());
        highest = std::max<int>(highest, s->m_warningSprite->getOpacity());
    }
    EXPECT_GT(highest - lowest, 150) << lowest << ".." << highest;
}

// A flood that overflows the host-text queue loses messages of the match: the match ends
// cleanly, as a closed room, instead of going on as a different game on each device.
TEST_F(OnlinePlayTest, AHostTextQueueOverflowEndsTheMatchCleanly) {
    PlayScene* s = openOnline(true);
    ASSERT_TRUE(playing());
    for (size_t i = 0; i <= AppManager::kMaxQueuedMessages; ++i)
        service.deliver("onmessage", "0", MatchMessage::write(MatchMessage::bare(Kind::PingAck)));
    pump(0.2f);
    EXPECT_NE(s->getChildByName("roomdisconnected"), nullptr);
    EXPECT_FALSE(service.commandsOf("leavematch").empty());
    EXPECT_TRUE(s->m_match->roomGone());
}

TEST_F(OnlinePlayTest, GoingToTheBackgroundGivesTheGameUp) {
    PlayScene* s = openOnline(false);
    ASSERT_TRUE(playing());
    const int32_t losses = save().getLose();
    s->onPause();
    pump(1.0f);
    EXPECT_EQ(sent(Kind::GiveUp).size(), 1u);
    EXPECT_EQ(peer->results, std::vector<bool>{true});
    EXPECT_EQ(state(), PlayScene::STATE_DONE);
    EXPECT_EQ(save().getLose(), losses + 1);
    // The lost result says why: the player did not see the match end.
    ASSERT_NE(s->m_onlineLostReason, nullptr);
    EXPECT_TRUE(s->m_onlineLostReason->isVisible());
    EXPECT_EQ(s->m_onlineLostReason->getString(),
              "The game window was minimised,\nso the match was given up.");
}

TEST_F(OnlinePlayTest, ALostResultThatThePlayerSawHappenGivesNoReason) {
    PlayScene* s = openOnline(true);
    ASSERT_TRUE(playing());
    service.deliver("onmessage", "0", R"({"cmd": "mg_end", "result": 1})");
    pump(1.0f);
    EXPECT_EQ(state(), PlayScene::STATE_DONE);
    EXPECT_FALSE(s->m_onlineLostReason->isVisible());
}

TEST_F(OnlinePlayTest, MalformedTextsReachingThePlayScreenChangeNothing) {
    PlayScene* s = openOnline(true);
    ASSERT_TRUE(playing());
    // Messages sent while the game was starting are left out of the check at the end.
    const size_t before = service.sentMessages().size();
    // In order: a result given as text, a score far beyond an integer, an oversized message, a
    // card list that disagrees with its count, very deep nesting, and text that is no JSON at all.
    // Most carry a real command, so a lenient reader could end the game or change the score.
    const std::string texts[] = {
        R"({"cmd": "mg_end", "result": "0"})",
        R"({"cmd": "mg_trnd", "ki": 0, "ti": 1, "sc": 1e40})",
        R"({"cmd": "mg_gvup", "pad": ")" + std::string(70000, 'x') + R"("})",
        R"({"cmd": "mg_int", "cardcnt": 2, "cardlist": [{"c": 1}]})",
        R"({"cmd": "mg_pas", "x": [)" + std::string(100, '[') + "]}",
        "not json",
    };
    for (const auto& t : texts)
        service.deliver("onmessage", "0", t);
    service.deliver("onsetdata", "0", R"({"setdatacom": {"oppout": 1}})");
    service.deliver("onsetdata", "0", "[]");
    pump(0.5f);
    EXPECT_EQ(state(), PlayScene::STATE_PLAY);
    // Index 1 is the opponent's score, which the second text tries to set.
    EXPECT_EQ(s->m_solver->m_pairScore[1], 0);
    // Only the link check may have spoken meanwhile.
    for (size_t i = before; i < service.sentMessages().size(); ++i)
        EXPECT_EQ(MatchMessage::read(service.sentMessages()[i])->kind, Kind::Ping);
}

class OnlineScreenshotTest : public OnlinePlayTest {
protected:
    void SetUp() override {
        OnlinePlayTest::SetUp();
        auto renderer = HeadlessRenderer::create(720, 1280);
        // The director takes ownership in the next line, so this plain pointer is good only as
        // long as the director keeps that renderer.
        m_renderer = renderer.get();
        director()->setRenderer(std::move(renderer));
    }
    void shoot(const std::string& name) {
        step(1, 0);
        // Without the variable no picture is written, but the test's other checks still run.
        if (const char* d = std::getenv("VELUMI_SCREENSHOT_DIR")) {
            EXPECT_TRUE(m_renderer->saveScreenshot(std::string(d) + "/" + name + ".png"));
        }
    }
    HeadlessRenderer* m_renderer = nullptr;
};

TEST_F(OnlineScreenshotTest, IntroHudAndBothResultPanels) {
    // The app is started first so that names and countries are in place before the screen opens.
    auto* app = start();
    app->m_oppInfo->m_name = "Opponent";
    app->m_oppInfo->m_country = "kr";
    app->m_myInfo->m_country = "us";
    PlayScene* s = openOnline(true);
    // Goes frame by frame, 200 at most, to catch the intro soon after it appears.
    for (int i = 0; i < 200 && !s->m_matchIntroLayer->isVisible(); ++i)
        pump(kFrame);
    pump(0.7f);
    ASSERT_TRUE(s->m_matchIntroLayer->isVisible());
    shoot("online_intro");
    ASSERT_TRUE(playing());
    // The HUD as after this device's first pair and the opponent's third.
    s->m_solver->m_pairScore[0] = 2;
    s->player_data_refresh();
    // The argument is the running total of cards: three pairs make 6.
    peer->match.pairMatched(6);
    pump(0.3f);
    shoot("online_hud");
    EXPECT_EQ(s->m_p1ScoreLabel->getString(), "2/" + std::to_string(s->m_solver->stageData().cardCount));
    // Called directly to draw each panel; neither game result has to be played out.
    s->showOnlineResult(0);
    shoot("online_result_win");
    s->showOnlineResult(1);
    shoot("online_result_lose");
}

} // namespace
