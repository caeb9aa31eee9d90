#pragma once
// Work that must run on the main thread once per frame, before actions and timers, also while
// the game is paused (for instance delivering finished downloads). The table lives in the
// process, not in one Director, so hooks survive a Director's end; remove them by their id.
#include <functional>

namespace engine {

class FrameHooks {
public:
    using Hook = std::function<void(float)>;
    // 0 for an empty hook.
    static int add(Hook hook);
    // A hook removed while the hooks run is skipped from then on.
    static void remove(int id);
    // Runs every hook once; hooks added meanwhile wait for the next frame.
    static void run(float dt);
};

} // namespace engine
