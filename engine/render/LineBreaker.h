#pragma once
// Breaks text into lines that fit a width. Lines break at spaces, between the characters of
// scripts written without spaces (Chinese, Japanese, Thai), and - only when a single word is
// wider than the line - between any two characters. A character is never separated from the
// marks that combine with it, closing punctuation never starts a line and opening punctuation
// never ends one. '\n' always breaks; spaces at a break are dropped.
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

    // Character classes the rules above use (exposed for the font choice and tests).
    static bool isSpace(char32_t c);
    static bool isCombining(char32_t c);
    static bool breaksBetweenLetters(char32_t c);
};

} // namespace engine
