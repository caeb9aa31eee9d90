#pragma once
// The files the game opens by name: what the data check loads for every language.
#include <string>
#include <vector>

class GameFiles {
public:
    struct Picture {
        std::string path;
        bool koreanOnly = false; // the terms screen, shown on Korean devices only
    };
    static const std::vector<Picture>& pictures();
    static std::vector<std::string> fonts();
    // One device language text per language variant.
    static const std::vector<std::string>& languages();
    static const std::vector<std::string>& soundIds();
    // Texts every string file must hold.
    static const std::vector<std::string>& stringKeys();
};
