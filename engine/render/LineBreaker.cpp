#include "engine/render/LineBreaker.h"

#include "util/Log.h"

#include <algorithm>

namespace engine {

namespace {
bool in(char32_t c, char32_t lo, char32_t hi) {
    return c >= lo && c <= hi;
}

// Devanagari and the other Indic scripts join a consonant after a virama into one cluster.
bool joinsNext(char32_t c) {
    return c == 0x094d || c == 0x09cd || c == 0x200d;
}

// Thai vowels written before the consonant they follow in speech: they belong to the next letter.
bool isThaiLeadingVowel(char32_t c) {
    return in(c, 0x0e40, 0x0e44);
}

bool isThai(char32_t c) {
    return in(c, 0x0e01, 0x0e7f);
}

std::u32string trimmed(const std::u32string& s, std::size_t from, std::size_t to) {
    while (to > from && LineBreaker::isSpace(s[to - 1]))
        --to;
    return s.substr(from, to - from);
}
} // namespace

// The no-break space is not a break.
bool LineBreaker::isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

bool LineBreaker::isCombining(char32_t c) {
    return in(c, 0x0300, 0x036f) || in(c, 0x0483, 0x0489) || in(c, 0x0591, 0x05bd) || in(c, 0x0610, 0x061a) ||
           in(c, 0x064b, 0x065f) || in(c, 0x0900, 0x0903) || in(c, 0x093a, 0x094f) || in(c, 0x0951, 0x0957) ||
           in(c, 0x0962, 0x0963) || in(c, 0x0981, 0x0983) || in(c, 0x09bc, 0x09d7) || c == 0x0e31 ||
           in(c, 0x0e34, 0x0e3a) || in(c, 0x0e47, 0x0e4e) || c == 0x0eb1 || in(c, 0x0eb4, 0x0ebc) ||
           in(c, 0x0ec8, 0x0ecd) || in(c, 0x1160, 0x11ff) || in(c, 0x1ab0, 0x1aff) || in(c, 0x1dc0, 0x1dff) ||
           in(c, 0x200c, 0x200d) || in(c, 0x20d0, 0x20ff) || in(c, 0x3099, 0x309a) || in(c, 0xfe00, 0xfe0f) ||
           in(c, 0xfe20, 0xfe2f) || in(c, 0x1f3fb, 0x1f3ff) || in(c, 0xe0100, 0xe01ef);
}

bool LineBreaker::breaksBetweenLetters(char32_t c) {
    return in(c, 0x0e00, 0x0eff) || // Thai, Lao
           in(c, 0x1000, 0x109f) || // Myanmar
           in(c, 0x1780, 0x17ff) || // Khmer
           in(c, 0x2e80, 0x2fff) || // CJK radicals
           in(c, 0x3000, 0x312f) || // CJK punctuation, kana, bopomofo
           in(c, 0x3190, 0x31ff) || // kanbun, katakana extensions
           in(c, 0x3400, 0x4dbf) || in(c, 0x4e00, 0x9fff) || in(c, 0xf900, 0xfaff) ||
           in(c, 0xff00, 0xffef) || // full-width forms
           in(c, 0x20000, 0x3134f);
}

std::vector<bool> LineBreaker::breakOpportunities(const std::u32string& text) {
    const std::size_t n = text.size();
    if (n < 2) {
        std::vector<bool> soft(n + 1, true);
        return soft;
    }
    std::vector<bool> soft = ruleBreaks(text);
    // The rules leave runs of Thai unbroken (they need a dictionary): add its word breaks.
    for (std::size_t i = 0; i < n;) {
        if (!isThai(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && isThai(text[end]))
            ++end;
        markThaiWords(text, i, end, soft);
        i = end;
    }
    return soft;
}

std::vector<std::u32string> LineBreaker::wrap(const std::u32string& text, float maxWidth,
                                              const Measure& measure) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find(U'\n', start);
        std::u32string para =
            text.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        if (maxWidth <= 0 || para.empty()) {
            lines.push_back(para);
        } else {
            const std::size_t n = para.size();
            // soft[i]: a line may break before i. cluster[i]: a word too wide for the line may be
            // cut before i without splitting a character from its marks.
            std::vector<bool> soft = breakOpportunities(para);
            std::vector<bool> cluster(n + 1, true);
            for (std::size_t i = 1; i < n; ++i) {
                char32_t a = para[i - 1], b = para[i];
                cluster[i] = !isCombining(b) && !joinsNext(a) && !isThaiLeadingVowel(a);
                if (!cluster[i]) soft[i] = false;
            }
            std::size_t from = 0;
            while (from < n) {
                std::size_t best = 0, bestCluster = 0;
                for (std::size_t i = from + 1; i <= n; ++i) {
                    if (!cluster[i] && i < n) continue;
                    // Once a break fits, only further breaks matter.
                    if (!soft[i] && best != 0) continue;
                    bool fits = measure(trimmed(para, from, i)) <= maxWidth;
                    if (!fits) break;
                    if (soft[i]) best = i;
                    bestCluster = i;
                }
                std::size_t cut = best ? best : bestCluster;
                if (cut == 0) {
                    // Not even one character fits: take one cluster anyway.
                    cut = from + 1;
                    while (cut < n && !cluster[cut])
                        ++cut;
                }
                lines.push_back(trimmed(para, from, cut));
                from = cut;
                while (from < n && isSpace(para[from]))
                    ++from;
            }
        }
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    return lines;
}

} // namespace engine
