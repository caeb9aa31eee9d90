// The title screen: its guards, the slide menu, the options panel, the back key and sign-in.
#include "support/AppFixture.h"

#include "app/AppManager.h"
#include "app/GameApp.h"
#include "app/SaveData.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Label.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/scene/Scene.h"
#include "scenes/TitleScene.h"
#include "ui/PopLayer.h"
#include "ui/TouchSprite.h"

#include <gtest/gtest.h>

namespace {

class TitleSceneTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Must follow the base set-up, which sets search paths of its own.
        engine::FileUtils::getInstance()->setSearchPaths(GameApp::searchPathsFor("en"));
    }
    TitleScene* open() {
        start();
        runScene(TitleScene::scene());
        // The title is expected as the scene's first child; the cast gives null if another kind of
        // node is there.
        auto* title = dynamic_cast<TitleScene*>(director()->getRunningScene()->getChildren().front());
        step();
        return title;
    }
};

// One key serves three levels, tried one after another: the slide menu, the options panel, and the
// quit question once nothing is open.
TEST_F(TitleSceneTest, TheBackKeyClosesWhatIsOpenElseAsksToQuit) {
    TitleScene* title = open();
    ASSERT_NE(title, nullptr);
    title->showGplus();
    // A press during the slide is dropped, not kept for later: 0.4 s (24 frames) on, the menu is
    // still open.
    back(); // while sliding: nothing
    advance(0.4f);
    EXPECT_TRUE(title->m_slideOpen);
    back();
    advance(0.4f);
    EXPECT_FALSE(title->m_slideOpen);

    // No frame runs between the input and the checks, so the options flag has to change at once,
    // unlike the slide menu, which needs time to move.
    tapNode(title->m_optionBtn);
    EXPECT_TRUE(title->m_optionOpen);
    back();
    EXPECT_FALSE(title->m_optionOpen);

    back();
    EXPECT_TRUE(title->m_quitOpen);
    EXPECT_TRUE(title->isUpLayerExistAndModal());
}

TEST_F(TitleSceneTest, AFastSwipeClosesTheSlideMenuAndASlowDragSpringsBack) {
    TitleScene* title = open();
    title->showGplus();
    advance(0.4f);
    ASSERT_TRUE(title->m_slideOpen);
    // Slow: 150 px over 1 s; the panel follows at 30 % and springs back.
    press(400, 600);
    for (int i = 1; i <= 60; ++i) {
        step();
        move(400 + 2.5f * static_cast<float>(i), 600);
    }
    // 60 moves of 2.5 px make 150 px, of which the panel follows 45 px, checked to within one
    // pixel.
    EXPECT_NEAR(title->m_slidePanel->getPositionX(), TitleScene::kSlideOpenX + 150 * 0.3f, 1.0f);
    release();
    // Read without a frame after the release, so the panel must be back at once and not by way of
    // an animation.
    EXPECT_EQ(title->m_slidePanel->getPositionX(), TitleScene::kSlideOpenX);
    EXPECT_TRUE(title->m_slideOpen);
    // Fast: 100 px in a few frames closes it.
    press(400, 600);
    // Three frames are 0.05 s, so this drag runs at about 2000 px/s against 150 px/s before. It is
    // also the shorter of the two, which shows that speed decides and not distance.
    step(3);
    move(500, 600);
    release(500, 600);
    advance(0.4f);
    EXPECT_FALSE(title->m_slideOpen);
}

// Two things hold the title's touch input off here, the lock and the popup, and they end at
// different times. Input may return only when both are gone.
TEST_F(TitleSceneTest, TheSignInLockDoesNotSwitchTheTitleOnUnderAPopup) {
    TitleScene* title = open();
    title->startLogin();
    EXPECT_FALSE(title->isTouchInputEnabled());
    // An error popup opens during the lock; the lock's end must leave the title off beneath it.
    title->onError("no service");
    ASSERT_TRUE(title->isUpLayerExistAndModal());
    // Long enough for the lock to run out, so from here on only the popup keeps the title off.
    advance(3.2f);
    EXPECT_FALSE(title->isTouchInputEnabled());
    back(); // the popup's back key closes it
    advance(0.1f);
    EXPECT_TRUE(title->isTouchInputEnabled());
}

