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

    // A frame is wanted soon: work was handed in from another thread, or a hook still has work
    // for the next frame. Safe from any thread; wakes a loop that waits (see setWaker).
    static void requestFrame();
    // True once after requestFrame() (the loop takes it).
    static bool takeFrameRequest();
    // How the waiting loop is woken from another thread (the desktop pushes an event).
    static void setWaker(std::function<void()> waker);
};

} // namespace engine
