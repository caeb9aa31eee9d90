#pragma once
// Text on the scene graph, anchored at its centre. Two kinds:
//
// - Bitmap-font labels draw glyphs from a .fnt file's page pictures, with its kerning and line
//   height; lines are aligned left, centre or right within the widest line (or a given width,
//   past which they wrap). Characters the font lacks are skipped.
// - System-font labels are laid out by SDL_ttf in the sans-serif font of the text's language,
//   at a pixel size and colour, optionally in a box (width, height) in which lines wrap and are
//   aligned horizontally and vertically. The text is turned into one picture when it changes.
//
// The content size is the box when one is set (either side 0 means "as wide / as tall as the
// text"), else the size of the text.
#include "engine/base/RefPtr.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    // An empty system-font label.
    static Label* create();
    // Null when the font file cannot be used.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::LEFT, float maxLineWidth = 0);
    // `font` empty: the default sans-serif face of the language; a name ending in .ttf/.otf/.ttc
    // is a font file found through the search paths; anything else is a family name.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size(),
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);

    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }

    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return m_hAlign; }
    TextVAlignment getVerticalAlignment() const { return m_vAlign; }

    void setDimensions(float width, float height);
    Size getDimensions() const { return m_dimensions; }
    void setWidth(float width) { setDimensions(width, m_dimensions.height); }
    void setMaxLineWidth(float width) { setWidth(width); }

    void setSystemFontSize(float size);
    float getSystemFontSize() const { return m_fontSize; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return m_fontName; }
    bool setBMFontFilePath(const std::string& fntFile);
    bool isBitmapFont() const { return static_cast<bool>(m_bmFont); }

    // The language whose fonts and script rules the text follows; empty: the game's language.
    void setLanguage(const std::string& language);
    const std::string& getLanguage() const { return m_language; }

    // System-font labels: the colour the text is drawn in (node colour and this are the same).
    void setTextColor(const Color4B& color);
    // Bitmap labels are tinted by it; system-font labels take it as the text colour.
    void setColor(const Color3B& color) override;

    int getLineCount() const { return m_lineCount; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // Longer texts are cut here rather than laid out whole.
    static constexpr std::size_t kMaxCharacters = 4096;
    static constexpr int kMaxPictureSide = 4096;

    // Output pixels per design pixel of the window (more than 1 on a high-density screen or a
    // large window). System-font text is rasterised at that density and drawn back at its design
    // size, so it stays sharp; the layout (size, wrapping) does not change. 1 to 4.
    static void setRasterScale(float scale);
    static float getRasterScale();
    // Picture pixels per label unit of the text drawn last (system fonts).
    float getPictureScale() const { return m_pictureScale; }

protected:
    Label() = default;

private:
    struct GlyphQuad {
        int page;
        Rect source; // on the page, pixels, origin top left
        Rect dest;   // label space, y up
    };

    void refresh();
    // The text as characters, without carriage returns, cut at kMaxCharacters.
    std::u32string characters() const;
    void layoutBitmap(); // Label_Bitmap.cpp
    void renderSystem(); // Label_System.cpp

    std::string m_text;
    TextHAlignment m_hAlign = TextHAlignment::LEFT;
    TextVAlignment m_vAlign = TextVAlignment::TOP;
    Size m_dimensions;
    int m_lineCount = 0;

    RefPtr<BitmapFont> m_bmFont;
    std::vector<GlyphQuad> m_quads;

    std::string m_fontName;
    std::string m_language;
    float m_fontSize = 12;
    Color4B m_textColor{255, 255, 255, 255};
    RefPtr<Texture> m_picture;
    Vec2 m_pictureOrigin;     // its lower-left corner in label space
    float m_pictureScale = 1; // picture pixels per label unit
};

} // namespace engine
