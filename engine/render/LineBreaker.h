#pragma once
// Breaks text into lines that fit a width. Break opportunities follow the Unicode line breaking
// rules (UAX #14: libunibreak on the desktop, our
// LineBreakRules in the browser) for every script: spaces, between the characters of
// Chinese and Japanese, never before closing or after opening punctuation. Thai, written
// without spaces between words, breaks between its words as a dictionary finds them (libthai's
// on the desktop, the browser's own word segmenter in the browser).
// Only a single word wider than the line is cut between characters, and never inside a
// character with its marks, a conjunct, or after a Thai leading vowel. '\n' always breaks;
// spaces at a break are dropped.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class LineBreaker {
public:
    using Measure = std::function<float(const std::u32string&)>;

    // maxWidth <= 0 splits only at '\n'.
    static std::vector<std::u32string> wrap(const std::u32string& text, float maxWidth,
                                            const Measure& measure);

    // Character classes (exposed for the font choice and tests).
    static bool isSpace(char32_t c);
    static bool isCombining(char32_t c);
    // Scripts written without spaces between words (Chinese, Japanese, Thai, ...).
    static bool breaksBetweenLetters(char32_t c);

    // Where a line may break before each position of `text` (entry i: before text[i]; entry 0
    // and entry text.size() are always true).
    static std::vector<bool> breakOpportunities(const std::u32string& text);

private:
    // The Unicode rules without Thai words, per platform (LineBreaker_Desktop.cpp, _Web.cpp).
    static std::vector<bool> ruleBreaks(const std::u32string& text);
    // Marks the word breaks inside text[from, to), a run of Thai letters.
    static void markThaiWords(const std::u32string& text, std::size_t from, std::size_t to,
                              std::vector<bool>& breaks);
};

} // namespace engine
