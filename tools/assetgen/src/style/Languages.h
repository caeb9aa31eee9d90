#pragma once
// The language directories pictures with words are written to, and how each is shaped.
#include <array>
#include <string>

namespace assetgen::style {

// "in" is Indonesian; "kor" Korean. "en" also serves as the fallback directory of the game.
inline constexpr std::array<const char*, 16> kLanguageDirs = {
    "en", "kor", "ja", "zh_cn", "zh_tw", "es", "ru", "pt", "de", "fr", "it", "th", "in", "vi", "hi", "tr"};

// BCP 47 tag Pango shapes with, e.g. "kor" -> "ko", "zh_tw" -> "zh-tw", "in" -> "id".
std::string pangoLanguage(const std::string& dir);
// The font family list for a directory: the script's own face first, Noto Sans for Latin digits.
std::string fontFamily(const std::string& dir);
// Asset paths: "gfx/game/<dir>/<rel>" and "gfx/game/small/<rel>".
std::string langPicture(const std::string& dir, const std::string& rel);
std::string smallPicture(const std::string& rel);
// Stops the run (GenError naming the family) when a face the pictures need is not installed.
void requireFonts();

} // namespace assetgen::style
