// Pausing: the pause button and back key in each state, the pause menu's confirmations, focus
// loss, and a pause that must not let the game move on underneath it.
#include "PlayFixture.h"

#include "app/AppManager.h"
#include "app/SaveData.h"
#include "app/SaveFile.h"
#include "engine/render/Sprite.h"
#include "host/NativeMethods.h"
#include "play/PauseLayer.h"
#include "rules/Card_Info.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"
#include "ui/PopLayer.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"

#include <algorithm>
#include <functional>

using namespace engine;

namespace {

class PlayPauseTest : public testsupport::PlayFixture {
protected:
    StageSolver* solver() const { return scene()->m_solver; }
    PauseLayer* pauseLayer() const { return scene()->m_pauseLayer; }
    bool pauseShown() const { return pauseLayer()->getParent() == scene(); }
    Node* confirmation() const { return pauseLayer()->getChildByName("pauseConfirm"); }
    TouchSprite* confirmButton(bool yes) const {
        auto* pop = static_cast<PopLayer*>(confirmation());
        // The yes button sits right of the centre, the no button left of it.
        TouchSprite* found = nullptr;
        std::function<void(Node*)> walk = [&](Node* n) {
            for (Node* c : n->getChildren()) {
                if (auto* b = dynamic_cast<TouchSprite*>(c); b && b != pop->getCloseBtn() && b->isVisible()) {
                    const float x = b->convertToWorldSpace(Vec2()).x;
                    if ((yes && x > 360) || (!yes && x < 300)) found = b;
                }
                walk(c);
            }
        };
        walk(pop);
        return found;
    }
    float remaining() const {
        PlayerGameInfo* me = scene()->m_gameData->player(0);
        return me->getRemainTime(me->m_playerId);
    }
    int savesSent() const {
        const auto cmds = gameServiceCommands();
        return static_cast<int>(std::count(cmds.begin(), cmds.end(), "changejavadata"));
    }
};

} // namespace

TEST_F(PlayPauseTest, PauseButtonIsRefusedDuringTheStartEffectAndPausesPlay) {
    ASSERT_NE(open(PlayScene::MODE_ARCADE), nullptr);
    ASSERT_TRUE(untilState(PlayScene::STATE_START_EFFECT));
    tapNode(scene()->m_pauseBtn);
    back();
    step();
    EXPECT_EQ(state(), PlayScene::STATE_START_EFFECT);
    EXPECT_FALSE(pauseShown());

    ASSERT_TRUE(waitForPlay());
    tapNode(scene()->m_pauseBtn);
    EXPECT_EQ(state(), PlayScene::STATE_PAUSE);
    EXPECT_TRUE(pauseShown());
    EXPECT_TRUE(AppManager::sharedAppManager()->m_messagesPaused);
    EXPECT_FALSE(g_pauseApp) << "the background flag is not the pause mark";
    const float left = remaining();
    advance(3.0f);
    EXPECT_FLOAT_EQ(remaining(), left) << "the clock stops while paused";

    tapNode(pauseLayer()->m_continueBtn);
    EXPECT_EQ(state(), PlayScene::STATE_PLAY);
    EXPECT_FALSE(pauseShown());
    EXPECT_FALSE(AppManager::sharedAppManager()->m_messagesPaused);
    EXPECT_TRUE(solver()->m_inputOn);
    advance(1.0f);
    EXPECT_LT(remaining(), left);
}

