/*
 * Checks how the Director changes scenes, steps time and maps window points to the design. Scenes
 * and nodes that log their notifications show the order of a change, and a renderer that only
 * records shows what a fade draws. A requested change waits for the next frame, so tests request
 * it, step once to start it, and then step through its duration. A step may be given its own
 * length, and a step of 0 starts a transition without using up its time. The last test leaves
 * stepped time and calls the real-time turn instead.
 */
#include "engine/actions/DelayTime.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/TransitionSlideIn.h"
#include "support/HeadlessFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {
// Each override calls the base first and logs afterwards, so whatever the base call tells the
// children is logged before the scene's own line.
struct LoggingScene : Scene {
    // The scene is returned autoreleased, so the caller has to hand it to an owner soon. The log
    // is kept as a bare pointer and must outlive the scene.
    static LoggingScene* make(std::vector<std::string>* log, const std::string& name) {
        auto* s = new LoggingScene();
        s->init();
        s->m_log = log;
        s->setName(name);
        return autoreleased(s);
    }
    void onEnter() override {
        Scene::onEnter();
        m_log->push_back(getName() + ".enter");
    }
    void onEnterTransitionFinished() override {
        Scene::onEnterTransitionFinished();
        m_log->push_back(getName() + ".entered");
    }
    void onExitTransitionStarted() override {
        Scene::onExitTransitionStarted();
        m_log->push_back(getName() + ".leaving");
    }
    void onExit() override {
        Scene::onExit();
        m_log->push_back(getName() + ".exit");
    }
    std::vector<std::string>* m_log = nullptr;
};

// Logs just the end of the entering transition, the one notification the late-child test follows.
struct LoggingNode : Node {
    static LoggingNode* make(std::vector<std::string>* log, const std::string& name) {
        auto* n = new LoggingNode();
        n->init();
        n->m_log = log;
        n->setName(name);
        return autoreleased(n);
    }
    void onEnterTransitionFinished() override {
        Node::onEnterTransitionFinished();
        m_log->push_back(getName() + ".entered");
    }
    std::vector<std::string>* m_log = nullptr;
};

// Counts frames and remembers the last fill (the fade's cover).
struct CountingRenderer : Renderer {
    int frames = 0, fills = 0;
    Color4B lastFill;
    void beginFrame() override { ++frames; }
    void endFrame() override {}
    // Place and size of the fill are ignored; the tests need only its colour, whose alpha tells
    // how far the fade has come.
    void fillRect(const AffineTransform&, const Rect&, const Color4B& c) override {
        ++fills;
        lastFill = c;
    }
};
} // namespace

class DirectorTest : public testsupport::HeadlessFixture {
protected:
    // Shared by a test's scenes and nodes. Tests clear it after the first scene has entered, so
    // that the list holds the change alone.
    std::vector<std::string> log;
};

TEST_F(DirectorTest, PlainReplaceTakesEffectAtNextFrameInOrder) {
    runScene(LoggingScene::make(&log, "a"));
    log.clear();
    auto* b = LoggingScene::make(&log, "b");
    director()->replaceScene(b);
    // The request alone switches nothing; the old scene goes on running until the step below.
    EXPECT_NE(director()->getRunningScene(), b);
    step();
    EXPECT_EQ(director()->getRunningScene(), b);
    // In a plain change the old scene is completely out before the new one enters.
    EXPECT_EQ(log, (std::vector<std::string>{"a.leaving", "a.exit", "b.enter", "b.entered"}));
}

TEST_F(DirectorTest, FadeOrdersNotificationsAndEndsOnTime) {
    runScene(LoggingScene::make(&log, "a"));
    log.clear();
    auto* b = LoggingScene::make(&log, "b");
    director()->replaceScene(TransitionFade::create(0.5f, b));
    step(); // the transition starts at this frame's safe point; its clock starts with the next
    // Unlike a plain change, the new scene enters while the old one has not yet exited, since both
    // are needed until the fade ends.
    EXPECT_EQ(log, (std::vector<std::string>{"a.leaving", "b.enter"}));
    EXPECT_TRUE(director()->isInTransition());
    // At 60 frames a second 0.5 s is 30 frames: these 29 reach 0.483 s, and the single step after
    // them ends the fade.
    step(29); // just short of 0.5 s
    EXPECT_EQ(log.size(), 2u);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.leaving", "b.enter", "a.exit", "b.entered"}));
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_FALSE(director()->isInTransition());
}

TEST_F(DirectorTest, FadeCoversWithBlackHalfWay) {
    auto* renderer = new CountingRenderer();
    // The director owns the renderer from here on; the bare pointer is good for reading only as
    // long as the director keeps it.
    director()->setRenderer(std::unique_ptr<Renderer>(renderer));
    runScene();
    director()->replaceScene(TransitionFade::create(1.0f, Scene::create()));
    // Starts the fade with its clock at 0, so the cover is drawn but still fully transparent.
    step(1, 0);
    EXPECT_EQ(renderer->lastFill.a, 0);
    step(1, 0.5f);
    EXPECT_EQ(renderer->lastFill, Color4B(0, 0, 0, 255));
    step(1, 0.25f);
    // At 0.75 s of 1 s the cover is half way through clearing: 255 * 0.5 = 127.5, rounded to 128.
    EXPECT_EQ(renderer->lastFill.a, 128);
    EXPECT_EQ(renderer->frames, 3);
}

