// The desktop's main loop: it sleeps until the next frame is due, and waits for events without
// spinning while nothing moves.
#include "engine/app/Application.h"

#include "engine/app/Director.h"

#include <SDL.h>

#include <malloc.h>

namespace engine {

int Application::runLoop() {
    // GL drivers without a GPU allocate and free a large buffer every frame; by default glibc
    // hands such blocks back to the kernel each time, and the main thread then spends its frame
    // in page faults. Keep them in the heap instead.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);

    Director* director = Director::getInstance();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!director->isEnded()) {
        pumpEvents();
        if (director->isEnded()) break;

        const double interval = director->getAnimationInterval();
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / freq;
        if (director->takeSkipNextDelta()) dt = interval;
        if (!director->isAnimating()) {
            // Nothing runs in the background; wait for events without spinning.
            last = now;
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        if (dt < interval) {
            SDL_Delay(static_cast<Uint32>((interval - dt) * 1000.0));
            now = SDL_GetPerformanceCounter();
            dt = static_cast<double>(now - last) / freq;
        }
        last = now;
        stepFrame(dt);
    }
    Director::destroyInstance();
    return 0;
}

} // namespace engine
