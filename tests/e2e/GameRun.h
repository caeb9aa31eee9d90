#pragma once
// Runs the real `velumi` program on a script in a data folder of the test's own and reads back
// what it left there (save file, settings).
#include "support/TempDir.h"

#include <string>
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
    std::string dir;
};
Stored stored(const testsupport::TempDir& data);

// Script lines that go from the start to the title screen.
std::string toTitle();

} // namespace e2e
