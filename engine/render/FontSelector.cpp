#include "engine/render/FontSelector.h"
#include "util/Log.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace engine {

namespace {
std::string s_default = "en";
std::mutex s_mutex;
std::map<std::string, FontFace>& faces() {
    static std::map<std::string, FontFace> m;
    return m;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool in(char32_t c, char32_t lo, char32_t hi) {
    return c >= lo && c <= hi;
}

// fontconfig keeps its configuration until told to let go; hand it back at exit so that leak
// checkers see a clean process.
void finishAtExit() {
    static const bool registered = [] {
        std::atexit([] { FcFini(); });
        return true;
    }();
    (void)registered;
}

bool isCjkLanguage(const std::string& fc) {
    return fc == "ja" || fc == "ko" || fc == "zh-cn" || fc == "zh-tw";
}
} // namespace

void FontSelector::setDefaultLanguage(const std::string& language) {
    std::lock_guard lock(s_mutex);
    s_default = language.empty() ? "en" : language;
}

const std::string& FontSelector::getDefaultLanguage() {
    return s_default;
}

std::string FontSelector::fontconfigLanguage(std::string_view language) {
    std::string l = lower(language);
    if (l.empty()) l = lower(s_default);
    if (l.rfind("zh", 0) == 0) {
        if (l.find("hant") != std::string::npos || l.find("tw") != std::string::npos ||
            l.find("hk") != std::string::npos || l.find("mo") != std::string::npos)
            return "zh-tw";
        return "zh-cn";
    }
    std::size_t dash = l.find('-');
    return dash == std::string::npos ? l : l.substr(0, dash);
}

std::string FontSelector::scriptFor(std::string_view language) {
    std::string fc = fontconfigLanguage(language);
    if (fc == "th") return "Thai";
    if (fc == "hi" || fc == "mr" || fc == "ne") return "Deva";
    return {};
}

FontFace FontSelector::faceForLanguage(std::string_view language, const std::string& family) {
    std::string fcLang = fontconfigLanguage(language);
    std::string key = fcLang + "|" + family;
    std::lock_guard lock(s_mutex);
    auto it = faces().find(key);
    if (it != faces().end()) return it->second;
    finishAtExit();

    FontFace face;
    face.script = scriptFor(fcLang);
    // A name with a colon is a fontconfig pattern ("sans-serif:weight=black"): the heaviest face
    // each language has, whichever family that is in.
    const bool pattern = family.find(':') != std::string::npos;
    FcPattern* pat = pattern ? FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())) : nullptr;
    if (!pat) pat = FcPatternCreate();
    FcValue unused;
    if (FcPatternGet(pat, FC_FAMILY, 0, &unused) != FcResultMatch)
        FcPatternAddString(
            pat, FC_FAMILY,
            reinterpret_cast<const FcChar8*>(family.empty() || pattern ? "sans-serif" : family.c_str()));
    if (FcLangSet* ls = FcLangSetCreate()) {
        FcLangSetAdd(ls, reinterpret_cast<const FcChar8*>(fcLang.c_str()));
        FcPatternAddLangSet(pat, FC_LANG, ls);
        FcLangSetDestroy(ls);
    }
    if (FcPatternGet(pat, FC_WEIGHT, 0, &unused) != FcResultMatch)
        FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
    if (FcPatternGet(pat, FC_SLANT, 0, &unused) != FcResultMatch)
        FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            face.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    if (face.file.empty()) Log::warn("FontSelector", "no font for language %s", fcLang.c_str());
    faces()[key] = face;
    return face;
}

FontFace FontSelector::faceForCharacter(char32_t c, std::string_view language) {
    if (in(c, 0x1100, 0x11ff) || in(c, 0x3130, 0x318f) || in(c, 0xac00, 0xd7af)) return faceForLanguage("ko");
    if (in(c, 0x3040, 0x30ff) || in(c, 0x31f0, 0x31ff)) return faceForLanguage("ja");
    if (in(c, 0x0e00, 0x0e7f)) return faceForLanguage("th");
    if (in(c, 0x0900, 0x097f)) return faceForLanguage("hi");
    if (in(c, 0x2e80, 0x2fff) || in(c, 0x3000, 0x303f) || in(c, 0x3400, 0x4dbf) || in(c, 0x4e00, 0x9fff) ||
        in(c, 0xf900, 0xfaff) || in(c, 0xff00, 0xffef) || in(c, 0x20000, 0x3134f)) {
        // Han characters look different in each CJK language; keep the label's own if it is one.
        std::string fc = fontconfigLanguage(language);
        return faceForLanguage(isCjkLanguage(fc) ? fc : std::string("zh-cn"));
    }
    if (in(c, 0x0400, 0x052f)) return faceForLanguage("ru");
    if (in(c, 0x0370, 0x03ff)) return faceForLanguage("el");
    if (in(c, 0x0590, 0x05ff)) return faceForLanguage("he");
    if (in(c, 0x0600, 0x06ff)) return faceForLanguage("ar");
    return faceForLanguage(language);
}

FontFace FontSelector::faceWithCharacter(char32_t c) {
    std::string key = "char|" + std::to_string(static_cast<unsigned long>(c));
    std::lock_guard lock(s_mutex);
    auto it = faces().find(key);
    if (it != faces().end()) return it->second;
    finishAtExit();
    FontFace face;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcCharSet* cs = FcCharSetCreate();
    FcCharSetAddChar(cs, static_cast<FcChar32>(c));
    FcPatternAddCharSet(pat, FC_CHARSET, cs);
    FcCharSetDestroy(cs);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
        FcChar8* file = nullptr;
        FcCharSet* has = nullptr;
        // fontconfig returns its best face even without the character; only take one that has it.
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, c) &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            face.file = reinterpret_cast<const char*>(file);
            FcPatternGetInteger(match, FC_INDEX, 0, &face.index);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    faces()[key] = face;
    return face;
}

void FontSelector::purgeCache() {
    std::lock_guard lock(s_mutex);
    faces().clear();
}

} // namespace engine
