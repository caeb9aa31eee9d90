/*
 * Settles the opening size, position and scaling of the window from the command line, the settings
 * store and the connected displays. The choice starts from the size in the options and is replaced
 * by the stored one only after that has passed each check, so a rejected value simply leaves the
 * earlier answer standing. Saving applies the same side limits as loading.
 */
#include "app/WindowPlace.h"

#include "app/GameOptions.h"
#include "engine/platform/SettingsStore.h"

#include <algorithm>

namespace {

bool sideOk(int side) {
    return side >= GameOptions::kMinWindowSide && side <= GameOptions::kMaxWindowSide;
}

// The window's top edge lies on the display, so its title bar can be grabbed.
bool topEdgeOn(const WindowPlace::Rect& d, int x, int y, int w) {
    // Widened before adding, because x comes from the store and x + w could overflow an int.
    const long long right = static_cast<long long>(x) + w;
    return x >= d.x && right <= static_cast<long long>(d.x) + d.w && y >= d.y &&
           y < static_cast<long long>(d.y) + d.h;
}

} // namespace

WindowPlace::Geometry WindowPlace::choose(const GameOptions& options, const engine::SettingsStore& store,
                                          const std::vector<Rect>& displays) {
    Geometry g;
    g.width = options.windowWidth;
    g.height = options.windowHeight;
    if (options.windowGiven) return g;
    // The default keeps its shape and shrinks to fit the first screen's usable area.
    if (!displays.empty()) {
        const Rect& d = displays.front();
        // The 1.0 keeps the window from growing. A 540x960 default on a 1280x800 area gives min(1,
        // 2.13, 0.75) = 0.75, so 405x720 before the lower limit on each side applies.
        const double fit = std::min({1.0, 0.9 * d.w / g.width, 0.9 * d.h / g.height});
        if (fit < 1.0) {
            g.width = std::max(GameOptions::kMinWindowSide, static_cast<int>(g.width * fit));
            g.height = std::max(GameOptions::kMinWindowSide, static_cast<int>(g.height * fit));
        }
    }
    const int w = store.getInt(kWidthKey, 0), h = store.getInt(kHeightKey, 0);
    if (!sideOk(w) || !sideOk(h)) return g;
    bool fits = displays.empty();
    for (const Rect& d : displays)
        fits = fits || (w <= d.w && h <= d.h);
    if (!fits) return g;
    g = Geometry{};
    g.width = w;
    g.height = h;
    if (store.has(kXKey) && store.has(kYKey)) {
        const int x = store.getInt(kXKey, 0), y = store.getInt(kYKey, 0);
        for (const Rect& d : displays) {
            if (topEdgeOn(d, x, y, w)) {
                g.x = x;
                g.y = y;
                break;
            }
        }
    }
    return g;
}

void WindowPlace::remember(engine::SettingsStore& store, const Rect& window) {
    if (!sideOk(window.w) || !sideOk(window.h)) return;
    store.setInt(kWidthKey, window.w);
    store.setInt(kHeightKey, window.h);
    store.setInt(kXKey, window.x);
    store.setInt(kYKey, window.y);
}

bool WindowPlace::keepAspect(const GameOptions& options, engine::SettingsStore& store) {
    // With both flags set, true is stored, since keepAspect supplies the value.
    if (options.keepAspect || options.stretch) store.setBool(kKeepAspectKey, options.keepAspect);
    return store.getBool(kKeepAspectKey, false);
}
