// The stage select screen: its background, the open and locked stage buttons and the one-, two-
// and three-star marks laid on them. The game writes the stage number on the open button with a
// bitmap font 36 px above its centre and puts the star mark at (106, 76), so the button leaves a
// band for each.
#include "Registry.h"
#include "screens/Glyphs.h"
#include "style/Style.h"

#include <cmath>

using namespace assetgen;
using namespace assetgen::style;
using namespace assetgen::screens;

namespace {

// The button picture and the tile drawn on it (Cairo's y-down space).
constexpr int kBtnW = 212, kBtnH = 170;
const Box kTile{11, 6, 190, 150};
// Star band centred 76 px above the button's bottom edge.
constexpr double kStarsY = kBtnH - 76;

void starShape(cairo_t* cr, double x, double y, double r) {
    star(cr, x, y, r, r * 0.5, 5, 0, 0.2);
}

void backdropPattern(cairo_t* cr) {
    // Faint hearts, stars and diamonds scattered on a grid with a deterministic jitter.
    uint32_t h = 12345;
    auto rnd = [&]() {
        h = h * 1103515245u + 12345u;
        return ((h >> 16) & 0x7fff) / 32767.0;
    };
    for (int row = 0; row < 14; ++row)
        for (int col = 0; col < 6; ++col) {
            double x = 60 + col * 120 + (row % 2) * 60 + (rnd() - 0.5) * 30;
            double y = 40 + row * 96 + (rnd() - 0.5) * 24;
            int kind = (row + col * 2) % 3;
            double s = 18 + rnd() * 10;
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, (rnd() - 0.5) * 0.8);
            if (kind == 0)
                heart(cr, 0, 0, s * 1.4);
            else if (kind == 1)
                starShape(cr, 0, 0, s * 0.8);
            else {
                cairo_move_to(cr, 0, -s * 0.8), cairo_line_to(cr, s * 0.55, 0), cairo_line_to(cr, 0, s * 0.8);
                cairo_line_to(cr, -s * 0.55, 0), cairo_close_path(cr);
            }
            setSource(cr, pal::white, 0.22);
            cairo_fill(cr);
            cairo_restore(cr);
        }
}

void background(const Context& ctx) {
    Canvas c(720, 1280);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 720, 1280);
    fillVertical(cr, {0, 0, 720, 1280}, lighter(pal::leaf, 0.55), lighter(pal::teal, 0.25));
    cairo_new_path(cr);
    backdropPattern(cr);
    // The list pane: the scroll view shows the buttons over it, 10 px in from the sides and bottom.
    Box pane{10, 1280 - 1025, 700, 1015};
    dropShadow(
        cr, [&](cairo_t* k) { roundedRect(k, pane, 34); }, 0, 4, 10, pal::cocoa, 0.25);
    roundedRect(cr, pane, 34);
    setSource(cr, pal::white, 0.9);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    fillVertical(cr, pane, pal::paper, lighter(pal::sand, 0.35), 0.9);
    cairo_new_path(cr);
    c.saveWebp(ctx.out(smallPicture("stage/stage_select_bg.webp")), 88.f);
}

