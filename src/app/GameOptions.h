#pragma once
// The program's command line. Every option is checked here, before anything starts: a bad one
// gives one line of explanation and the program ends with status 2. One table of options drives
// both the parsing and --help.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct GameOptions {
    std::string language;  // --lang: device language text ("ko", "pt_BR"); empty: the locale's
    std::string country;   // --country: region code ("us", "de"); empty: the locale's
    std::string dataDir;   // --data-dir: saves and settings; empty: the player's own folder
    std::string assetDir;  // --assets: asset root; empty: searched
    int windowWidth = 450; // --window WxH; the default is 9:16, the game's own shape
    int windowHeight = 800;
    bool windowGiven = false; // --window was on the command line (else the last size is used)
    bool keepAspect = false;  // --keep-aspect: letterbox at 9:16 instead of stretching
    bool stretch = false;     // --stretch: back to the default stretch
    bool fullscreen = false;
    bool mute = false;
    bool headless = false;
    std::string script;     // --script FILE (headless)
    bool realtime = false;  // --realtime: a headless script keeps to the wall clock
    std::string screenshot; // --screenshot FILE
    std::optional<uint32_t> seed;
    std::string deck; // --deck DIR: pictures to add to the player's photo theme
    bool checkData = false;
    bool help = false;
    bool version = false;
    // Options of the desktop host (links it opens, the game service), passed on to it; the
    // relay address is checked here, the rest as the host reads them.
    std::vector<std::string> hostArgs;

    // One option: how --help names and explains it, and what it sets. `apply` answers an empty
    // text, or what is wrong with the value.
    struct Option {
        const char* name;  // "--lang"
        const char* value; // what follows it in --help ("CODE"); nullptr for a switch
        const char* help;  // '\n' between lines
        std::string (*apply)(GameOptions& o, const std::string& value);
    };
    static const std::vector<Option>& table();

    struct Parsed;
    // Reads argv[1..argc-1]. On failure `error` holds the line to print. Files and folders are
    // made absolute against the current folder, as a shell user means them.
    static Parsed parse(int argc, const char* const* argv);
    static std::string usage();
    // The one version number: --version and the options screen both show it.
    static constexpr const char* kVersion = "1.2.5";

    // Bounds of what the command line may ask for.
    static constexpr int kMinWindowSide = 120;
    static constexpr int kMaxWindowSide = 8192;
    static constexpr size_t kMaxPathLength = 4096;
};

struct GameOptions::Parsed {
    GameOptions options;
    std::string error;                 // empty when the command line was understood
    std::vector<std::string> warnings; // lines for stderr that do not stop the start
};
