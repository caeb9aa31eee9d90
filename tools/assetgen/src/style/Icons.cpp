/*
 * Draws button glyphs as cairo paths in a unit square that is moved and scaled to the requested
 * place. One function lays down the main path and reports whether it is to be filled or stroked;
 * the other paints that path twice, a wide translucent edge and then the glyph colour. Glyphs that
 * need more than one path get their remaining parts afterwards, while the unit scale is still in
 * force.
 */
#include "style/Icons.h"

#include "style/Shapes.h"

#include <cmath>
#include <initializer_list>

namespace assetgen::style {

// Builds the glyph's path in a unit square (-0.5..0.5); strokes become filled outlines via cairo.
static void glyphPath(cairo_t* cr, Icon icon, double& stroke) {
    stroke = 0; // 0: fill the path; > 0: stroke it with that width (unit space)
    // The width is already 0 here, so a case that leaves it alone is filled; open line glyphs must
    // set it.
    switch (icon) {
    case Icon::Close:
        cairo_move_to(cr, -0.28, -0.28), cairo_line_to(cr, 0.28, 0.28);
        cairo_move_to(cr, 0.28, -0.28), cairo_line_to(cr, -0.28, 0.28);
        stroke = 0.17;
        break;
    case Icon::Back:
        cairo_move_to(cr, 0.05, -0.32), cairo_line_to(cr, -0.27, 0), cairo_line_to(cr, 0.05, 0.32);
        cairo_move_to(cr, -0.24, 0), cairo_line_to(cr, 0.32, 0);
        stroke = 0.16;
        break;
    case Icon::Next:
        cairo_move_to(cr, -0.12, -0.34), cairo_line_to(cr, 0.22, 0), cairo_line_to(cr, -0.12, 0.34);
        stroke = 0.17;
        break;
    case Icon::Home:
        cairo_move_to(cr, 0, -0.4), cairo_line_to(cr, 0.42, -0.02), cairo_line_to(cr, 0.3, -0.02);
        cairo_line_to(cr, 0.3, 0.36), cairo_line_to(cr, 0.08, 0.36), cairo_line_to(cr, 0.08, 0.12);
        cairo_line_to(cr, -0.08, 0.12), cairo_line_to(cr, -0.08, 0.36), cairo_line_to(cr, -0.3, 0.36);
        cairo_line_to(cr, -0.3, -0.02), cairo_line_to(cr, -0.42, -0.02), cairo_close_path(cr);
        break;
    case Icon::Retry:
        // Runs from -27 to 261 degrees, clockwise on screen because y points down, leaving a 72
        // degree gap at the upper right. The arrow head is added in drawIcon.
        cairo_arc(cr, 0, 0.02, 0.27, -M_PI * 0.15, M_PI * 1.45);
        stroke = 0.14;
        break;
    case Icon::Pause:
        // The bars span -0.27..-0.08 and 0.08..0.27, symmetric about the centre with a gap of
        // 0.16.
        roundedRect(cr, {-0.27, -0.32, 0.19, 0.64}, 0.06);
        roundedRect(cr, {0.08, -0.32, 0.19, 0.64}, 0.06);
        break;
    case Icon::Play:
        cairo_move_to(cr, -0.2, -0.34), cairo_line_to(cr, 0.34, 0), cairo_line_to(cr, -0.2, 0.34),
            cairo_close_path(cr);
        break;
    case Icon::Check:
        cairo_move_to(cr, -0.3, 0.02), cairo_line_to(cr, -0.08, 0.24), cairo_line_to(cr, 0.32, -0.22);
        stroke = 0.17;
        break;
    case Icon::Menu:
        for (double y : {-0.22, 0.0, 0.22})
            cairo_move_to(cr, -0.28, y), cairo_line_to(cr, 0.28, y);
        stroke = 0.13;
        break;
    case Icon::Clock:
        // Only the ring; the hands are drawn by drawIcon after the edge pass, so they get no dark
        // edge.
        circle(cr, 0, 0, 0.38);
        stroke = 0.1;
        break;
    case Icon::Bulb:
        circle(cr, 0, -0.08, 0.27);
        roundedRect(cr, {-0.13, 0.16, 0.26, 0.2}, 0.05);
        break;
    case Icon::Trophy:
        cairo_move_to(cr, -0.28, -0.36), cairo_line_to(cr, 0.28, -0.36);
        cairo_curve_to(cr, 0.28, 0.02, 0.12, 0.1, 0.06, 0.12), cairo_line_to(cr, 0.06, 0.24);
        cairo_line_to(cr, 0.2, 0.24), cairo_line_to(cr, 0.2, 0.36), cairo_line_to(cr, -0.2, 0.36);
        cairo_line_to(cr, -0.2, 0.24), cairo_line_to(cr, -0.06, 0.24), cairo_line_to(cr, -0.06, 0.12);
        cairo_curve_to(cr, -0.12, 0.1, -0.28, 0.02, -0.28, -0.36), cairo_close_path(cr);
        break;
    case Icon::Crown:
        cairo_move_to(cr, -0.4, -0.2), cairo_line_to(cr, -0.2, 0.02), cairo_line_to(cr, 0, -0.32);
        cairo_line_to(cr, 0.2, 0.02), cairo_line_to(cr, 0.4, -0.2), cairo_line_to(cr, 0.32, 0.3);
        cairo_line_to(cr, -0.32, 0.3), cairo_close_path(cr);
        break;
    case Icon::SoundOn:
    case Icon::SoundOff:
        // Both states share this speaker body; drawIcon adds the waves or the cross to its right.
        cairo_move_to(cr, -0.36, -0.12), cairo_line_to(cr, -0.2, -0.12), cairo_line_to(cr, 0.02, -0.32);
        cairo_line_to(cr, 0.02, 0.32), cairo_line_to(cr, -0.2, 0.12), cairo_line_to(cr, -0.36, 0.12);
        cairo_close_path(cr);
        break;
    case Icon::Info:
        circle(cr, 0, -0.27, 0.09);
        roundedRect(cr, {-0.08, -0.1, 0.16, 0.46}, 0.06);
        break;
    case Icon::Heart:
        heart(cr, 0, 0.02, 0.78);
        break;
    case Icon::Star:
        star(cr, 0, 0.03, 0.42, 0.2);
        break;
    case Icon::Grid:
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                roundedRect(cr, {-0.34 + c * 0.38, -0.34 + r * 0.38, 0.3, 0.3}, 0.07);
        break;
    }
}

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, Rgb colour, Rgb edge,
              double edgeAlpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Line widths scale as well: at size 100 a stroke of 0.17 comes out 17 pixels wide.
    cairo_scale(cr, size, size);
    cairo_new_path(cr);
    double stroke;
    glyphPath(cr, icon, stroke);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Edge first (a wider stroke underneath), then the glyph itself.
    setSource(cr, edge, edgeAlpha);
    // Half of the extra 0.09 shows on each side, 0.045 of the size. For a filled glyph the inner
    // half of this outline is covered by the fill, so the same margin remains outside.
    cairo_set_line_width(cr, stroke > 0 ? stroke + 0.09 : 0.09);
    // The path must survive this stroke because the glyph itself is painted from it below.
    cairo_stroke_preserve(cr);
    setSource(cr, colour);
    if (stroke > 0) {
        cairo_set_line_width(cr, stroke);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    if (icon == Icon::Retry) { // arrow head at the open end of the arc
        // The same start angle, radius and centre offset as the arc in glyphPath, giving a point
        // near (0.24, -0.10); change both together or the head comes off the arc.
        double a = -M_PI * 0.15, r = 0.27;
        double x = r * std::cos(a), y = 0.02 + r * std::sin(a);
        cairo_move_to(cr, x + 0.2, y - 0.02), cairo_line_to(cr, x - 0.04, y - 0.22),
            cairo_line_to(cr, x - 0.08, y + 0.1);
        cairo_close_path(cr);
        setSource(cr, colour);
        cairo_fill(cr);
    } else if (icon == Icon::SoundOn || icon == Icon::SoundOff) {
        cairo_new_path(cr);
        if (icon == Icon::SoundOn) {
            cairo_arc(cr, 0.04, 0, 0.16, -0.9, 0.9);
            // Without a new subpath cairo would join the end of the first wave to the start of the
            // second with a straight line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0.04, 0, 0.3, -0.9, 0.9);
        } else {
            cairo_move_to(cr, 0.14, -0.14), cairo_line_to(cr, 0.38, 0.14);
            cairo_move_to(cr, 0.38, -0.14), cairo_line_to(cr, 0.14, 0.14);
        }
        setSource(cr, edge, edgeAlpha);
        // 0.19 under 0.1 leaves the same 0.045 edge on each side as the main glyph has.
        cairo_set_line_width(cr, 0.19);
        cairo_stroke_preserve(cr);
        setSource(cr, colour);
        cairo_set_line_width(cr, 0.1);
        cairo_stroke(cr);
    } else if (icon == Icon::Clock) {
        // The ring's stroke has cleared the path, and the glyph colour is still the source, so the
        // hands need neither reset.
        cairo_move_to(cr, 0, -0.22), cairo_line_to(cr, 0, 0), cairo_line_to(cr, 0.15, 0.1);
        cairo_set_line_width(cr, 0.09);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

} // namespace assetgen::style
