#include "app/GameOptions.h"
#include "host/RelayGameService.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

bool parseWindow(const std::string& text, int& w, int& h) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size() || text.size() > 11) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    w = std::atoi(text.substr(0, x).c_str());
    h = std::atoi(text.substr(x + 1).c_str());
    return w >= GameOptions::kMinWindowSide && w <= GameOptions::kMaxWindowSide &&
           h >= GameOptions::kMinWindowSide && h <= GameOptions::kMaxWindowSide;
}

bool parseSeed(const std::string& text, uint32_t& seed) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (v > 0xffffffffull) return false;
    seed = static_cast<uint32_t>(v);
    return true;
}

// A language text: letters, digits, '_' and '-', as a locale names it.
bool isLanguage(const std::string& text) {
    if (text.size() < 2 || text.size() > 35) return false;
    for (unsigned char c : text)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return std::isalpha(static_cast<unsigned char>(text[0])) &&
           std::isalpha(static_cast<unsigned char>(text[1]));
}

bool isCountry(const std::string& text) {
    if (text.size() < 2 || text.size() > 3) return false;
    for (unsigned char c : text)
        if (!std::isalnum(c)) return false;
    return true;
}

} // namespace

std::string GameOptions::usage() {
    return "usage: velumi [options]\n"
           "  --help                 this list\n"
           "  --version              print the version and end\n"
           "  --lang CODE            device language, e.g. en, ko, ja, zh_TW, pt_BR (default: the locale)\n"
           "  --country CODE         device country, e.g. us, de, kr (default: the locale)\n"
           "  --data-dir DIR         folder for the save file and settings (default: the player's own)\n"
           "  --assets DIR           folder holding the game's assets (default: searched)\n"
           "  --window WxH           window size in pixels (default 450x800)\n"
           "  --keep-aspect          keep the 9:16 shape when the window is resized, with bars\n"
           "                         beside it (remembered until --stretch, the default)\n"
           "  --fullscreen           fill the screen (F11 switches while playing)\n"
           "  --mute                 start with music and sound effects off\n"
           "  --headless             run without a window (simulated 60 frames per second)\n"
           "  --script FILE          play a text script, one command a line (needs --headless):\n"
           "                         wait SECONDS, tap X Y, drag X1 Y1 X2 Y2 SECONDS, key NAME\n"
           "                         (back, escape, backspace, enter, space, m, left, right, up,\n"
           "                         down), shot FILE.png,\n"
           "                         expect-scene NAME, quit; '#' starts a comment; design pixels,\n"
           "                         origin at the bottom left of the 720x1280 screen\n"
           "  --realtime             a headless script takes each 1/60 s frame in real time, so that\n"
           "                         a game service has time to answer (online runs)\n"
           "  --screenshot FILE      write the screen as PNG: at the end of a script, otherwise once\n"
           "                         the title screen is shown (the program then ends)\n"
           "  --seed N               fix the random deal, for runs that repeat exactly\n"
           "  --server HOST:PORT     the game service for online play (velumi-relay; default: the\n"
           "                         RELAY_SERVER setting, none: online stays unavailable);\n"
           "                         tls://HOST:PORT for a relay that speaks TLS, whose certificate\n"
           "                         must then be valid for HOST\n"
           "  --server-ca FILE       the certificate (PEM) a TLS relay's must chain to, such as a local\n"
           "                         relay's self-signed one (default: the RELAY_CA_FILE setting,\n"
           "                         then the system's trusted authorities)\n"
           "  --name NAME            the display name a new online player registers with\n"
           "  --check-data           load every picture, font, text, sound table and the stage file\n"
           "                         for every language; status 1 and the file named on a fault\n"
           "Exit status: 0 done, 1 a failed script or data check, 2 a bad command line.\n";
}

