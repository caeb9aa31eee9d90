/*
 * Reads a tab-separated translation table into a map from key to language to text and serves
 * lookups from it. load checks the table's shape and returns the filled object, while an empty
 * cell passes loading and is refused only when get asks for it.
 */
#include "style/Words.h"

#include "style/Languages.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace assetgen::style {

static std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    size_t s = 0;
    while (true) {
        size_t e = line.find('\t', s);
        // Empty cells are kept so columns stay aligned: two tabs in a row yield an empty cell, and
        // a trailing tab yields an empty last one.
        out.push_back(line.substr(s, e == std::string::npos ? std::string::npos : e - s));
        if (e == std::string::npos) break;
        s = e + 1;
    }
    return out;
}

Words Words::load(const Context& ctx, const std::string& rel) {
    constexpr std::uintmax_t kMaxBytes = 1 << 20; // a word table is a few kilobytes
    auto path = ctx.input(rel);
    if (std::filesystem::file_size(path) > kMaxBytes) throw GenError(rel + ": larger than 1 MB");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw GenError("cannot read " + path.string());
    Words w;
    w.m_file = rel;
    std::vector<std::string> header;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Binary mode leaves the carriage return of Windows line endings, which would otherwise
        // stick to the last cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto cells = splitTabs(line);
        if (header.empty()) {
            if (cells.empty() || cells[0] != "key") throw GenError(rel + ": first row must start with 'key'");
            // Cells are matched by header name, so language columns may stand in any order and
            // extra ones are accepted.
            header = cells;
            for (const char* dir : kLanguageDirs)
                if (std::find(header.begin(), header.end(), dir) == header.end())
                    throw GenError(rel + ": no column for language " + dir);
            continue;
        }
        if (cells.size() != header.size())
            throw GenError(rel + ":" + std::to_string(lineNo) + ": expected " +
                           std::to_string(header.size()) + " cells, found " + std::to_string(cells.size()));
        // A repeated key reuses its row, so the later cells replace the earlier ones.
        auto& row = w.m_rows[cells[0]];
        for (size_t i = 1; i < cells.size(); ++i)
            row[header[i]] = cells[i];
    }
    if (header.empty()) throw GenError(rel + ": empty word table");
    return w;
}

std::string Words::get(const std::string& key, const std::string& lang) const {
    auto r = m_rows.find(key);
    if (r == m_rows.end()) throw GenError(m_file + ": no row '" + key + "'");
    auto c = r->second.find(lang);
    if (c == r->second.end() || c->second.empty())
        throw GenError(m_file + ": '" + key + "' has no " + lang + " text");
    std::string s = c->second;
    // drawText treats the newline as a line break.
    std::replace(s.begin(), s.end(), '|', '\n');
    return s;
}

} // namespace assetgen::style
