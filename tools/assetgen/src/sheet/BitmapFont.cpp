/*
 * Parses a text bitmap font line by line into a glyph table keyed by character id, loads the one
 * atlas picture it names, and then measures or draws strings from that table. Loading happens
 * wholly in the constructor, which throws on failure, so width and draw work on a filled table.
 * Both step through the text byte by byte and skip ids without a glyph, so a measured width
 * matches the drawn advance.
 */
#include "sheet/BitmapFont.h"

#include "Registry.h"

#include <fstream>
#include <sstream>

namespace assetgen::sheet {

namespace {

// Value of key=... in a line of the format, or the fallback.
std::string field(const std::string& line, const std::string& key) {
    // The leading space and the "=" stop "x" from matching inside "xoffset=" or "max=".
    std::string k = " " + key + "=";
    auto p = line.find(k);
    if (p == std::string::npos) return {};
    p += k.size();
    if (p < line.size() && line[p] == '"') {
        auto e = line.find('"', p + 1);
        return e == std::string::npos ? std::string() : line.substr(p + 1, e - p - 1);
    }
    auto e = line.find(' ', p);
    return line.substr(p, e == std::string::npos ? std::string::npos : e - p);
}

int number(const std::string& line, const std::string& key) {
    std::string v = field(line, key);
    try {
        return v.empty() ? 0 : std::stoi(v);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

BitmapFont::BitmapFont(const std::filesystem::path& fnt) {
    std::ifstream in(fnt);
    if (!in) throw GenError("cannot read " + fnt.string());
    std::string line, page;
    int lines = 0;
    while (std::getline(in, line) && ++lines < 4096) {
        if (line.rfind("common ", 0) == 0)
            m_lineHeight = number(line, "lineHeight");
        else if (line.rfind("page ", 0) == 0 && page.empty())
            page = field(line, "file");
        else if (line.rfind("char ", 0) == 0) {
            int id = number(line, "id");
            // A missing or unparsable id reads as 0 and is dropped here; a repeated id overwrites
            // the earlier glyph.
            if (id <= 0 || id > 0x10FFFF) continue;
            m_glyphs[id] = {number(line, "x"),       number(line, "y"),       number(line, "width"),
                            number(line, "height"),  number(line, "xoffset"), number(line, "yoffset"),
                            number(line, "xadvance")};
        }
    }
    if (page.empty() || page.find('/') != std::string::npos || m_glyphs.empty())
        throw GenError("malformed bitmap font " + fnt.string());
    m_atlas = loadPicture(fnt.parent_path() / page);
}

double BitmapFont::width(const std::string& text) const {
    double w = 0;
    for (unsigned char c : text) {
        auto g = m_glyphs.find(c);
        if (g != m_glyphs.end()) w += g->second.advance;
    }
    return w;
}

void BitmapFont::draw(cairo_t* cr, const std::string& text, double x, double y) const {
    for (unsigned char c : text) {
        auto it = m_glyphs.find(c);
        if (it == m_glyphs.end()) continue;
        const Glyph& g = it->second;
        cairo_save(cr);
        cairo_rectangle(cr, x + g.xoff, y + g.yoff, g.w, g.h);
        cairo_clip(cr);
        // Shifts the whole atlas so the glyph's cell lands under the clip: a cell at atlas column
        // 40 drawn at 10 puts the atlas origin at -30.
        cairo_set_source_surface(cr, m_atlas.get(), x + g.xoff - g.x, y + g.yoff - g.y);
        cairo_paint(cr);
        cairo_restore(cr);
        x += g.advance;
    }
}

} // namespace assetgen::sheet
