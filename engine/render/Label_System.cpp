// System-font text: runs of characters in faces that have them, wrapped to the box, drawn into
// one picture.
#include "engine/render/FontCache.h"
#include "engine/render/FontSelector.h"
#include "engine/render/Label.h"
#include "engine/render/LineBreaker.h"
#include "engine/render/Utf8.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

namespace {
struct Run {
    TTF_Font* font;
    std::string text;
};

// Spaces, digits and punctuation stay in the run they appear in when its font has them.
bool isNeutral(char32_t c) {
    return (c < 0x80 && !std::isalpha(static_cast<int>(c))) || (c >= 0x2000 && c <= 0x206f) || c == 0x3000;
}

bool endsWith(const std::string& s, const char* suffix) {
    std::string l = s;
    for (char& ch : l)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string x(suffix);
    return l.size() >= x.size() && l.compare(l.size() - x.size(), x.size(), x) == 0;
}

class RunSplitter {
public:
    // `named`: the label asked for its own face, which then draws the characters of its language.
    RunSplitter(TTF_Font* primary, std::string language, int size, bool named)
        : m_primary(primary), m_language(std::move(language)), m_size(size), m_named(named) {}

    TTF_Font* fontFor(char32_t c, TTF_Font* current) const {
        if (current && isNeutral(c) && TTF_GlyphIsProvided32(current, c)) return current;
        if (m_named && m_primary && TTF_GlyphIsProvided32(m_primary, c) &&
            FontSelector::faceForCharacter(c, m_language).file ==
                FontSelector::faceForLanguage(m_language).file)
            return m_primary;
        FontCache* cache = FontCache::getInstance();
        TTF_Font* byScript = cache->font(FontSelector::faceForCharacter(c, m_language), m_size);
        for (TTF_Font* f : {byScript, m_primary, cache->font(FontSelector::faceForLanguage("en"), m_size)})
            if (f && TTF_GlyphIsProvided32(f, c)) return f;
        FontFace any = FontSelector::faceWithCharacter(c);
        if (TTF_Font* f = any.file.empty() ? nullptr : cache->font(any, m_size)) return f;
        return m_primary;
    }

    std::vector<Run> split(const std::u32string& line) const {
        std::vector<Run> runs;
        TTF_Font* current = nullptr;
        for (char32_t c : line) {
            // Marks stay with the character they sit on.
            TTF_Font* f = current && LineBreaker::isCombining(c) ? current : fontFor(c, current);
            if (!f) continue;
            if (f != current || runs.empty()) runs.push_back(Run{f, {}});
            current = f;
            utf8::append(runs.back().text, c);
        }
        return runs;
    }

    float width(const std::u32string& line) const {
        float w = 0;
        for (const Run& r : split(line)) {
            int rw = 0, rh = 0;
            if (TTF_SizeUTF8(r.font, r.text.c_str(), &rw, &rh) == 0) w += static_cast<float>(rw);
        }
        return w;
    }

private:
    TTF_Font* m_primary;
    std::string m_language;
    int m_size;
    bool m_named;
};
// The face a label asks for at a pixel size: a font file, a named face of its language, or the
// language's own face, falling back to the latter.
TTF_Font* primaryFace(const std::string& fontName, const std::string& language, int px) {
    FontCache* cache = FontCache::getInstance();
    TTF_Font* f = nullptr;
    if (fontName.empty())
        f = cache->font(FontSelector::faceForLanguage(language), px);
    else if (endsWith(fontName, ".ttf") || endsWith(fontName, ".otf") || endsWith(fontName, ".ttc"))
        f = cache->fontFile(fontName, px);
    else
        f = cache->font(FontSelector::faceForLanguage(language, fontName), px);
    if (!f) f = cache->font(FontSelector::faceForLanguage(language), px);
    return f;
}

// Wrapped lines cut into runs, with their widths in label units (drawn `scale` times larger) and
// the ascent and descent of the tallest face: lines are as tall as the tallest face in the label
// needs (a Thai name in an English label keeps the marks above its letters), all on one baseline.
struct LaidOutLines {
    std::vector<std::vector<Run>> runs;
    std::vector<float> widths;
    float widest = 0;
    int ascent = 0;
    int descent = 0;
};

LaidOutLines layOut(const RunSplitter& splitter, const std::vector<std::u32string>& lines, TTF_Font* primary,
                    float scale) {
    LaidOutLines out;
    out.ascent = TTF_FontAscent(primary);
    out.descent = -TTF_FontDescent(primary);
    for (const auto& line : lines) {
        out.runs.push_back(splitter.split(line));
        float w = 0;
        for (const Run& r : out.runs.back()) {
            int rw = 0, rh = 0;
            if (TTF_SizeUTF8(r.font, r.text.c_str(), &rw, &rh) == 0) w += static_cast<float>(rw);
            out.ascent = std::max(out.ascent, TTF_FontAscent(r.font));
            out.descent = std::max(out.descent, -TTF_FontDescent(r.font));
        }
        out.widths.push_back(w / scale);
        out.widest = std::max(out.widest, w / scale);
    }
    return out;
}

// Blits every run onto the canvas, each line placed by the alignment and every run on its
// line's baseline.
void drawLines(SDL_Surface* canvas, const LaidOutLines& lines, TextHAlignment align, float width,
               float lineSkip, float scale, SDL_Color fg) {
    for (std::size_t i = 0; i < lines.runs.size(); ++i) {
        float x = 0;
        if (align == TextHAlignment::CENTER) x = (width - lines.widths[i]) / 2 * scale;
        if (align == TextHAlignment::RIGHT) x = (width - lines.widths[i]) * scale;
        float y = lineSkip * static_cast<float>(i) * scale;
        if (y >= static_cast<float>(canvas->h) || y + lineSkip * scale <= 0) continue;
        for (const Run& r : lines.runs[i]) {
            int rw = 0, rh = 0;
            TTF_SizeUTF8(r.font, r.text.c_str(), &rw, &rh);
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(r.font, r.text.c_str(), fg)) {
                SDL_Rect at{static_cast<int>(std::lround(x)),
                            static_cast<int>(std::lround(y)) + lines.ascent - TTF_FontAscent(r.font), s->w,
                            s->h};
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(s, nullptr, canvas, &at);
                SDL_FreeSurface(s);
            }
            x += static_cast<float>(rw);
        }
    }
}
} // namespace

