/*
 * Turns the command line into a GameOptions value, or into the one line that explains why it
 * can't. A single table holds each option's name, help and a small function that checks and stores
 * its value; parse() looks arguments up in it and usage() prints it. Values are checked one at a
 * time as they are read, and rules between options only after the last argument. The first error
 * wins and ends the reading, so the options are meaningful only while `error` is empty.
 */
#include "app/GameOptions.h"

#include "app/LanguageCode.h"
#include "app/ScriptRunner.h"
#include "host/RelayGameService.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

// Splits at the first x, so "450x800" gives 450 and 800. Both outputs are written before the range
// check and may hold refused numbers when the answer is false.
bool parseWindow(const std::string& text, int& w, int& h) {
    const size_t x = text.find_first_of("xX");
    // The length limit also keeps atoi from overflowing: with one digit before the x, at most nine
    // follow, and 999999999 still fits an int.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size() || text.size() > 11) return false;
    // Digits only apart from that one x, which refuses signs, spaces and a second x as in "1x2x3".
    for (size_t i = 0; i < text.size(); ++i)
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    w = std::atoi(text.substr(0, x).c_str());
    h = std::atoi(text.substr(x + 1).c_str());
    return w >= GameOptions::kMinWindowSide && w <= GameOptions::kMaxWindowSide &&
           h >= GameOptions::kMinWindowSide && h <= GameOptions::kMaxWindowSide;
}

// Ten digits are enough for 4294967295 and can't overflow strtoull, so only the range is left to
// test: 9999999999 passes the first check and fails the second. `seed` is untouched on failure.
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
    // The loop variable is unsigned because isalnum is undefined for negative values, which bytes
    // above 127 would be where char is signed.
    for (unsigned char c : text)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    // The first two characters must be letters, so "pt_BR" passes while "_en" and "1en" don't.
    // Whether the game has the language is a separate question, which parse() answers with a
    // warning.
    return std::isalpha(static_cast<unsigned char>(text[0])) &&
           std::isalpha(static_cast<unsigned char>(text[1]));
}

// Checks the form only, not whether the region exists.
bool isCountry(const std::string& text) {
    if (text.size() < 2 || text.size() > 3) return false;
    for (unsigned char c : text)
        if (!std::isalnum(c)) return false;
    return true;
}

// A file or folder given on the command line, as the shell's current folder means it: the game
// itself looks up relative names among its assets.
std::string fromHere(const std::string& text) {
    // The error_code overload reports a failure instead of throwing; the text is then used as it
    // was given. Normalising works on the text alone: from /home/a, "../b" becomes /home/b, and
    // the file need not exist yet.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(text, ec);
    return ec ? text : full.lexically_normal().string();
}

// The options handed on to the desktop host as they stand, after the check of their own.
std::string forHost(GameOptions& o, const char* name, const std::string& value) {
    // Name and value go in as two entries, so hostArgs alternates between them. An option given
    // twice is handed on twice, in the order typed.
    o.hostArgs.push_back(name);
    o.hostArgs.push_back(value);
    return {};
}

using Option = GameOptions::Option;
using Text = const std::string&;

// Each switch gets its own instance of this function, which is what lets a plain function pointer
// in the table know the field to set. Switches only ever turn on, hence a pair such as
// --keep-aspect and --stretch needs two fields and a check in parse().
template <bool GameOptions::*Switch> std::string setSwitch(GameOptions& o, Text) {
    o.*Switch = true;
    return {};
}

