// The desktop's Unicode line breaking: libunibreak.
#include "engine/render/LineBreaker.h"

#include <linebreak.h>

#include <mutex>

namespace engine {

std::vector<bool> LineBreaker::ruleBreaks(const std::u32string& text) {
    const std::size_t n = text.size();
    std::vector<bool> soft(n + 1, false);
    soft[0] = soft[n] = true;
    static std::once_flag ready;
    std::call_once(ready, [] { init_linebreak(); });
    static_assert(sizeof(utf32_t) == sizeof(char32_t));
    std::vector<char> brks(n);
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(text.data()), n, nullptr, brks.data());
    for (std::size_t i = 1; i < n; ++i)
        soft[i] = brks[i - 1] == LINEBREAK_ALLOWBREAK || brks[i - 1] == LINEBREAK_MUSTBREAK;
    return soft;
}

} // namespace engine
