/*
 * Maps the game's language directory names to shaping tags, font lists and asset paths, and checks
 * through fontconfig that the needed fonts are installed.
 */
#include "style/Languages.h"

#include "Registry.h"

#include <fontconfig/fontconfig.h>

namespace assetgen::style {

// Only directories whose name differs from the tag are listed; the rest, such as "ja" or "de",
// pass through unchanged.
std::string pangoLanguage(const std::string& dir) {
    if (dir == "kor") return "ko";
    if (dir == "zh_cn") return "zh-cn";
    if (dir == "zh_tw") return "zh-tw";
    if (dir == "in") return "id";
    return dir;
}

std::string fontFamily(const std::string& dir) {
    if (dir == "ja") return "Noto Sans CJK JP, Noto Sans";
    if (dir == "kor") return "Noto Sans CJK KR, Noto Sans";
    if (dir == "zh_cn") return "Noto Sans CJK SC, Noto Sans";
    if (dir == "zh_tw") return "Noto Sans CJK TC, Noto Sans";
    if (dir == "th") return "Noto Sans Thai, Noto Sans";
    if (dir == "hi") return "Noto Sans Devanagari, Noto Sans";
    return "Noto Sans";
}

std::string langPicture(const std::string& dir, const std::string& rel) {
    return "gfx/game/" + dir + "/" + rel;
}
std::string smallPicture(const std::string& rel) {
    return "gfx/game/small/" + rel;
}

void requireFonts() {
    static bool checked = false;
    if (checked) return;
    // Must name every family fontFamily can return, or a missing one goes unnoticed here.
    const char* families[] = {"Noto Sans",           "Noto Sans CJK JP", "Noto Sans CJK KR",
                              "Noto Sans CJK SC",    "Noto Sans CJK TC", "Noto Sans Thai",
                              "Noto Sans Devanagari"};
    FcInit();
    for (const char* f : families) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(f));
        FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
        // Listing returns only fonts that match the family, whereas a fontconfig match would
        // substitute another face and hide the missing one.
        FcFontSet* set = FcFontList(nullptr, pat, os);
        bool found = set && set->nfont > 0;
        if (set) FcFontSetDestroy(set);
        FcObjectSetDestroy(os);
        FcPatternDestroy(pat);
        if (!found) throw GenError(std::string("font not installed: ") + f + " (run tools/assetgen/setup)");
    }
    // Reached only when every family was found, so a failed check is repeated on the next call.
    checked = true;
}

} // namespace assetgen::style
