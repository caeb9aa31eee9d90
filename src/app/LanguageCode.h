#pragma once
// Which of the game's sixteen language variants a device language text belongs to. Texts and
// pictures are both chosen by it. The first two letters decide, without regard to case; Chinese
// is told apart by region or script ("zh_TW", "zh_HK", "zh-Hant", "zh-HK" are traditional).
#include <string>

class LanguageCode {
public:
    // One of "ko", "ja", "zh_cn", "zh_tw", "es", "ru", "pt", "de", "fr", "it", "th", "in", "vi",
    // "hi", "tr", or "en" for anything else.
    static std::string of(const std::string& language);
    // The picture folder of the language's variant ("gfx/game/kor", "gfx/game/zh_tw", ...,
    // "gfx/game/en"), searched before the English one.
    static std::string pictureDirectory(const std::string& language);
    // Whether `text` begins with `prefix`, compared without regard to case.
    static bool startsWith(const std::string& text, const std::string& prefix);
};
