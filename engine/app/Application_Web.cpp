// The browser's main loop: the page's animation callback runs one pass at a time and returns at
// once, so the tab never blocks; a still screen costs one event poll and a look at the clock.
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
    pumpEvents();
    if (director->isEnded()) {
        emscripten_cancel_main_loop();
        mainLoopEnded();
        Director::destroyInstance();
        return;
    }
    syncWindowSize();
    // The page calls again at its next refresh; a frame that is not due yet costs nothing.
    double wait = 0;
    stepOnce(wait);
}

int Application::runLoop() {
    // The page's own pace (its refresh rate); never returns: the page owns the loop from here.
    emscripten_set_main_loop_arg(&onAnimationFrame, this, 0, 1);
    return 0;
}

} // namespace engine
