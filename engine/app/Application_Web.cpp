// The browser's main loop: the page's animation callback runs one pass at a time and returns at
// once, so the tab never blocks; a still screen costs one event poll per callback.
#include "engine/app/Application.h"

#include "engine/app/Director.h"

#include <emscripten.h>

namespace engine {

namespace {
void onAnimationFrame(void* user) {
    static_cast<Application*>(user)->browserFrame();
}
} // namespace

void Application::browserFrame() {
    Director* director = Director::getInstance();
    const double now = emscripten_get_now() / 1000.0;
    pumpEvents();
    if (director->isEnded()) {
        emscripten_cancel_main_loop();
        Director::destroyInstance();
        return;
    }
    const double interval = director->getAnimationInterval();
    double dt = m_lastFrameAt > 0 ? now - m_lastFrameAt : interval;
    if (director->takeSkipNextDelta()) dt = interval;
    m_lastFrameAt = now;
    if (!director->isAnimating()) return;
    // A tab left in the background gets no callbacks; coming back is one long frame, not a jump.
    stepFrame(dt > 0.25 ? interval : dt);
}

int Application::runLoop() {
    // The page's own pace (its refresh rate); never returns: the page owns the loop from here.
    emscripten_set_main_loop_arg(&onAnimationFrame, this, 0, 1);
    return 0;
}

} // namespace engine
