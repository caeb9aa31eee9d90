#pragma once
// Translations of the words drawn on pictures, kept as tab-separated tables under data/.
// First row: "key" and the language directories; every further row: a key and one cell per
// language. Empty lines and lines starting with '#' are skipped.
#include "Registry.h"

#include <map>
#include <string>
#include <vector>

namespace assetgen::style {

class Words {
public:
    static Words load(const Context& ctx, const std::string& rel);
    // The cell for key and language directory, "|" turned into '\n'; throws GenError when missing.
    std::string get(const std::string& key, const std::string& lang) const;
    bool has(const std::string& key) const { return m_rows.count(key) != 0; }

private:
    std::string m_file;
    std::map<std::string, std::map<std::string, std::string>> m_rows;
};

} // namespace assetgen::style
