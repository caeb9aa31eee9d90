#include "engine/app/Application.h"

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/FrameHooks.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "util/Log.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <time.h>

namespace engine {

namespace {
Application* s_app = nullptr;
} // namespace

Application::Application() {
    s_app = this;
}

Application::~Application() {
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
    if (!view || width <= 0 || height <= 0) return;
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
    if (w <= 0 || h <= 0 || (frame.width == static_cast<float>(w) && frame.height == static_cast<float>(h)))
        return;
    screenSizeChanged(w, h);
    Director::getInstance()->invalidateFrame();
}

int Application::run() {
    m_attributes = contextAttributes();
    if (!SDL_WasInit(SDL_INIT_EVENTS) && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        Log::warn("engine", "no event subsystem: %s", SDL_GetError());
    if (!launchFinished()) return 1;

    // GL drivers without a GPU allocate and free a large buffer every frame; by default glibc
    // hands such blocks back to the kernel each time, and the main thread then spends its frame
    // in page faults. Keep them in the heap instead.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);

    // One renderer draws the window: pictures need not keep their pixels once it has its copy.
    Texture::setPixelReloader(&TextureCache::reloadPixels);

    Director* director = Director::getInstance();
    // A still screen costs no drawing: the window keeps its last picture until something moves.
    director->setDrawOnlyChangedFrames(true);
    // Work handed in from other threads wakes the wait below with an event of our own.
    static const Uint32 wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent != static_cast<Uint32>(-1))
        FrameHooks::setWaker([] {
            SDL_Event wake{};
            wake.type = wakeEvent;
            SDL_PushEvent(&wake);
        });
    long frames = 0;
    bool shownFirst = false;
    while (!director->isEnded()) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            handleEvent(ev);
        if (director->isEnded()) break;
        // Without a window manager a full-screen switch may resize the window with no event.
        syncWindowSize();

        const unsigned long long before = director->getTotalFrames();
        const double wait = director->runOnce();
        if (director->getTotalFrames() == before) {
            // Nothing was due: sleep until it is, or until input or a wake-up comes.
            const int ms = static_cast<int>(std::ceil(wait * 1000.0));
            if (ms > 0 && SDL_WaitEventTimeout(&ev, ms)) handleEvent(ev);
            continue;
        }
        if (!shownFirst && director->getDrawnFrames() > 0) {
            shownFirst = true;
            // On the same clock as a launcher's own (CLOCK_MONOTONIC), so a harness that notes
            // the time before it starts the program can tell how long the first picture took.
            timespec ts{};
            clock_gettime(CLOCK_MONOTONIC, &ts);
            Log::info("engine", "first picture presented at monotonic %.3f ms",
                      static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6);
        }
        if (m_frameLimit && ++frames >= *m_frameLimit) director->end();
    }
    FrameHooks::setWaker(nullptr);
    mainLoopEnded();
    Director::destroyInstance();
    return 0;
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
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sdlKey - SDLK_a));
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::DIGIT_0) + (sdlKey - SDLK_0));
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sdlKey - SDLK_F1));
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
            const std::string path = ev.drop.file;
            SDL_free(ev.drop.file);
            fileDropped(path);
        }
        break;
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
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
    case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button == SDL_BUTTON_LEFT) {
            m_mouseDown = true;
            d->touchBegan(
                0, d->windowToDesign(Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y))));
        } else if (ev.button.button == SDL_BUTTON_X1) {
            d->keyPressed(KeyCode::BACK);
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_mouseDown)
            d->touchMoved(
                0, d->windowToDesign(Vec2(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y))));
        break;
    case SDL_MOUSEBUTTONUP:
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
        const float notches = ev.wheel.preciseY != 0 ? ev.wheel.preciseY : static_cast<float>(ev.wheel.y);
        const float sign = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        d->mouseWheel(d->windowToDesign(Vec2(static_cast<float>(x), static_cast<float>(y))), sign * notches);
        break;
    }
    case SDL_KEYDOWN:
        if (ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat)
            if (View* view = d->getView()) {
                view->setFullscreen(!view->isFullscreen());
                syncWindowSize();
            }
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

} // namespace engine
