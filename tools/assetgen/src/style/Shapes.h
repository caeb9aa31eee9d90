#pragma once
// Paths and fills. Boxes are in Cairo's space (origin top left, y down).
#include "style/Palette.h"

#include <cairo.h>

namespace assetgen::style {

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    Box inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    Box moved(double dx, double dy) const { return {x + dx, y + dy, w, h}; }
};

// Box of the given size centred on (cx, cy).
inline Box centred(double cx, double cy, double w, double h) {
    return {cx - w / 2, cy - h / 2, w, h};
}

void roundedRect(cairo_t* cr, const Box& b, double radius);
void circle(cairo_t* cr, double cx, double cy, double r);
// A star with `points` tips; `roundness` > 0 softens the tips (0..1 of the inner radius).
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5, double rotation = 0,
          double roundness = 0.18);
// A heart whose bounding box is centred on (cx, cy) with the given width.
void heart(cairo_t* cr, double cx, double cy, double width);

// Fill the current path with a top-to-bottom gradient spanning the box; keeps the path.
void fillVertical(cairo_t* cr, const Box& b, Rgb top, Rgb bottom, double alpha = 1.0);
// A radial light: colour at the centre fading to transparent at radius r.
void softGlow(cairo_t* cr, double cx, double cy, double r, Rgb colour, double alpha = 1.0);
// A four-pointed twinkle with a soft halo, the sparkle of every effect.
void twinkle(cairo_t* cr, double cx, double cy, double r, Rgb colour, double alpha = 1.0);
// A white sheen over the top part of a rounded box, the usual candy highlight.
void gloss(cairo_t* cr, const Box& b, double radius, double alpha = 0.35);

} // namespace assetgen::style
