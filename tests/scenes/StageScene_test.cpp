// The stage select: the snake grid, the scroll rule, stars and locks from the save, and taps.
#include "support/AppFixture.h"

#include "app/GameApp.h"
#include "app/SaveData.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/ScrollView.h"
#include "engine/scene/Scene.h"
#include "scenes/StageScene.h"
#include "ui/TouchSprite.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec2;

// Rows are 180 apart, starting at y = 130, and columns stand at x = 130, 345 and 560. The row is
// index / 3, and odd rows count their columns from the right. Index 5 is in row 1, third from the
// right, so x = 130 and y = 310; index 499 is in row 166, middle column, so y = 130 + 166 * 180 =
// 30010.
TEST(StageGridTest, StagesSnakeUpwardsThreeToARow) {
    struct Case {
        int index;
        Vec2 at;
    };
    // Row 1 runs right to left: stage 4 (index 3) sits above stage 3, stage 7 above stage 6.
    for (const Case& c : {Case{0, {130, 130}}, Case{2, {560, 130}}, Case{3, {560, 310}}, Case{5, {130, 310}},
                          Case{6, {130, 490}}, Case{499, {345, 30010}}}) {
        EXPECT_EQ(StageScene::stagePosition(c.index).x, c.at.x) << c.index;
        EXPECT_EQ(StageScene::stagePosition(c.index).y, c.at.y) << c.index;
    }
}

// The list stays at its bottom end through row 3 (index 11). From row 4 on, the player's row is
// scrolled to with one row left below it: index 12 gives -(4 - 1) * 180 = -540, and index 300
// gives -99 * 180 = -17820. At index 486 the rule would give -28980, but the list goes straight to
// its top end, -29175.
TEST(StageGridTest, TheListOpensAtThePlayersNextStage) {
    struct Case {
        int quest;
        float y;
    };
    for (const Case& c : {Case{0, 0}, Case{11, 0}, Case{12, -540}, Case{300, -17820}, Case{485, -28800},
                          Case{486, 1015 - 30190}, Case{490, 1015 - 30190}})
        EXPECT_EQ(StageScene::scrollYFor(c.quest), c.y) << c.quest;
}

class StageSceneTest : public testsupport::AppFixture {
protected:
    StageScene* open() {
        // Set before the scene is made, so that its pictures are found while it builds itself.
        engine::FileUtils::getInstance()->setSearchPaths(GameApp::searchPathsFor("en"));
        runScene(StageScene::scene());
        // The screen is the scene's first child. The cast gives null if something else stands
        // there, which is why tests check the result before using it.
        auto* screen = dynamic_cast<StageScene*>(director()->getRunningScene()->getChildren().front());
        return screen;
    }
    // Reaches through the running core, so start() has to come first. Changes meant for the screen
    // are made before open(), which reads the save.
    SaveData& save() { return *AppManager::sharedAppManager()->m_saveData; }
    // Where a stage button is on screen with the list at its bottom end.
    static Vec2 onScreen(int index) { return StageScene::stagePosition(index) + Vec2(10, 10); }
};

