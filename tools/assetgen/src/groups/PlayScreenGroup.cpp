// The play screen's ground and its language-neutral controls: background, top bar, leafy canopy,
// pause and hint buttons, stars, the arcade time gauge, the low-time glow and the waiting spinner.
#include "Registry.h"
#include "sources/EmojiSet.h"
#include "style/Style.h"

#include <cmath>
#include <cstdint>

using namespace assetgen;
using namespace assetgen::style;

namespace {

void background(const Context& ctx) {
    Canvas c(720, 1280);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 720, 1280);
    fillVertical(cr, {0, 0, 720, 1280}, hex(0xFFE3B8), hex(0xFFC9A0));
    cairo_new_path(cr);
    // Big soft lights, then a faint lattice of dots and tiny hearts for texture.
    softGlow(cr, 360, 520, 520, hex(0xFFF4DE), 0.75);
    softGlow(cr, 90, 180, 170, hex(0xFFB3A0), 0.35);
    softGlow(cr, 640, 330, 200, hex(0xFFE08A), 0.35);
    softGlow(cr, 130, 820, 150, hex(0xFFD0E0), 0.3);
    for (int row = 0; row < 30; ++row)
        for (int col = 0; col < 13; ++col) {
            double x = col * 60 + (row % 2) * 30, y = row * 44 + 10;
            if ((row * 13 + col) % 7 == 3) {
                cairo_new_path(cr);
                heart(cr, x, y, 13);
                setSource(cr, pal::white, 0.35);
            } else {
                circle(cr, x, y, 3);
                setSource(cr, pal::white, 0.28);
            }
            cairo_fill(cr);
        }
    // Wide soft diagonal stripes, like a picnic cloth under the cards.
    cairo_save(cr);
    for (int i = -20; i < 40; ++i) {
        double x = i * 90;
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + 40, 0);
        cairo_line_to(cr, x + 40 - 1280 * 0.6, 1280);
        cairo_line_to(cr, x - 1280 * 0.6, 1280);
        cairo_close_path(cr);
    }
    setSource(cr, pal::white, 0.07);
    cairo_fill(cr);
    cairo_restore(cr);
    // A meadow along the bottom edge, with a few blossoms, echoing the canopy at the top.
    auto hills = [&](cairo_t* k, double base, double phase) {
        cairo_new_path(k);
        cairo_move_to(k, -10, 1290);
        cairo_line_to(k, -10, base);
        for (int i = 0; i < 8; ++i) {
            double x0 = i * 100.0 - 20 + phase, x1 = x0 + 100;
            cairo_curve_to(k, x0 + 25, base - 26 - 8 * ((i + int(phase)) % 2), x1 - 25, base - 26, x1, base);
        }
        cairo_line_to(k, 730, 1290);
        cairo_close_path(k);
    };
    dropShadow(
        cr, [&](cairo_t* k) { hills(k, 1236, 0); }, 0, -3, 8, hex(0x3E7A2E), 0.25);
    hills(cr, 1236, 0);
    fillVertical(cr, {0, 1200, 720, 80}, hex(0x9BDB6E), hex(0x6CC84E));
    hills(cr, 1256, 50);
    fillVertical(cr, {0, 1220, 720, 60}, hex(0x7ACD57), hex(0x58B443));
    cairo_new_path(cr);
    const Rgb petals[] = {pal::pink, pal::white, pal::sun, pal::coral};
    for (int i = 0; i < 9; ++i) {
        double x = 40 + i * 80 + (i % 2) * 17, y = 1244 + (i % 3) * 9;
        for (int k = 0; k < 5; ++k) {
            double a = k * 2 * M_PI / 5 + i;
            circle(cr, x + 5.5 * std::cos(a), y + 5.5 * std::sin(a), 4.5);
        }
        setSource(cr, petals[i % 4]);
        cairo_fill(cr);
        circle(cr, x, y, 3);
        setSource(cr, pal::orange);
        cairo_fill(cr);
    }
    c.saveWebp(ctx.out(smallPicture("game/bg.webp")), 85.f);
}

