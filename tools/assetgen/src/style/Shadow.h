#pragma once
// Soft shadows: a blurred, tinted copy of a path, painted before the shape itself.
#include "style/Palette.h"

#include <cairo.h>
#include <functional>

namespace assetgen::style {

using PathFn = std::function<void(cairo_t*)>;

// Three box-blur passes (close to a Gaussian) over an A8 or ARGB32 surface, in place.
void blurSurface(cairo_surface_t* s, double radius);

// Paints the blurred shape that `path` builds (in the current transform of cr) at offset (dx, dy).
void dropShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, Rgb colour = pal::cocoa,
                double alpha = 0.35);

} // namespace assetgen::style
