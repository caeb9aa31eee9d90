// Card theme options: the box behind the four theme buttons, each button showing a face of its
// theme (normal and pressed), and the two pulsing frames that mark the chosen one.
#include "Registry.h"
#include "screens/AssetSource.h"
#include "style/Style.h"

#include <cmath>

using namespace assetgen;
using namespace assetgen::style;
using namespace assetgen::screens;

namespace {

constexpr int kBtnW = 140, kBtnH = 180;

struct Theme {
    int folder;          // cardN
    int normal, pressed; // theme_btn_<n> picture numbers
    Rgb colour;
};
// Theme index 0..3 in the options order; the buttons' picture numbers follow the title layout. Each
// button takes the colour of its theme's card frame.
const Theme kThemes[] = {
    {1, 0, 1, pal::leaf}, {2, 6, 7, pal::orange}, {3, 2, 3, pal::sky}, {4, 4, 5, pal::grape}};

// Drawn when the card faces are not there yet: a bold shape in the theme's colour.
void fallbackFace(cairo_t* cr, const Box& b, int theme, Rgb colour) {
    roundedRect(cr, b, 18);
    fillVertical(cr, b, pal::white, lighter(colour, 0.7));
    cairo_new_path(cr);
    double cx = b.cx(), cy = b.cy(), s = b.w * 0.36;
    switch (theme) {
    case 0:
        heart(cr, cx, cy, s * 2);
        break;
    case 1:
        star(cr, cx, cy, s, s * 0.5);
        break;
    case 2:
        cairo_move_to(cr, cx, cy - s), cairo_line_to(cr, cx + s * 0.75, cy), cairo_line_to(cr, cx, cy + s);
        cairo_line_to(cr, cx - s * 0.75, cy), cairo_close_path(cr);
        break;
    default:
        circle(cr, cx, cy, s * 0.85);
        break;
    }
    fillVertical(cr, {cx - s, cy - s, 2 * s, 2 * s}, lighter(colour, 0.3), darker(colour, 0.1));
    cairo_new_path(cr);
}

void paintFace(cairo_t* cr, cairo_surface_t* face, const Box& b) {
    double sc = b.w / cairo_image_surface_get_width(face);
    cairo_save(cr);
    roundedRect(cr, b, 18);
    cairo_clip(cr);
    cairo_translate(cr, b.x, b.y);
    cairo_scale(cr, sc, sc);
    cairo_set_source_surface(cr, face, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
}

void themeButton(const Context& ctx, int index, const Theme& t, bool pressed) {
    Canvas c(kBtnW, kBtnH);
    cairo_t* cr = c.cr();
    ButtonStyle bs = buttonStyle(t.colour, 26);
    bs.lipHeight = 8;
    Box face = drawButton(cr, {0, 0, double(kBtnW), double(kBtnH)}, bs, pressed);
    // Two faces of the theme, the second peeking out behind the first like a small hand of cards.
    Box front{face.x + 14, face.y + 26, face.w - 28, face.w - 28};
    Box behind = front.moved(10, -12);
    cairo_surface_t* faces[2] = {
        loadGeneratedPicture(ctx, smallPicture("card" + std::to_string(t.folder) + "/card_0.webp")),
        loadGeneratedPicture(ctx, smallPicture("card" + std::to_string(t.folder) + "/card_1.webp"))};
    for (int k = 1; k >= 0; --k) {
        Box b = k ? behind : front;
        cairo_save(cr);
        cairo_translate(cr, b.cx(), b.cy());
        cairo_rotate(cr, k ? 0.12 : -0.05);
        cairo_translate(cr, -b.cx(), -b.cy());
        dropShadow(
            cr, [&](cairo_t* kc) { roundedRect(kc, b, 18); }, 0, 3, 4, pal::cocoa, 0.35);
        roundedRect(cr, b.inset(-4), 21);
        setSource(cr, pal::white);
        cairo_fill(cr);
        if (faces[k])
            paintFace(cr, faces[k], b);
        else
            fallbackFace(cr, b, index, k ? lighter(t.colour, 0.3) : t.colour);
        cairo_restore(cr);
    }
    for (auto* f : faces)
        if (f) cairo_surface_destroy(f);
    // Theme number dots along the bottom of the face.
    for (int d = 0; d <= index; ++d) {
        circle(cr, face.cx() + (d - index / 2.0) * 14, face.y + face.h - 14, 4.5);
        setSource(cr, pal::white, 0.9);
        cairo_fill(cr);
    }
    c.saveWebp(
        ctx.out(smallPicture("theme/theme_btn_" + std::to_string(pressed ? t.pressed : t.normal) + ".webp")));
}

// The theme buttons hang 25 px below the box's middle and reach 5 px from its lower edge, so the
// plate runs down to 10 px above that edge: low enough to hold them, clear of the sound plate.
void themeBox(const Context& ctx) {
    Canvas c(660, 260);
    cairo_t* cr = c.cr();
    PlateStyle s;
    s.radius = 34;
    s.rimWidth = 6;
    s.shadowDy = 4;
    s.shadowBlur = 6;
    drawPlate(cr, {8, 8, 644, 242}, s);
    // A honey ribbon across the top with three little cards fanned in its middle.
    Box ribbon{30, 20, 600, 30};
    roundedRect(cr, ribbon, 15);
    fillVertical(cr, ribbon, lighter(pal::honey, 0.3), pal::honey);
    cairo_new_path(cr);
    for (int i = -1; i <= 1; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 330 + i * 20, 35);
        cairo_rotate(cr, i * 0.3);
        roundedRect(cr, {-11, -14, 22, 28}, 5);
        setSource(cr, pal::white);
        cairo_fill_preserve(cr);
        setSource(cr, darker(pal::orange, 0.3));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    c.saveWebp(ctx.out(smallPicture("theme/theme_bg.webp")));
}

// The chosen theme's frame, alternating between a calm and a bright frame.
void selectFrame(const Context& ctx, int frame) {
    Canvas c(kBtnW + 24, kBtnH + 24);
    cairo_t* cr = c.cr();
    Box ring{8, 8, double(kBtnW + 8), double(kBtnH + 8)};
    double glow = frame ? 0.9 : 0.55;
    for (int i = 4; i >= 1; --i) {
        roundedRect(cr, ring.inset(-i * 1.5), 32 + i * 1.5);
        setSource(cr, pal::sun, glow * 0.12 * (5 - i));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    roundedRect(cr, ring, 32);
    setSource(cr, frame ? lighter(pal::sun, 0.4) : pal::honey);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    roundedRect(cr, ring, 32);
    setSource(cr, pal::white, frame ? 0.9 : 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (frame) {
        for (auto [x, y, r] : {std::tuple{14.0, 14.0, 11.0},
                               {double(kBtnW + 10), 22.0, 8.0},
                               {double(kBtnW + 12), double(kBtnH + 10), 11.0},
                               {16.0, double(kBtnH + 4), 8.0}}) {
            star(cr, x, y, r, r * 0.3, 4, 0, 0.1);
            setSource(cr, pal::white);
            cairo_fill(cr);
        }
    }
    c.saveWebp(ctx.out(smallPicture("theme/select_effect_" + std::to_string(frame) + ".webp")));
}

void generate(const Context& ctx) {
    themeBox(ctx);
    for (int i = 0; i < 4; ++i) {
        themeButton(ctx, i, kThemes[i], false);
        themeButton(ctx, i, kThemes[i], true);
    }
    selectFrame(ctx, 0);
    selectFrame(ctx, 1);
}

} // namespace

ASSETGEN_REGISTER("theme", generate);
