#pragma once
// Runs the real `velumi` program on a script in a data folder of the test's own and reads back
// what it left there (save file, settings).
#include "support/TempDir.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct RunResult {
    int status = -1;
    std::string output; // stdout and stderr together
};

// Runs `velumi` with the arguments; a script text, when given, is written to a file first and
// passed with --headless --script.
RunResult runGame(const testsupport::TempDir& data, const std::vector<std::string>& args,
                  const std::string& script = {});
RunResult runProgram(const std::vector<std::string>& args);

// What the game stored in a data folder.
struct Stored {
    bool locked(int stage) const;
    int stars(int stage) const;
    bool cleared(int stage) const;
    bool settingBool(const std::string& key, bool fallback) const;
    int settingInt(const std::string& key, int fallback) const;
    std::string settingText(const std::string& key) const;
    int onlineWins() const;
    int onlineLosses() const;
    std::string dir;
};
Stored stored(const testsupport::TempDir& data);
// Writes settings into a data folder before the game runs there; false when they were not stored.
bool seedSettings(const testsupport::TempDir& data,
                  const std::vector<std::pair<std::string, std::string>>& texts);

// Script lines that go from the start to the title screen.
std::string toTitle();

// A file's whole text; empty when it cannot be read.
std::string readAll(const std::string& file);

} // namespace e2e

namespace e2e {

// A program started in the background (a bare name is looked up on PATH), its output to a file; killed when
// the object goes unless it has ended.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::string& logFile);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    bool started() const { return m_pid > 0; }
    // The exit status when the program ends by `deadline`; otherwise it is killed and -1 comes back.
    int waitUntil(std::chrono::steady_clock::time_point deadline);
    // SIGTERM, then SIGKILL when it has not ended within two seconds.
    void stop();
    // Sends `sig` and leaves the ending to waitUntil.
    void signal(int sig);

private:
    int m_pid = -1;
    int m_status = -1;
};

// A TCP port on 127.0.0.1 that nothing listens on at the moment of asking; 0 when none.
int freeLoopbackPort();
// True once something accepts connections on 127.0.0.1:port within `timeout`.
bool waitForListener(int port, std::chrono::milliseconds timeout);
// True once `met` holds, asked every 50 ms for at most `timeout`.
bool waitUntilTrue(const std::function<bool()>& met, std::chrono::milliseconds timeout);

// The velumi program's path and the environment its tests run it in.
std::vector<std::string> gameCommand(const testsupport::TempDir& data, const std::vector<std::string>& args);

} // namespace e2e
