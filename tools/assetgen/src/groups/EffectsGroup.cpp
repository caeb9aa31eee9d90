// Short animations and marks: the mismatch mark, the ten-frame pair burst, the hint sparkle and
// pointer, and the +20 s time bonus. Frames are computed from t = frame / 9 so they play smoothly.
#include "Registry.h"
#include "sources/EmojiSet.h"
#include "style/Style.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace assetgen;
using namespace assetgen::style;

namespace {

double easeOut(double t) {
    return 1 - (1 - t) * (1 - t) * (1 - t);
}
double clamp01(double v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

const std::array<Rgb, 6> kConfetti = {pal::sun, pal::coral, pal::sky, pal::leaf, pal::pink, pal::grape};

// The mismatch mark lies over the face it blinks on: a red rim glow and a bold cross.
void wrongMark(const Context& ctx) {
    Canvas c(200, 200);
    cairo_t* cr = c.cr();
    Box body{4, 3, 192, 190};
    roundedRect(cr, body, 30);
    setSource(cr, pal::coral, 0.18);
    cairo_fill(cr);
    roundedRect(cr, body.inset(4), 26);
    setSource(cr, hex(0xE53935), 0.95);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    // Small enough that the face it blinks on still shows around it.
    dropShadow(
        cr, [&](cairo_t* k) { circle(k, 100, 98, 44); }, 0, 4, 8, hex(0x7A1010), 0.5);
    cairo_new_path(cr);
    circle(cr, 100, 98, 44);
    fillVertical(cr, centred(100, 98, 88, 88), hex(0xFF6B5E), hex(0xD8272E));
    setSource(cr, pal::white);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    gloss(cr, centred(100, 98, 88, 88), 40, 0.3);
    drawIcon(cr, Icon::Close, 100, 98, 72, pal::white, hex(0x8A1414), 0.4);
    c.saveWebp(ctx.out(smallPicture("ani/wrong.webp")));
}

// Ten frames of the pair burst, larger than a card so the sparks fly past its edge.
void correctBurst(const Context& ctx) {
    for (int f = 0; f < 10; ++f) {
        double t = f / 9.0;
        Canvas c(300, 300);
        cairo_t* cr = c.cr();
        const double cx = 150, cy = 150;
        // The card stays on the board under the burst until the last frame, so every frame
        // covers it: it turns into a glowing tile that swells while a golden star spins up on it.
        {
            double k = 1 + 0.02 * f + 0.05 * std::max(0, f - 6);
            Box tile = centred(cx, cy, 198 * k, 196 * k);
            cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 10, cx, cy, 140 * k);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
            cairo_pattern_add_color_stop_rgba(p, 0.55, 1, 0.97, 0.82, 1);
            cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.84, 0.45, 1);
            cairo_push_group(cr);
            cairo_new_path(cr);
            roundedRect(cr, tile, 32 * k);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, f == 0 ? 0.8 : 1.0);
            cairo_pattern_destroy(p);
            softGlow(cr, cx, cy, 150 * k, pal::sun, 0.35 * (1 - t));
            double r = 26 + 52 * easeOut(t);
            cairo_new_path(cr);
            star(cr, cx, cy, r, r * 0.48, 5, t * 1.6);
            fillVertical(cr, centred(cx, cy, 2 * r, 2 * r), hex(0xFFF3A0), hex(0xFFA91F));
            setSource(cr, hex(0xE07A1A));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            cairo_new_path(cr);
            star(cr, cx - r * 0.2, cy - r * 0.2, r * 0.3, r * 0.14, 5, t * 1.6);
            setSource(cr, pal::white, 0.6);
            cairo_fill(cr);
            // The last frames wash to white, so the tile pops into light as it leaves.
            double wash = clamp01((t - 0.6) / 0.4);
            if (wash > 0) {
                cairo_new_path(cr);
                roundedRect(cr, tile, 32 * k);
                setSource(cr, pal::white, 0.85 * wash);
                cairo_fill(cr);
            }
        }
        // Expanding rings.
        for (int k = 0; k < 2; ++k) {
            double tt = clamp01(t * 1.25 - k * 0.18);
            if (tt <= 0 || tt >= 1) continue;
            cairo_new_path(cr);
            circle(cr, cx, cy, 40 + 100 * easeOut(tt));
            setSource(cr, k ? pal::white : pal::sun, (1 - tt) * 0.9);
            cairo_set_line_width(cr, 16 * (1 - tt) + 1.5);
            cairo_stroke(cr);
        }
        // Stars flying out, spinning and shrinking.
        for (int k = 0; k < 10; ++k) {
            double a = k * 2 * M_PI / 10 + 0.3;
            double d = 20 + 112 * easeOut(t) * (k % 2 ? 0.8 : 1.0);
            double r = 19 * (1 - 0.55 * t) * (k % 2 ? 0.75 : 1.0);
            double alpha = clamp01(1.6 - 1.6 * t);
            double x = cx + d * std::cos(a), y = cy + d * std::sin(a);
            cairo_new_path(cr);
            star(cr, x, y, r, r * 0.46, 5, t * 2.4 + k);
            Rgb col = kConfetti[size_t(k) % kConfetti.size()];
            setSource(cr, darker(col, 0.25), alpha);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke_preserve(cr);
            setSource(cr, col, alpha);
            cairo_fill(cr);
        }
        // Confetti dots drifting slower, in between the stars.
        for (int k = 0; k < 14; ++k) {
            double a = k * 2 * M_PI / 14 + 0.05;
            double d = 14 + 80 * easeOut(t) * (0.7 + 0.3 * ((k * 5) % 3));
            double alpha = clamp01(1.3 - 1.3 * t);
            cairo_new_path(cr);
            circle(cr, cx + d * std::cos(a), cy + d * std::sin(a), 5 * (1 - 0.5 * t));
            setSource(cr, kConfetti[size_t(k + 3) % kConfetti.size()], alpha);
            cairo_fill(cr);
        }
        for (int k = 0; k < 4; ++k) {
            double a = k * M_PI / 2 + M_PI / 4;
            double d = 30 + 60 * easeOut(t);
            twinkle(cr, cx + d * std::cos(a), cy + d * std::sin(a), 22 * std::sin(M_PI * t), pal::white,
                    0.95);
        }
        c.saveWebp(ctx.out(smallPicture("ani/correct_" + std::to_string(f) + ".webp")));
    }
}

