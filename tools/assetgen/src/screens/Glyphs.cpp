/*
 * Draws button symbols and face-down cards as cairo vector shapes on the caller's canvas. A symbol
 * is built as a path in a unit square, and the builder's return value tells the painter whether to
 * stroke or fill it. The painter runs twice, for a lowered edge and then for the symbol itself,
 * after which some symbols get details on top. Cards use the supplied picture or, without one, a
 * drawn pattern with the same corner and shadow proportions. Transforms, colours and clips are set
 * between save and restore, so they don't leak to the caller.
 */
#include "screens/Glyphs.h"

#include "style/Shadow.h"
#include "style/Shapes.h"

#include <cmath>

namespace assetgen::screens {

using namespace style;

namespace {

// Builds the glyph in a unit square (-0.5..0.5). Returns the stroke width for outline glyphs,
// 0 for filled ones.
double glyphPath(cairo_t* cr, Glyph g) {
    // Lengths are fractions of the final size, and y grows downwards, so negative y is above the
    // centre.
    switch (g) {
    case Glyph::Gear: {
        const int teeth = 8;
        // Eight teeth make 16 sectors of 22.5 degrees, alternating between radius 0.42 and 0.3.
        // Sector 0 runs from -11.25 to 11.25 degrees, which centres a tooth on the x axis.
        for (int i = 0; i < teeth * 2; ++i) {
            double a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
            double r = i % 2 ? 0.3 : 0.42;
            if (i == 0) cairo_move_to(cr, r * std::cos(a0), r * std::sin(a0));
            // Draws the straight flank from the end of the previous arc to the new radius.
            cairo_line_to(cr, r * std::cos(a0), r * std::sin(a0));
            cairo_arc(cr, 0, 0, r, a0, a1);
        }
        cairo_close_path(cr);
        // Starts the hub hole as a separate outline, so no line joins it to the rim. The hole runs
        // against the rim's direction and therefore stays open under either fill rule.
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, 0, 0, 0.14, 2 * M_PI, 0);
        cairo_close_path(cr);
        return 0;
    }
    case Glyph::Grid:
        // Cells of 0.29 starting at -0.33 and 0.04 leave a gap of 0.08 and keep the grid centred.
        for (double y : {-0.33, 0.04})
            for (double x : {-0.33, 0.04})
                roundedRect(cr, {x, y, 0.29, 0.29}, 0.07);
        return 0;
    case Glyph::Share:
        circle(cr, 0.22, -0.24, 0.12);
        circle(cr, -0.24, 0.0, 0.12);
        circle(cr, 0.22, 0.24, 0.12);
        // The three dots are filled at once, because the painter only strokes what is returned and
        // would leave them as rings. This relies on the colour being set before the path is built.
        // The fill also clears the path for the connecting lines.
        cairo_fill(cr);
        cairo_move_to(cr, 0.22, -0.24), cairo_line_to(cr, -0.24, 0), cairo_line_to(cr, 0.22, 0.24);
        return 0.09;
    case Glyph::Chat:
        roundedRect(cr, {-0.4, -0.34, 0.8, 0.56}, 0.16);
        cairo_move_to(cr, -0.2, 0.2), cairo_line_to(cr, -0.28, 0.4), cairo_line_to(cr, 0.02, 0.2);
        cairo_close_path(cr);
        return 0;
    case Glyph::Video:
        roundedRect(cr, {-0.42, -0.26, 0.84, 0.58}, 0.12);
        cairo_move_to(cr, -0.14, -0.44), cairo_line_to(cr, 0, -0.28), cairo_line_to(cr, 0.14, -0.44);
        return 0.07;
    case Glyph::Controller:
        cairo_new_sub_path(cr);
        // The left arc runs from bottom to top and the right one from top to bottom; cairo joins
        // them with straight lines, which gives a pill shape.
        cairo_arc(cr, -0.24, 0.02, 0.2, M_PI * 0.5, M_PI * 1.5);
        cairo_arc(cr, 0.24, 0.02, 0.2, -M_PI * 0.5, M_PI * 0.5);
        cairo_close_path(cr);
        return 0;
    case Glyph::Podium:
        // All three steps end at y 0.34, so a change to one's top must be balanced in its height.
        roundedRect(cr, {-0.13, -0.3, 0.26, 0.64}, 0.04);
        roundedRect(cr, {-0.42, -0.08, 0.27, 0.42}, 0.04);
        roundedRect(cr, {0.15, 0.04, 0.27, 0.3}, 0.04);
        return 0;
    case Glyph::Person:
        circle(cr, 0, -0.17, 0.17);
        cairo_new_sub_path(cr);
        // The upper half of a circle, closed along its flat base, forms the shoulders. Its top at
        // 0.04 leaves a small gap below the head, which ends at 0.
        cairo_arc(cr, 0, 0.36, 0.32, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        return 0;
    case Glyph::SignIn:
    case Glyph::SignOut: {
        // A door frame with an arrow going in or out.
        cairo_move_to(cr, 0.05, -0.38), cairo_line_to(cr, 0.36, -0.38), cairo_line_to(cr, 0.36, 0.38);
        cairo_line_to(cr, 0.05, 0.38);
        bool in = g == Glyph::SignIn;
        // The shaft runs from tail to tip, and d points back from the tip to the ends of the
        // arrowhead. Going in, the tip is at 0.18 with the head reaching back to 0.01; going out,
        // it is at -0.4 with the head back at -0.23.
        double tip = in ? 0.18 : -0.4, tail = in ? -0.4 : 0.18, d = in ? -0.17 : 0.17;
        cairo_move_to(cr, tail, 0), cairo_line_to(cr, tip, 0);
        cairo_move_to(cr, tip + d, -0.17), cairo_line_to(cr, tip, 0), cairo_line_to(cr, tip + d, 0.17);
        return 0.12;
    }
    case Glyph::Lock:
        roundedRect(cr, {-0.32, -0.04, 0.64, 0.46}, 0.1);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, -0.06, 0.2, M_PI, 2 * M_PI);
        cairo_line_to(cr, 0.2, 0.0), cairo_line_to(cr, 0.1, 0.0), cairo_line_to(cr, 0.1, -0.06);
        // The inner arc returns in the opposite direction, which makes the shackle a band 0.1
        // thick instead of a solid dome.
        cairo_arc_negative(cr, 0, -0.06, 0.1, 0, M_PI);
        cairo_line_to(cr, -0.1, 0.0), cairo_line_to(cr, -0.2, 0.0);
        cairo_close_path(cr);
        return 0;
    case Glyph::Shield:
        cairo_move_to(cr, 0, -0.42);
        cairo_curve_to(cr, 0.14, -0.32, 0.28, -0.3, 0.36, -0.3);
        cairo_curve_to(cr, 0.36, 0.08, 0.24, 0.3, 0, 0.44);
        cairo_curve_to(cr, -0.24, 0.3, -0.36, 0.08, -0.36, -0.3);
        cairo_curve_to(cr, -0.28, -0.3, -0.14, -0.32, 0, -0.42);
        cairo_close_path(cr);
        return 0;
    case Glyph::Medal:
        cairo_move_to(cr, -0.22, -0.44), cairo_line_to(cr, -0.04, -0.44), cairo_line_to(cr, 0.08, -0.14);
        cairo_line_to(cr, -0.08, -0.1), cairo_close_path(cr);
        cairo_move_to(cr, 0.22, -0.44), cairo_line_to(cr, 0.04, -0.44), cairo_line_to(cr, -0.08, -0.14);
        cairo_line_to(cr, 0.08, -0.1), cairo_close_path(cr);
        circle(cr, 0, 0.14, 0.28);
        return 0;
    }
    return 0;
}

// Paints one copy of a symbol centred on (cx, cy). The grow value is a line width in unit space,
// so half of it shows outside the shape: at size 50, a grow of 0.06 adds 1.5 px all round. The
// size must not be 0, as cairo can't use a scale that has no inverse.
void paintGlyph(cairo_t* cr, Glyph g, double cx, double cy, double size, Rgb colour, double alpha,
                double grow) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size, size);
    cairo_new_path(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Must come before glyphPath, which already paints part of the Share symbol.
    setSource(cr, colour, alpha);
    double stroke = glyphPath(cr, g);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    if (stroke > 0) {
        // Stroked symbols grow by the same amount per side as filled ones: a line of 0.12 becomes
        // 0.18, which is 0.03 more on either side.
        cairo_set_line_width(cr, stroke + grow);
        cairo_stroke(cr);
    } else {
        if (grow > 0) {
            cairo_set_line_width(cr, grow);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

} // namespace

void drawGlyph(cairo_t* cr, Glyph g, double cx, double cy, double size, Rgb colour, Rgb edge,
               double edgeAlpha) {
    // A darker, slightly grown copy sits a little lower: it reads as a soft embossed edge.
    paintGlyph(cr, g, cx, cy + size * 0.035, size, edge, edgeAlpha, 0.06);
    // Comes second so that it covers the edge copy, leaving visible only the rim and the lower
    // offset, which is 1.75 px at size 50.
    paintGlyph(cr, g, cx, cy, size, colour, 1.0, 0);
    if (g == Glyph::Controller) {
        // Buttons and the cross pad are cut out of the pad's body in the edge colour.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, size, size);
        setSource(cr, edge, 0.8);
        cairo_rectangle(cr, -0.33, -0.02, 0.18, 0.06);
        cairo_rectangle(cr, -0.27, -0.08, 0.06, 0.18);
        // One fill for both bars keeps the translucent colour even where they cross. The even-odd
        // rule, which would leave the crossing empty, ended with paintGlyph's restore.
        cairo_fill(cr);
        circle(cr, 0.22, -0.04, 0.045);
        circle(cr, 0.32, 0.05, 0.045);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (g == Glyph::Video) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, size, size);
        cairo_move_to(cr, -0.09, -0.11), cairo_line_to(cr, 0.15, 0.03), cairo_line_to(cr, -0.09, 0.17);
        cairo_close_path(cr);
        setSource(cr, colour);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (g == Glyph::Chat) {
        cairo_save(cr);
        // The bubble's body is centred at -0.06, above the middle because of its tail, and the
        // heart follows it. There is no scale here, so the lengths are multiplied by size instead.
        cairo_translate(cr, cx, cy - size * 0.06);
        heart(cr, 0, 0, size * 0.36);
        setSource(cr, pal::coral);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (g == Glyph::Medal) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // The star shares the disc's centre at 0.14, so the two must move together.
        star(cr, 0, size * 0.14, size * 0.17, size * 0.08, 5, 0, 0.2);
        setSource(cr, edge, 0.55);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void drawCardBack(cairo_t* cr, cairo_surface_t* picture, double cx, double cy, double w, double angle) {
    if (picture) {
        double pw = cairo_image_surface_get_width(picture), ph = cairo_image_surface_get_height(picture);
        // The height follows from the picture's own proportions: a 168 x 210 picture at w = 84
        // gives a scale of 0.5 and a height of 105.
        double sc = w / pw, h = ph * sc;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, angle);
        // Drawn before the scale below, so its offset and blur stay in proportion to the card's
        // width whatever the picture's resolution.
        dropShadow(
            cr,
            [&](cairo_t* k) {
                roundedRect(k, {-w / 2, -h / 2, w, h}, w * 0.14);
            },
            0, w * 0.05, w * 0.08, pal::cocoa, 0.3);
        cairo_scale(cr, sc, sc);
        // The units are now picture pixels, and shifting by half the picture puts its middle on
        // the rotation centre.
        cairo_set_source_surface(cr, picture, -pw / 2, -ph / 2);
        // The filter belongs to the current source pattern, so it has to be set after the source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_paint(cr);
        cairo_restore(cr);
        return;
    }
    const double h = w * 1.25;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    Box b{-w / 2, -h / 2, w, h};
    double r = w * 0.14;
    dropShadow(
        cr, [&](cairo_t* c) { roundedRect(c, b, r); }, 0, w * 0.05, w * 0.08, pal::cocoa, 0.3);
    roundedRect(cr, b, r);
    setSource(cr, pal::white);
    cairo_fill(cr);
    // The inset leaves a white frame, about 5.9 px at w = 84, and the inner corners are tightened
    // to match.
    Box in = b.inset(w * 0.07);
    roundedRect(cr, in, r * 0.7);
    fillVertical(cr, in, lighter(pal::coral, 0.15), pal::berry);
    cairo_new_path(cr);
    // A diamond lattice and a centre star: the classic patterned back.
    cairo_save(cr);
    roundedRect(cr, in, r * 0.7);
    // Confines the lattice to the inner panel, since its lines are longer than the panel is high.
    // The restore after the stroke lifts the clip again.
    cairo_clip(cr);
    setSource(cr, pal::white, 0.16);
    cairo_set_line_width(cr, w * 0.035);
    // Each step adds one line in either diagonal direction. Every line moves sideways by h on its
    // way down, so the range has to run past the panel's width to reach the corners; at w = 84 the
    // lines are 16.8 px apart.
    for (double d = -h; d < h + w; d += w * 0.2) {
        cairo_move_to(cr, in.x + d, in.y), cairo_line_to(cr, in.x + d - h, in.y + h);
        cairo_move_to(cr, in.x + d - h, in.y), cairo_line_to(cr, in.x + d, in.y + h);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    star(cr, 0, 0, w * 0.22, w * 0.1, 5, 0, 0.25);
    setSource(cr, pal::sun);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace assetgen::screens