void Label::renderSystem() {
    m_picture = nullptr;
    m_lineCount = 0;
    std::string language = m_language.empty() ? FontSelector::getDefaultLanguage() : m_language;
    int size = std::clamp(static_cast<int>(std::lround(m_fontSize)), 1, 512);
    FontCache::getInstance()->trim();
    m_pictureScale = 1;
    TTF_Font* primary = primaryFace(m_fontName, language, size);
    if (!primary) {
        setContentSize(m_dimensions);
        return;
    }

    std::u32string text = characters();
    RunSplitter runs(primary, language, size, !m_fontName.empty());
    std::vector<std::u32string> lines =
        LineBreaker::wrap(text, m_dimensions.width, [&](const std::u32string& s) { return runs.width(s); });
    m_lineCount = text.empty() ? 0 : static_cast<int>(lines.size());
    LaidOutLines laid = layOut(runs, lines, primary, 1);
    float lineSkip = static_cast<float>(std::max(TTF_FontLineSkip(primary), laid.ascent + laid.descent));
    float textHeight = lineSkip * static_cast<float>(m_lineCount);
    float width = m_dimensions.width > 0 ? m_dimensions.width : laid.widest;
    float height = m_dimensions.height > 0 ? m_dimensions.height : textHeight;
    setContentSize(Size(width, height));
    if (m_lineCount == 0 || width <= 0 || height <= 0) return;

    // Drawn at the window's density: the same lines in a font that many times larger, kept on the
    // line breaks and line height of the design size.
    float k = getRasterScale();
    if (k > 1) {
        const int rasterSize = std::clamp(static_cast<int>(std::lround(m_fontSize * k)), 1, 2048);
        TTF_Font* rasterPrimary = primaryFace(m_fontName, language, rasterSize);
        if (!rasterPrimary || std::ceil(width * k) > kMaxPictureSide ||
            std::ceil(textHeight * k) > kMaxPictureSide) {
            k = 1;
        } else {
            RunSplitter rasterRuns(rasterPrimary, language, rasterSize, !m_fontName.empty());
            laid = layOut(rasterRuns, lines, rasterPrimary, k);
        }
    }
    m_pictureScale = k;

    // The picture holds the text block only; it is placed in the box by the vertical alignment
    // and may stand out of a box too low for the font rather than lose its descenders.
    int pw = std::min(static_cast<int>(std::ceil(width * k)), kMaxPictureSide);
    int ph = std::min(static_cast<int>(std::ceil(textHeight * k)), kMaxPictureSide);
    float blockTop = height; // label space, y up
    if (m_vAlign == TextVAlignment::CENTER) blockTop = (height + textHeight) / 2;
    if (m_vAlign == TextVAlignment::BOTTOM) blockTop = textHeight;
    m_pictureOrigin = Vec2(0, std::round(blockTop - textHeight));
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return;
    // Transparent pixels already carry the text colour, so blending glyph edges onto them leaves
    // no dark fringe.
    SDL_FillRect(canvas, nullptr,
                 SDL_MapRGBA(canvas->format, m_textColor.r, m_textColor.g, m_textColor.b, 0));
    drawLines(canvas, laid, m_hAlign, width, lineSkip, k,
              SDL_Color{m_textColor.r, m_textColor.g, m_textColor.b, m_textColor.a});
    m_picture = Texture::createWithSurface(canvas, {});
}

} // namespace engine
