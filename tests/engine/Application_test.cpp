/*
 * Feeds hand-made SDL events to an Application and checks what comes out: calls to its overridable
 * methods, the view's size, and touches and keys at listeners in the running scene. TestApp writes
 * the calls it gets into one list, and the tests compare whole lists, so a missing, repeated or
 * misplaced call fails. The small builders zero an SDL_Event and fill in just the fields a test
 * needs. Most tests use the fixture's director and its view; the last two open an SDL window and
 * are skipped where none can be made.
 */
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {
// Logs calls in the order they arrive. The close and size overrides also pass on to the base
// class, because the tests check what the base does there: ending the director and resizing the
// view.
struct TestApp : Application {
    std::vector<std::string> calls;
    bool launchResult = true;
    int frames = 0;
    bool launchFinished() override {
        calls.push_back("launch");
        // A refused launch leaves before any scene exists, so run() has nothing to loop over.
        if (!launchResult) return false;
        Scene* s = Scene::create();
        // The timer keeps a pointer to this app, so the scene must not be stepped once the app is
        // gone.
        s->schedule([this](float) { ++frames; }, "count");
        Director::getInstance()->runWithScene(s);
        return true;
    }
    void enteredBackground() override { calls.push_back("background"); }
    void enteringForeground() override { calls.push_back("foreground"); }
    void windowPlaceChanged() override { calls.push_back("place"); }
    void closeRequested() override {
        calls.push_back("close");
        Application::closeRequested();
    }
    void screenSizeChanged(int w, int h) override {
        calls.push_back("size " + std::to_string(w) + "x" + std::to_string(h));
        Application::screenSizeChanged(w, h);
    }
};

// The two data fields mean different things by event: width and height for a size change, x and y
// for a move.
SDL_Event windowEvent(Uint8 what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

// The event's "which" field stays 0, which marks an ordinary mouse; the finger test overwrites it
// to imitate SDL's touch copy.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}
} // namespace

class ApplicationTest : public testsupport::HeadlessFixture {};

TEST_F(ApplicationTest, RunLaunchesLoopsAndEnds) {
    TestApp app;
    EXPECT_EQ(Application::getInstance(), &app);
    // Without a limit the loop would go on until something ended the director, and run() would not
    // return here.
    app.setFrameLimit(5);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"launch"}));
    EXPECT_EQ(app.frames, 5); // the first scene starts at once, so its timer sees every frame
}

TEST_F(ApplicationTest, FailedLaunchEndsRunWithAnError) {
    TestApp app;
    app.launchResult = false;
    EXPECT_EQ(app.run(), 1);
}

// Each state change is sent twice or by two routes, yet is told once: the second MINIMIZED and the
// second RESTORED add nothing to the list.
TEST_F(ApplicationTest, WindowEventsReachTheApplicationOnce) {
    TestApp app;
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(app.isInBackground());
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    // A size change is told as two calls, first the new size and then the changed window place.
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 360, 640));
    // Hidden and shown again is the background too; losing the keyboard focus is not.
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_HIDDEN));
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_SHOWN));
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_MOVED, 10, 20));
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground", "size 360x640", "place",
                                                   "background", "foreground", "place"}));
    // The view takes the window's new size, while the design size the scenes are laid out in stays
    // as it was.
    EXPECT_EQ(director()->getView()->getFrameSize(), Size(360, 640));
    EXPECT_EQ(director()->getVisibleSize(), Size(720, 1280));

    // The quit event only asks: it arrives as closeRequested(), and the director ends because
    // TestApp hands the call on to the base class.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    app.handleEvent(quit);
    EXPECT_EQ(app.calls.back(), "close");
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(ApplicationTest, MouseIsTouchZeroInDesignPixelsAndEscapeIsBack) {
    TestApp app;
    Scene* scene = runScene();
    director()->getView()->setFrameSize(360, 640); // half size: window pixels double up
    std::vector<std::string> got;
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](Touch* t, Event*) {
        got.push_back("began " + std::to_string(t->getId()) + " " + std::to_string(int(t->getLocation().x)) +
                      "," + std::to_string(int(t->getLocation().y)));
        return true;
    };
    touch->onTouchMoved = [&](Touch* t, Event*) {
        got.push_back("moved " + std::to_string(int(t->getLocation().x)));
    };
    touch->onTouchEnded = [&](Touch*, Event*) { got.push_back("ended"); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode c, Event*) { got.push_back("down " + std::to_string(int(c))); };
    keys->onKeyReleased = [&](KeyCode c, Event*) { got.push_back("up " + std::to_string(int(c))); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 50;
    app.handleEvent(motion); // no button held: not a touch
    app.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 40));
    // The event's own button mask is still zero, so it counts as a move only because a button-down
    // came before it.
    motion.motion.x = 20;
    motion.motion.y = 40;
    app.handleEvent(motion);
    app.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20, 40));
    app.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    app.handleEvent(keyEvent(SDL_KEYUP, SDLK_ESCAPE));
    // The mouse's first side button must give the same key code as Escape, both down and up.
    app.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 0, 0));
    app.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, 0, 0));
    // Backspace that no typing field stops is a second back key.
    app.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
    app.handleEvent(keyEvent(SDL_KEYUP, SDLK_BACKSPACE));
    app.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_SPACE));
    // Window y runs down and design y runs up, so a press at (10, 40) lands at x = 10 * 2 = 20 and
    // y = 1280 - 40 * 2 = 1200. Backspace sends its own code 10 first and then the back code 6, on
    // press and again on release; Escape sends 6 alone.
    EXPECT_EQ(got,
              (std::vector<std::string>{"began 0 20,1200", "moved 40", "ended", "down 6", "up 6", "down 6",
                                        "up 6", "down 10", "down 6", "up 10", "up 6", "down 9"}));
}

