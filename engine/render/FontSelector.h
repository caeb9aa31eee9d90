#pragma once
// Chooses the system font face for a language or a character through fontconfig. SDL_ttf has no
// fallback of its own, so a label is drawn in runs, each in a face that has its characters: the
// face of the label's language first, then the face of each character's script. The CJK fonts
// come as one collection, so a face carries its index in the file.
#include <string>
#include <string_view>

namespace engine {

struct FontFace {
    std::string file;   // empty when fontconfig found nothing
    int index = 0;      // face in a collection
    std::string script; // four-letter script tag for shaping ("Thai", "Deva"), empty when none is needed
    bool operator==(const FontFace& o) const {
        return file == o.file && index == o.index && script == o.script;
    }
};

class FontSelector {
public:
    // The heaviest sans-serif face each language has (Black where it is installed, else Bold).
    static constexpr const char* kHeaviestSans = "sans-serif:weight=black";

    // The language the game shows ("en", "ja", "ko", "zh-Hans", "zh-Hant", "th", "hi", "ru", ...);
    // labels without a language of their own use it. Region forms such as "zh_TW" are understood.
    static void setDefaultLanguage(const std::string& language);
    static const std::string& getDefaultLanguage();

    // The sans-serif face fontconfig picks for the language (cached), or for a family name when
    // one is given; a name with a colon is read as a fontconfig pattern ("sans-serif:weight=black").
    static FontFace faceForLanguage(std::string_view language, const std::string& family = {});
    // The face for one character: the language of its script (Hangul Korean, kana Japanese, Thai,
    // Devanagari Hindi, Han in the CJK variant of `language`), else the face of `language`.
    static FontFace faceForCharacter(char32_t c, std::string_view language);
    // Any sans-serif face that has the character (the last resort for symbols); cached.
    static FontFace faceWithCharacter(char32_t c);
    // The language tag fontconfig understands ("zh-cn", "zh-tw", ...), and the shaping script.
    static std::string fontconfigLanguage(std::string_view language);
    static std::string scriptFor(std::string_view language);

    static void purgeCache();
};

} // namespace engine
