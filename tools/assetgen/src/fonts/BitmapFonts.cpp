// Bitmap number fonts (fonts/num1.fnt .. num9.fnt, text BMFont with one PNG atlas each).
// Glyph outlines come from FreeType; Cairo strokes and fills them with the outline, shadow and
// gradient of each font's place on screen. Digits share one advance so counters do not jitter.
#include "Registry.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace assetgen {
namespace {

struct Rgb {
    double r, g, b;
};

struct NumFontStyle {
    const char* name; // file stem under fonts/
    const char* use;  // where the game writes with it (kept in the .fnt info line)
    int px;           // em size in design pixels
    Rgb fillTop, fillBottom;
    Rgb outline;
    double outlineW; // stroke width outside the glyph, in pixels
    double shadowDy; // drop shadow below the outline; 0 for none
    double shadowAlpha;
};

// Warm palette: cream and gold fills on brown outlines read on both the light panels and the
// darker HUD bars.
const NumFontStyle kStyles[] = {
    {"num1", "online gauge counts", 22, {1, 1, 1}, {0.97, 0.93, 0.84}, {0.33, 0.20, 0.11}, 2.5, 1.5, 0.35},
    {"num2",
     "result values, open stage numbers",
     44,
     {1, 1, 1},
     {0.96, 0.90, 0.78},
     {0.45, 0.26, 0.12},
     3.5,
     2.5,
     0.35},
    {"num3",
     "winner values, starred stage numbers",
     44,
     {1.0, 0.96, 0.55},
     {1.0, 0.70, 0.16},
     {0.55, 0.22, 0.05},
     3.5,
     2.5,
     0.40},
    {"num4",
     "result best and star limits",
     30,
     {0.62, 0.36, 0.15},
     {0.46, 0.24, 0.09},
     {1, 0.98, 0.93},
     3.0,
     0,
     0},
    {"num5", "stage HUD counts", 28, {1, 1, 1}, {0.96, 0.92, 0.82}, {0.38, 0.22, 0.10}, 3.0, 1.5, 0.35},
    {"num6",
     "panel scores, online clock, star total",
     34,
     {1, 1, 1},
     {0.93, 0.90, 0.84},
     {0.25, 0.28, 0.36},
     3.0,
     2.0,
     0.35},
    {"num7",
     "active player score",
     40,
     {1.0, 0.97, 0.62},
     {1.0, 0.74, 0.20},
     {0.62, 0.25, 0.04},
     3.5,
     2.5,
     0.40},
    {"num8", "stage number", 58, {1, 1, 1}, {1.0, 0.93, 0.70}, {0.78, 0.36, 0.08}, 4.5, 3.5, 0.40},
    // The arcade rows are 30 px apart (the lower one scaled 0.81): digits stay short enough to part.
    {"num9",
     "arcade score and level",
     31,
     {1.0, 0.90, 0.45},
     {1.0, 0.60, 0.12},
     {0.42, 0.18, 0.06},
     3.0,
     2.0,
     0.40},
};

// Digits and every sign the game formats numbers with ("12/30", ":05", "0.", "-1", "+20", "1,500").
const char kCharset[] = "0123456789 +,-./:";
const char kFontFile[] = "/usr/share/fonts/opentype/mplus/Mplus1-Black.otf";
constexpr int kAtlasW = 512;
constexpr int kSpacing = 2;

struct Glyph {
    unsigned code;
    unsigned index;
    double advance;
    double inkX0, inkY0, inkX1, inkY1; // relative to the pen at the baseline, y down
    int x = 0, y = 0, w = 0, h = 0;    // cell in the atlas
    int xoff = 0, yoff = 0, xadv = 0;
    double originX = 0, originY = 0; // pen and baseline of the glyph inside the atlas
};

struct FtLibrary {
    FT_Library lib = nullptr;
    FtLibrary() {
        if (FT_Init_FreeType(&lib)) throw GenError("FreeType failed to start");
    }
    ~FtLibrary() { FT_Done_FreeType(lib); }
};

// Owns the face and the Cairo objects made from it, so a failing font leaks nothing.
struct FontHandles {
    FT_Face face = nullptr;
    cairo_font_face_t* cface = nullptr;
    cairo_surface_t* probe = nullptr;
    cairo_t* pcr = nullptr;
    ~FontHandles() {
        if (pcr) cairo_destroy(pcr);
        if (probe) cairo_surface_destroy(probe);
        if (cface) cairo_font_face_destroy(cface);
        if (face) FT_Done_Face(face);
    }
};

void drawGlyphPath(cairo_t* cr, unsigned index, double x, double y) {
    cairo_glyph_t g{index, x, y};
    cairo_new_path(cr);
    cairo_glyph_path(cr, &g, 1);
}

void renderFont(const Context& ctx, FT_Library lib, const NumFontStyle& st) {
    FontHandles h;
    if (FT_New_Face(lib, kFontFile, 0, &h.face)) throw GenError(std::string("cannot open font ") + kFontFile);
    if (FT_Set_Pixel_Sizes(h.face, 0, st.px)) throw GenError(std::string("cannot size font ") + kFontFile);
    FT_Face face = h.face;
    h.cface = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    cairo_font_face_t* cface = h.cface;
    h.probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    h.pcr = cairo_create(h.probe);
    cairo_t* pcr = h.pcr;
    cairo_set_font_face(pcr, cface);
    cairo_set_font_size(pcr, st.px);

    const double pad = std::ceil(st.outlineW) + 1.0;
    std::vector<Glyph> glyphs;
    double digitAdvance = 0;
    for (const char* c = kCharset; *c; ++c) {
        Glyph g{};
        g.code = static_cast<unsigned char>(*c);
        g.index = FT_Get_Char_Index(face, g.code);
        if (!g.index) throw GenError(std::string(kFontFile) + " has no glyph for '" + *c + "'");
        cairo_glyph_t cg{g.index, 0, 0};
        cairo_text_extents_t ext;
        cairo_glyph_extents(pcr, &cg, 1, &ext);
        g.advance = ext.x_advance;
        g.inkX0 = ext.x_bearing;
        g.inkY0 = ext.y_bearing;
        g.inkX1 = ext.x_bearing + ext.width;
        g.inkY1 = ext.y_bearing + ext.height;
        if (*c >= '0' && *c <= '9') digitAdvance = std::max(digitAdvance, g.advance);
        glyphs.push_back(g);
    }

    // The line box hugs the ink of the whole set (not the font's roomy ascender), so a label
    // centred on its anchor centres the digits themselves.
    double inkTop = 0, inkBottom = 0;
    for (auto& g : glyphs) {
        if (g.code == ' ') continue;
        inkTop = std::min(inkTop, g.inkY0);
        inkBottom = std::max(inkBottom, g.inkY1);
    }
    const int base = int(std::ceil(-inkTop + pad));
    const int lineHeight = base + int(std::ceil(inkBottom + pad + st.shadowDy));

    // Shelf packing, left to right, top to bottom.
    int penX = kSpacing, penY = kSpacing, rowH = 0;
    for (auto& g : glyphs) {
        bool digit = g.code >= '0' && g.code <= '9';
        double adv = digit ? digitAdvance : g.advance;
        double shift = digit ? (digitAdvance - g.advance) / 2 : 0; // centre digits in their slot
        g.xadv = int(std::lround(adv + st.outlineW));
        if (g.code == ' ') continue;
        int x0 = int(std::floor(g.inkX0 + shift - pad));
        int x1 = int(std::ceil(g.inkX1 + shift + pad));
        int y0 = int(std::floor(g.inkY0 - pad));
        int y1 = int(std::ceil(g.inkY1 + pad + st.shadowDy));
        g.w = x1 - x0;
        g.h = y1 - y0;
        // Offsets from the pen at the top of the line; half the outline sits right of the pen.
        g.xoff = x0 + int(std::lround(st.outlineW / 2));
        g.yoff = base + y0;
        if (penX + g.w + kSpacing > kAtlasW) {
            penX = kSpacing;
            penY += rowH + kSpacing;
            rowH = 0;
        }
        g.x = penX;
        g.y = penY;
        penX += g.w + kSpacing;
        rowH = std::max(rowH, g.h);
        g.originX = g.x - x0 + shift;
        g.originY = g.y - y0;
    }
    int atlasH = 1;
    while (atlasH < penY + rowH + kSpacing)
        atlasH *= 2;

    cairo_surface_t* atlas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kAtlasW, atlasH);
    cairo_t* cr = cairo_create(atlas);
    cairo_set_font_face(cr, cface);
    cairo_set_font_size(cr, st.px);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (auto& g : glyphs) {
        if (!g.w) continue;
        double ox = g.originX, oy = g.originY;
        cairo_save(cr);
        cairo_rectangle(cr, g.x, g.y, g.w, g.h);
        cairo_clip(cr);
        if (st.shadowDy > 0) {
            drawGlyphPath(cr, g.index, ox, oy + st.shadowDy);
            cairo_set_source_rgba(cr, 0.18, 0.09, 0.03, st.shadowAlpha);
            cairo_set_line_width(cr, 2 * st.outlineW);
            cairo_stroke_preserve(cr);
            cairo_fill(cr);
        }
        drawGlyphPath(cr, g.index, ox, oy);
        cairo_set_source_rgb(cr, st.outline.r, st.outline.g, st.outline.b);
        cairo_set_line_width(cr, 2 * st.outlineW);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        // Fill: a vertical gradient over the cap height, light on top.
        double top = oy - st.px * 0.74, bottom = oy;
        cairo_pattern_t* grad = cairo_pattern_create_linear(0, top, 0, bottom);
        cairo_pattern_add_color_stop_rgb(grad, 0.0, st.fillTop.r, st.fillTop.g, st.fillTop.b);
        cairo_pattern_add_color_stop_rgb(grad, 1.0, st.fillBottom.r, st.fillBottom.g, st.fillBottom.b);
        drawGlyphPath(cr, g.index, ox, oy);
        cairo_set_source(cr, grad);
        cairo_fill(cr);
        cairo_pattern_destroy(grad);
        cairo_restore(cr);
    }
    cairo_destroy(cr);