// A ring of twinkles around the hint button; the cycle closes so five loops run seamlessly.
void hintSparkle(const Context& ctx) {
    for (int f = 0; f < 10; ++f) {
        double t = f / 10.0;
        Canvas c(150, 150);
        cairo_t* cr = c.cr();
        softGlow(cr, 75, 75, 62, pal::sun, 0.25 + 0.15 * std::sin(2 * M_PI * t));
        for (int k = 0; k < 8; ++k) {
            double a = k * 2 * M_PI / 8 + 2 * M_PI * t / 8;
            double phase = std::sin(2 * M_PI * (t + k * 0.37));
            double r = 9 + 7 * phase;
            twinkle(cr, 75 + 56 * std::cos(a), 75 + 56 * std::sin(a), r, k % 2 ? pal::sun : pal::white, 0.95);
        }
        c.saveWebp(ctx.out(smallPicture("ani/item_" + std::to_string(f) + ".webp")));
    }
}

// The hand that points at the hint button from below right.
void pointer(const Context& ctx) {
    const EmojiSet& emoji = EmojiSet::get(ctx);
    Canvas c(96, 96);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, 48, 48);
    cairo_rotate(cr, -M_PI / 4);
    cairo_translate(cr, -48, -48);
    // A white outline keeps the hand readable on any ground.
    for (int k = 0; k < 8; ++k) {
        double a = k * M_PI / 4;
        cairo_push_group(cr);
        emoji.render(cr, "backhand-index-pointing-up", 8 + 3 * std::cos(a), 8 + 3 * std::sin(a), 80);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    setSource(cr, pal::white);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    emoji.render(cr, "backhand-index-pointing-up", 8, 8, 80);
    cairo_restore(cr);
    c.saveWebp(ctx.out(smallPicture("ani/point.webp")));
}

// "+20" popping up beside the clock with a few sparks; it plays once. The picture is centred 57 px
// right of and 42 px above the clock's corner, so its middle lies over the clock and its upper half
// under the hint button. The words go in the lower right of the picture: over the gauge, just
// right of the clock and below the hint button, where the time they add shows.
void timeBonus(const Context& ctx) {
    for (int f = 0; f < 10; ++f) {
        double t = f / 9.0;
        Canvas c(170, 120);
        cairo_t* cr = c.cr();
        double alpha = f < 7 ? 1.0 : 1.0 - (f - 6) / 3.5;
        double rise = 10 * easeOut(t);
        // It pops from three quarters of its size, so even the first frame reads.
        double pop = f < 2 ? 0.75 + 0.125 * f : 1.0;
        const double cx = 126, cy = 88 - rise;
        softGlow(cr, cx, cy, 46 * pop, pal::sun, 0.5 * alpha);
        for (int k = 0; k < 6; ++k) {
            double a = -M_PI / 2 + (k - 2.5) * 0.6;
            double d = 22 + 22 * easeOut(t);
            twinkle(cr, cx + d * std::cos(a) * 1.1, cy + 4 + d * std::sin(a), 8 * std::sin(M_PI * t),
                    kConfetti[size_t(k)], alpha);
        }
        TextStyle s;
        s.size = 46 * pop;
        s.top = hex(0xE8FFD0);
        s.bottom = pal::leaf;
        s.outline = hex(0x1F6B2A);
        s.outline_px = 7;
        s.shadowDy = 3;
        s.shadowBlur = 3;
        cairo_push_group(cr);
        drawText(cr, "en", "+20", centred(cx, cy, 84, 56), s);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
        c.saveWebp(ctx.out(smallPicture("ani/time_" + std::to_string(f) + ".webp")));
    }
}

void generate(const Context& ctx) {
    wrongMark(ctx);
    correctBurst(ctx);
    hintSparkle(ctx);
    pointer(ctx);
    timeBonus(ctx);
}

} // namespace

ASSETGEN_REGISTER("effects", generate);
