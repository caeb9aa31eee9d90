// The browser's program: the page has mounted the player's storage and loaded the first asset
// packages before this runs; the options come from the page (language from the address or the
// browser) instead of a command line.
#include "StartScreens.h"
#include "app/GameApp.h"
#include "app/GameOptions.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The test program's probe hears of the application (Probe.cpp); the players' program has none.
void velumiAttach(GameApp* app) __attribute__((weak));

namespace {
// The language the page chose, one of the game's codes; "en" when it said nothing usable.
std::string pageLanguage() {
    char* text = reinterpret_cast<char*>(static_cast<intptr_t>(EM_ASM_INT({
        const lang = String(Module.velumiLanguage || "en").slice(0, 16);
        const size = lengthBytesUTF8(lang) + 1;
        const ptr = _malloc(size);
        stringToUTF8(lang, ptr, size);
        return ptr;
    })));
    std::string lang = text ? text : "en";
    std::free(text);
    return lang;
}
} // namespace

int main() {
    const std::string lang = pageLanguage();
    std::vector<std::string> args = {"velumi",       "--assets", "/assets", "--data-dir",
                                     "/velumi-data", "--lang",   lang};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    auto parsed = GameOptions::parse(static_cast<int>(argv.size()), argv.data());
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "velumi: %s\n", parsed.error.c_str());
        return 2;
    }
    // The page owns the loop from here on: the application lives as long as the tab.
    auto* app = new GameApp(parsed.options, gameFirstScreens());
    if (velumiAttach) velumiAttach(app);
    return app->runProgram();
}
