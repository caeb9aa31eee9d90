/*
 * Keeps an unlocked table of per-frame callbacks beside an atomic frame request. remove() only
 * empties an entry, which run() erases after its loop. Once takeFrameRequest() clears the flag,
 * the next requestFrame() calls the waker again.
 */
#include "engine/base/FrameHooks.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace {
struct HookTable {
    int nextId = 0;
    std::vector<std::pair<int, FrameHooks::Hook>> hooks;
};
HookTable& hookTable() {
    static HookTable table;
    return table;
}
std::atomic<bool> s_frameRequested{false};
std::mutex s_wakerMutex;
std::function<void()> s_waker; // guarded by s_wakerMutex
} // namespace

void FrameHooks::requestFrame() {
    if (s_frameRequested.exchange(true)) return; // already asked; the loop is awake or waking
    std::lock_guard lock(s_wakerMutex);
    // The lock is held during the call, so a waker must not call setWaker().
    if (s_waker) s_waker();
}

bool FrameHooks::takeFrameRequest() {
    return s_frameRequested.exchange(false);
}

void FrameHooks::setWaker(std::function<void()> waker) {
    std::lock_guard lock(s_wakerMutex);
    s_waker = std::move(waker);
}

int FrameHooks::add(Hook hook) {
    if (!hook) return 0;
    auto& t = hookTable();
    int id = ++t.nextId;
    t.hooks.emplace_back(id, std::move(hook));
    return id;
}

void FrameHooks::remove(int id) {
    for (auto& h : hookTable().hooks)
        if (h.first == id) h.second = nullptr; // dropped after the current round of hooks
}

void FrameHooks::run(float dt) {
    auto& hooks = hookTable().hooks;
    // A hook that calls run() itself can shrink the table, hence the second bound.
    for (std::size_t i = 0, n = hooks.size(); i < n && i < hooks.size(); ++i) {
        if (!hooks[i].second) continue;
        // The copy keeps the callable alive if the hook removes itself or its add() reallocates
        // the table.
        Hook h = hooks[i].second;
        h(dt);
    }
    std::erase_if(hooks, [](const auto& h) { return !h.second; });
}

} // namespace engine
