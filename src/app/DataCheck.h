#pragma once
// The data check of the program (--check-data): every picture, bitmap font, string file, the
// sound table with its sounds and the stage file, looked up as the game looks them up for each
// of its languages. Every fault is reported, naming the file.
#include <string>
#include <vector>

class DataCheck {
public:
    // Runs over the asset root and search paths the engine has; the faults found, empty when none.
    static std::vector<std::string> run();
    static constexpr int kStageCount = 500;
};
