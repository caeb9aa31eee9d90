// The studio's logo, shown centred on white while the game starts: a bunch of berries with a
// leaf and the studio's name under it.
#include "Registry.h"
#include "style/Style.h"

#include <cmath>

using namespace assetgen;
using namespace assetgen::style;

namespace {

// Light falls from the upper left: the gradient and the glint are both shifted that way, and
// offsets scale with r, so the berries match at different sizes.
void berry(cairo_t* cr, double x, double y, double r, Rgb colour) {
    dropShadow(
        cr, [&](cairo_t* k) { circle(k, x, y, r); }, 0, 4, 6, pal::cocoa, 0.25);
    circle(cr, x, y, r);
    // The small inner circle is about 0.53 r off centre with radius 0.1 r, so it stays inside the
    // outer one and the gradient covers the whole disc.
    cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.35, y - r * 0.4, r * 0.1, x, y, r);
    cairo_pattern_add_color_stop_rgb(p, 0, lighter(colour, 0.5).r, lighter(colour, 0.5).g,
                                     lighter(colour, 0.5).b);
    cairo_pattern_add_color_stop_rgb(p, 1, darker(colour, 0.15).r, darker(colour, 0.15).g,
                                     darker(colour, 0.15).b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    circle(cr, x - r * 0.38, y - r * 0.4, r * 0.16);
    setSource(cr, pal::white, 0.85);
    cairo_fill(cr);
}

void generate(const Context& ctx) {
    Canvas c(560, 420);
    cairo_t* cr = c.cr();
    const double cx = 280, cy = 150;
    // Leaf and stem first, the berries over them.
    cairo_save(cr);
    // The leaf is drawn along its own x axis from its base at (302, 58), then tilted up to the
    // right.
    cairo_translate(cr, cx + 22, cy - 92);
    cairo_rotate(cr, -0.5);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 20, -40, 70, -40, 96, 0);
    cairo_curve_to(cr, 70, 40, 20, 40, 0, 0);
    fillVertical(cr, {0, -40, 96, 80}, lighter(pal::leaf, 0.3), pal::forest);
    // fillVertical leaves the path in place; without this the vein's stroke would also outline the
    // leaf.
    cairo_new_path(cr);
    cairo_move_to(cr, 8, 0), cairo_line_to(cr, 84, 0);
    setSource(cr, pal::white, 0.5);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_move_to(cr, cx, cy - 50);
    cairo_curve_to(cr, cx + 2, cy - 80, cx + 14, cy - 96, cx + 26, cy - 104);
    setSource(cr, darker(pal::wood, 0.2));
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    berry(cr, cx - 46, cy - 14, 44, pal::grape);
    berry(cr, cx + 46, cy - 14, 44, pal::berry);
    // Last, because it overlaps both upper berries: their centres are about 72 px away and the
    // radii add to 92. Its lowest point, y 240, stays above the name's box at 252.
    berry(cr, cx, cy + 42, 48, pal::coral);

    TextStyle name;
    name.size = 74;
    name.weight = 900;
    name.top = lighter(pal::cocoa, 0.15);
    name.bottom = pal::ink;
    name.letterSpacing = 2;
    drawText(cr, "en", "QUILLBERRY", {20, 252, 520, 90}, name);
    TextStyle sub;
    sub.size = 34;
    sub.weight = 800;
    sub.top = pal::coral;
    sub.bottom = darker(pal::coral, 0.15);
    sub.letterSpacing = 14;
    drawText(cr, "en", "STUDIO", {20, 344, 520, 50}, sub);
    c.saveWebp(ctx.out(smallPicture("logo/logo_m.webp")));
}

} // namespace

ASSETGEN_REGISTER("logo", generate);
