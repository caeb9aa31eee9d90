#pragma once
// Where the game window opens and how it scales: the size and position it had when the game last
// ended, and whether it keeps the 9:16 shape (letterboxed) or stretches to fill. All of it lives
// in the settings store; what comes back from there is checked before it is used, since the file
// may be old, edited by hand or written by a machine with other screens.
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SettingsStore;
}
struct GameOptions;

class WindowPlace {
public:
    static constexpr const char* kKeepAspectKey = "WINDOW_KEEP_ASPECT";
    static constexpr const char* kXKey = "WINDOW_X";
    static constexpr const char* kYKey = "WINDOW_Y";
    static constexpr const char* kWidthKey = "WINDOW_WIDTH";
    static constexpr const char* kHeightKey = "WINDOW_HEIGHT";

    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct Geometry {
        int width = 0, height = 0;
        std::optional<int> x, y; // absent: centred
    };

    // The window to open: the command line's size when it gave one, else the stored one when it
    // is within the allowed sides and fits on one of `displays` (usable areas, in screen
    // coordinates), else the default (shrunk, in its shape, to fit the first display). A stored position is
    // kept only when the whole title bar area of the window (its top edge) lies on one display.
    static Geometry choose(const GameOptions& options, const engine::SettingsStore& store,
                           const std::vector<Rect>& displays);
    // Remembers a windowed (not full-screen) size and position; flushed by the caller.
    static void remember(engine::SettingsStore& store, const Rect& window);

    // --keep-aspect and --stretch set the remembered choice; without either the store decides.
    static bool keepAspect(const GameOptions& options, engine::SettingsStore& store);
};