// The one-by-one listener hears a single finger from start to end, while the all-at-once listener
// hears both go down.
TEST_F(ApplicationTest, TheFirstFingerDrivesOneByOneListenersAndAllFingersReachAllAtOnce) {
    TestApp app;
    Scene* scene = runScene();
    director()->getView()->setFrameSize(360, 640);
    std::vector<std::string> got;
    auto* one = EventListenerTouchOneByOne::create();
    one->onTouchBegan = [&](Touch* t, Event*) {
        got.push_back("one began " + std::to_string(t->getId()));
        return true;
    };
    one->onTouchEnded = [&](Touch* t, Event*) { got.push_back("one ended " + std::to_string(t->getId())); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(one, scene);
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& ts, Event*) {
        for (Touch* t : ts)
            got.push_back("all began " + std::to_string(t->getId()) + " " +
                          std::to_string(int(t->getLocation().x)));
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(all, scene);
    // SDL gives finger positions as fractions of the window, not pixels: x 0.5 is design x 360 and
    // 0.25 is 180.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    app.handleEvent(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    app.handleEvent(finger(SDL_FINGERDOWN, 9, 0.25f, 0.5f));
    // SDL's mouse copy of a finger is not a second touch.
    SDL_Event copy = mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
    // This mark is how SDL labels a mouse event it made from a touch. Were it taken for a real
    // press, extra "began" lines would show up in the list.
    copy.button.which = SDL_TOUCH_MOUSEID;
    app.handleEvent(copy);
    // The second finger lifts first, and the one-by-one listener must stay silent about it: its
    // only end is that of touch 0.
    app.handleEvent(finger(SDL_FINGERUP, 9, 0.25f, 0.5f));
    app.handleEvent(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    // Touch ids are the application's own, not SDL's finger ids: finger 7 arrives as 0 and finger
    // 9 as 32.
    EXPECT_EQ(
        got, (std::vector<std::string>{"one began 0", "all began 0 360", "all began 32 180", "one ended 0"}));
}

// Setting the frame size must resize the window itself, and the mapping must follow at once: in a
// 240x400 window, (120, 100) is x = 120 * 3 = 360 and y = 1280 - 100 * 3.2 = 960.
TEST_F(ApplicationTest, WindowViewFollowsItsFrameSize) {
    View* view = View::createWithWindow("Velumi test", 480, 800);
    if (!view) GTEST_SKIP() << "no video driver";
    ASSERT_NE(view->getWindow(), nullptr);
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::StretchToFill);
    view->setFrameSize(240, 400);
    int w = 0, h = 0;
    SDL_GetWindowSize(view->getWindow(), &w, &h);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 400);
    EXPECT_TRUE(view->windowToDesign(Vec2(120, 100)).fuzzyEquals(Vec2(360, 960), 1e-3f));
}

TEST_F(ApplicationTest, AWindowResizedWithoutAnEventStillLaysTheViewOut) {
    // A full-screen switch with no window manager changes the window's size and may send no
    // event for it; the loop's size check gives the view the new size all the same.
    TestApp app;
    View* view = View::createWithWindow("Velumi test", 450, 800);
    if (!view) GTEST_SKIP() << "no video driver";
    director()->setView(view);
    // ShowAll uses one scale for both axes, the smaller one. At 450x800 both are 0.625 and the
    // design fits exactly; at 900x800 the height still sets 0.625, so the picture is 450 wide with
    // a bar of 225 on each side.
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
    SDL_SetWindowSize(view->getWindow(), 900, 800);
    // Throws away any resize event SDL did queue, so the size check alone can bring the news.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    int w = 0, h = 0;
    SDL_GetWindowSize(view->getWindow(), &w, &h);
    // If the driver refused the new size there would be no difference to find, and the checks
    // below would mean nothing.
    ASSERT_EQ(w, 900) << "the video driver did not resize the window";
    EXPECT_EQ(view->getFrameSize(), Size(450, 800));
    app.syncWindowSize();
    EXPECT_EQ(view->getFrameSize(), Size(900, 800));
    // The size check reports the size alone, without the "place" call that a size event brings
    // along.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"size 900x800"}));
    // Letterboxed across the wider window: the design's middle is the window's middle.
    EXPECT_TRUE(view->designToWindow(Vec2(360, 640)).fuzzyEquals(Vec2(450, 400), 1e-3f));
    app.syncWindowSize(); // nothing changed: no second lay-out
    EXPECT_EQ(app.calls.size(), 1u);
}
