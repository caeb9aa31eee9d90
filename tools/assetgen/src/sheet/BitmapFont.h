#pragma once
// Text-format bitmap fonts (.fnt with a png atlas), so the mock-up shows numbers in the game's
// own fonts.
#include "sheet/Picture.h"

#include <filesystem>
#include <map>
#include <string>

namespace assetgen::sheet {

class BitmapFont {
public:
    // Throws GenError naming the file when it is missing or malformed.
    explicit BitmapFont(const std::filesystem::path& fnt);
    double lineHeight() const { return m_lineHeight; }
    double width(const std::string& text) const;
    // Draws the text with its top-left corner at (x, y), y down.
    void draw(cairo_t* cr, const std::string& text, double x, double y) const;

private:
    struct Glyph {
        int x, y, w, h, xoff, yoff, advance;
    };
    std::map<int, Glyph> m_glyphs;
    double m_lineHeight = 0;
    SurfacePtr m_atlas;
};

} // namespace assetgen::sheet
