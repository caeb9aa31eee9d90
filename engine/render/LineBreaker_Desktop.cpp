// The desktop's line breaking: libunibreak for the Unicode rules, libthai's dictionary for the
// words of Thai.
#include "engine/render/LineBreaker.h"

#include "util/Log.h"

#include <linebreak.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <mutex>

namespace engine {

namespace {
// libthai's word breaker with its dictionary; one for the process, used under a lock.
class ThaiWords {
public:
    static ThaiWords& get() {
        static ThaiWords words;
        return words;
    }
    // Marks the word breaks inside text[from, to) (a run of Thai letters) in `breaks`.
    void mark(const std::u32string& text, std::size_t from, std::size_t to, std::vector<bool>& breaks) {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (!m_brk || to <= from + 1) return;
        const std::size_t n = to - from;
        std::vector<thwchar_t> run(text.begin() + static_cast<std::ptrdiff_t>(from),
                                   text.begin() + static_cast<std::ptrdiff_t>(to));
        run.push_back(0);
        std::vector<int> pos(n);
        const int count = th_brk_wc_find_breaks(m_brk, run.data(), pos.data(), pos.size());
        for (int k = 0; k < count; ++k) {
            if (pos[static_cast<std::size_t>(k)] > 0 &&
                static_cast<std::size_t>(pos[static_cast<std::size_t>(k)]) < n)
                breaks[from + static_cast<std::size_t>(pos[static_cast<std::size_t>(k)])] = true;
        }
    }

private:
    ThaiWords() : m_brk(th_brk_new(nullptr)) {
        if (!m_brk) Log::warn("LineBreaker", "no Thai dictionary; Thai breaks only at spaces");
    }
    ~ThaiWords() {
        if (m_brk) th_brk_delete(m_brk);
    }
    std::mutex m_mutex;
    ThBrk* m_brk;
};

} // namespace

void LineBreaker::markThaiWords(const std::u32string& text, std::size_t from, std::size_t to,
                                std::vector<bool>& breaks) {
    ThaiWords::get().mark(text, from, to, breaks);
}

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
