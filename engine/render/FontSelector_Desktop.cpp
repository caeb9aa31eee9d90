/*
 * Asks fontconfig for a face file, either by language and family or by a single character, and
 * remembers the answers. Both lookups build a pattern, let fontconfig complete it, take the best
 * match and copy the file and index out of it. They share one map and one mutex, which is held
 * through the whole lookup, so two threads do not search for the same key at once. Results are
 * returned by value, so emptying the map leaves faces already handed out intact.
 */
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
std::mutex s_mutex;
std::map<std::string, FontFace>& faces() {
    static std::map<std::string, FontFace> m;
    return m;
}

// fontconfig keeps its configuration until told to let go; hand it back at exit so that leak
// checkers see a clean process.
void finishAtExit() {
    // The static initialiser runs once, so repeated lookups register a single exit handler.
    static const bool registered = [] {
        std::atexit([] { FcFini(); });
        return true;
    }();
    (void)registered;
}

} // namespace

FontFace FontSelector::faceForLanguage(std::string_view language, const std::string& family) {
    std::string fcLang = fontconfigLanguage(language);
    // The key uses the reduced tag, so "zh_TW" and "zh-Hant" share an entry, and an empty language
    // follows a later change of the default instead of finding the old one's face.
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
    // A pattern that does not parse gives null and is replaced by an empty one, which the steps
    // below fill in as plain sans-serif.
    FcPattern* pat = pattern ? FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())) : nullptr;
    if (!pat) pat = FcPatternCreate();
    FcValue unused;
    // Family, weight and slant are added only where the parsed pattern left them out.
    // "sans-serif:weight=black" keeps its weight and gains just the roman slant; a plain family
    // name gains both regular and roman.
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
    // FcFontMatch expects a pattern that has been through both substitutions, so they come after
    // the last property is added.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
        FcChar8* file = nullptr;
        int index = 0;
        // The string belongs to the match, so it is copied before the match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            face.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    if (face.file.empty()) Log::warn("FontSelector", "no font for language %s", fcLang.c_str());
    // A failed lookup is stored too, so the warning is not repeated for this key until purgeCache.
    faces()[key] = face;
    return face;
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
    // The pattern keeps its own hold on the set, so this one can be released at once.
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
    // An empty face is stored when no match has the character, which spares later labels the same
    // search.
    faces()[key] = face;
    return face;
}

void FontSelector::purgeCache() {
    std::lock_guard lock(s_mutex);
    faces().clear();
}

} // namespace engine
