#pragma once
// Scripted runs: a text of commands, one a line, played against the Director at a simulated 60
// frames per second, so a script runs much faster than real time. The commands and the key
// names are the tables below, which `--help` prints as they stand.
//
// TEXT is the rest of the line; in double quotes it may hold '#'. Runs of blanks and line
// breaks compare as one space, on both sides. A label counts as on show when it and all of its
// parents are visible. '#' starts a comment; blank lines are skipped. A fault names its line.
#include <functional>
#include <string>
#include <vector>

class ScriptRunner {
public:
    struct Command {
        enum class Kind {
            Wait,
            Tap,
            Drag,
            Key,
            Type,
            Shot,
            Drop,
            ExpectScene,
            ExpectText,
            WaitScene,
            WaitText,
            Quit
        };
        Kind kind = Kind::Wait;
        int line = 0;
        float args[5] = {0, 0, 0, 0, 0};
        std::string text; // key name, typed text, file, scene name or label text
    };

    // What follows a command's word on its line.
    enum class Args { None, Seconds, Point, Drag, Key, Word, Text, SecondsWord, SecondsText };
    struct CommandInfo {
        const char* word;
        Command::Kind kind;
        Args args;
        const char* syntax; // the arguments as --help and a fault name them
        const char* help;
    };
    static const std::vector<CommandInfo>& commands();
    // The keys `key NAME` presses: back, escape, ..., and the digits 0 to 9.
    static const std::vector<std::string>& keyNames();
    static std::string keyList(); // "back, escape, ..., 9"

    // What the runner needs from the game.
    struct Hooks {
        std::function<std::string()> sceneName;       // the screen on show
        std::function<bool(const std::string&)> shot; // write the screen; false on failure
        std::function<void(const std::string&)> key;  // a named key
        std::function<void()> frameDone;              // after each frame (pacing); may be empty
    };

    static constexpr size_t kMaxScriptBytes = 1u << 20;
    static constexpr size_t kMaxLineLength = 1024;
    static constexpr float kMaxWaitSeconds = 3600;
    static constexpr float kMaxCoordinate = 100000;
    static constexpr float kFrame = 1.0f / 60.0f;

    // Reads the whole script first, so a typo on the last line fails before anything runs.
    // False with `error` ("script line N: ...") on the first bad line.
    static bool parse(const std::string& text, std::vector<Command>& out, std::string& error);
    static bool isKeyName(const std::string& name);
    // The texts of the labels on show in the running scene and the overlay, blanks folded.
    static std::vector<std::string> shownTexts();
    static std::string foldBlanks(const std::string& text);

    // Plays the commands. False with `error` naming the line when a step fails.
    static bool run(const std::vector<Command>& commands, const Hooks& hooks, std::string& error);
};
