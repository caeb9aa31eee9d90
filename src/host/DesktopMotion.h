#pragma once
// Whether the desktop asks programs for less animation. Read from the GTK settings file the
// desktop's own settings panel writes (gtk-enable-animations), the one place most Linux desktops
// keep that choice where a program without a toolkit can read it cheaply.
#include <functional>
#include <string>

struct DesktopMotion {
    // The text of one settings.ini: true when its [Settings] group turns animations off
    // ("false", "0", "no", "off", any case). Anything else, or no such key, gives false.
    static bool animationsOffIn(const std::string& settingsIni);

    // $XDG_CONFIG_HOME (else $HOME/.config) /gtk-4.0/settings.ini, then gtk-3.0: the first file
    // that names the key decides. A missing, unreadable or oversized file counts as not saying.
    static bool prefersReducedMotion(const std::function<const char*(const char*)>& getenv);
    static bool prefersReducedMotion();
};
