#pragma once
// The words of the desktop host's service overlay: the player's string table first, and English
// for a key that table lacks (a translation that has not caught up with a new key yet), so a
// button never goes blank. The game's own texts keep their rule of no fallback.
#include "app/StringTable.h"

#include <functional>
#include <memory>
#include <string>

class ServiceTexts {
public:
    // `player` answers from the player's table (empty when it has no such key).
    explicit ServiceTexts(std::function<std::string(const std::string&)> player);
    // From the application core's table, asked at each lookup; empty once the core is gone.
    static ServiceTexts fromCore();

    std::string get(const std::string& key) const;

    static constexpr const char* kFallbackFile = "raw/string_e.xml";

private:
    std::function<std::string(const std::string&)> m_player;
    // Read on the first key the player's table lacks.
    mutable std::shared_ptr<StringTable> m_english;
};
