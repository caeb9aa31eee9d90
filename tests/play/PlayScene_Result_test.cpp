// The result buttons, the review request and the advert points around a result.
#include "PlayFixture.h"

#include "app/AppManager.h"
#include "app/SaveData.h"
#include "engine/render/Label.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"
#include "ui/PopLayer.h"
#include "ui/TouchSprite.h"

#include <algorithm>
#include <functional>

using namespace engine;

namespace {

// Plays games to their end, then presses the result screen's buttons and checks what follows:
// scene changes, restarts, toasts, saves, adverts and game service commands. playToResult() brings
// a mode to STATE_DONE and lets 1.2 s pass; the tests then tap, step the clock and read the scene,
// the solver and AppManager. The review, advert and save values are reached through AppManager, so
// a test sets those it depends on itself.
class PlayResultTest : public testsupport::PlayFixture {
protected:
    StageSolver* solver() const { return scene()->m_solver; }
    void playToResult(int mode, int stage = 0) {
        ASSERT_NE(open(mode, stage), nullptr);
        ASSERT_TRUE(waitForPlay());
        // Arcade is left alone until it ends, for which 70 s is allowed; the other modes end once
        // the board is cleared.
        if (mode == PlayScene::MODE_ARCADE) {
            ASSERT_TRUE(untilState(PlayScene::STATE_DONE, 70.0f));
        } else {
            clearBoard();
            ASSERT_TRUE(untilState(PlayScene::STATE_DONE));
        }
        advance(1.2f);
    }
    // Two presses with no frame between them, as a quick double tap.
    void doubleTap(Node* button) {
        tapNode(button);
        tapNode(button);
    }
};

} // namespace

TEST_F(PlayResultTest, TwoQuickPressesOfTheMenuButtonChangeSceneOnce) {
    playToResult(PlayScene::MODE_STAGE);
    doubleTap(scene()->m_resultMenuBtn);
    advance(0.2f);
    // Either exit will do, so the two counters are summed; a press handled twice would make 2.
    EXPECT_EQ(stageSelectExits + titleExits, 1);
    EXPECT_TRUE(scene()->isLeaving());
}