// The top bar: a warm caramel ledge whose wavy lower edge casts a shadow onto the board.
void topBase(const Context& ctx) {
    const int w = 720, h = 340;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    auto ledge = [&](cairo_t* k, double inset) {
        cairo_new_path(k);
        cairo_move_to(k, -10, -10);
        cairo_line_to(k, w + 10, -10);
        double edge = 20 + inset; // distance of the wave's crest from the bottom
        cairo_line_to(k, w + 10, h - edge);
        const int bumps = 8;
        for (int i = bumps; i > 0; --i) {
            double x1 = w * double(i) / bumps, x0 = w * double(i - 1) / bumps;
            cairo_curve_to(k, x1 - 20, h - edge + 12, x0 + 20, h - edge + 12, x0, h - edge);
        }
        cairo_line_to(k, -10, h - edge);
        cairo_close_path(k);
    };
    dropShadow(
        cr, [&](cairo_t* k) { ledge(k, 0); }, 0, 6, 10, pal::cocoa, 0.4);
    ledge(cr, 0);
    setSource(cr, hex(0x9C5A2C));
    cairo_fill(cr);
    ledge(cr, 6);
    fillVertical(cr, {0, 0, double(w), double(h)}, hex(0xFFD08A), hex(0xF4A55A));
    cairo_new_path(cr);
    // Faint speckles give the sandstone some grain; the HUD sits on a lighter inner band.
    for (int i = 0; i < 90; ++i) {
        double x = std::fmod(i * 97.3, double(w)), y = 20 + std::fmod(i * 53.7, h - 70.0);
        circle(cr, x, y, 1.5 + (i % 3));
        setSource(cr, i % 2 ? pal::white : hex(0xD9843A), 0.18);
        cairo_fill(cr);
    }
    roundedRect(cr, {14, 18, w - 28.0, h - 80.0}, 30);
    setSource(cr, pal::white, 0.14);
    cairo_fill(cr);
    // A row of rounded stones along the lower edge, each with its own tone and highlight.
    const Rgb tones[] = {hex(0xE89A52), hex(0xF2B066), hex(0xDB8A45), hex(0xF5BD78)};
    for (int i = 0; i < 19; ++i) {
        double x = 10 + i * 39.5 + (i % 2) * 6, y = h - 44 - (i % 3) * 4, r = 15 + (i * 7) % 6;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.35, 0.9);
        dropShadow(
            cr, [&](cairo_t* k) { circle(k, 0, 0, r); }, 0, 3, 4, hex(0x8A4A20), 0.35);
        cairo_new_path(cr);
        circle(cr, 0, 0, r);
        fillVertical(cr, {-r, -r, 2 * r, 2 * r}, lighter(tones[i % 4], 0.25), tones[i % 4]);
        cairo_new_path(cr);
        circle(cr, -r * 0.3, -r * 0.35, r * 0.35);
        setSource(cr, pal::white, 0.35);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    c.saveWebp(ctx.out(smallPicture("game/topbase_rock.webp")), 88.f);
}

