/*
 * Turns SDL events into calls on the Director and on the game's overridable hooks, and supplies
 * the pieces each platform's loop is built from. A pass drains the queue with pumpEvents(),
 * compares the window's size with the view's in syncWindowSize(), then lets stepOnce() run a frame
 * if one is due. Between events the object remembers whether the app is in the background, whether
 * the left button is down, and which touch id each finger holds; presses and releases are paired
 * through that state. run() must finish its set-up before runLoop(), because in the browser that
 * call does not come back.
 */
#include "engine/app/Application.h"

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/input/Touch.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "util/Log.h"

#include <SDL.h>

#include <cstdio>
#include <time.h>

namespace engine {

namespace {
Application* s_app = nullptr;
} // namespace

Application::Application() {
    // The object made last becomes the current one.
    s_app = this;
}

Application::~Application() {
    // Clears the pointer only if it still names this object, so destroying an older one does not
    // hide a newer one.
    if (s_app == this) s_app = nullptr;
}

Application* Application::getInstance() {
    return s_app;
}

void Application::setAnimationInterval(double seconds) {
    Director::getInstance()->setAnimationInterval(seconds);
}

double Application::getAnimationInterval() const {
    return Director::getInstance()->getAnimationInterval();
}

void Application::screenSizeChanged(int width, int height) {
    View* view = Director::getInstance()->getView();
    // A size of zero or less is ignored and the last layout stays.
    if (!view || width <= 0 || height <= 0) return;
    // The design size and policy are carried over unchanged; only the frame size is new. Setting
    // them again afterwards makes the view fit the design to that frame.
    Size design = view->getDesignResolutionSize();
    ResolutionPolicy policy = view->getResolutionPolicy();
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    view->setDesignResolutionSize(design.width, design.height,
                                  policy == ResolutionPolicy::None ? ResolutionPolicy::StretchToFill
                                                                   : policy);
}

void Application::closeRequested() {
    Director::getInstance()->end();
}

void Application::syncWindowSize() {
    View* view = Director::getInstance()->getView();
    SDL_Window* window = view ? view->getWindow() : nullptr;
    if (!window) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const Size& frame = view->getFrameSize();
    // The window's whole numbers are compared exactly with the view's floats. An override of
    // screenSizeChanged() that leaves the view's frame size alone would make this test fail on
    // every pass, and each pass would ask for a redraw.
    if (w <= 0 || h <= 0 || (frame.width == static_cast<float>(w) && frame.height == static_cast<float>(h)))
        return;
    screenSizeChanged(w, h);
    Director::getInstance()->invalidateFrame();
}

int Application::run() {
    // Stored before launchFinished(), so the game can read them through getContextAttributes()
    // while it makes its window.
    m_attributes = contextAttributes();
    // A failure here is only logged, and the launch goes on.
    if (!SDL_WasInit(SDL_INIT_EVENTS) && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        Log::warn("engine", "no event subsystem: %s", SDL_GetError());
    if (!launchFinished()) return 1;

    // One renderer draws the window: pictures need not keep their pixels once it has its copy.
    Texture::setPixelReloader(&TextureCache::reloadPixels);
    // A still screen costs no drawing: the window keeps its last picture until something moves.
    Director::getInstance()->setDrawOnlyChangedFrames(true);
    return runLoop();
}

// Empties the whole queue, so a frame sees all the input that came before it. An event may end the
// Director, which is why the loops test isEnded() after this call.
void Application::pumpEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        handleEvent(ev);
}

bool Application::stepOnce(double& wait) {
    Director* director = Director::getInstance();
    // runOnce() returns only a waiting time. The frame counter tells whether a frame ran, since
    // mainLoop() raises it as its last step.
    const unsigned long long before = director->getTotalFrames();
    wait = director->runOnce();
    if (director->getTotalFrames() == before) return false;
    // A frame may run without drawing, for instance with no renderer set, so the drawn count
    // decides when the first picture is out.
    if (!m_shownFirst && director->getDrawnFrames() > 0) {
        m_shownFirst = true;
        // On the same clock as a launcher's own (CLOCK_MONOTONIC), so a harness that notes
        // the time before it starts the program can tell how long the first picture took.
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        // Seconds and nanoseconds both become milliseconds: 12 s and 345678900 ns are logged as
        // 12345.679.
        Log::info("engine", "first picture presented at monotonic %.3f ms",
                  static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6);
    }
    // Counts frames that ran, drawn or not. With a limit of 3 the third frame ends the Director;
    // with no limit m_frames stays at 0.
    if (m_frameLimit && ++m_frames >= *m_frameLimit) director->end();
    return true;
}

std::optional<KeyCode> Application::mapKey(int sdlKey) {
    switch (sdlKey) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::BACK;
    case SDLK_MENU:
        return KeyCode::MENU;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::ENTER;
    case SDLK_SPACE:
        return KeyCode::SPACE;
    case SDLK_TAB:
        return KeyCode::TAB;
    case SDLK_BACKSPACE: // deletes in a typing field; elsewhere a second back key (Director)
        return KeyCode::BACKSPACE;
    case SDLK_DELETE:
        return KeyCode::DELETE_KEY;
    case SDLK_LEFT:
        return KeyCode::LEFT_ARROW;
    case SDLK_RIGHT:
        return KeyCode::RIGHT_ARROW;
    case SDLK_UP:
        return KeyCode::UP_ARROW;
    case SDLK_DOWN:
        return KeyCode::DOWN_ARROW;
    case SDLK_HOME:
        return KeyCode::HOME;
    case SDLK_END:
        return KeyCode::END;
    case SDLK_PAUSE:
        return KeyCode::PAUSE;
    default:
        break;
    }
    // SDL numbers letters and digits by their ASCII codes, so the distance from the first carries
    // over: SDLK_c is SDLK_a + 2 and gives KeyCode::A + 2. The letters, digits and function keys
    // in KeyCode must each stay consecutive for these three ranges to work.
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sdlKey - SDLK_a));
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::DIGIT_0) + (sdlKey - SDLK_0));
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sdlKey - SDLK_F1));
    // A key with no counterpart gives an empty result, and handleEvent() then sends nothing.
    return std::nullopt;
}