GameOptions::Parsed GameOptions::parse(int argc, const char* const* argv) {
    Parsed out;
    GameOptions& o = out.options;
    auto fail = [&](const std::string& line) {
        if (out.error.empty()) out.error = line;
    };
    for (int i = 1; i < argc && out.error.empty(); ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        std::string value;
        bool inlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            }
        }
        // The value of an option that takes one: "--lang ko" or "--lang=ko".
        auto take = [&](std::string& into) {
            if (inlineValue) {
                into = value;
            } else if (i + 1 < argc && argv[i + 1]) {
                into = argv[++i];
            } else {
                fail("velumi: " + arg + " needs a value (see --help)");
                return false;
            }
            if (into.size() > kMaxPathLength) {
                fail("velumi: the value of " + arg + " is too long");
                return false;
            }
            return true;
        };
        auto flag = [&](bool& into) {
            if (inlineValue) {
                fail("velumi: " + arg + " takes no value");
                return;
            }
            into = true;
        };

        if (arg == "--help" || arg == "-h") {
            flag(o.help);
        } else if (arg == "--version") {
            flag(o.version);
        } else if (arg == "--keep-aspect") {
            flag(o.keepAspect);
        } else if (arg == "--stretch") {
            flag(o.stretch);
        } else if (arg == "--fullscreen") {
            flag(o.fullscreen);
        } else if (arg == "--mute") {
            flag(o.mute);
        } else if (arg == "--headless") {
            flag(o.headless);
        } else if (arg == "--realtime") {
            flag(o.realtime);
        } else if (arg == "--check-data") {
            flag(o.checkData);
        } else if (arg == "--lang") {
            if (take(o.language) && !isLanguage(o.language))
                fail("velumi: --lang needs a language code such as en, ko or pt_BR, not '" + o.language +
                     "'");
        } else if (arg == "--country") {
            if (take(o.country) && !isCountry(o.country))
                fail("velumi: --country needs a two-letter region code such as us or de, not '" + o.country +
                     "'");
        } else if (arg == "--data-dir") {
            if (take(o.dataDir) && o.dataDir.empty()) fail("velumi: --data-dir needs a folder");
        } else if (arg == "--assets") {
            if (take(o.assetDir) && o.assetDir.empty()) fail("velumi: --assets needs a folder");
        } else if (arg == "--window") {
            std::string text;
            o.windowGiven = true;
            if (take(text) && !parseWindow(text, o.windowWidth, o.windowHeight))
                fail("velumi: --window needs WIDTHxHEIGHT, each from " + std::to_string(kMinWindowSide) +
                     " to " + std::to_string(kMaxWindowSide) + ", not '" + text + "'");
        } else if (arg == "--script") {
            if (take(o.script) && o.script.empty()) fail("velumi: --script needs a file");
        } else if (arg == "--screenshot") {
            if (take(o.screenshot) && o.screenshot.empty()) fail("velumi: --screenshot needs a file");
        } else if (arg == "--seed") {
            std::string text;
            uint32_t seed = 0;
            if (take(text)) {
                if (parseSeed(text, seed))
                    o.seed = seed;
                else
                    fail("velumi: --seed needs a whole number from 0 to 4294967295, not '" + text + "'");
            }
        } else if (arg == "--store-url" || arg == "--maker-url" || arg == "--channel-url" ||
                   arg == "--share-url" || arg == "--server" || arg == "--server-ca" || arg == "--name") {
            std::string text;
            if (!take(text)) continue;
            if (arg == "--server" && !RelayGameService::Address::parse(text))
                fail("velumi: --server needs HOST:PORT, [IPV6]:PORT or tls://HOST:PORT with a port from 1 to "
                     "65535, not '" +
                     text + "'");
            else if (arg == "--server-ca" && text.empty())
                fail("velumi: --server-ca needs a file");
            else {
                o.hostArgs.push_back(arg);
                o.hostArgs.push_back(text);
            }
        } else {
            fail("velumi: unknown option '" + arg + "' (see --help)");
        }
    }
    if (out.error.empty() && !o.script.empty() && !o.headless) fail("velumi: --script needs --headless");
    if (out.error.empty() && o.keepAspect && o.stretch)
        fail("velumi: --keep-aspect and --stretch exclude each other");
    if (out.error.empty() && o.realtime && o.script.empty()) fail("velumi: --realtime needs --script");
    return out;
}
