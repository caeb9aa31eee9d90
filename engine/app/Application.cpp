#include "engine/app/Application.h"

#include "engine/app/Director.h"
#include "engine/app/View.h"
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

int Application::run() {
    m_attributes = contextAttributes();
    if (!SDL_WasInit(SDL_INIT_EVENTS) && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        Log::warn("engine", "no event subsystem: %s", SDL_GetError());
    if (!launchFinished()) return 1;

    // One renderer draws the window: pictures need not keep their pixels once it has its copy.
    Texture::setPixelReloader(&TextureCache::reloadPixels);
    // A still screen costs no drawing: the window keeps its last picture until something moves.
    Director::getInstance()->setDrawOnlyChangedFrames(true);
    return runLoop();
}

void Application::pumpEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        handleEvent(ev);
}

void Application::stepFrame(double dt) {
    Director* director = Director::getInstance();
    director->mainLoop(static_cast<float>(dt));
    if (!m_shownFirst && director->getDrawnFrames() > 0) {
        m_shownFirst = true;
        // On the same clock as a launcher's own (CLOCK_MONOTONIC), so a harness that notes
        // the time before it starts the program can tell how long the first picture took.
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        Log::info("engine", "first picture presented at monotonic %.3f ms",
                  static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6);
    }
    if (m_frameLimit && ++m_frames >= *m_frameLimit) director->end();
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
        d->end();
        break;
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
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
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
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
    case SDL_KEYDOWN:
        if (ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat)
            if (View* view = d->getView()) view->setFullscreen(!view->isFullscreen());
        if (!ev.key.repeat)
            if (auto code = mapKey(ev.key.keysym.sym)) d->keyPressed(*code);
        break;
    case SDL_KEYUP:
        if (auto code = mapKey(ev.key.keysym.sym)) d->keyReleased(*code);
        break;
    default:
        break;
    }
}

} // namespace engine
