// The browser build's Unicode line breaking: our own rules (no libunibreak for WebAssembly).
#include "engine/render/LineBreakRules.h"
#include "engine/render/LineBreaker.h"

namespace engine {

std::vector<bool> LineBreaker::ruleBreaks(const std::u32string& text) {
    return LineBreakRules::breaks(text);
}

} // namespace engine
