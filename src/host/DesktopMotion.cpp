/*
 * Turns settings.ini text into one of three answers: animations off, animations on, or nothing
 * when the key is absent. The search through the config folders moves on while the answer is
 * nothing, whereas the text-only query turns nothing into false. No result is kept, so each search
 * reads from disk again.
 */
#include "host/DesktopMotion.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace {
// A settings.ini is a few hundred bytes; anything far larger is not one.
constexpr std::streamoff kMaxSettingsBytes = 64 * 1024;
constexpr const char* kKey = "gtk-enable-animations";

// Stripping "\r" matters because files are read in binary: with CRLF endings, "[Settings]\r" would
// otherwise fail the exact match.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    // With npos as its start, substr would throw.
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// nullopt when the file does not name the key in its [Settings] group.
std::optional<bool> animationsOff(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    bool inSettings = false;
    std::optional<bool> found;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            // The match is case-sensitive, and another group's header ends the section.
            inSettings = line == "[Settings]";
            continue;
        }
        const size_t eq = line.find('=');
        if (!inSettings || eq == std::string::npos || trim(line.substr(0, eq)) != kKey) continue;
        const std::string value = lower(trim(line.substr(eq + 1)));
        // A later line for the same key overwrites an earlier one. "gtk-enable-animations = False"
        // gives true; "=1" gives false, which still counts as an answer.
        found = value == "false" || value == "0" || value == "no" || value == "off";
    }
    return found;
}

std::optional<std::string> readSmall(const std::string& path) {
    // Opening at the end lets tellg report the size before memory is set aside.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    const std::streamoff size = file.tellg();
    if (size < 0 || size > kMaxSettingsBytes) return std::nullopt;
    std::string text(static_cast<size_t>(size), '\0');
    file.seekg(0);
    if (!file.read(text.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    return text;
}
} // namespace

bool DesktopMotion::animationsOffIn(const std::string& settingsIni) {
    return animationsOff(settingsIni).value_or(false);
}

bool DesktopMotion::prefersReducedMotion(const std::function<const char*(const char*)>& getenv) {
    std::string config;
    // A relative path is passed over like an unset one.
    if (const char* xdg = getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else if (const char* home = getenv("HOME"); home && *home == '/')
        config = std::string(home) + "/.config";
    else
        return false;
    for (const char* folder : {"/gtk-4.0/settings.ini", "/gtk-3.0/settings.ini"})
        if (auto text = readSmall(config + folder))
            if (auto off = animationsOff(*text)) return *off;
    return false;
}

bool DesktopMotion::prefersReducedMotion() {
    return prefersReducedMotion([](const char* name) { return std::getenv(name); });
}