TEST_F(TitleSceneTest, AchievementsWhileSignedOutStartTheSignInOnce) {
    TitleScene* title = open();
    tapNode(title->m_achievBtn);
    EXPECT_EQ(title->m_afterLoginAction, 1);
    EXPECT_TRUE(title->m_afterLogin);
    EXPECT_FALSE(title->isTouchInputEnabled()); // locked for the sign-in
    // Without a game service the host answers nothing; the lock ends on its own.
    advance(3.1f);
    EXPECT_TRUE(title->isTouchInputEnabled());
    // A failed sign-in drops the pending action.
    AppManager::setGameMessage(R"({"cmd":"googlelogin","ret_code":"50001"})");
    advance(0.1f);
    EXPECT_FALSE(title->m_afterLogin);
    // -1 stands for no pending action; the tap above had set 1.
    EXPECT_EQ(title->m_afterLoginAction, -1);
}

TEST_F(TitleSceneTest, ASaveWithFewerStagesGetsTheRestLockedAndTheSocialButtonsTakeTurns) {
    start();
    AppManager::setStageTotalMapCnt(0, 400);
    AppManager* core = AppManager::sharedAppManager();
    runScene(TitleScene::scene());
    EXPECT_FALSE(core->m_saveData->getSingleStageLocked(0, 0, 399));
    EXPECT_TRUE(core->m_saveData->getSingleStageLocked(0, 0, 400));
    EXPECT_TRUE(core->m_saveData->getSingleStageLocked(0, 0, 499));

    // With a social page to open (the host here knows no missing link) the two take turns.
    engine::SettingsStore::getInstance()->setText(TitleScene::kSocialPageKey, "https://example.org/velumi");
    bool videoFirst = false;
    for (int visit = 0; visit < 3; ++visit) {
        runScene(TitleScene::scene());
        step();
        auto* title = dynamic_cast<TitleScene*>(director()->getRunningScene()->getChildren().front());
        if (visit == 0) videoFirst = title->m_youtubeBtn->isVisible();
        EXPECT_EQ(title->m_youtubeBtn->isVisible(), visit % 2 == 0 ? videoFirst : !videoFirst);
        EXPECT_NE(title->m_youtubeBtn->isVisible(), title->m_facebookBtn->isVisible());
    }
}

TEST_F(TitleSceneTest, ButtonsWithNowhereToGoAreNotShown) {
    start();
    // The host has no store, channel or share target, and no social page or help site is set.
    host->answer("linkUnavailable", HostValue{true});
    const auto visit = [&] {
        runScene(TitleScene::scene());
        step();
        return dynamic_cast<TitleScene*>(director()->getRunningScene()->getChildren().front());
    };
    TitleScene* title = visit();
    for (TouchSprite* b : {title->m_shareBtn, title->m_facebookBtn, title->m_youtubeBtn, title->m_reviewBtn,
                           title->m_optionSocialBtn, title->m_helpBtn})
        EXPECT_FALSE(b->isVisible());
    // A social page set: its buttons show, on every visit, since the video has nowhere to go.
    engine::SettingsStore::getInstance()->setText(TitleScene::kSocialPageKey, "https://example.org/velumi");
    engine::SettingsStore::getInstance()->setText(TitleScene::kHelpSiteKey, "https://{lang}.example.org");
    for (int i = 0; i < 2; ++i) {
        title = visit();
        EXPECT_TRUE(title->m_facebookBtn->isVisible());
        EXPECT_FALSE(title->m_youtubeBtn->isVisible());
        EXPECT_TRUE(title->m_optionSocialBtn->isVisible());
        EXPECT_TRUE(title->m_helpBtn->isVisible());
    }
}