TEST_F(DirectorTest, SlideInComesFromTheRightAndRestsAtItsPlace) {
    runScene();
    Scene* b = Scene::create();
    director()->replaceScene(TransitionSlideIn::create(0.5f, b));
    step(1, 0);
    // The new scene starts one full design width to the right and moves evenly: after 0.25 s of
    // 0.5 s it has 360 of 720 left.
    EXPECT_FLOAT_EQ(b->getPositionX(), 720);
    step(1, 0.25f);
    EXPECT_FLOAT_EQ(b->getPositionX(), 360);
    step(1, 0.25f);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_FLOAT_EQ(b->getPositionX(), 0);
}

TEST_F(DirectorTest, InputIsBlockedDuringTransitionAndHeldTouchesAreCancelled) {
    Scene* a = runScene();
    std::vector<std::string> events;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        events.push_back("began");
        return true;
    };
    l->onTouchEnded = [&](Touch*, Event*) { events.push_back("ended"); };
    l->onTouchCancelled = [&](Touch*, Event*) { events.push_back("cancelled"); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, a);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode, Event*) { events.push_back("key"); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, a);

    // This touch is held when the change is requested, so its listener must be told "cancelled";
    // otherwise it would wait for an end that never comes.
    press(10, 10);
    director()->replaceScene(TransitionFade::create(0.5f, Scene::create()));
    tap(10, 10); // requested but not started yet: already blocked
    step();
    // Lifting the cancelled touch must not be heard as "ended", and neither the new tap nor the
    // back key gets through while the fade runs.
    release();
    tap(10, 10);
    back();
    EXPECT_EQ(events, (std::vector<std::string>{"began", "cancelled"}));
}

// Changing scenes inside the call-back would pull the scene away from under its own running timer.
// The count of 1 shows that the call-back ran to its end after both requests.
TEST_F(DirectorTest, SceneRequestedFromInsideATimerWaitsForTheSafePoint) {
    Scene* a = runScene();
    Scene* b = Scene::create();
    int ticksAfter = 0;
    a->schedule(
        [&](float) {
            director()->replaceScene(b);
            director()->replaceScene(b); // a second request changes nothing
            ++ticksAfter;
        },
        "leave");
    step();
    EXPECT_EQ(director()->getRunningScene(), b);
    step(3);
    EXPECT_EQ(ticksAfter, 1); // the old scene's timers died with it
}

// Tried both plainly and through a fade. A change carried out here would make the scene leave and
// enter itself, and the log would show it.
TEST_F(DirectorTest, ChangingToTheRunningSceneChangesNothing) {
    Scene* a = runScene(LoggingScene::make(&log, "a"));
    log.clear();
    director()->replaceScene(a);
    step();
    director()->replaceScene(TransitionFade::create(0.5f, a));
    // One second is twice the length of the fade, so one wrongly started would have finished and
    // left its lines.
    advance(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
}

TEST_F(DirectorTest, PauseStopsTimeButFrameHooksRun) {
    Scene* a = runScene();
    int ticks = 0, hooks = 0;
    a->schedule([&](float) { ++ticks; }, "t");
    // Frame hooks belong to the Director class rather than to a scene, which is why pausing does
    // not silence them.
    int id = Director::addFrameHook([&](float) { ++hooks; });
    director()->pause();
    step(2);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(hooks, 2);
    director()->resume();
    step();
    EXPECT_EQ(ticks, 1);
    // The hook refers to a local variable of this test, so it has to be removed before the test
    // returns. The step that follows leaves the count at 3.
    Director::removeFrameHook(id);
    step();
    EXPECT_EQ(hooks, 3);
}

TEST_F(DirectorTest, OverlayOutlivesSceneChangesRunsAndHearsFirst) {
    runScene();
    Node* overlay = Node::create();
    int ticks = 0;
    overlay->schedule([&](float) { ++ticks; }, "t");
    director()->setOverlayNode(overlay);
    std::vector<std::string> heard;
    auto listen = [&](Node* n, const std::string& name) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        // The name is copied because the parameter is gone by the time a tap arrives; the list
        // outlives the listener's use and is held by reference.
        l->onTouchBegan = [&heard, name](Touch*, Event*) {
            heard.push_back(name);
            return true;
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    };
    replaceScene(Scene::create());
    listen(director()->getRunningScene(), "scene");
    listen(overlay, "overlay");
    step(2);
    // Both listeners claim and swallow the touch, so one tap adds one name: that of whoever is
    // asked first.
    tap(1, 1);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"overlay"}));
    // With the overlay taken away, the same tap reaches the scene's listener.
    director()->setOverlayNode(nullptr);
    tap(1, 1);
    EXPECT_EQ(heard.back(), "scene");
}

