#pragma once
// The kill test of a game to continue: the real game, headless, plays two-player turns and is
// killed at a random moment; the next start must offer exactly the last turn it wrote.
#include <string>

struct ResumeKillCounts {
    int unreadable = 0;     // a record that did not read back (set aside)
    int wrong = 0;          // a record other than the last one written, or one after its removal
    int leftover = 0;       // temporary files still there after the next start's clean-up
    int interrupted = 0;    // temporary files found right after a kill
    int offered = 0;        // rounds that had a game to continue
    std::string firstWrong; // what the first wrong round found, beside what its log allowed
};

ResumeKillCounts resumeKills(int rounds, const std::string& dir, const std::string& game);