// The order here is the order of --help. The lambdas must stay without captures, or they would no
// longer convert to the function pointer `apply`. A nullptr as the second entry marks a switch,
// and parse() then refuses a value for it.
const std::vector<Option> kOptions = {
    {"--help", nullptr, "this list", &setSwitch<&GameOptions::help>},
    {"--version", nullptr, "print the version and end", &setSwitch<&GameOptions::version>},
    {"--lang", "CODE",
     "device language: en, ko, ja, zh_CN, zh_TW, es, ru, pt, de, fr, it, th, in, vi, hi, tr "
     "(default: the locale; another code plays in English, with a warning)",
     [](GameOptions& o, Text v) -> std::string {
         // Stored before it is checked; a refused code stays in the field, but parse() reports the
         // error along with it.
         o.language = v;
         return isLanguage(v) ? std::string()
                              : "--lang needs a language code such as en, ko or pt_BR, not '" + v + "'";
     }},
    {"--country", "CODE",
     "device country, e.g. us, de, kr (default: the locale); decides the EU consent check",
     [](GameOptions& o, Text v) -> std::string {
         o.country = v;
         return isCountry(v) ? std::string()
                             : "--country needs a two-letter region code such as us or de, not '" + v + "'";
     }},
    {"--data-dir", "DIR", "folder of the save file and settings (default ~/.local/share/velumi)",
     [](GameOptions& o, Text v) -> std::string {
         // The comma expression stores the absolute path first and then yields the empty text that
         // means success. An empty value can arrive as "--data-dir=". The other file and folder
         // options below follow the same pattern.
         return v.empty() ? "--data-dir needs a folder" : (o.dataDir = fromHere(v), std::string());
     }},
    {"--assets", "DIR",
     "the asset folder (default: VELUMI_ASSETS, beside the program, share/velumi, the source tree)",
     [](GameOptions& o, Text v) -> std::string {
         return v.empty() ? "--assets needs a folder" : (o.assetDir = fromHere(v), std::string());
     }},
    {"--window", "WxH",
     "window size in pixels (default 450x800 or what fits the screen, then the size and place it had last)",
     [](GameOptions& o, Text v) -> std::string {
         // Tells an explicit "450x800" from the same numbers standing there as defaults.
         o.windowGiven = true;
         return parseWindow(v, o.windowWidth, o.windowHeight)
                    ? std::string()
                    : "--window needs WIDTHxHEIGHT, each from " +
                          std::to_string(GameOptions::kMinWindowSide) + " to " +
                          std::to_string(GameOptions::kMaxWindowSide) + ", not '" + v + "'";
     }},
    {"--keep-aspect", nullptr,
     "keep the 9:16 shape when the window is resized, with bars beside it "
     "(remembered until --stretch, the default)",
     &setSwitch<&GameOptions::keepAspect>},
    {"--stretch", nullptr, "fill the window again when it is resized (the default)",
     &setSwitch<&GameOptions::stretch>},
    {"--fullscreen", nullptr, "fill the screen (F11 switches while playing)",
     &setSwitch<&GameOptions::fullscreen>},
    {"--mute", nullptr, "start with music and sound effects off", &setSwitch<&GameOptions::mute>},
    {"--headless", nullptr, "run without a window (simulated 60 frames per second)",
     &setSwitch<&GameOptions::headless>},
    {"--script", "FILE", "play a text script (needs --headless; its commands are listed below)",
     [](GameOptions& o, Text v) -> std::string {
         return v.empty() ? "--script needs a file" : (o.script = fromHere(v), std::string());
     }},
    {"--realtime", nullptr,
     "a headless script takes each 1/60 s frame in real time, so that a game "
     "service has time to answer (online runs)",
     &setSwitch<&GameOptions::realtime>},
    {"--screenshot", "FILE",
     "write the screen as PNG: at the end of a script, otherwise once the title "
     "screen is shown (the program then ends)",
     [](GameOptions& o, Text v) -> std::string {
         return v.empty() ? "--screenshot needs a file" : (o.screenshot = fromHere(v), std::string());
     }},
    {"--seed", "N", "fix the random deal, for runs that repeat exactly",
     [](GameOptions& o, Text v) -> std::string {
         // Parsed into a local first, so that o.seed stays without a value until the text is known
         // to be good. "0" is a seed like any other and differs from no seed.
         uint32_t seed = 0;
         if (!parseSeed(v, seed)) return "--seed needs a whole number from 0 to 4294967295, not '" + v + "'";
         o.seed = seed;
         return std::string();
     }},
    {"--server", "HOST:PORT",
     "the game service for online play (velumi-relay; default: the RELAY_SERVER "
     "setting, none: online stays unavailable); tls://HOST:PORT for a relay that "
     "speaks TLS, whose certificate must then be valid for HOST",
     [](GameOptions& o, Text v) -> std::string {
         // The parsed address is only tested and then dropped; the host receives the text as
         // typed.
         if (!RelayGameService::Address::parse(v))
             return "--server needs HOST:PORT, [IPV6]:PORT or tls://HOST:PORT with a port from 1 to 65535, "
                    "not '" +
                    v + "'";
         return forHost(o, "--server", v);
     }},
    {"--server-ca", "FILE",
     "the certificate (PEM) a TLS relay's must chain to, such as a local relay's "
     "self-signed one (default: the RELAY_CA_FILE setting, then the system's authorities)",
     [](GameOptions& o, Text v) -> std::string {
         return v.empty() ? std::string("--server-ca needs a file") : forHost(o, "--server-ca", v);
     }},
    {"--name", "NAME", "the name other players see online (kept; otherwise asked at the first sign-in)",
     [](GameOptions& o, Text v) -> std::string { return forHost(o, "--name", v); }},
    {"--store-url", "URL", "the page Rate us opens (a package sets it)",
     [](GameOptions& o, Text v) -> std::string { return forHost(o, "--store-url", v); }},
    {"--maker-url", "URL", "the page Follow us opens (a package sets it)",
     [](GameOptions& o, Text v) -> std::string { return forHost(o, "--maker-url", v); }},
    {"--channel-url", "URL", "the page of the TV button (a package sets it)",
     [](GameOptions& o, Text v) -> std::string { return forHost(o, "--channel-url", v); }},
    {"--share-url", "URL", "the link Share hands on (a package sets it)",
     [](GameOptions& o, Text v) -> std::string { return forHost(o, "--share-url", v); }},
    {"--deck", "DIR",
     "add the PNG and WebP pictures in DIR to your own card theme (kept in the data folder; "
     "pictures can also be dropped on the window)",
     [](GameOptions& o, Text v) -> std::string {
         return v.empty() ? "--deck needs a folder" : (o.deck = fromHere(v), std::string());
     }},
    {"--check-data", nullptr,
     "load every picture, font, text, sound table and the stage file for every "
     "language; status 1 and the file named on a fault",
     &setSwitch<&GameOptions::checkData>},
};

