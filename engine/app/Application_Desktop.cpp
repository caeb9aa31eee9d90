// The desktop's main loop: between frames it sleeps until the next one is due, or until input or
// a wake-up from another thread comes.
#include "engine/app/Application.h"

#include "engine/app/Director.h"
#include "engine/base/FrameHooks.h"

#include <SDL.h>

#include <cmath>

namespace engine {

int Application::runLoop() {
    Director* director = Director::getInstance();
    // Work handed in from other threads wakes the wait below with an event of our own.
    static const Uint32 wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent != static_cast<Uint32>(-1))
        FrameHooks::setWaker([] {
            SDL_Event wake{};
            wake.type = wakeEvent;
            SDL_PushEvent(&wake);
        });
    while (!director->isEnded()) {
        pumpEvents();
        if (director->isEnded()) break;
        double wait = 0;
        if (!stepOnce(wait)) {
            // Nothing was due: sleep until it is, or until input or a wake-up comes.
            const int ms = static_cast<int>(std::ceil(wait * 1000.0));
            SDL_Event ev;
            if (ms > 0 && SDL_WaitEventTimeout(&ev, ms)) handleEvent(ev);
        }
    }
    FrameHooks::setWaker(nullptr);
    Director::destroyInstance();
    return 0;
}

} // namespace engine