void stageButton(const Context& ctx, bool locked) {
    Canvas c(kBtnW, kBtnH);
    cairo_t* cr = c.cr();
    // Locked tiles are a pale, quiet blue: clearly shut, yet light enough that the list does not
    // turn into a dark wall above the player's progress.
    Rgb body = locked ? lighter(mix(pal::slate, pal::sky, 0.55), 0.45) : pal::sky;
    double r = 32;
    dropShadow(
        cr, [&](cairo_t* k) { roundedRect(k, kTile, r); }, 0, 5, 7, pal::cocoa, 0.35);
    // Thick lip under the face, the face itself, then a white rim like a card's border.
    Box lip = kTile;
    roundedRect(cr, lip, r);
    setSource(cr, darker(body, 0.35));
    cairo_fill(cr);
    Box face{kTile.x, kTile.y, kTile.w, kTile.h - 8};
    roundedRect(cr, face, r);
    fillVertical(cr, face, lighter(body, 0.4), body);
    cairo_new_path(cr);
    roundedRect(cr, face.inset(3), r - 3);
    setSource(cr, pal::white, 0.85);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    gloss(cr, face.inset(6), r - 6, 0.32);
    if (locked) {
        // Below the band where the game writes the (dimmed) stage number.
        drawGlyph(cr, Glyph::Lock, face.cx(), kStarsY + 2, 62, lighter(pal::cream, 0.4), darker(body, 0.5),
                  0.55);
    } else {
        // The tray the stars sit in; it reads as a soft groove when the stage has none yet.
        Box tray{face.x + 22, kStarsY - 22, face.w - 44, 44};
        roundedRect(cr, tray, 22);
        setSource(cr, darker(body, 0.3), 0.35);
        cairo_fill(cr);
        for (int i = -1; i <= 1; ++i) {
            starShape(cr, kBtnW / 2.0 + i * 44, kStarsY, 15);
            setSource(cr, pal::white, 0.3);
            cairo_fill(cr);
        }
    }
    c.saveWebp(
        ctx.out(smallPicture(locked ? "stage/stage_select_btn_1.webp" : "stage/stage_select_btn_0.webp")));
}

// One, two or three gold stars over the tray's empty slots.
void starMark(const Context& ctx, int count) {
    Canvas c(150, 56);
    cairo_t* cr = c.cr();
    for (int i = 0; i < 3; ++i) {
        double x = 75 + (i - 1) * 44, y = 28, rad = i == 1 ? 24 : 21;
        if (i >= count) continue;
        dropShadow(
            cr, [&](cairo_t* k) { starShape(k, x, y, rad); }, 0, 2, 2, pal::cocoa, 0.4);
        starShape(cr, x, y, rad);
        setSource(cr, darker(pal::orange, 0.45));
        cairo_set_line_width(cr, 5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        fillVertical(cr, {x - rad, y - rad, 2 * rad, 2 * rad}, lighter(pal::sun, 0.55), pal::honey);
        cairo_new_path(cr);
        // A glint on the upper left point.
        circle(cr, x - rad * 0.25, y - rad * 0.3, rad * 0.16);
        setSource(cr, pal::white, 0.8);
        cairo_fill(cr);
    }
    c.saveWebp(ctx.out(smallPicture("stage/stage_select_star_" + std::to_string(count) + ".webp")));
}

// The medal on every 50th stage: a gold rosette with room for the chapter's number, which the
// game writes over it with a bitmap font at 0.9 scale.
void chapterMedal(const Context& ctx) {
    constexpr int kSize = 84;
    Canvas c(kSize, kSize);
    cairo_t* cr = c.cr();
    const double cx = kSize / 2.0, cy = kSize / 2.0;
    auto rosette = [&](cairo_t* k) { star(k, cx, cy, 39, 33, 14, 0, 0.5); };
    dropShadow(cr, rosette, 0, 2, 3, pal::cocoa, 0.45);
    rosette(cr);
    setSource(cr, darker(pal::orange, 0.35));
    cairo_fill(cr);
    circle(cr, cx, cy, 30);
    fillVertical(cr, {cx - 30, cy - 30, 60, 60}, lighter(pal::sun, 0.5), pal::honey);
    cairo_new_path(cr);
    circle(cr, cx, cy, 26);
    setSource(cr, pal::white, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    c.saveWebp(ctx.out(smallPicture("stage/stage_select_chapter.webp")));
}

void generate(const Context& ctx) {
    chapterMedal(ctx);
    background(ctx);
    stageButton(ctx, false);
    stageButton(ctx, true);
    for (int n = 1; n <= 3; ++n)
        starMark(ctx, n);
}

} // namespace

ASSETGEN_REGISTER("stage", generate);