// Once the director has ended, asking for more frames steps nothing, so the timer does not tick
// even once.
TEST_F(DirectorTest, EndStopsTheLoop) {
    Scene* a = runScene();
    int ticks = 0;
    a->schedule([&](float) { ++ticks; }, "t");
    director()->end();
    step(5);
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(ticks, 0);
}

// Each axis has its own scale, and y is turned over. In a 480x800 window, (240, 200) becomes x =
// 240 * 1.5 = 360 and y = 1280 - 200 * 1.6 = 960.
TEST_F(DirectorTest, StretchToFillMapsWindowPixelsToDesignPixels) {
    View* view = View::createHeadless(480, 800);
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::StretchToFill);
    director()->setView(view);
    EXPECT_EQ(director()->getVisibleSize(), Size(720, 1280));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 0));
    EXPECT_TRUE(director()->windowToDesign(Vec2(0, 0)).fuzzyEquals(Vec2(0, 1280), 1e-3f));
    EXPECT_TRUE(director()->windowToDesign(Vec2(480, 800)).fuzzyEquals(Vec2(720, 0), 1e-3f));
    EXPECT_TRUE(director()->windowToDesign(Vec2(240, 200)).fuzzyEquals(Vec2(360, 960), 1e-3f));
    view->setFrameSize(1000, 1000); // not the same aspect: still fills both ways
    // At 1000x1000 the scales are 0.72 and 1.28, so (500, 250) gives the same design point as
    // before; the next check goes the opposite way.
    EXPECT_TRUE(director()->windowToDesign(Vec2(500, 250)).fuzzyEquals(Vec2(360, 960), 1e-3f));
    EXPECT_TRUE(view->designToWindow(Vec2(360, 960)).fuzzyEquals(Vec2(500, 250), 1e-3f));
}

// A screen that adds its parts while it is still fading in: each part hears "enter transition
// finished" once, with the scene, and a part added afterwards hears it at once.
TEST_F(DirectorTest, ChildAddedDuringTheEnteringTransitionHearsItsEndOnce) {
    runScene();
    auto* b = LoggingScene::make(&log, "b");
    director()->replaceScene(TransitionFade::create(0.5f, b));
    // Starts the fade, so "early" joins a scene that has entered but whose transition is still
    // under way.
    step();
    b->addChild(LoggingNode::make(&log, "early"));
    step(10);
    b->addChild(LoggingNode::make(&log, "middle"));
    EXPECT_EQ(log, (std::vector<std::string>{"b.enter"}));
    // With the 10 frames above this makes 30, the full 0.5 s, so the fade ends within these steps.
    step(20);
    // Children hear it in the order they were added, and before the scene's own line because
    // LoggingScene logs after its base call.
    EXPECT_EQ(log, (std::vector<std::string>{"b.enter", "early.entered", "middle.entered", "b.entered"}));
    b->addChild(LoggingNode::make(&log, "late"));
    step(5);
    EXPECT_EQ(log.back(), "late.entered");
    // Telling "late" must not tell its older siblings again.
    EXPECT_EQ(std::count(log.begin(), log.end(), "early.entered"), 1);
}

// The real-time turn the desktop and browser loops call: the first frame at once, then a frame
// only when something is due, input asking for one at the frame rate.
TEST_F(DirectorTest, ARealTimeTurnStepsOnlyWhenSomethingIsDue) {
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    // Counted from here because frames are compared as differences, whatever the director has
    // stepped before.
    const auto start = d->getTotalFrames();
    double wait = d->runOnce();
    EXPECT_EQ(d->getTotalFrames(), start + 1) << "the first frame does not wait";
    EXPECT_GT(wait, Director::kLongestWait / 2) << "a still scene has nothing due";
    // A second turn straight after the first steps no frame and only returns the seconds left to
    // wait.
    wait = d->runOnce();
    EXPECT_EQ(d->getTotalFrames(), start + 1);
    EXPECT_GT(wait, 0.0);

    d->requestFrame();
    EXPECT_LE(d->runOnce(), d->getAnimationInterval()) << "input is answered at the frame rate";

    scene->runAction(DelayTime::create(0.3f));
    // Turns without sleeping until the requested frame is stepped. The loop ends only because that
    // frame comes due; if the request were lost, it would spin for ever.
    while (d->getTotalFrames() == start + 1) // the requested frame, within one interval
        d->runOnce();
    wait = d->runOnce();
    EXPECT_LE(wait, 0.3 + 1e-3) << "the end of a wait is due";
    // The lower bound matters as much as the upper: a wait longer than one frame interval shows
    // that the running delay does not ask for a frame each interval.
    EXPECT_GT(wait, d->getAnimationInterval());
}
