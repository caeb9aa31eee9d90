#pragma once
// The files the game opens by name: what the data check loads for every language.
#include <cstddef>
#include <string>
#include <vector>

class GameFiles {
public:
    struct Picture {
        // Neutral: one for every language; Worded: one in each language directory; KoreanOnly:
        // the terms screen, shown on Korean devices only.
        enum class Kind { Neutral, Worded, KoreanOnly };
        std::string path; // as the game asks for it, e.g. "game/bg.webp"
        Kind kind = Kind::Neutral;
        bool koreanOnly() const { return kind == Kind::KoreanOnly; }
    };
    // The pictures of the list at the asset root; empty with `fault` when it is missing or bad.
    static std::vector<Picture> pictures(std::string& fault);
    // One "n|w|k PATH" a line, '#' lines and blank lines skipped; empty with `fault` on the first
    // bad line.
    static std::vector<Picture> parsePictures(const std::string& text, std::string& fault);
    static constexpr const char* kPictureList = "pictures.lst";
    static constexpr size_t kMaxListBytes = 1u << 20;
    static constexpr size_t kMaxPictures = 10000;
    static constexpr size_t kMaxPathLength = 256;
    static std::vector<std::string> fonts();
    // One device language text per language variant.
    static const std::vector<std::string>& languages();
    static const std::vector<std::string>& soundIds();
    // Texts every string file must hold.
    static const std::vector<std::string>& stringKeys();
};