TEST_F(StageSceneTest, StarsAndLocksComeFromTheSave) {
    start();
    for (int i = 3; i < 500; ++i)
        save().setSingleStageLocked(0, 0, i, 1);
    save().setSingleStageStarPoint(0, 0, 0, 3);
    save().setSingleStageStarPoint(0, 0, 1, 34); // more than three shows three
    StageScene* screen = open();
    ASSERT_NE(screen, nullptr);
    // The total adds up the saved points as they are, 3 + 34 = 37; only the stars drawn on a tile
    // stop at three.
    EXPECT_EQ(screen->m_starTotalLabel->getString(), "37 / 1500");
    // Five stages a step; a 0.02 s step fires every second frame at 60 frames per second.
    advance(3.5f);
    // 500 stages at five a step take 100 steps, and at two frames each that is 200 frames, about
    // 3.33 s, just inside the 3.5 s waited.
    EXPECT_TRUE(screen->m_decoDone[0]);
    auto* content = screen->m_stageLayers[0];
    // A tile's tag is its stage index, counted from 0.
    auto button = [&](int i) { return dynamic_cast<TouchSprite*>(content->getChildByTag(i)); };
    // Locked stages take a tap too (it says what opens them) and show their number, dimmed.
    EXPECT_TRUE(button(0)->isEnabled());
    EXPECT_TRUE(button(3)->isEnabled());
    EXPECT_EQ(button(0)->getChildrenCount(), button(1)->getChildrenCount()) << "three stars either way";
    // Being locked adds no child to the tile. The numbers are children of the list's content,
    // beside the tiles, and are counted there below.
    EXPECT_EQ(button(2)->getChildrenCount(), button(3)->getChildrenCount()) << "no stars";
    int labels = 0, dimmed = 0;
    for (engine::Node* child : content->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child)) {
            ++labels;
            if (label->getOpacity() < 255) ++dimmed;
        }
    EXPECT_EQ(labels, 500 + 10) << "a number on every tile and one on each chapter medal";
    // Stages 3 to 499 were locked above, which makes 497; the three open ones and the chapter
    // medals keep full opacity.
    EXPECT_EQ(dimmed, 497);
}

TEST_F(StageSceneTest, TheRowsOnScreenAreDecoratedBeforeTheFirstFrame) {
    start();
    save().setQuestIndex(0, 0, 495); // the list opens at its top end
    StageScene* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->m_decoDone[0]);
    for (int i = 480; i < 500; ++i)
        EXPECT_TRUE(screen->m_decorated[0].test(i)) << i;
    // A stage far from the view is still bare, so the rows above were picked because they are on
    // screen, not because everything was done at once.
    EXPECT_FALSE(screen->m_decorated[0].test(200));
    // Scrolled to the middle, the next timer step decorates what came into view first.
    screen->m_scrollViews[0]->setInnerContainerPosition(Vec2(0, StageScene::scrollYFor(300)));
    // Three frames, room for one timer step. Working upwards from stage 0 at five a step would
    // need 60 steps, about 2 s, to get to stage 300.
    advance(0.05f);
    for (int i = 300; i < 312; ++i)
        EXPECT_TRUE(screen->m_decorated[0].test(i)) << i;
    advance(3.5f);
    EXPECT_TRUE(screen->m_decoDone[0]);
    // Decorating out of order must leave no gaps: every stage is done once the flag says so.
    EXPECT_TRUE(screen->m_decorated[0].all());
}

TEST(StageCounterTest, StarsOutOfTheWholeWithoutLeadingZeros) {
    EXPECT_EQ(StageScene::starCounterText(0), "0 / 1500");
    EXPECT_EQ(StageScene::starCounterText(350), "350 / 1500");
    EXPECT_EQ(StageScene::starCounterText(1500), "1500 / 1500");
    EXPECT_EQ(StageScene::starCounterText(-4), "0 / 1500");
}

