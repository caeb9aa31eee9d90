/*
 * Formats a message into one line and sends it either to the sink or to stderr and the log file.
 * The printf-style entry points all end in writeV(), which checks the level, builds the line
 * without the lock, then takes the mutex to write it. Levels, sink and file live in one shared
 * state guarded by that mutex. The file is opened by the first line that needs it, and again after
 * a path change or once it has outgrown its limit.
 */
#include "util/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <strings.h>

namespace {
struct LogState {
    std::mutex mutex;
    Log::Level defaultLevel = Log::Level::Info;
    bool fromEnv = false;
    Log::Level envLevel = Log::Level::Info;
    std::FILE* file = nullptr;
    std::string filePath; // opened on the first line, so a quiet run leaves no empty file
    bool fileTried = false;
    long fileBytes = 0;
    Log::Sink sink;

    LogState() {
        const char* env = std::getenv("VELUMI_LOG");
        // Read once, when the state is first used. A text that is no level name leaves fromEnv
        // false, so the default level still applies.
        if (env && Log::parseLevel(env, envLevel)) fromEnv = true;
    }
    ~LogState() {
        if (file) std::fclose(file);
    }
};

LogState& state() {
    // Built at the first call, so logging works even from the constructors of other static
    // objects.
    static LogState s;
    return s;
}

char letter(Log::Level level) {
    switch (level) {
    case Log::Level::Debug:
        return 'D';
    case Log::Level::Info:
        return 'I';
    case Log::Level::Warn:
        return 'W';
    case Log::Level::Error:
        return 'E';
    case Log::Level::Off:
        break;
    }
    return '?';
}
} // namespace

bool Log::parseLevel(const std::string& name, Level& out) {
    static const struct {
        const char* name;
        Level level;
    } kNames[] = {{"debug", Level::Debug},
                  {"info", Level::Info},
                  {"warn", Level::Warn},
                  {"error", Level::Error},
                  {"off", Level::Off}};
    for (const auto& n : kNames) {
        if (strcasecmp(name.c_str(), n.name) == 0) {
            out = n.level;
            return true;
        }
    }
    // `out` keeps its old value for an unknown name.
    return false;
}

void Log::setDefaultLevel(Level level) {
    LogState& s = state();
    std::lock_guard<std::mutex> hold(s.mutex);
    s.defaultLevel = level;
}

Log::Level Log::level() {
    LogState& s = state();
    std::lock_guard<std::mutex> hold(s.mutex);
    return s.fromEnv ? s.envLevel : s.defaultLevel;
}

void Log::setFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard<std::mutex> hold(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    s.filePath = path;
    s.fileTried = false;
}

namespace {
std::FILE* openLogFile(LogState& s) {
    // One attempt per path: after a failed open, fileTried stops later lines from trying again,
    // and they go to stderr alone until setFile() is called.
    if (s.file || s.fileTried || s.filePath.empty()) return s.file;
    s.fileTried = true;
    struct stat st {};
    s.fileBytes = ::lstat(s.filePath.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
    if (s.fileBytes > Log::kMaxFileBytes) {
        // Replaces an earlier .old file, so at most two files are kept for a path.
        std::rename(s.filePath.c_str(), (s.filePath + ".old").c_str());
        s.fileBytes = 0;
    }
    // Never through a link planted in the data folder: the log would land in its target.
    const int fd = ::open(s.filePath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    s.file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    // fdopen() takes over the descriptor only when it succeeds; otherwise it must be closed here
    // or it leaks.
    if (fd >= 0 && !s.file) ::close(fd);
    // Line buffering hands each line to the system at its newline, so a crash of the process does
    // not lose the lines before it.
    if (s.file) std::setvbuf(s.file, nullptr, _IOLBF, 0);
    return s.file;
}
} // namespace

void Log::setSink(Sink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> hold(s.mutex);
    s.sink = std::move(sink);
}

std::string Log::format(Level level, const char* area, const std::string& message) {
    std::string line = "velumi ";
    line += letter(level);
    line += ' ';
    line += area && *area ? area : "-";
    line += ": ";
    // The limit counts the message alone; the prefix with level and area comes on top.
    line.append(message, 0, std::min(message.size(), kMaxLine));
    // One entry is one line: a newline inside a message (a file name, a peer's text) is shown, not obeyed.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\n' || line[i] == '\r') line[i] = ' ';
    }
    return line;
}

void Log::writeV(Level level, const char* area, const char* fmt, va_list args) {
    // enabled() takes the mutex itself and releases it, so it has to run before the lock below:
    // std::mutex cannot be locked twice by one thread.
    if (!enabled(level)) return;
    char buffer[kMaxLine + 1];
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    std::string message(buffer);
    // Callers may end a message with a newline; left in, format() would turn it into a trailing
    // space.
    while (!message.empty() && message.back() == '\n')
        message.pop_back();
    const std::string line = format(level, area, message);

    LogState& s = state();
    std::lock_guard<std::mutex> hold(s.mutex);
    if (s.sink) {
        // Runs with the mutex held, so a sink must not log or call setSink(), setFile() or
        // level().
        s.sink(level, line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    if (std::FILE* file = openLogFile(s)) {
        std::fprintf(file, "%s\n", line.c_str());
        s.fileBytes += static_cast<long>(line.size() + 1);
        // A long session starts a fresh file rather than growing one without bound.
        if (s.fileBytes > Log::kMaxFileBytes) {
            // Only closes; the next line reopens the path, and openLogFile() then finds it over
            // the limit and renames it. With the limit at 1048576, a file of 1048500 bytes that
            // gets a 100-byte line reaches 1048600: that line stays in the old file and the
            // following one starts the new.
            std::fclose(s.file);
            s.file = nullptr;
            s.fileTried = false;
        }
    }
}

void Log::write(Level level, const char* area, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    writeV(level, area, fmt, args);
    va_end(args);
}

// C++ cannot pass "..." on to another variadic function, so each of these opens its own va_list
// and hands that to writeV().
#define VELUMI_LOG_AT(name, lvl)                                                                             \
    void Log::name(const char* area, const char* fmt, ...) {                                                 \
        va_list args;                                                                                        \
        va_start(args, fmt);                                                                                 \
        writeV(lvl, area, fmt, args);                                                                        \
        va_end(args);                                                                                        \
    }
VELUMI_LOG_AT(debug, Level::Debug)
VELUMI_LOG_AT(info, Level::Info)
VELUMI_LOG_AT(warn, Level::Warn)
VELUMI_LOG_AT(error, Level::Error)