// The match ignores upper and lower case and the region: DE_de gives the German article. Both ko
// and the one-letter x get the English one.
TEST(TitleHelpTest, TheHelpArticleFollowsTheLanguage) {
    struct Case {
        const char* language;
        const char* path;
    };
    for (const Case& c : {Case{"DE_de", "/wiki/Memory_(Spiel)"}, Case{"es", "/wiki/Memorama"},
                          Case{"fr_CA", "/wiki/Memory_(jeu)"}, Case{"it", "/wiki/Memory"},
                          Case{"ko", "/wiki/Concentration_(game)"}, Case{"x", "/wiki/Concentration_(game)"}})
        EXPECT_EQ(TitleScene::helpArticlePath(c.language), c.path) << c.language;
    // rfind with position 0 can match only at the very start, so this is a prefix test; the rest
    // of the encoded title is not compared.
    EXPECT_EQ(TitleScene::helpArticlePath("ja").rfind("/wiki/%E7%A5%9E", 0), 0u);
}

TEST(TitleLobbyTest, TheLowerParticipantIdDeals) {
    // Swapping p12 and p19 flips the answer, so two players who compare from opposite sides do not
    // both get the same role. For p1 and p12 the result is true, although plain string order puts
    // the shorter one first.
    EXPECT_FALSE(TitleScene::strCompareLeftBig("p12", "p19"));
    EXPECT_TRUE(TitleScene::strCompareLeftBig("p19", "p12"));
    EXPECT_TRUE(TitleScene::strCompareLeftBig("p1", "p12")); // a prefix: both guests
}

} // namespace

TEST_F(TitleSceneTest, ThePlayerStillSignedInSeesTheServiceBarOnEveryReturnToTheTitle) {
    start();
    for (bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn);
        AppManager::sharedAppManager()->m_signedIn = signedIn;
        // Drops the calls of the previous visit, so only the title opened next can count. open()
        // calls start() again, but that gives back the same core, with m_signedIn as set here.
        host->clearCalls();
        open();
        const auto calls = host->callsOf("plusBtn_visible");
        // The last call decides, since an earlier one may have hidden the bar; no call at all
        // counts as not shown.
        const bool shown = !calls.empty() && calls.back().args == HostOps::Args{true, true};
        EXPECT_EQ(shown, signedIn);
    }
}

TEST_F(TitleSceneTest, TheVolumeAndLanguagePanelKeepsItsChoicesAndTheBackKeyClosesItFirst) {
    TitleScene* title = open();
    ASSERT_NE(title, nullptr);
    tapNode(title->m_optionBtn);
    ASSERT_NE(title->m_audioBtn, nullptr);
    tapNode(title->m_audioBtn);
    ASSERT_TRUE(title->m_audioOpen);
    // The rows' buttons, found by the tags that tell them apart: music, effects, language.
    const auto button = [&](int tag) {
        return dynamic_cast<TouchSprite*>(title->m_audioPanel->getChildByTag(tag));
    };
    tapNode(button(1)); // music down
    tapNode(button(1));
    tapNode(button(4)); // effects up: already full
    tapNode(button(3)); // effects down
    tapNode(button(6)); // the language after "the system's": English
    tapNode(button(6));
    EXPECT_EQ(AppManager::getMusicVolume(), 80);
    EXPECT_EQ(AppManager::getEffectVolume(), 90);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getMusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 0.9f);
    EXPECT_EQ(engine::SettingsStore::getInstance()->getText("lang", ""), "ko");
    EXPECT_EQ(title->m_languageValue->getString(), "한국어");
    EXPECT_TRUE(title->m_languageNote->isVisible()); // the texts on show are English
    // Down from the first language wraps to the last.
    for (int i = 0; i < 3; ++i)
        tapNode(button(5));
    EXPECT_EQ(engine::SettingsStore::getInstance()->getText("lang", ""), "tr");
    // While the panel is up the options beneath do nothing.
    const bool sound = AppManager::getSoundOn();
    tapNode(title->m_soundBtn);
    EXPECT_EQ(AppManager::getSoundOn(), sound);
    back();
    EXPECT_FALSE(title->m_audioOpen);
    EXPECT_TRUE(title->m_optionOpen);
    back();
    EXPECT_FALSE(title->m_optionOpen);
}
