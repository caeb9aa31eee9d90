// The vertical scroll view: dragging, bounce, flinging, forwarded touches, clipping and the bar.
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/ScrollView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/ScreenshotFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The stage list's shape: a 700 x 1015 view at (10, 10) over 700 x 30190 of content.
class ScrollViewTest : public testsupport::ScreenshotFixture {
protected:
    // The content is 30190 high in a view of 1015, so the container's y runs from 1015 - 30190 =
    // -29175 with the top end showing to 0 with the bottom end showing. The white layer goes in
    // first and lies under the view, so pixels the view leaves alone read as white.
    void SetUp() override {
        ScreenshotFixture::SetUp();
        m_scene = runScene();
        m_scene->addChild(ColorLayer::create(Color4B(255, 255, 255, 255)));
        m_view = ScrollView::create(Size(700, 1015));
        m_view->setPosition(10, 10);
        m_view->setInnerContainerSize(Size(700, 30190));
        m_scene->addChild(m_view);
    }
    float y() const { return m_view->getInnerContainerPosition().y; }

    Scene* m_scene = nullptr;
    ScrollView* m_view = nullptr;
};

TEST_F(ScrollViewTest, FollowsTheFingerAndStopsAtTheEndsWithoutBounce) {
    press(300, 500);
    move(300, 300);
    EXPECT_FLOAT_EQ(y(), -200);
    move(300, 900); // back up past the bottom end
    // The finger is 400 above where it started, but the container stops at 0 instead of following.
    EXPECT_FLOAT_EQ(y(), 0);
    release();
    advance(1);
    EXPECT_FLOAT_EQ(y(), 0);

    m_view->jumpToTop();
    EXPECT_FLOAT_EQ(y(), 1015 - 30190);
    press(300, 100);
    // At the top end a downward drag has nowhere to go, so y keeps its minimum.
    move(300, 50);
    EXPECT_FLOAT_EQ(y(), 1015 - 30190);
    release();

    // The view covers y from 10 to 1025. Where the touch begins decides who owns it: moving into
    // the view later does not start a scroll.
    press(300, 1100); // above the view: not the list's touch
    move(300, 600);
    release();
    EXPECT_FLOAT_EQ(y(), 1015 - 30190);
}

TEST_F(ScrollViewTest, BouncePullsAtHalfSpeedAndSpringsBack) {
    m_view->setBounceEnabled(true);
    press(300, 500);
    move(300, 600);
    // Past the end the container follows at half the finger's travel: 100 up gives 50.
    EXPECT_FLOAT_EQ(y(), 50);
    // The finger rests for five frames before it lifts, so the return starts from a held pull and
    // not from a moving finger.
    step(5);
    release();
    EXPECT_TRUE(m_view->isScrolling());
    advance(1.5f);
    EXPECT_FLOAT_EQ(y(), 0);
    EXPECT_FALSE(m_view->isScrolling());
}

TEST_F(ScrollViewTest, AFlingKeepsGoingAfterReleaseAndComesToRestInRange) {
    m_view->setInnerContainerPosition(Vec2(0, -10000));
    press(300, 900);
    // One move of 40 per frame gives the view a steady speed to carry on with after release. Six
    // of them take y from -10000 to -10240.
    for (int i = 0; i < 6; ++i) {
        move(300, 900 - 40.0f * static_cast<float>(i + 1));
        step();
    }
    float atRelease = y();
    EXPECT_FLOAT_EQ(atRelease, -10240);
    release();
    step(10);
    EXPECT_LT(y(), atRelease - 100) << "the list coasts on";
    advance(4);
    EXPECT_FALSE(m_view->isScrolling());
    // The fling may run down to the lowest y but has to be at rest within the range.
    EXPECT_GE(y(), m_view->getMinContainerY());

    // Without bounce a fling into an end stops there: no frame shows the list past it.
    m_view->setInnerContainerPosition(Vec2(0, -300));
    // From -300 the drag covers 240 and lets go at -60, so the remaining speed would carry the
    // list past 0. Checking after every step catches an overshoot that is corrected a frame later,
    // which a check of the final position would miss.
    press(300, 100);
    for (int i = 0; i < 6; ++i) {
        move(300, 100 + 40.0f * static_cast<float>(i + 1));
        step();
    }
    release();
    for (int frame = 0; frame < 30; ++frame) {
        step();
        ASSERT_LE(y(), 0) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(y(), 0);
    EXPECT_FALSE(m_view->isScrolling());
}

// A child that claims every touch on it and, like the stage buttons, passes it on.
struct Forwarder {
    EventListenerTouchOneByOne* listener;
    // The handlers run long after this function returns, so they capture by value. The two
    // pointers are borrowed: target and view have to live as long as the listener can fire.
    static Forwarder attach(Node* target, ScrollView* view, bool pass) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [target, view, pass](Touch* t, Event* e) {
            // Tested in the target's own space, so the hit area follows the button as the list
            // scrolls.
            Vec2 p = target->convertToNodeSpace(t->getLocation());
            const Size& s = target->getContentSize();
            if (!Rect(0, 0, s.width, s.height).containsPoint(p)) return false;
            // The view has to see the start of a touch before its moves. The touch is claimed
            // below whether or not it is passed on, and being swallowed it does not reach the view
            // by the normal route.
            if (pass) view->onTouchBegan(t, e);
            return true;
        };
        l->onTouchMoved = [view, pass](Touch* t, Event* e) {
            if (pass) view->onTouchMoved(t, e);
        };
        l->onTouchEnded = [view, pass](Touch* t, Event* e) {
            if (pass) view->onTouchEnded(t, e);
        };
        // Priority follows the scene graph, so the button, which lies above the view, is offered
        // the touch first.
        target->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, target);
        return Forwarder{l};
    }
};

