/*
 * Keeps a process-wide record, behind one mutex, of the smallest letters on each picture. Noted
 * heights collapse into one pending minimum, which a save moves under the picture's path and
 * resets. Words must therefore be drawn before the save that should count them.
 */
#include "style/LetterHeight.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace assetgen::style {

namespace {
std::mutex s_mutex;
double s_pending = 0; // smallest since the last save; 0 when nothing was drawn
std::map<std::string, double>& saved() {
    static std::map<std::string, double> m;
    return m;
}
} // namespace

void noteLetterHeight(const std::string&, double px) {
    std::lock_guard lock(s_mutex);
    // Notes of 30, 18 and 24 px leave 18; the zero test keeps the empty state from winning the
    // minimum.
    s_pending = s_pending == 0 ? px : std::min(s_pending, px);
}

void notePictureSaved(const std::filesystem::path& path) {
    std::lock_guard lock(s_mutex);
    if (s_pending > 0) saved()[path.string()] = s_pending;
    s_pending = 0;
}

std::vector<SmallLetters> lettersUnder(double floorPx, const std::vector<std::string>& exempt) {
    std::lock_guard lock(s_mutex);
    std::vector<SmallLetters> out;
    for (const auto& [picture, px] : saved()) {
        if (px >= floorPx) continue;
        if (std::any_of(exempt.begin(), exempt.end(),
                        [&](const std::string& e) { return picture.find(e) != std::string::npos; }))
            continue;
        out.push_back({picture, px});
    }
    std::sort(out.begin(), out.end(),
              [](const SmallLetters& a, const SmallLetters& b) { return a.px < b.px; });
    return out;
}

} // namespace assetgen::style
