// Bitmap-font layout: glyph quads placed line by line with kerning, then aligned.
#include "engine/render/Label.h"
#include "engine/render/LineBreaker.h"
#include "engine/render/Utf8.h"

#include <algorithm>

namespace engine {

namespace {
// Pen advance of a line, kerning included; missing glyphs take no room.
float advanceOf(const BitmapFont& font, const std::u32string& line) {
    float pen = 0;
    // Stays 0 until the first glyph is found. A missing character leaves it alone, so kerning
    // pairs the glyphs on either side of the gap.
    char32_t prev = 0;
    for (char32_t c : line) {
        const BitmapFont::Glyph* g = font.glyph(c);
        if (!g) continue;
        if (prev) pen += static_cast<float>(font.kerning(prev, c));
        pen += static_cast<float>(g->xAdvance);
        prev = c;
    }
    return pen;
}
} // namespace

void Label::layoutBitmap() {
    m_quads.clear();
    const BitmapFont& font = *m_bmFont;
    std::u32string text = characters();
    // Wrapping measures with the same advance and kerning sums as the pen loop below; if the two
    // differed, lines would overrun the width or align wrongly.
    std::vector<std::u32string> lines = LineBreaker::wrap(
        text, m_dimensions.width, [&](const std::u32string& s) { return advanceOf(font, s); });
    // Wrapping empty text still yields one empty line, so the count is forced to 0 here, which
    // also keeps the placement loop from running.
    m_lineCount = text.empty() ? 0 : static_cast<int>(lines.size());

    std::vector<float> widths;
    float widest = 0;
    for (const auto& line : lines) {
        widths.push_back(advanceOf(font, line));
        widest = std::max(widest, widths.back());
    }
    float lineHeight = static_cast<float>(font.getLineHeight());
    float width = m_dimensions.width > 0 ? m_dimensions.width : widest;
    float height =
        m_dimensions.height > 0 ? m_dimensions.height : lineHeight * static_cast<float>(m_lineCount);
    setContentSize(Size(width, height));

    float textHeight = lineHeight * static_cast<float>(m_lineCount);
    float top = height; // y of the first line's top, label space (y up)
    if (m_dimensions.height > 0) {
        // With a box 100 high and two lines of 20, the centred block starts at 70 and ends at 30.
        // Text taller than the box spills equally above and below.
        if (m_vAlign == TextVAlignment::CENTER) top = (height + textHeight) / 2;
        if (m_vAlign == TextVAlignment::BOTTOM) top = textHeight;
    }
    for (std::size_t i = 0; i < lines.size() && m_lineCount > 0; ++i) {
        float pen = 0;
        if (m_hAlign == TextHAlignment::CENTER) pen = (width - widths[i]) / 2;
        // Goes negative when a line is wider than the box, as when a single character does not
        // fit; the line then sticks out on the left.
        if (m_hAlign == TextHAlignment::RIGHT) pen = width - widths[i];
        float lineTop = top - lineHeight * static_cast<float>(i);
        char32_t prev = 0;
        for (char32_t c : lines[i]) {
            const BitmapFont::Glyph* g = font.glyph(c);
            if (!g) continue;
            if (prev) pen += static_cast<float>(font.kerning(prev, c));
            prev = c;
            // Glyphs without area add no quad but still move the pen.
            if (g->width > 0 && g->height > 0) {
                float x = pen + static_cast<float>(g->xOffset);
                // The offset runs down from the line top while the rectangle starts at its lower
                // edge: line top 40, offset 5 and height 20 give y 15.
                float y = lineTop - static_cast<float>(g->yOffset) - static_cast<float>(g->height);
                m_quads.push_back(
                    GlyphQuad{g->page,
                              Rect(static_cast<float>(g->x), static_cast<float>(g->y),
                                   static_cast<float>(g->width), static_cast<float>(g->height)),
                              Rect(x, y, static_cast<float>(g->width), static_cast<float>(g->height))});
            }
            pen += static_cast<float>(g->xAdvance);
        }
    }
}

} // namespace engine
