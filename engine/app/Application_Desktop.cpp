// The desktop's main loop: between frames it sleeps until the next one is due, or until input or
// a wake-up from another thread comes.
#include "engine/app/Application.h"

#include "engine/app/Director.h"
#include "engine/base/FrameHooks.h"

#include <SDL.h>

#include <cmath>
#include <malloc.h>

namespace engine {

int Application::runLoop() {
    // GL drivers without a GPU allocate and free a large buffer every frame; by default glibc
    // hands such blocks back to the kernel each time, and the main thread then spends its frame
    // in page faults. Keep them in the heap instead.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);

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
        // Without a window manager a full-screen switch may resize the window with no event.
        syncWindowSize();
        double wait = 0;
        if (!stepOnce(wait)) {
            // Nothing was due: sleep until it is, or until input or a wake-up comes.
            const int ms = static_cast<int>(std::ceil(wait * 1000.0));
            SDL_Event ev;
            if (ms > 0 && SDL_WaitEventTimeout(&ev, ms)) handleEvent(ev);
        }
    }
    FrameHooks::setWaker(nullptr);
    mainLoopEnded();
    Director::destroyInstance();
    return 0;
}

} // namespace engine
