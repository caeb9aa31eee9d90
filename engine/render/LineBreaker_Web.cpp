// The browser build's line breaking: our own Unicode rules (there is no libunibreak for
// WebAssembly), and the words of Thai from the browser's own word segmenter (Intl.Segmenter).
#include "engine/render/LineBreakRules.h"
#include "engine/render/LineBreaker.h"

#include <emscripten.h>

#include <cstdint>

namespace engine {

namespace {
// Marks in out[k] (k in 1..n-1) the starts of words inside the n code points at `points`.
// Without a segmenter (an old browser) nothing is marked: Thai then breaks at spaces only.
// (EM_JS text is C++ tokens to clang-format, which splits ===; plain == is used.)
EM_JS(void, segmentThaiWords, (const uint32_t* points, int n, uint8_t* out), {
    if (typeof Intl == "undefined" || !Intl.Segmenter) return;
    if (!Module.velumiThaiSegmenter)
        Module.velumiThaiSegmenter = new Intl.Segmenter("th", {granularity : "word"});
    const cps = HEAPU32.subarray(points >> 2, (points >> 2) + n);
    let text = "";
    const startOf = []; // UTF-16 index -> code point index
    for (let i = 0; i < n; ++i) {
        startOf[text.length] = i;
        text += String.fromCodePoint(cps[i]);
    }
    for (const seg of Module.velumiThaiSegmenter.segment(text)) {
        const k = startOf[seg.index];
        if (k != undefined && k > 0 && k < n) HEAPU8[out + k] = 1;
    }
});
} // namespace

std::vector<bool> LineBreaker::ruleBreaks(const std::u32string& text) {
    return LineBreakRules::breaks(text);
}

void LineBreaker::markThaiWords(const std::u32string& text, std::size_t from, std::size_t to,
                                std::vector<bool>& breaks) {
    if (to <= from + 1) return;
    const std::size_t n = to - from;
    std::vector<uint32_t> points(text.begin() + static_cast<std::ptrdiff_t>(from),
                                 text.begin() + static_cast<std::ptrdiff_t>(to));
    std::vector<uint8_t> marks(n, 0);
    segmentThaiWords(points.data(), static_cast<int>(n), marks.data());
    for (std::size_t k = 1; k < n; ++k)
        if (marks[k]) breaks[from + k] = true;
}

} // namespace engine
