/*
 * Draws a round badge holding one of a set of numbered outline shapes, and renders the same shape
 * alone as a coverage mask. Both entry points build the outline with shapePath and draw it with
 * strokeShape at the same share of the radius, so the mask has the proportions of the drawn badge.
 * The path lives in the Cairo context between those two calls, so it has to be empty before the
 * first and nothing may clear it in between.
 */
#include "groups/CardBadge.h"

#include <cmath>

namespace assetgen {

namespace {

// Sine for x and minus cosine for y put the first corner straight up when turn is 0, as y grows
// downwards; a positive turn goes clockwise, so M_PI / 2 makes it point right.
void polygon(cairo_t* cr, double cx, double cy, double r, int n, double turn) {
    for (int i = 0; i < n; ++i) {
        const double t = turn + i * 2 * M_PI / n;
        const double x = cx + r * std::sin(t), y = cy - r * std::cos(t);
        i ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Walks 2 * n points, even ones at radius r and odd ones at inner. With n = 5 that is ten points
// 36 degrees apart, starting with a tip at the top.
void star(cairo_t* cr, double cx, double cy, double r, double inner, int n) {
    for (int i = 0; i < 2 * n; ++i) {
        const double t = i * M_PI / n, k = i % 2 ? inner : r;
        const double x = cx + k * std::sin(t), y = cy - k * std::cos(t);
        i ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void dot(cairo_t* cr, double x, double y, double r) {
    // Without a new subpath cairo_arc would draw a line from the current point to the start of the
    // circle, joining neighbouring dots.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

void rect(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
}

// The path of shape `index` in a box of half-side s about (x, y); filled even-odd.
void shapePath(cairo_t* cr, int index, double x, double y, double s) {
    // The cases only append to the current path and leave the stroking to the caller. Sizes are
    // multiples of s, so a shape keeps its proportions at every badge size.
    switch (index) {
    case 0:
        dot(cr, x, y, s * 0.85);
        break; // disc
    case 1:
        dot(cr, x, y, s * 0.35);
        break; // small ring
        dot(cr, x, y, s * 0.9);
        dot(cr, x, y, s * 0.5);
        break; // ring
    case 2:
        rect(cr, x - s * 0.75, y - s * 0.75, x + s * 0.75, y + s * 0.75);
        break; // square
    case 3:    // T
        // Two open lines that enclose no area: they show up only because the path is stroked.
        cairo_move_to(cr, x - s * 0.85, y - s * 0.7);
        cairo_line_to(cr, x + s * 0.85, y - s * 0.7);
        cairo_move_to(cr, x, y - s * 0.7);
        cairo_line_to(cr, x, y + s * 0.9);
        break;
    case 4:
        // A triangle's corners reach s above its centre but only s / 2 below. Moving it down by
        // 0.15 s makes that 0.85 s and 0.65 s, which looks better centred; the other three
        // directions are shifted likewise.
        polygon(cr, x, y + s * 0.15, s, 3, 0);
        break; // triangle up
    case 5:
        polygon(cr, x, y - s * 0.15, s, 3, M_PI);
        break; // triangle down
    case 6:
        polygon(cr, x - s * 0.15, y, s, 3, M_PI / 2);
        break; // triangle right
    case 7:
        polygon(cr, x + s * 0.15, y, s, 3, -M_PI / 2);
        break; // triangle left
    case 8:
        polygon(cr, x, y, s, 4, 0);
        break; // diamond
    case 9:    // plus
        rect(cr, x - s * 0.28, y - s, x + s * 0.28, y + s);
        // The side arms start at the edges of the upright bar, so the three rectangles touch
        // without overlapping.
        rect(cr, x - s, y - s * 0.28, x - s * 0.28, y + s * 0.28);
        rect(cr, x + s * 0.28, y - s * 0.28, x + s, y + s * 0.28);
        break;
    case 10: // cross
        // Reuses the plus, turned 45 degrees about its own centre, hence the translate and the 0,
        // 0 position. cairo_restore brings back the matrix but keeps the path, so the turned
        // outline survives it.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, M_PI / 4);
        shapePath(cr, 9, 0, 0, s);
        cairo_restore(cr);
        break;
    case 11:
        star(cr, x, y, s, s * 0.42, 5);
        break; // star
    case 12:
        rect(cr, x - s, y - s * 0.32, x + s, y + s * 0.32);
        break; // bar across
    case 13:
        rect(cr, x - s * 0.32, y - s, x + s * 0.32, y + s);
        break; // bar upright
    case 14:   // half disc up
        // Angles grow clockwise on screen, so M_PI to 2 * M_PI runs over the top. The centre sits
        // 0.3 s low, which makes the half disc span from 0.6 s above y to 0.3 s below. The arc
        // opens no subpath of its own and relies on the path being empty.
        cairo_arc(cr, x, y + s * 0.3, s * 0.9, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        break;
    case 15: // half disc down
        cairo_arc(cr, x, y - s * 0.3, s * 0.9, 0, M_PI);
        cairo_close_path(cr);
        break;
    case 16:
        dot(cr, x - s * 0.5, y, s * 0.42);
        dot(cr, x + s * 0.5, y, s * 0.42);
        break; // two dots across
    case 17:
        dot(cr, x, y - s * 0.5, s * 0.42);
        dot(cr, x, y + s * 0.5, s * 0.42);
        break; // two dots upright
    case 18:   // three dots
        dot(cr, x, y - s * 0.55, s * 0.36);
        dot(cr, x - s * 0.55, y + s * 0.4, s * 0.36);
        dot(cr, x + s * 0.55, y + s * 0.4, s * 0.36);
        break;
    case 19: // corner (an L)
        rect(cr, x - s * 0.8, y - s * 0.8, x - s * 0.2, y + s * 0.8);
        rect(cr, x - s * 0.2, y + s * 0.2, x + s * 0.8, y + s * 0.8);
        break;
    case 20: // crescent
        dot(cr, x, y, s * 0.9);
        dot(cr, x + s * 0.45, y - s * 0.2, s * 0.7);
        break;
    case 21: // hourglass
        cairo_move_to(cr, x - s * 0.8, y - s * 0.85);
        cairo_line_to(cr, x + s * 0.8, y - s * 0.85);
        cairo_line_to(cr, x - s * 0.8, y + s * 0.85);
        cairo_line_to(cr, x + s * 0.8, y + s * 0.85);
        cairo_close_path(cr);
        break;
    case 22: // bow tie
        cairo_move_to(cr, x - s * 0.85, y - s * 0.8);
        cairo_line_to(cr, x + s * 0.85, y + s * 0.8);
        cairo_line_to(cr, x + s * 0.85, y - s * 0.8);
        cairo_line_to(cr, x - s * 0.85, y + s * 0.8);
        cairo_close_path(cr);
        break;
    case 23: // chevron up
        cairo_move_to(cr, x - s, y + s * 0.45);
        cairo_line_to(cr, x, y - s * 0.65);
        cairo_line_to(cr, x + s, y + s * 0.45);
        cairo_line_to(cr, x + s * 0.6, y + s * 0.8);
        cairo_line_to(cr, x, y + s * 0.1);
        cairo_line_to(cr, x - s * 0.6, y + s * 0.8);
        cairo_close_path(cr);
        break;
    case 24: // chevron down
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, M_PI);
        shapePath(cr, 23, 0, 0, s);
        cairo_restore(cr);
        break;
    case 25: // heart
        cairo_move_to(cr, x, y + s * 0.85);
        // Starts at the bottom tip, climbs the left side to the notch at 0.35 s above y, then
        // comes back down the right side with mirrored control points.
        cairo_curve_to(cr, x - s * 1.3, y - s * 0.05, x - s * 0.55, y - s * 1.05, x, y - s * 0.35);
        cairo_curve_to(cr, x + s * 0.55, y - s * 1.05, x + s * 1.3, y - s * 0.05, x, y + s * 0.85);
        cairo_close_path(cr);
        break;
    case 26: // equals
        cairo_move_to(cr, x - s * 0.85, y - s * 0.4);
        cairo_line_to(cr, x + s * 0.85, y - s * 0.4);
        cairo_move_to(cr, x - s * 0.85, y + s * 0.4);
        cairo_line_to(cr, x + s * 0.85, y + s * 0.4);
        break;
    // Also catches an index outside the numbered cases, negative ones included, so a bad index
    // still draws something.
    default: // ring with a dot
        dot(cr, x, y, s * 0.95);
        dot(cr, x, y, s * 0.65);
        dot(cr, x, y, s * 0.3);
        break;
    }
}

constexpr double kShapeShare = 0.62; // the shape's half-side as a share of the badge's radius

// Drawn as bold outlines: filled shapes of one size overlap too much to tell apart at 18 px,
// outlines of different shapes hardly overlap at all.
void strokeShape(cairo_t* cr, double s) {
    // The width follows the shape: a badge of radius 9 has s = 5.58 and lines about 1.6 px wide.
    // Round joins keep sharp tips, as on the star, from growing long spikes.
    cairo_set_line_width(cr, s * 0.28);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

} // namespace

// Save and restore protect the caller's colour, line width and join, but Cairo does not save the
// path, so one the caller had begun is lost.
void drawBadge(cairo_t* cr, int index, double cx, double cy, double r) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.16, 0.12, 0.10);
    cairo_fill(cr);
    // The white disc covers all but the outer 12 percent of the dark one, which is left as the
    // rim.
    cairo_arc(cr, cx, cy, r * 0.88, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_new_path(cr);
    shapePath(cr, index, cx, cy, r * kShapeShare);
    cairo_set_source_rgb(cr, 0.16, 0.12, 0.10);
    strokeShape(cr, r * kShapeShare);
    cairo_restore(cr);
}

// Returns side * side values row by row, from 0 for untouched to 1 for fully covered pixels, with
// partial values on smoothed edges. The discs of the badge are left out, so only the shape's lines
// count.
std::vector<float> badgeShapeMask(int index, int side) {
    // An A8 surface stores alpha alone, and the context's default source is opaque black, so no
    // colour has to be set.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, side, side);
    cairo_t* cr = cairo_create(s);
    cairo_new_path(cr);
    shapePath(cr, index, side / 2.0, side / 2.0, side / 2.0 * kShapeShare);
    strokeShape(cr, side / 2.0 * kShapeShare);
    cairo_destroy(cr);
    // Pending drawing must reach the memory before the pixels are read directly.
    cairo_surface_flush(s);
    std::vector<float> mask(size_t(side * side));
    const unsigned char* d = cairo_image_surface_get_data(s);
    // A8 rows are padded for alignment, so stride can exceed side, for example 20 bytes for 18
    // pixels; the mask itself is packed.
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            mask[size_t(y * side + x)] = d[size_t(y) * stride + size_t(x)] / 255.f;
    cairo_surface_destroy(s);
    return mask;
}

} // namespace assetgen
