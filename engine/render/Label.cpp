/*
 * Shows text either as quads from a bitmap font or as one picture rendered from system fonts;
 * having a bitmap font decides which. Setters that affect the layout store their value and call
 * refresh, which rebuilds the quads or the picture, and draw then reuses the result. System text
 * is rendered at a shared raster scale and drawn back at its design size, so draw renders it again
 * when that scale has changed.
 */
#include "engine/render/Label.h"

#include "engine/render/Renderer.h"
#include "engine/render/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {

Label* Label::create() {
    auto* l = new Label();
    l->init();
    return autoreleased(l);
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                               float maxLineWidth) {
    auto* l = new Label();
    l->init();
    l->m_hAlign = hAlign;
    l->m_dimensions = Size(std::max(maxLineWidth, 0.0f), 0);
    l->m_text = text;
    // The text, alignment and width are set beforehand because this call already lays the label
    // out. On failure the label has not been handed to autorelease, so it is deleted directly.
    if (!l->setBMFontFilePath(fntFile)) {
        delete l;
        return nullptr;
    }
    return autoreleased(l);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* l = new Label();
    // The fields are written directly and not through the setters, so the text is rendered once,
    // by the refresh at the end.
    l->init();
    l->m_text = text;
    l->m_fontName = font;
    l->m_fontSize = fontSize;
    l->m_dimensions = Size(std::max(dimensions.width, 0.0f), std::max(dimensions.height, 0.0f));
    l->m_hAlign = hAlign;
    l->m_vAlign = vAlign;
    l->refresh();
    return autoreleased(l);
}

namespace {
float s_rasterScale = 1;
} // namespace

// Keeps the scale within 1 to 4, so 0.5 becomes 1 and 6 becomes 4. Existing labels are not touched
// here; they notice the new value at their next draw.
void Label::setRasterScale(float scale) {
    s_rasterScale = std::isfinite(scale) ? std::clamp(scale, 1.0f, 4.0f) : 1.0f;
}

float Label::getRasterScale() {
    return s_rasterScale;
}

bool Label::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Label::refresh() {
    if (m_bmFont)
        layoutBitmap();
    else
        renderSystem();
}

std::u32string Label::characters() const {
    std::u32string text = utf8::decode(m_text);
    // Carriage returns go before the cap is applied, so they do not use up characters, and CRLF
    // text breaks on its LF alone.
    text.erase(std::remove(text.begin(), text.end(), U'\r'), text.end());
    if (text.size() > kMaxCharacters) text.resize(kMaxCharacters);
    return text;
}

void Label::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    refresh();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == m_hAlign) return;
    m_hAlign = a;
    refresh();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    if (a == m_vAlign) return;
    m_vAlign = a;
    refresh();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    m_hAlign = h;
    m_vAlign = v;
    refresh();
}

void Label::setDimensions(float width, float height) {
    m_dimensions = Size(std::max(width, 0.0f), std::max(height, 0.0f));
    refresh();
}

void Label::setSystemFontSize(float size) {
    if (size == m_fontSize) return;
    m_fontSize = size;
    if (!m_bmFont) refresh();
}

void Label::setSystemFontName(const std::string& font) {
    m_fontName = font;
    if (!m_bmFont) refresh();
}

bool Label::setBMFontFilePath(const std::string& fntFile) {
    BitmapFont* font = BitmapFont::load(fntFile);
    // The font is loaded before anything is changed, so a failed load leaves the label as it was.
    if (!font) return false;
    m_bmFont = font;
    m_picture = nullptr;
    refresh();
    return true;
}

void Label::setLanguage(const std::string& language) {
    m_language = language;
    refresh();
}

void Label::setTextColor(const Color4B& color) {
    // The qualified call matters: a plain setColor would reach Label::setColor, which calls back
    // here without end. It also runs before the early return, as bitmap text takes its tint from
    // the node colour at draw time and needs no new layout.
    Node::setColor(Color3B(color.r, color.g, color.b));
    if (color == m_textColor) return;
    m_textColor = color;
    if (!m_bmFont) renderSystem();
}

void Label::setColor(const Color3B& color) {
    setTextColor(Color4B(color, m_textColor.a));
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_bmFont) {
        Color4B tint(getColor(), getOpacity());
        for (const GlyphQuad& q : m_quads)
            if (Texture* page = m_bmFont->page(q.page))
                renderer.drawTexture(nodeToWorld, *page, q.source, q.dest, tint);
        return;
    }
    // The line count test keeps a label without lines from being rendered again on each draw.
    if (m_pictureScale != getRasterScale() && m_lineCount > 0) renderSystem();
    if (!m_picture) return;
    Size s = m_picture->getContentSize();
    // The text colour is already in the picture; only opacity modulates it.
    renderer.drawTexture(nodeToWorld, *m_picture, Rect(Vec2(), s),
                         Rect(m_pictureOrigin, Size(s.width / m_pictureScale, s.height / m_pictureScale)),
                         Color4B(255, 255, 255, getOpacity()));
}

} // namespace engine
