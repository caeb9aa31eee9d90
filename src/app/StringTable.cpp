/*
 * Picks the string file for a device language, loads its root dictionary into a map and answers
 * lookups from that map, with empty text for an unknown key.
 */
#include "app/StringTable.h"

#include "app/LanguageCode.h"
#include "engine/platform/FileUtils.h"
#include "util/Log.h"

#include <cstdio>

std::string StringTable::fileForLanguage(const std::string& language) {
    const std::string code = LanguageCode::of(language);
    if (code == "ko") return "raw/string_k.xml";
    if (code == "ja") return "raw/string_j.xml";
    if (code == "zh_tw") return "raw/string_zh.xml";
    if (code == "en") return "raw/string_e.xml";
    // Other codes go into the name as they are, so "fr" gives "raw/string_fr.xml".
    return "raw/string_" + code + ".xml";
}

void StringTable::load(const std::string& file) {
    auto* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(file);
    if (path.empty()) {
        Log::warn("strings", "%s not found; texts stay empty", file.c_str());
        return;
    }
    // emplace leaves an existing key alone, so a second file only fills gaps.
    for (const auto& [key, value] : files->getValueMapFromFile(path))
        m_entries.emplace(key, value);
}

std::string StringTable::get(const std::string& key) const {
    auto it = m_entries.find(key);
    return it == m_entries.end() ? std::string() : it->second.asString();
}