// Leaves and blossoms hanging from the top edge of the screen.
void topForest(const Context& ctx) {
    const int w = 720, h = 130;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    auto canopy = [&](cairo_t* k, double depth, double phase) {
        cairo_new_path(k);
        for (int i = 0; i < 14; ++i) {
            double x = i * 56 + std::fmod(phase, 56.0) - 20;
            double r = 38 + 10 * std::sin(i * 1.7 + phase);
            circle(k, x, depth - r * 0.35 + 8 * std::sin(i * 2.3 + phase), r);
        }
        cairo_rectangle(k, -10, -10, w + 20, depth - 20);
    };
    dropShadow(
        cr, [&](cairo_t* k) { canopy(k, 62, 0); }, 0, 6, 10, hex(0x1E4D1E), 0.35);
    canopy(cr, 62, 0);
    setSource(cr, hex(0x3E9A45));
    cairo_fill(cr);
    canopy(cr, 48, 23);
    fillVertical(cr, {0, 0, double(w), 90}, hex(0x8EE06A), hex(0x5DBB48));
    cairo_new_path(cr);
    canopy(cr, 30, 41);
    setSource(cr, hex(0xA8EC84), 0.8);
    cairo_fill(cr);
    // Vines with small leaves, and blossoms dotted along the edge.
    for (int i = 0; i < 6; ++i) {
        double x = 50 + i * 125 + (i % 2) * 20, len = 40 + (i % 3) * 16;
        cairo_new_path(cr);
        cairo_move_to(cr, x, 50);
        cairo_curve_to(cr, x + 8, 50 + len * 0.4, x - 8, 50 + len * 0.7, x + 2, 50 + len);
        setSource(cr, hex(0x3E9A45));
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, x + 2, 54 + len);
        cairo_scale(cr, 1, 1.5);
        circle(cr, 0, 0, 8);
        cairo_restore(cr);
        setSource(cr, hex(0x6CC84E));
        cairo_fill(cr);
    }
    const Rgb petals[] = {pal::pink, pal::sun, hex(0xFFFFFF), pal::coral};
    for (int i = 0; i < 9; ++i) {
        double x = 30 + i * 82 + (i % 2) * 14, y = 40 + (i % 3) * 9;
        Rgb p = petals[i % 4];
        for (int k = 0; k < 5; ++k) {
            double a = k * 2 * M_PI / 5 + i;
            circle(cr, x + 8 * std::cos(a), y + 8 * std::sin(a), 6.5);
        }
        setSource(cr, p);
        cairo_fill(cr);
        circle(cr, x, y, 4.5);
        setSource(cr, i % 4 == 1 ? pal::orange : pal::sun);
        cairo_fill(cr);
    }
    c.saveWebp(ctx.out(smallPicture("game/top_forest.webp")), 88.f);
}

void roundIconButton(const Context& ctx, const std::string& rel, Rgb colour, Icon icon, Rgb iconColour,
                     bool pressed) {
    Canvas c(88, 88);
    Box face = drawButton(c.cr(), {0, 0, 88, 88}, buttonStyle(colour, 44), pressed);
    drawIcon(c.cr(), icon, face.cx(), face.cy() + 1, face.h * 0.66, iconColour);
    c.saveWebp(ctx.out(smallPicture(rel)));
}

// The hint button: a light bulb on a teal button; the disabled one is grey with a faded bulb.
void hintButton(const Context& ctx, const std::string& rel, bool pressed, bool disabled) {
    Canvas c(88, 88);
    cairo_t* cr = c.cr();
    Box face = drawButton(cr, {0, 0, 88, 88}, buttonStyle(disabled ? hex(0xA9A29A) : pal::teal, 44), pressed);
    Canvas bulb(88, 88);
    EmojiSet::get(ctx).render(bulb.cr(), "light-bulb", face.cx() - 27, face.cy() - 28, 54);
    if (disabled) {
        // Grey it pixel by pixel (premultiplied, so a grey of the channels keeps the alpha right).
        cairo_surface_flush(bulb.surface());
        uint8_t* d = cairo_image_surface_get_data(bulb.surface());
        int stride = cairo_image_surface_get_stride(bulb.surface());
        for (int y = 0; y < 88; ++y)
            for (int x = 0; x < 88; ++x) {
                uint32_t* px = reinterpret_cast<uint32_t*>(d + size_t(y) * stride) + x;
                uint32_t a = *px >> 24, r = (*px >> 16) & 0xff, g = (*px >> 8) & 0xff, b = *px & 0xff;
                uint32_t l = (r * 54 + g * 183 + b * 19) >> 8;
                *px = (a << 24) | (l << 16) | (l << 8) | l;
            }
        cairo_surface_mark_dirty(bulb.surface());
        cairo_set_source_surface(cr, bulb.surface(), 0, 0);
        cairo_paint_with_alpha(cr, 0.7);
    } else {
        softGlow(cr, face.cx(), face.cy() - 4, 30, pal::sun, pressed ? 0.4 : 0.6);
        cairo_set_source_surface(cr, bulb.surface(), 0, 0);
        cairo_paint(cr);
    }
    c.saveWebp(ctx.out(smallPicture(rel)));
}