// With the advert due, retry and next restart 0.5 s later; a second press meanwhile must not
// restart again or skip a stage.
TEST_F(PlayResultTest, RetryAndNextActOnTheFirstPressOnly) {
    struct Case {
        const char* name;
        int mode;
        bool next;
    };
    const Case cases[] = {
        {"stage retry", PlayScene::MODE_STAGE, false},
        {"stage next", PlayScene::MODE_STAGE, true},
        {"two-player retry", PlayScene::MODE_TWO_PLAYERS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playToResult(c.mode);
        // The review flag is set along with the points because none are earned before the review
        // request.
        AppManager::setReviewClicked(true);
        AppManager::setFullAdPoint(7);
        const int fullAdsBefore = static_cast<int>(calls("showFullAd").size());
        TouchSprite* button = c.next ? scene()->m_resultNextBtn : scene()->m_resultRetryBtn;
        doubleTap(button);
        // The second double tap lands 0.25 s into the 0.5 s wait. The check 0.4 s later is at 0.65
        // s: the first press's restart is done by then, while a wait begun anew by the later taps
        // would last until 0.75 s.
        advance(0.25f);
        doubleTap(button);
        EXPECT_EQ(state(), PlayScene::STATE_DONE) << "the restart waits for the advert";
        advance(0.4f);
        EXPECT_NE(state(), PlayScene::STATE_DONE);
        EXPECT_EQ(static_cast<int>(calls("showFullAd").size()), fullAdsBefore + 1);
        EXPECT_EQ(AppManager::getFullAdPoint(), 0);
        EXPECT_EQ(PlayScene::m_stageIdx, c.next ? 1 : 0);
        ASSERT_TRUE(waitForPlay());
        EXPECT_EQ(solver()->m_moves, 0);
        // The next result's buttons work again.
        clearBoard();
        ASSERT_TRUE(untilState(PlayScene::STATE_DONE));
        advance(1.2f);
        EXPECT_TRUE(scene()->m_resultRetryBtn->isEnabled());
        // The loop runs inside one test, so the fixture is rebuilt by hand; the framework's own
        // TearDown() then matches the last SetUp().
        TearDown();
        SetUp();
    }
}

TEST_F(PlayResultTest, NextOnALockedOrTheLastStageStartsNothing) {
    struct Case {
        int stage;
        const char* toast;
    };
    // The last stage has no next one; stage 3 has one, which is locked again below. A null toast
    // marks the locked case, whose expected text differs.
    for (const Case& c : {Case{PlayScene::kLastStage, "Last Stage !!!"}, Case{3, nullptr}}) {
        SCOPED_TRACE(c.stage);
        playToResult(PlayScene::MODE_STAGE, c.stage);
        if (!c.toast) {
            // The clear unlocked the next stage; lock it again as a save from elsewhere might.
            AppManager::sharedAppManager()->m_saveData->setSingleStageLocked(0, 0, c.stage + 1, 1);
        }
        tapNode(scene()->m_resultNextBtn);
        // 0.6 s is longer than the 0.5 s an advert holds a restart back, so a late start would
        // show here.
        advance(0.6f);
        EXPECT_EQ(state(), PlayScene::STATE_DONE);
        EXPECT_EQ(PlayScene::m_stageIdx, c.stage);
        EXPECT_FALSE(scene()->m_resultNextBtn->isVisible());
        const auto toasts = calls("makeToast");
        ASSERT_FALSE(toasts.empty());
        EXPECT_EQ(toasts.back(), c.toast ? c.toast : "Last Stage ...");
        TearDown();
        SetUp();
    }
}

TEST_F(PlayResultTest, LastStageSetsTheQuestIndexTo500AndUnlocksNothing) {
    playToResult(PlayScene::MODE_STAGE, PlayScene::kLastStage);
    SaveData* save = AppManager::sharedAppManager()->m_saveData;
    // 500 lies past the campaign: the resume tests expect a record with that stage to be refused.
    EXPECT_EQ(save->getQuestIndex(0, 0), 500);
    EXPECT_EQ(save->getSingleStageCleared(0, 0, PlayScene::kLastStage), 1);
}

TEST_F(PlayResultTest, ReviewRequestAfterTheTenthGameOnlyAndAdvertPointsAfterIt) {
    // From 8, the first finished game counts as the ninth and brings no request; the second is the
    // tenth and does.
    AppManager::setReviewPlayCnt(8);
    playToResult(PlayScene::MODE_STAGE);
    EXPECT_EQ(scene()->getChildByName("reviewPop"), nullptr);
    EXPECT_EQ(AppManager::getFullAdPoint(), 0) << "no points before the request";
    tapNode(scene()->m_resultRetryBtn);
    ASSERT_TRUE(waitForPlay());
    clearBoard();
    ASSERT_TRUE(untilState(PlayScene::STATE_DONE));
    Node* pop = scene()->getChildByName("reviewPop");
    ASSERT_NE(pop, nullptr);
    // The flag is already set when the request appears, before its button is tapped.
    EXPECT_TRUE(AppManager::getReviewClicked());
    TouchSprite* ok = nullptr;
    std::function<void(Node*)> walk = [&](Node* n) {
        for (Node* c : n->getChildren()) {
            // The close button is a TouchSprite too, so it has to be left out to find OK.
            if (auto* b = dynamic_cast<TouchSprite*>(c); b && b != static_cast<PopLayer*>(pop)->getCloseBtn())
                ok = b;
            walk(c);
        }
    };
    walk(pop);
    ASSERT_NE(ok, nullptr);
    // The message's last line stands clear of OK (both in the panel's coordinates).
    if (Label* message = static_cast<PopLayer*>(pop)->getMessageLabel()) {
        const float messageBottom = message->getPositionY() - message->getContentSize().height / 2;
        const float okTop = ok->getPositionY() + ok->getContentSize().height / 2;
        EXPECT_GE(messageBottom, okTop + 8);
    }
    tapNode(ok);
    advance(0.2f);
    EXPECT_EQ(scene()->getChildByName("reviewPop"), nullptr);
    EXPECT_FALSE(calls("goMarketApp").empty()) << "its one button opens the store page";
    advance(1.0f);
    tapNode(scene()->m_resultRetryBtn);
    ASSERT_TRUE(waitForPlay());
    // Two and not four: the first retry came before the request and earned nothing, the second
    // earned two.
    EXPECT_EQ(AppManager::getFullAdPoint(), 2) << "stages below 30 earn two points";
}

TEST_F(PlayResultTest, StageResultSendsTheStarLeaderboardAndEveryReachedAchievementAgain) {
    SaveData* save = nullptr;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        playToResult(PlayScene::MODE_STAGE);
        save = AppManager::sharedAppManager()->m_saveData;
        const auto cmds = gameServiceCommands();
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "changeleaderboard_singlestar"), 1);
        // Three stars in total are the threshold: 3 sends the achievement once, 2 not at all.
        // Round two expects the same, so one reached earlier is sent again.
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "unlockachivement"),
                  save->getSingleStageStarLevelTotalPoint(0, 0) >= 3 ? 1 : 0);
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "changejavadata"), 1) << "saved once";
        TearDown();
        SetUp();
        // The second round starts from the first one's save file; nothing carries over otherwise.
    }
}

// Leaving while the advert's delayed restart waits: the screen fades out on its result, and no
// game starts underneath (a started game would count as a tutorial play that never happened).
TEST_F(PlayResultTest, LeavingWhileTheAdvertedRestartWaitsStartsNoGame) {
    for (bool next : {false, true}) {
        SCOPED_TRACE(next ? "next" : "retry");
        playToResult(PlayScene::MODE_STAGE);
        AppManager::setReviewClicked(true);
        AppManager::setFullAdPoint(7);
        // Read after the first game has been played, so that a rise can only come from a game
        // started by the tap.
        const int tutorialPlays = AppManager::getTutorPlayCnt(PlayScene::MODE_STAGE);
        tapNode(next ? scene()->m_resultNextBtn : scene()->m_resultRetryBtn);
        advance(0.1f);
        back();
        // Past the restart's 0.5 s, still inside the screen's 1 s fade-out.
        advance(0.6f);
        EXPECT_EQ(stageSelectExits, 1);
        EXPECT_EQ(state(), PlayScene::STATE_DONE);
        EXPECT_TRUE(scene()->m_resultLayer->isVisible());
        EXPECT_EQ(AppManager::getTutorPlayCnt(PlayScene::MODE_STAGE), tutorialPlays);
        TearDown();
        SetUp();
    }
}
