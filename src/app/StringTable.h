#pragma once
// The texts of one language, looked up by key, from a property-list dictionary such as
// "raw/string_e.xml". A missing or broken file leaves the table empty; a missing key reads as
// empty text (there is no fallback to another language).
#include "engine/base/Value.h"

#include <string>
#include <unordered_map>

class StringTable {
public:
    // The string file of a device language text.
    static std::string fileForLanguage(const std::string& language);

    // Adds every entry of the file's root dictionary; a key already present keeps its value.
    void load(const std::string& file);
    std::string get(const std::string& key) const;
    size_t size() const { return m_entries.size(); }

private:
    std::unordered_map<std::string, engine::Value> m_entries;
};