TEST_F(StageSceneTest, TappingALockedStageShakesItAndSaysWhatOpensItAndTheWheelScrolls) {
    start();
    for (int i = 3; i < 500; ++i)
        save().setSingleStageLocked(0, 0, i, 1);
    save().setQuestIndex(0, 0, 2);
    StageScene* screen = open();
    advance(3.5f);
    auto* content = screen->m_stageLayers[0];
    // Index 4 is stage 5, and the quest index 2 set above is stage 3; these are the two numbers
    // the message has to name. With that quest index the list opens at its bottom end, as
    // onScreen() requires.
    engine::Node* locked = content->getChildByTag(4);
    const Vec2 at = onScreen(4);
    tap(at.x, at.y);
    advance(0.04f);
    EXPECT_NE(locked->getPositionX(), StageScene::stagePosition(4).x) << "the tile shakes";
    advance(0.5f);
    // Compared exactly: the shake must put the tile back on its grid position, or repeated taps
    // would make it drift.
    EXPECT_EQ(locked->getPosition(), StageScene::stagePosition(4)) << "and comes back to its place";
    EXPECT_TRUE(screen->isTouchInputEnabled());
    EXPECT_FALSE(director()->isInTransition());
    const auto toasts = host->callsOf("makeToast");
    ASSERT_EQ(toasts.size(), 1u);
    const std::string said = std::get<std::string>(toasts[0].args.at(0));
    EXPECT_NE(said.find("5"), std::string::npos) << said;
    EXPECT_NE(said.find("3"), std::string::npos) << "the next stage to clear: " << said;

    // The wheel over the list scrolls it a step a notch, and stops at the ends.
    engine::ScrollView* view = screen->m_scrollViews[0];
    const float bottom = view->getInnerContainerPosition().y;
    director()->mouseWheel(Vec2(360, 600), 2);
    // A positive notch lowers the container's y, which brings higher stages into view; a negative
    // one goes back towards the first stages.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, bottom - 2 * engine::ScrollView::kWheelStep);
    director()->mouseWheel(Vec2(360, 600), -10);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, view->getMaxContainerY());
    director()->mouseWheel(Vec2(360, 1200), 2); // over the star box, not the list
    // The list is at its maximum here, so two positive notches would have moved it if they had
    // reached it.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, view->getMaxContainerY());
    director()->mouseWheel(Vec2(360, 600), 1000);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, view->getMinContainerY());
}

TEST_F(StageSceneTest, ALockedStageIsRefusedEvenBeforeItsButtonIsSwitchedOff) {
    start();
    for (int i = 1; i < 500; ++i)
        save().setSingleStageLocked(0, 0, i, 1);
    StageScene* screen = open();
    ASSERT_NE(screen, nullptr);
    // No time has passed since the screen opened, so the refusal below cannot depend on the
    // decoration being finished.
    ASSERT_FALSE(screen->m_decoDone[0]); // the decoration has not reached stage 2 yet
    const Vec2 locked = onScreen(1);
    tap(locked.x, locked.y);
    step();
    EXPECT_TRUE(screen->isTouchInputEnabled());
    EXPECT_FALSE(director()->isInTransition());

    // From here on `open` is this point and hides the fixture's open() for the rest of the test.
    const Vec2 open = onScreen(0);
    tap(open.x, open.y);
    step();
    EXPECT_FALSE(screen->isTouchInputEnabled()); // the stage starts
    EXPECT_TRUE(director()->isInTransition());
}

TEST_F(StageSceneTest, ADragThatStartsOnAStageScrollsAndStartsNothing) {
    start();
    StageScene* screen = open();
    const Vec2 from = onScreen(0);
    const float before = screen->m_scrollViews[0]->getInnerContainerPosition().y;
    press(from.x, from.y);
    for (int i = 1; i <= 10; ++i) {
        step();
        // Each frame moves the finger 30 further down, 300 in all, far enough to count as a drag
        // and no longer as a tap on the tile.
        move(from.x, from.y - 30.0f * static_cast<float>(i));
    }
    EXPECT_NE(screen->m_scrollViews[0]->getInnerContainerPosition().y, before);
    release();
    step();
    EXPECT_TRUE(screen->isTouchInputEnabled());
    EXPECT_FALSE(director()->isInTransition());
}

TEST_F(StageSceneTest, TwoBackPressesLeaveOnce) {
    start();
    StageScene* screen = open();
    back();
    advance(0.2f);
    // The second press comes 0.2 s after the first. It must neither give input back nor break off
    // the leaving, so 0.6 s later input is still off and the transition still runs.
    back();
    advance(0.6f);
    EXPECT_FALSE(screen->isTouchInputEnabled());
    EXPECT_TRUE(director()->isInTransition());
}

} // namespace
