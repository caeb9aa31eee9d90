#pragma once
// A bitmap font from a text .fnt file: the glyph rectangles on one or more page pictures, their
// offsets and advances, kerning pairs and the line height.
//
// The file is outside input: values are range-checked, counts are capped, and a file that does
// not parse (no common line, no page, a page picture that cannot be loaded) gives no font at all.
// Glyphs whose rectangle does not lie on their page are dropped.
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class BitmapFont : public Ref {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0; // on the page, pixels, origin top left
        int xOffset = 0, yOffset = 0;            // from the pen and the line top
        int xAdvance = 0;
        int page = 0;
    };
    // What the file says, before any picture is loaded.
    struct Description {
        int lineHeight = 0;
        int base = 0;
        std::vector<std::string> pageFiles; // by page id
        std::unordered_map<char32_t, Glyph> glyphs;
        std::unordered_map<std::uint64_t, int> kernings; // (first << 32 | second) -> amount
    };

    static constexpr std::size_t kMaxFileBytes = 1u << 20;
    static constexpr std::size_t kMaxGlyphs = 65536;
    static constexpr std::size_t kMaxKernings = 65536;
    static constexpr int kMaxPages = 16;

    // Parses the text form; empty when it does not describe a usable font.
    static std::optional<Description> parse(const std::string& text);

    // The font of a .fnt file (through the asset search paths), loaded once and cached by its
    // full path. Page pictures are looked up beside the .fnt file. Null when it cannot be used.
    static BitmapFont* load(const std::string& fntFile);
    static void purgeCache();

    const Glyph* glyph(char32_t c) const;
    int kerning(char32_t first, char32_t second) const;
    int getLineHeight() const { return m_desc.lineHeight; }
    int getBase() const { return m_desc.base; }
    Texture* page(int id) const;

private:
    BitmapFont() = default;
    Description m_desc;
    std::vector<RefPtr<Texture>> m_pages;
};

} // namespace engine