void Application::handleEvent(const SDL_Event& ev) {
    Director* d = Director::getInstance();
    switch (ev.type) {
    case SDL_QUIT:
        closeRequested();
        break;
    case SDL_DROPFILE:
        // SDL hands over the text; it is ours to free.
        if (ev.drop.file) {
            // Copied first, so SDL's buffer is already freed when fileDropped() runs, whatever the
            // game does there.
            const std::string path = ev.drop.file;
            SDL_free(ev.drop.file);
            fileDropped(path);
        }
        break;
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Minimising and hiding can both be reported for one action; the flag lets the game
            // hear of it once, and keeps leaving and returning in strict alternation.
            if (!m_inBackground) {
                m_inBackground = true;
                enteredBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (m_inBackground) {
                m_inBackground = false;
                enteringForeground();
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            screenSizeChanged(ev.window.data1, ev.window.data2);
            // The drawing calls may be the same as before the resize, and an unchanged frame is
            // not presented, so the redraw has to be forced.
            d->invalidateFrame();
            windowPlaceChanged();
            break;
        case SDL_WINDOWEVENT_MOVED:
            windowPlaceChanged();
            break;
        case SDL_WINDOWEVENT_SHOWN:
            if (m_inBackground) {
                m_inBackground = false;
                enteringForeground();
            }
            d->invalidateFrame();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            d->invalidateFrame();
            break;
        default:
            break;
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        handleFinger(ev);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // A touch screen's fingers arrive as finger events; SDL's mouse copy of them is dropped.
        if (ev.button.which == SDL_TOUCH_MOUSEID) break;
        if (ev.button.button == SDL_BUTTON_LEFT) {
            // Remembered so that movement counts as a drag only while the button is held, and a
            // release counts only after a press seen here.
            m_mouseDown = true;
            d->touchBegan(
                0, d->windowToDesign(Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y))));
        } else if (ev.button.button == SDL_BUTTON_X1) {
            d->keyPressed(KeyCode::BACK);
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_mouseDown && ev.motion.which != SDL_TOUCH_MOUSEID)
            d->touchMoved(
                0, d->windowToDesign(Vec2(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y))));
        break;
    case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID) break;
        if (ev.button.button == SDL_BUTTON_LEFT && m_mouseDown) {
            m_mouseDown = false;
            d->touchEnded(
                0, d->windowToDesign(Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y))));
        } else if (ev.button.button == SDL_BUTTON_X1) {
            d->keyReleased(KeyCode::BACK);
        }
        break;
    case SDL_MOUSEWHEEL: {
        const int x = ev.wheel.mouseX, y = ev.wheel.mouseY;
        // A precise amount of 0 falls back to the whole-notch count. A flipped wheel reverses the
        // sign, so a precise 0.5 arrives as -0.5.
        const float notches = ev.wheel.preciseY != 0 ? ev.wheel.preciseY : static_cast<float>(ev.wheel.y);
        const float sign = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        d->mouseWheel(d->windowToDesign(Vec2(static_cast<float>(x), static_cast<float>(y))), sign * notches);
        break;
    }
    case SDL_KEYDOWN:
        if (ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat)
            if (View* view = d->getView()) {
                // The size is synced at once, so the view fits the new window before F11 itself
                // goes on to the key listeners below.
                view->setFullscreen(!view->isFullscreen());
                syncWindowSize();
            }
        // Auto-repeat is dropped: a key held down is one press until its release.
        if (!ev.key.repeat)
            if (auto code = mapKey(ev.key.keysym.sym)) d->keyPressed(*code);
        break;
    case SDL_KEYUP:
        if (auto code = mapKey(ev.key.keysym.sym)) d->keyReleased(*code);
        break;
    case SDL_TEXTINPUT:
        d->textInput(ev.text.text);
        break;
    default:
        break;
    }
}