// Names must match in full, with no abbreviations. The pointer leads into kOptions and stays
// valid, as the table is constant.
const Option* findOption(const std::string& name) {
    for (const Option& option : kOptions)
        if (name == option.name) return &option;
    return nullptr;
}

// Two columns: the option with its value, then its help wrapped at 80 characters under itself.
void addRow(std::string& out, const std::string& left, const std::string& help) {
    constexpr size_t kColumn = 28;
    constexpr size_t kWidth = 80;
    out += "  " + left;
    size_t at = 2 + left.size();
    // At least one space must separate the columns. A left text of 25 characters ends at 27 and
    // still fits; one of 26 gets a line of its own, and the help starts on the next.
    if (at + 1 > kColumn) {
        out += '\n';
        at = 0;
    }
    out += std::string(kColumn - at, ' ');
    at = kColumn;
    // Reading word by word turns line breaks inside a help text into ordinary spaces, so the
    // wrapping below alone decides where lines end.
    std::istringstream words(help);
    std::string word;
    bool first = true;
    while (words >> word) {
        // The 1 is the space before the word. The first word is never wrapped, since that would
        // leave an empty help line; a word too long for the column runs past the width instead.
        if (!first && at + 1 + word.size() > kWidth) {
            out += "\n" + std::string(kColumn, ' ');
            at = kColumn;
        } else if (!first) {
            out += ' ';
            ++at;
        }
        out += word;
        at += word.size();
        first = false;
    }
    out += '\n';
}

} // namespace

const std::vector<GameOptions::Option>& GameOptions::table() {
    return kOptions;
}

std::string GameOptions::usage() {
    std::string out = "usage: velumi [options]\n";
    for (const Option& option : kOptions)
        addRow(out, std::string(option.name) + (option.value ? std::string(" ") + option.value : ""),
               option.help);
    out += "Script commands (--script FILE), one a line; '#' starts a comment; design pixels,\n"
           "origin at the bottom left of the 720x1280 screen:\n";
    // A script command without arguments has an empty `syntax`, where an option has a null
    // `value`, so the two loops test differently. `syntax` is dereferenced and must not be null.
    for (const ScriptRunner::CommandInfo& command : ScriptRunner::commands())
        addRow(out, std::string(command.word) + (*command.syntax ? std::string(" ") + command.syntax : ""),
               command.help);
    addRow(out, "key names", ScriptRunner::keyList());
    out += "Exit status: 0 done, 1 a failed script or data check, 2 a bad command line.\n";
    return out;
}

GameOptions::Parsed GameOptions::parse(int argc, const char* const* argv) {
    Parsed out;
    GameOptions& o = out.options;
    // Keeps only the first message, so later checks can call it freely without hiding the cause.
    auto fail = [&](const std::string& line) {
        if (out.error.empty()) out.error = "velumi: " + line;
    };
    for (int i = 1; i < argc && out.error.empty(); ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        // "--lang ko" or "--lang=ko".
        std::optional<std::string> inlineValue;
        // Only arguments starting with "--" are split, and at the first '=': "--name=a=b" gives
        // the value "a=b". The value is copied out before `arg` is cut down to the name.
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        const Option* option = findOption(arg == "-h" ? "--help" : arg);
        if (!option) {
            fail("unknown option '" + arg + "' (see --help)");
            continue;
        }
        std::string value;
        if (!option->value) {
            if (inlineValue) fail(arg + " takes no value");
        } else if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < argc && argv[i + 1]) {
            // The next argument is taken whatever it looks like, so "--data-dir --mute" names a
            // folder "--mute". Advancing `i` keeps it from being read as an option again.
            value = argv[++i];
        } else {
            fail(arg + " needs a value (see --help)");
        }
        if (value.size() > kMaxPathLength) fail("the value of " + arg + " is too long");
        // Leaves before `apply` runs, since after a failure above `value` may be empty or too
        // long.
        if (!out.error.empty()) break;
        if (const std::string why = option->apply(o, value); !why.empty()) fail(why);
    }
    // These rules wait until the end because options may come in any order: "--script f
    // --headless" is as good as the reverse.
    if (!o.script.empty() && !o.headless) fail("--script needs --headless");
    if (o.keepAspect && o.stretch) fail("--keep-aspect and --stretch exclude each other");
    if (o.realtime && o.script.empty()) fail("--realtime needs --script");
    // An answer of "en" for a code that doesn't itself start with "en" means the game fell back to
    // English. That is worth a warning but doesn't stop the start.
    if (out.error.empty() && !o.language.empty() && LanguageCode::of(o.language) == "en" &&
        !LanguageCode::startsWith(o.language, "en"))
        out.warnings.push_back("velumi: --lang " + o.language +
                               " is none of the game's languages; it plays in English");
    return out;
}