TEST_F(PlayPauseTest, ClosingTheWindowDuringAGameAsksAsTheBackKeyDoesAndASecondCloseEnds) {
    ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
    ASSERT_TRUE(waitForPlay());
    NativeMethods::closeRequested();
    step();
    EXPECT_FALSE(director()->isEnded()) << "a game in play is not ended by the close button";
    EXPECT_EQ(state(), PlayScene::STATE_PAUSE);
    EXPECT_TRUE(pauseShown());
    NativeMethods::closeRequested(); // asked already: the player means it
    step();
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(PlayPauseTest, BackKeyInEachState) {
    ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
    ASSERT_TRUE(untilState(PlayScene::STATE_START_EFFECT));
    back();
    EXPECT_EQ(state(), PlayScene::STATE_START_EFFECT);
    ASSERT_TRUE(waitForPlay());
    back();
    EXPECT_EQ(state(), PlayScene::STATE_PAUSE);
    back();
    EXPECT_EQ(state(), PlayScene::STATE_PLAY);
    clearBoard();
    ASSERT_TRUE(untilState(PlayScene::STATE_DONE));
    back();
    back();
    step();
    EXPECT_EQ(stageSelectExits, 1) << "the result's back key leaves once";
    EXPECT_EQ(titleExits, 0);
}

TEST_F(PlayPauseTest, ConfirmationsOfThePauseMenu) {
    struct Case {
        const char* name;
        int mode;
        TouchSprite* PauseLayer::*button;
        int titles, stageSelects;
        bool restarts;
    };
    const Case cases[] = {
        {"menu", PlayScene::MODE_STAGE, &PauseLayer::m_menuBtn, 1, 0, false},
        {"stage select", PlayScene::MODE_STAGE, &PauseLayer::m_stageSelectBtn, 0, 1, false},
        {"new game", PlayScene::MODE_STAGE, &PauseLayer::m_retryBtn, 0, 0, true},
        {"menu in arcade", PlayScene::MODE_ARCADE, &PauseLayer::m_menuBtn, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(open(c.mode, 0), nullptr);
        ASSERT_TRUE(waitForPlay());
        ASSERT_TRUE(playPair());
        back();
        ASSERT_TRUE(pauseShown());
        tapNode(pauseLayer()->*c.button);
        step();
        ASSERT_NE(confirmation(), nullptr);
        EXPECT_FALSE(calls("showMidAd").empty());
        // Under the question the menu ignores touches, and the back key answers no.
        tapNode(pauseLayer()->m_continueBtn);
        EXPECT_EQ(state(), PlayScene::STATE_PAUSE);
        back();
        advance(0.1f);
        EXPECT_EQ(confirmation(), nullptr);
        EXPECT_EQ(state(), PlayScene::STATE_PAUSE);

        tapNode(pauseLayer()->*c.button);
        step();
        TouchSprite* yes = confirmButton(true);
        ASSERT_NE(yes, nullptr);
        tapNode(yes);
        advance(0.2f);
        EXPECT_EQ(titleExits, c.titles);
        EXPECT_EQ(stageSelectExits, c.stageSelects);
        if (c.restarts) {
            EXPECT_FALSE(pauseShown());
            EXPECT_EQ(solver()->m_moves, 0);
            EXPECT_TRUE(untilState(PlayScene::STATE_PLAY));
            EXPECT_FALSE(scene()->m_resultLayer->isVisible());
        }
        TearDown();
        SetUp();
    }
}

TEST_F(PlayPauseTest, SoundSwitchTurnsBothSettings) {
    ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
    ASSERT_TRUE(waitForPlay());
    back();
    const bool before = AppManager::getSoundOn();
    for (bool expected : {!before, before}) {
        tapNode(pauseLayer()->m_soundBtn);
        EXPECT_EQ(AppManager::getSoundOn(), expected);
        EXPECT_EQ(AppManager::getMusicOn(), expected);
        EXPECT_EQ(pauseLayer()->m_soundOnIcon->isVisible(), expected);
        EXPECT_EQ(pauseLayer()->m_soundOffIcon->isVisible(), !expected);
    }
    EXPECT_EQ(state(), PlayScene::STATE_PAUSE);
}

TEST_F(PlayPauseTest, FocusLossPausesPlayButNotAResult) {
    // The window losing focus (the host's pause callback) and the app going to the background.
    const std::function<void()> triggers[] = {
        [] { Java_com_kelvra_util_NativeMethods_NativeSetPause(); },
        [] {
            AppManager::sharedAppManager()->applicationDidEnterBackground();
            AppManager::sharedAppManager()->applicationWillEnterForeground();
        },
    };
    for (const auto& trigger : triggers) {
        ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
        ASSERT_TRUE(waitForPlay());
        trigger();
        step();
        EXPECT_EQ(state(), PlayScene::STATE_PAUSE);
        EXPECT_TRUE(pauseShown());
        back();
        EXPECT_EQ(state(), PlayScene::STATE_PLAY);
        clearBoard();
        ASSERT_TRUE(untilState(PlayScene::STATE_DONE));
        trigger();
        step();
        EXPECT_EQ(state(), PlayScene::STATE_DONE);
        EXPECT_FALSE(pauseShown());
        TearDown();
        SetUp();
    }
}

// A pause right after the last pair: the bursts and the end check wait for the game to resume,
// and the result comes, and is saved, once afterwards.
TEST_F(PlayPauseTest, PauseRightAfterTheLastPairHoldsTheEndUntilContinue) {
    ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
    ASSERT_TRUE(waitForPlay());
    while (cardsByKind().size() > 1)
        ASSERT_TRUE(playPair());
    // The earlier bursts are over: only the last pair's can still finish the board.
    advance(1.0f);
    auto last = cardsByKind().begin()->second;
    tapCard(last[0]);
    advance(0.2f);
    tapCard(last[1]);
    back();
    ASSERT_EQ(state(), PlayScene::STATE_PAUSE);
    advance(2.0f);
    EXPECT_EQ(state(), PlayScene::STATE_PAUSE);
    EXPECT_FALSE(solver()->m_ended);
    back();
    ASSERT_TRUE(untilState(PlayScene::STATE_DONE, 3.0f));
    advance(1.0f);
    EXPECT_TRUE(scene()->m_stageResultLayer->isVisible());
    EXPECT_EQ(savesSent(), 1);
    SaveData disk;
    SaveFile::load(disk);
    EXPECT_EQ(disk.getSingleStageCleared(0, 0, 0), 1);
}

// Continue puts input back as the pause found it: a pause under the turn banner or an arcade
// level's preview keeps the board closed until they end.
TEST_F(PlayPauseTest, ContinueKeepsTheBoardClosedUnderABannerOrPreview) {
    struct Case {
        const char* name;
        int mode;
    };
    for (const Case& c :
         {Case{"turn banner", PlayScene::MODE_TWO_PLAYERS}, Case{"level preview", PlayScene::MODE_ARCADE}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(open(c.mode), nullptr);
        ASSERT_TRUE(waitForPlay());
        if (c.mode == PlayScene::MODE_TWO_PLAYERS) {
            auto byKind = cardsByKind();
            tapPair(byKind.begin()->second.front(), std::next(byKind.begin())->second.front());
            advance(0.5f);
            ASSERT_TRUE(scene()->m_turnChangeSprite->isVisible());
        } else {
            clearBoard();
            advance(0.3f);
            ASSERT_EQ(solver()->m_arcadeLevel, 1);
        }
        ASSERT_FALSE(solver()->m_inputOn);
        const float left = remaining();
        back();
        ASSERT_EQ(state(), PlayScene::STATE_PAUSE);
        back();
        EXPECT_EQ(state(), PlayScene::STATE_PLAY);
        EXPECT_FALSE(solver()->m_inputOn);
        EXPECT_FALSE(solver()->m_touchOn);
        advance(0.5f);
        EXPECT_FLOAT_EQ(remaining(), left) << "no clock under the banner or preview";
        advance(3.0f);
        EXPECT_TRUE(solver()->m_inputOn);
        TearDown();
        SetUp();
    }
}

// Leaving from the pause menu and coming back: the next play screen's rules engine and cards run
// their timers (nothing stays paused for whatever reuses the old objects' addresses).
TEST_F(PlayPauseTest, ANewGameAfterLeavingFromThePauseMenuPlays) {
    ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
    ASSERT_TRUE(waitForPlay());
    ASSERT_TRUE(playPair());
    back();
    tapNode(pauseLayer()->m_menuBtn);
    step();
    TouchSprite* yes = confirmButton(true);
    ASSERT_NE(yes, nullptr);
    tapNode(yes);
    advance(1.5f);
    ASSERT_EQ(titleExits, 1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
        ASSERT_TRUE(waitForPlay());
        clearBoard();
        EXPECT_TRUE(untilState(PlayScene::STATE_DONE));
    }
}

// A new game from the pause menu while the old game's level change or turn banner is under way:
// what those still had to do (a new level's board and time, input back on) belongs to the old
// game and must not reach the new one during its start.
TEST_F(PlayPauseTest, ANewGameFromThePauseMenuDropsTheOldGamesLevelChangeAndBanner) {
    struct Case {
        const char* name;
        int mode;
        bool levelBanner; // paused at the level-clear banner, before the next board is built
    };
    const Case cases[] = {
        {"level-clear banner", PlayScene::MODE_ARCADE, true},
        {"level preview", PlayScene::MODE_ARCADE, false},
        {"turn banner", PlayScene::MODE_TWO_PLAYERS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(open(c.mode), nullptr);
        ASSERT_TRUE(waitForPlay());
        if (c.mode == PlayScene::MODE_TWO_PLAYERS) {
            ASSERT_TRUE(playMismatch());
            advance(0.7f);
            ASSERT_TRUE(scene()->m_turnChangeSprite->isVisible());
        } else if (c.levelBanner) {
            clearBoard();
            for (int i = 0; i < 120 && !scene()->m_bannerSprite->isVisible(); ++i)
                step();
            ASSERT_TRUE(scene()->m_bannerSprite->isVisible());
            ASSERT_EQ(solver()->cards().size(), 0u);
        } else {
            clearBoard();
            advance(0.5f);
            ASSERT_EQ(solver()->m_arcadeLevel, 1);
        }
        back();
        ASSERT_EQ(state(), PlayScene::STATE_PAUSE);
        tapNode(pauseLayer()->m_retryBtn);
        step();
        TouchSprite* yes = confirmButton(true);
        ASSERT_NE(yes, nullptr);
        tapNode(yes);
        ASSERT_TRUE(untilState(PlayScene::STATE_START_EFFECT));
        // Held, so that a rebuilt board cannot reuse the dealt cards' addresses.
        std::vector<RefPtr<Card_Info>> board(solver()->cards().begin(), solver()->cards().end());
        while (state() == PlayScene::STATE_START_EFFECT) {
            EXPECT_FALSE(solver()->m_inputOn) << "input comes back only when the new game starts";
            if (solver()->m_inputOn) break;
            step();
        }
        EXPECT_EQ(state(), PlayScene::STATE_PLAY);
        EXPECT_EQ(solver()->m_arcadeLevel, 0);
        const std::vector<RefPtr<Card_Info>> now(solver()->cards().begin(), solver()->cards().end());
        EXPECT_TRUE(now == board) << "the new game keeps the board it was dealt";
        EXPECT_FALSE(scene()->m_bannerSprite && scene()->m_bannerSprite->isVisible());
        EXPECT_FALSE(scene()->m_turnChangeSprite && scene()->m_turnChangeSprite->isVisible());
        TearDown();
        SetUp();
    }
}
