// The platform-independent half of the font choice: which language's face a character needs and
// the shaping script of a language. Finding the face file is per platform (FontSelector_*.cpp).
#include "engine/render/FontSelector.h"

#include <cctype>
#include <mutex>

namespace engine {

namespace {
std::string s_default = "en";
std::mutex s_defaultMutex;

// Turns underscores into dashes as well, so "zh_TW" and "zh-tw" pass the same tests later. The
// cast to unsigned char is needed because std::tolower is undefined for negative values.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool in(char32_t c, char32_t lo, char32_t hi) {
    return c >= lo && c <= hi;
}

// Expects a tag already reduced by fontconfigLanguage: "zh-Hant" as written would not match.
bool isCjkLanguage(const std::string& fc) {
    return fc == "ja" || fc == "ko" || fc == "zh-cn" || fc == "zh-tw";
}
} // namespace

void FontSelector::setDefaultLanguage(const std::string& language) {
    std::lock_guard lock(s_defaultMutex);
    // An empty language goes back to "en", so fontconfigLanguage has a default to fall back on.
    s_default = language.empty() ? "en" : language;
}

const std::string& FontSelector::getDefaultLanguage() {
    return s_default;
}

// Folds case and dashes, then reduces to what the face tables use: "zh-Hant" and "zh_HK" give
// "zh-tw", plain "zh" gives "zh-cn", "pt_BR" gives "pt". A reduced tag passes through unchanged,
// so it may be handed to scriptFor again.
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

// The ranges do not overlap, so their order does not affect the result. U+4E2D in a "ja" label
// stays Japanese, while in an "en" label it takes the "zh-cn" face.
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
    // Latin letters, digits and whatever else lies outside the ranges stay in the label's own
    // face.
    return faceForLanguage(language);
}

} // namespace engine
