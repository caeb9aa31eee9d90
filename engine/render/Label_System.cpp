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
} // namespace

void Label::renderSystem() {
    m_picture = nullptr;
    m_lineCount = 0;
    std::string language = m_language.empty() ? FontSelector::getDefaultLanguage() : m_language;
    int size = std::clamp(static_cast<int>(std::lround(m_fontSize)), 1, 512);
    FontCache* cache = FontCache::getInstance();
    cache->trim();
    const auto primaryAt = [&](int px) {
        TTF_Font* f = nullptr;
        if (m_fontName.empty())
            f = cache->font(FontSelector::faceForLanguage(language), px);
        else if (endsWith(m_fontName, ".ttf") || endsWith(m_fontName, ".otf") || endsWith(m_fontName, ".ttc"))
            f = cache->fontFile(m_fontName, px);
        else
            f = cache->font(FontSelector::faceForLanguage(language, m_fontName), px);
        if (!f) f = cache->font(FontSelector::faceForLanguage(language), px);
        return f;
    };
    m_pictureScale = 1;
    TTF_Font* primary = primaryAt(size);
    if (!primary) {
        setContentSize(m_dimensions);
        return;
    }

    std::u32string text = characters();
    RunSplitter runs(primary, language, size, !m_fontName.empty());
    std::vector<std::u32string> lines =
        LineBreaker::wrap(text, m_dimensions.width, [&](const std::u32string& s) { return runs.width(s); });
    m_lineCount = text.empty() ? 0 : static_cast<int>(lines.size());

    // Lines are as tall as the tallest face in the label needs (a Thai name in an English label
    // keeps the marks above its letters), all on one baseline per line.
    std::vector<std::vector<Run>> lineRuns;
    std::vector<float> widths;
    float widest = 0;
    int ascent = TTF_FontAscent(primary), descent = -TTF_FontDescent(primary);
    for (const auto& line : lines) {
        lineRuns.push_back(runs.split(line));
        float w = 0;
        for (const Run& r : lineRuns.back()) {
            int rw = 0, rh = 0;
            if (TTF_SizeUTF8(r.font, r.text.c_str(), &rw, &rh) == 0) w += static_cast<float>(rw);
            ascent = std::max(ascent, TTF_FontAscent(r.font));
            descent = std::max(descent, -TTF_FontDescent(r.font));
        }
        widths.push_back(w);
        widest = std::max(widest, w);
    }
    float lineSkip = static_cast<float>(std::max(TTF_FontLineSkip(primary), ascent + descent));
    float textHeight = lineSkip * static_cast<float>(m_lineCount);
    float width = m_dimensions.width > 0 ? m_dimensions.width : widest;
    float height = m_dimensions.height > 0 ? m_dimensions.height : textHeight;
    setContentSize(Size(width, height));
    if (m_lineCount == 0 || width <= 0 || height <= 0) return;

    // The picture holds the text block only; it is placed in the box by the vertical alignment
    // and may stand out of a box too low for the font rather than lose its descenders.
    // Drawn at the window's density: the same lines in a font that many times larger.
    float k = getRasterScale();
    TTF_Font* rasterPrimary = primary;
    int rasterSize = size;
    if (k > 1) {
        rasterSize = std::clamp(static_cast<int>(std::lround(m_fontSize * k)), 1, 2048);
        rasterPrimary = primaryAt(rasterSize);
        if (!rasterPrimary || std::ceil(width * k) > kMaxPictureSide ||
            std::ceil(textHeight * k) > kMaxPictureSide) {
            k = 1;
            rasterPrimary = primary;
            rasterSize = size;
        }
    }
    if (k > 1) {
        RunSplitter rasterRuns(rasterPrimary, language, rasterSize, !m_fontName.empty());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            lineRuns[i] = rasterRuns.split(lines[i]);
            float w = 0;
            for (const Run& r : lineRuns[i]) {
                int rw = 0, rh = 0;
                if (TTF_SizeUTF8(r.font, r.text.c_str(), &rw, &rh) == 0) w += static_cast<float>(rw);
            }
            widths[i] = w / k;
        }
        ascent = TTF_FontAscent(rasterPrimary);
        for (const auto& runsOfLine : lineRuns)
            for (const Run& r : runsOfLine)
                ascent = std::max(ascent, TTF_FontAscent(r.font));
    }
    m_pictureScale = k;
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
    SDL_Color fg{m_textColor.r, m_textColor.g, m_textColor.b, m_textColor.a};

    for (std::size_t i = 0; i < lines.size(); ++i) {
        float x = 0;
        if (m_hAlign == TextHAlignment::CENTER) x = (width - widths[i]) / 2 * k;
        if (m_hAlign == TextHAlignment::RIGHT) x = (width - widths[i]) * k;
        float y = lineSkip * static_cast<float>(i) * k;
        if (y >= static_cast<float>(ph) || y + lineSkip * k <= 0) continue;
        for (const Run& r : lineRuns[i]) {
            int rw = 0, rh = 0;
            TTF_SizeUTF8(r.font, r.text.c_str(), &rw, &rh);
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(r.font, r.text.c_str(), fg)) {
                // Every run sits on the line's baseline.
                SDL_Rect at{static_cast<int>(std::lround(x)),
                            static_cast<int>(std::lround(y)) + ascent - TTF_FontAscent(r.font), s->w, s->h};
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(s, nullptr, canvas, &at);
                SDL_FreeSurface(s);
            }
            x += static_cast<float>(rw);
        }
    }
    m_picture = Texture::createWithSurface(canvas, {});
}

} // namespace engine