// The first finger down is touch 0, as the mouse is; fingers that join it get the secondary ids,
// which only the all-at-once listeners hear.
void Application::handleFinger(const SDL_Event& ev) {
    Director* d = Director::getInstance();
    const SDL_FingerID finger = ev.tfinger.fingerId;
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(ev.tfinger.windowID)) SDL_GetWindowSize(window, &w, &h);
    // When the event's window is gone or has no size, the view's frame size stands in for it.
    if (w <= 0 || h <= 0) {
        const Size frame = d->getView() ? d->getView()->getFrameSize() : Size();
        w = static_cast<int>(frame.width);
        h = static_cast<int>(frame.height);
    }
    // SDL gives finger positions as fractions of the window: 0.5 across a window 720 wide is pixel
    // 360.
    const Vec2 at =
        d->windowToDesign(Vec2(ev.tfinger.x * static_cast<float>(w), ev.tfinger.y * static_cast<float>(h)));
    auto it = m_fingers.find(finger);
    if (ev.type == SDL_FINGERDOWN) {
        // The same finger going down again without a lift cancels its earlier touch before a new
        // one begins.
        if (it != m_fingers.end()) d->touchCancelled(it->second);
        int id = 0;
        auto taken = [this](int candidate) {
            for (const auto& [f, used] : m_fingers)
                if (used == candidate) return true;
            return false;
        };
        // Touch 0 is free only if no finger holds it and the mouse button is up. If finger A has 0
        // and B the first secondary id, then A lifts and C lands, C gets 0 and B keeps its own.
        if (taken(0) || m_mouseDown) {
            id = Touch::kFirstSecondaryId;
            while (id <= Touch::kLastId && taken(id))
                ++id;
            // A new finger turned away here gets no entry in m_fingers, so its later movement and
            // lift are ignored too.
            if (id > Touch::kLastId) return; // more fingers than anyone has
        }
        m_fingers[finger] = id;
        d->touchBegan(id, at);
    } else if (it != m_fingers.end()) {
        if (ev.type == SDL_FINGERMOTION) {
            d->touchMoved(it->second, at);
        } else {
            // The id is read from the entry before the entry is erased; afterwards it can be
            // handed out again.
            d->touchEnded(it->second, at);
            m_fingers.erase(it);
        }
    }
}

} // namespace engine
