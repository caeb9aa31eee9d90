/*
 * Builds outlines on the current cairo path and paints the small light effects made from them.
 * roundedRect, circle, star and heart only append a closed subpath, so several can share one fill
 * or stroke, and the caller clears the old path first. softGlow, twinkle and gloss begin their own
 * path when they paint, which discards one still open on cr.
 */
#include "style/Shapes.h"

#include <algorithm>
#include <cmath>

namespace assetgen::style {

void roundedRect(cairo_t* cr, const Box& b, double radius) {
    // The cap at half the shorter side keeps the corner arcs from overlapping: a 100 by 20 box
    // asked for radius 24 gets 10. A negative radius counts as 0.
    double r = std::max(0.0, std::min({radius, b.w / 2, b.h / 2}));
    // Without a new subpath, cairo_arc would first draw a line from the current point to the arc's
    // start.
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.x + b.w - r, b.y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, b.x + b.w - r, b.y + b.h - r, r, 0, M_PI / 2);
    cairo_arc(cr, b.x + r, b.y + b.h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, b.x + r, b.y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation,
          double roundness) {
    // n counts tips and dents together, so 5 points make 10 corners 36 degrees apart, the first
    // straight up when rotation is 0. Fewer than 3 points are raised to 3.
    int n = std::max(3, points) * 2;
    auto pt = [&](int i, double& x, double& y) {
        double a = -M_PI / 2 + rotation + M_PI * i / (n / 2);
        double r = (i % 2 == 0) ? outer : inner;
        x = cx + r * std::cos(a);
        y = cy + r * std::sin(a);
    };
    cairo_new_sub_path(cr);
    // Each corner is cut back along its two edges and joined with a curve through the corner.
    for (int i = 0; i < n; ++i) {
        double px, py, x, y, nx, ny;
        pt((i + n - 1) % n, px, py);
        pt(i, x, y);
        pt((i + 1) % n, nx, ny);
        // t is a fraction of the edge, not a length. A tip and a dent share each edge, so
        // roundness must stay below 0.625 (1 / 1.6) or their cuts cross.
        double t = (i % 2 == 0) ? roundness : roundness * 0.6;
        double ax = x + (px - x) * t, ay = y + (py - y) * t;
        double bx = x + (nx - x) * t, by = y + (ny - y) * t;
        if (i == 0)
            cairo_move_to(cr, ax, ay);
        else
            cairo_line_to(cr, ax, ay);
        cairo_curve_to(cr, x, y, x, y, bx, by);
    }
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double cx, double cy, double w) {
    // The outline runs from the notch down the left side to the bottom tip and mirrors back up.
    // With w = 100 and cy = 0, h is 90, the notch is at y = -19.8 and the tip at y = 45.
    double h = w * 0.9, top = cy - h / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, top + h * 0.28);
    cairo_curve_to(cr, cx - w * 0.05, top - h * 0.02, cx - w * 0.5, top - h * 0.02, cx - w * 0.5,
                   top + h * 0.32);
    cairo_curve_to(cr, cx - w * 0.5, top + h * 0.62, cx - w * 0.12, top + h * 0.8, cx, top + h);
    cairo_curve_to(cr, cx + w * 0.12, top + h * 0.8, cx + w * 0.5, top + h * 0.62, cx + w * 0.5,
                   top + h * 0.32);
    cairo_curve_to(cr, cx + w * 0.5, top - h * 0.02, cx + w * 0.05, top - h * 0.02, cx, top + h * 0.28);
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, const Box& b, Rgb top, Rgb bottom, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    // The gradient remains cr's source after the call, so set another before stroking.
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void softGlow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    cairo_save(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    // A straight fade would still have 55% of alpha here; dropping to 45% gives a brighter core
    // and a longer faint edge.
    cairo_pattern_add_color_stop_rgba(p, 0.45, c.r, c.g, c.b, alpha * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_new_path(cr);
    circle(cr, cx, cy, r);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void twinkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    if (r <= 0.5 || alpha <= 0) return;
    softGlow(cr, cx, cy, r * 1.3, c, alpha * 0.5);
    cairo_new_path(cr);
    star(cr, cx, cy, r, r * 0.28, 4, 0, 0.05);
    setSource(cr, lighter(c, 0.55), alpha);
    cairo_fill(cr);
}

void gloss(cairo_t* cr, const Box& b, double radius, double alpha) {
    cairo_save(cr);
    // The sheen spans 6% to 48% of the height: a 100 by 50 box gets an 88 by 21 patch at offset
    // (6, 3).
    Box g{b.x + b.w * 0.06, b.y + b.h * 0.06, b.w * 0.88, b.h * 0.42};
    cairo_new_path(cr);
    roundedRect(cr, g, std::max(2.0, radius * 0.8));
    cairo_pattern_t* p = cairo_pattern_create_linear(0, g.y, 0, g.y + g.h);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

} // namespace assetgen::style
