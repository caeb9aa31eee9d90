// Faces in the browser: the game carries its own, cut down to the characters its texts use (the
// build makes them from the same families the desktop's fontconfig picks), under fonts/web/.
#include "engine/render/FontSelector.h"

#include "engine/platform/FileUtils.h"
#include "util/Log.h"

#include <map>
#include <mutex>

namespace engine {

namespace {
std::mutex s_mutex;
std::map<std::string, FontFace>& faces() {
    static std::map<std::string, FontFace> m;
    return m;
}

// The bundled heavy face (what fontconfig's "weight=black" finds on the desktop), or null.
const char* heavyFileFor(const std::string& fc) {
    if (fc == "th") return "fonts/web/NotoSansThai-Black.ttf";
    if (fc == "hi" || fc == "mr" || fc == "ne") return "fonts/web/NotoSansDevanagari-Black.ttf";
    if (fc == "ja") return "fonts/web/NotoSansCJK-Bold-ja.otf";
    if (fc == "ko") return "fonts/web/NotoSansCJK-Bold-ko.otf";
    if (fc == "zh-cn") return "fonts/web/NotoSansCJK-Bold-sc.otf";
    if (fc == "zh-tw") return "fonts/web/NotoSansCJK-Bold-tc.otf";
    return "fonts/web/NotoSans-Black.ttf";
}

// The bundled face for a fontconfig language tag.
const char* fileFor(const std::string& fc) {
    if (fc == "th") return "fonts/web/NotoSansThai-Regular.ttf";
    if (fc == "hi" || fc == "mr" || fc == "ne") return "fonts/web/NotoSansDevanagari-Regular.ttf";
    if (fc == "ja") return "fonts/web/NotoSansCJK-ja.otf";
    if (fc == "ko") return "fonts/web/NotoSansCJK-ko.otf";
    if (fc == "zh-cn") return "fonts/web/NotoSansCJK-sc.otf";
    if (fc == "zh-tw") return "fonts/web/NotoSansCJK-tc.otf";
    return "fonts/web/NotoSans-Regular.ttf";
}

FontFace bundled(const char* name, std::string script, bool warn = true) {
    FontFace face;
    face.file = FileUtils::getInstance()->fullPathForFilename(name);
    face.script = std::move(script);
    if (face.file.empty() && warn) Log::warn("FontSelector", "the bundled face %s is missing", name);
    return face;
}
} // namespace

// A family a label names is a desktop face; in the browser the language's own face stands in, in
// its heavy cut for the heaviest-face pattern (kHeaviestSans).
FontFace FontSelector::faceForLanguage(std::string_view language, const std::string& family) {
    const std::string fc = fontconfigLanguage(language);
    const bool heavy = family.find("weight=black") != std::string::npos;
    const std::string key = heavy ? fc + "|heavy" : fc;
    std::lock_guard lock(s_mutex);
    auto it = faces().find(key);
    if (it != faces().end() && !it->second.file.empty()) return it->second;
    FontFace face;
    if (heavy) face = bundled(heavyFileFor(fc), scriptFor(fc), false);
    if (face.file.empty()) face = bundled(fileFor(fc), scriptFor(fc));
    faces()[key] = face;
    return face;
}

// The last resort for symbols: the general face, which carries every sign the texts use.
FontFace FontSelector::faceWithCharacter(char32_t) {
    std::lock_guard lock(s_mutex);
    auto it = faces().find("symbols");
    if (it != faces().end() && !it->second.file.empty()) return it->second;
    FontFace face = bundled("fonts/web/DejaVuSans.ttf", {});
    faces()["symbols"] = face;
    return face;
}

void FontSelector::purgeCache() {
    std::lock_guard lock(s_mutex);
    faces().clear();
}

} // namespace engine