TEST_F(ScrollViewTest, ATouchClaimedByAChildScrollsOnlyWhenPassedOn) {
    for (bool pass : {false, true}) {
        SCOPED_TRACE(pass);
        // Puts y back to 0 after the pass before, so both passes measure their scroll from the
        // same place.
        m_view->jumpToBottom();
        ColorLayer* button = ColorLayer::create(Color4B(0, 0, 255, 255), 200, 200);
        button->setPosition(100, 300);
        m_view->addChild(button, 10, 7);
        // Children given to the view land in its inner container, which is what makes them scroll
        // along.
        EXPECT_EQ(button->getParent(), m_view->getInnerContainer());
        Forwarder::attach(button, m_view, pass);
        // With y at 0 the button covers x 110 to 310 and y 310 to 510 on screen, so the press hits
        // it. The 200 downward drag then shows in y only if the handlers forward it.
        press(250, 450); // on the button (view at 10, 10)
        move(250, 250);
        release();
        EXPECT_FLOAT_EQ(y(), pass ? -200 : 0);
        m_view->removeChild(button);
        EXPECT_EQ(m_view->getInnerContainer()->getChildrenCount(), 0u);
    }
}

TEST_F(ScrollViewTest, DrawsOnlyInsideTheViewWithTheBarAtThePosition) {
    m_view->setScrollBarWidth(8);
    m_view->setScrollBarPositionFromCorner(Vec2(2, 2));
    m_view->setScrollBarColor(Color3B(128, 128, 128));
    m_view->setScrollBarOpacity(255);
    ColorLayer* tall = ColorLayer::create(Color4B(255, 0, 0, 255), 700, 30190);
    // The content is added below z 0 and fills the container, so red marks what the view draws and
    // white what it clips.
    m_view->addChild(tall, -1);
    draw();
    EXPECT_EQ(pixel(300.5f, 500.5f), Color4B(255, 0, 0, 255));
    // Half a pixel above the view's top edge at 10 + 1015 = 1025.
    EXPECT_EQ(pixel(300.5f, 1025.5f), Color4B(255, 255, 255, 255)) << "content above the view is clipped";
    EXPECT_EQ(pixel(5.5f, 500.5f), Color4B(255, 255, 255, 255));
    // The bar: 8 wide, 2 from the right edge, at the bottom while the bottom end shows.
    const Color4B grey(128, 128, 128, 255);
    // The view's right edge is at 710, so the bar spans x 700 to 708 and its lower end sits at 10
    // + 2 = 12. The samples take its first and last columns, then the gap beside it, where the red
    // content shows.
    EXPECT_EQ(pixel(700.5f, 12.5f), grey);
    EXPECT_EQ(pixel(707.5f, 12.5f), grey);
    EXPECT_EQ(pixel(708.5f, 12.5f), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(700.5f, 1020.5f), Color4B(255, 0, 0, 255));
    m_view->jumpToTop();
    draw();
    EXPECT_EQ(pixel(700.5f, 1020.5f), grey);
    EXPECT_EQ(pixel(700.5f, 12.5f), Color4B(255, 0, 0, 255));

    // Unlike a drag, setting the position directly is not clamped: 1015 lies past the bottom end
    // at 0 and is kept.
    m_view->setInnerContainerPosition(Vec2(0, 1015)); // taken as given
    EXPECT_FLOAT_EQ(y(), 1015);
}

} // namespace
