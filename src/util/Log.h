#pragma once
// The debug log: what a developer needs to find a fault, never what the player sees.
//
// Every line reads "velumi W save: could not write kvgames.sav" (level letter D, I, W or E,
// then the area that wrote it). Lines go to stderr and, once the game has a writable folder, to
// a file in it. VELUMI_LOG=debug|info|warn|error|off picks the lowest level written; without it
// the game writes info and up and the test programs write nothing.
//
//   Log::warn("save", "could not write %s", path.c_str());
#include <cstdarg>
#include <functional>
#include <string>

class Log {
public:
    enum class Level { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

    static void debug(const char* area, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void info(const char* area, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void warn(const char* area, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void error(const char* area, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void write(Level level, const char* area, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static void writeV(Level level, const char* area, const char* format, va_list args);

    // The level used when VELUMI_LOG is not set (or not a level name); VELUMI_LOG always wins.
    static void setDefaultLevel(Level level);
    static Level level();
    static bool enabled(Level level) { return level >= Log::level() && level != Level::Off; }
    // Parses "debug", "info", "warn", "error", "off" (any case); false for anything else.
    static bool parseLevel(const std::string& name, Level& out);

    // Also appends every written line to this file (an empty path stops that); the file is
    // opened at the first line. A file already over kMaxFileBytes is moved to PATH.old first,
    // so the log never grows without bound.
    static void setFile(const std::string& path);
    static constexpr long kMaxFileBytes = 1L << 20;

    // Tests: every written line (without its newline) goes here instead of stderr and the file.
    using Sink = std::function<void(Level, const std::string& line)>;
    static void setSink(Sink sink);

    // One line as it is written, without the newline; the message is cut at kMaxLine bytes.
    static std::string format(Level level, const char* area, const std::string& message);
    static constexpr size_t kMaxLine = 2000;
};
