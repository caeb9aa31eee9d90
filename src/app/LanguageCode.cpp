/*
 * Maps a device language text to a variant code by testing prefixes in order, and derives the
 * picture folder from that code. Unmatched or empty text ends as English.
 */
#include "app/LanguageCode.h"

#include "util/kvutils.h"

std::string LanguageCode::pictureDirectory(const std::string& language) {
    // Korean is the one code whose folder has another name.
    const std::string code = of(language);
    return "gfx/game/" + (code == "ko" ? std::string("kor") : code);
}

bool LanguageCode::startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && kvutils::iequals(text.substr(0, prefix.size()), prefix);
}

std::string LanguageCode::of(const std::string& language) {
    if (startsWith(language, "ko")) return "ko";
    if (startsWith(language, "ja")) return "ja";
    if (startsWith(language, "zh")) {
        if (startsWith(language, "zh_CN")) return "zh_cn";
        for (const char* traditional : {"zh_TW", "zh_HK", "zh-hant", "zh-hk"}) {
            if (startsWith(language, traditional)) return "zh_tw";
        }
        // Plain "zh" and "zh-Hans" arrive here.
        return "zh_cn";
    }
    // Prefixes suffice: "pt_BR" gives "pt".
    for (const char* code : {"es", "ru", "pt", "de", "fr", "it", "th", "in", "vi", "hi", "tr"}) {
        if (startsWith(language, code)) return code;
    }
    return "en";
}
