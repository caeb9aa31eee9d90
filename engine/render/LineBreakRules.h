#pragma once
// The Unicode line breaking rules (UAX #14) written out for the characters the game's texts and
// names use: Latin, Cyrillic, Vietnamese, Devanagari, Thai letters, kana, Han, Hangul and their
// punctuation. The browser build breaks with it; the desktop uses libunibreak, and a test holds
// the two to the same answer on every string of the string tables.
#include <string>
#include <vector>

namespace engine {

class LineBreakRules {
public:
    // Entry i: a line may break before text[i] (entries 0 and text.size() are true). Runs of
    // Thai get no breaks here: they need a dictionary (LineBreaker adds them).
    static std::vector<bool> breaks(const std::u32string& text);
};

} // namespace engine