    std::string stem = st.name;
    fs::path png = ctx.out("fonts/" + stem + ".png");
    if (cairo_surface_write_to_png(atlas, png.c_str()) != CAIRO_STATUS_SUCCESS)
        throw GenError("cannot write " + png.string());
    cairo_surface_destroy(atlas);

    std::ostringstream o;
    o << "info face=\"Velumi " << stem << "\" size=" << st.px
      << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing="
      << kSpacing << "," << kSpacing << " outline=" << int(std::lround(st.outlineW)) << "\n";
    o << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << kAtlasW
      << " scaleH=" << atlasH << " pages=1 packed=0\n";
    o << "page id=0 file=\"" << stem << ".png\"\n";
    o << "chars count=" << glyphs.size() << "\n";
    for (auto& g : glyphs)
        o << "char id=" << g.code << " x=" << g.x << " y=" << g.y << " width=" << g.w << " height=" << g.h
          << " xoffset=" << g.xoff << " yoffset=" << g.yoff << " xadvance=" << g.xadv << " page=0 chnl=15\n";
    std::ofstream f(ctx.out("fonts/" + stem + ".fnt"), std::ios::binary);
    f << o.str();
    if (!f.flush()) throw GenError("cannot write fonts/" + stem + ".fnt");
}

void generateFonts(const Context& ctx) {
    if (!fs::exists(kFontFile))
        throw GenError(std::string("missing font ") + kFontFile + " (package fonts-mplus)");
    FtLibrary ft;
    for (auto& st : kStyles)
        renderFont(ctx, ft.lib, st);
}

} // namespace

ASSETGEN_REGISTER("fonts", generateFonts);

} // namespace assetgen