void spinner(const Context& ctx) {
    Canvas c(128, 128);
    cairo_t* cr = c.cr();
    for (int i = 0; i < 12; ++i) {
        double a = -M_PI / 2 + i * 2 * M_PI / 12;
        double k = (i + 1) / 12.0;
        double x = 64 + 46 * std::cos(a), y = 64 + 46 * std::sin(a);
        dropShadow(
            cr, [&](cairo_t* s) { circle(s, x, y, 5 + 6 * k); }, 0, 2, 3, pal::cocoa, 0.3 * k);
        cairo_new_path(cr);
        circle(cr, x, y, 5 + 6 * k);
        setSource(cr, mix(pal::sun, pal::coral, k), 0.35 + 0.65 * k);
        cairo_fill(cr);
    }
    c.saveWebp(ctx.out(smallPicture("game/loading.webp")));
}

void versus(const Context& ctx) {
    Canvas c(124, 92);
    cairo_t* cr = c.cr();
    softGlow(cr, 62, 54, 54, pal::sun, 0.55);
    TextStyle s;
    s.size = 64;
    s.top = pal::sun;
    s.bottom = pal::orange;
    s.outline = hex(0x8A2A14);
    s.outline_px = 9;
    s.shadowDy = 4;
    s.shadowBlur = 4;
    s.letterSpacing = -2;
    // The letters sit low in the picture: online, the signal bars hang just above them.
    drawText(cr, "en", "VS", {4, 18, 116, 72}, s);
    c.saveWebp(ctx.out(smallPicture("game/vs.webp")));
}

void starIcon(const Context& ctx, const std::string& rel, bool full) {
    Canvas c(64, 64);
    cairo_t* cr = c.cr();
    auto path = [](cairo_t* k) { star(k, 32, 34, 29, 14, 5, 0, 0.2); };
    dropShadow(cr, path, 0, 2, 3, pal::cocoa, full ? 0.45 : 0.25);
    cairo_new_path(cr);
    path(cr);
    if (full) {
        fillVertical(cr, {0, 4, 64, 58}, hex(0xFFF08A), hex(0xFFA91F));
        setSource(cr, hex(0xC0661A));
    } else {
        fillVertical(cr, {0, 4, 64, 58}, hex(0xC9A98C), hex(0xE3CDB6));
        setSource(cr, hex(0x9A7354));
    }
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    if (full) {
        cairo_new_path(cr);
        star(cr, 26, 27, 9, 4, 5, 0, 0.2);
        setSource(cr, pal::white, 0.55);
        cairo_fill(cr);
    }
    // Lossless: the result panel shows this star at 1.75 times its size.
    c.saveLossless(ctx.out(smallPicture(rel)));
}

void starHolder(const Context& ctx) {
    Canvas c(230, 86);
    PlateStyle s;
    s.top = hex(0x9C5A2C);
    s.bottom = hex(0xB86E38);
    s.rim = hex(0x7A4222);
    s.rimWidth = 3;
    s.radius = 36;
    s.rimInnerAlpha = 0.2;
    s.shadowAlpha = 0;
    drawPlate(c.cr(), {6, 8, 218, 70}, s);
    c.saveWebp(ctx.out(smallPicture("game/stage_star_bg.webp")));
}

void timeGauge(const Context& ctx) {
    {
        Canvas c(653, 42);
        PlateStyle s;
        s.top = hex(0x6B3F24);
        s.bottom = hex(0x8A5632);
        s.rim = hex(0xFFF3DC);
        s.rimWidth = 4;
        s.radius = 19;
        s.rimInnerAlpha = 0;
        s.shadowDy = 2;
        s.shadowBlur = 4;
        s.shadowAlpha = 0.35;
        drawPlate(c.cr(), {2, 1, 649, 38}, s);
        c.saveWebp(ctx.out(smallPicture("game/timeguage1.webp")));
    }
    {
        // The fill is cropped from the right as time runs out, so its look holds at any length.
        Canvas c(617, 26);
        cairo_t* cr = c.cr();
        roundedRect(cr, {0, 0, 617, 26}, 13);
        fillVertical(cr, {0, 0, 617, 26}, hex(0xB6F36A), hex(0x3FAE3A));
        cairo_new_path(cr);
        roundedRect(cr, {6, 3, 605, 9}, 5);
        setSource(cr, pal::white, 0.45);
        cairo_fill(cr);
        for (int x = 18; x < 610; x += 36) {
            cairo_move_to(cr, x, 24);
            cairo_line_to(cr, x + 14, 2);
        }
        setSource(cr, pal::white, 0.14);
        cairo_set_line_width(cr, 9);
        cairo_stroke(cr);
        c.saveWebp(ctx.out(smallPicture("game/timeguage0.webp")));
    }
    {
        // Small enough to clear the hint button that sits just above the gauge's left end.
        Canvas c(64, 64);
        EmojiSet::get(ctx).render(c.cr(), "stopwatch", 6, 10, 54);
        c.saveWebp(ctx.out(smallPicture("game/time.webp")));
    }
}

// A red glow along the screen's edges that pulses while time runs low. It hangs on the
// background, behind the cards: a band of about 60 px, so it frames the board rather than
// reddening its outer cards.
void warning(const Context& ctx) {
    Canvas c(720, 1280);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 720, 1280);
    roundedRect(cr, {30, 30, 660, 1220}, 60);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setSource(cr, hex(0xFF2A1A), 0.95);
    cairo_fill(cr);
    blurSurface(c.surface(), 40);
    c.saveWebp(ctx.out(smallPicture("game/warning.webp")), 80.f);
}

// The small icon beside the move count: two cards, one turned.
void movesIcon(const Context& ctx) {
    Canvas c(64, 64);
    cairo_t* cr = c.cr();
    auto card = [&](double cx, double cy, double angle, Rgb top, Rgb bottom, Rgb rim) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, angle);
        Box b = centred(0, 0, 32, 42);
        dropShadow(
            cr, [&](cairo_t* k) { roundedRect(k, b, 7); }, 0, 2, 3, pal::cocoa, 0.35);
        cairo_new_path(cr);
        roundedRect(cr, b, 7);
        setSource(cr, rim);
        cairo_fill(cr);
        roundedRect(cr, b.inset(3), 5);
        fillVertical(cr, b, top, bottom);
        cairo_new_path(cr);
        cairo_restore(cr);
    };
    card(24, 34, -0.22, hex(0xFF9470), hex(0xE8487A), hex(0xB8325C));
    card(40, 31, 0.18, pal::paper, pal::cream, pal::wood);
    cairo_new_path(cr);
    heart(cr, 40.5, 31, 16);
    setSource(cr, pal::berry);
    cairo_fill(cr);
    c.saveWebp(ctx.out(smallPicture("ani/ani_stage_0.webp")));
}

void generate(const Context& ctx) {
    background(ctx);
    topBase(ctx);
    topForest(ctx);
    roundIconButton(ctx, "game/pause.webp", pal::coral, Icon::Pause, pal::white, false);
    hintButton(ctx, "game/item_1.webp", false, false);
    hintButton(ctx, "game/item_2.webp", true, false);
    hintButton(ctx, "game/item_0.webp", false, true);
    spinner(ctx);
    versus(ctx);
    starIcon(ctx, "game/star_0.webp", true);
    starIcon(ctx, "game/star_1.webp", false);
    starHolder(ctx);
    timeGauge(ctx);
    warning(ctx);
    movesIcon(ctx);
}

} // namespace

ASSETGEN_REGISTER("playscreen", generate);
