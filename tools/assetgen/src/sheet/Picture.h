#pragma once
// Reading generated pictures back (for the contact sheet and the mock-up).
#include <cairo.h>
#include <filesystem>
#include <memory>

namespace assetgen::sheet {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A webp or png file as a premultiplied ARGB32 surface; throws GenError naming the file on failure.
SurfacePtr loadPicture(const std::filesystem::path& path);

// Paints the picture with its centre at (cx, cy), scaled by sx, sy (anchor in 0..1 like the game's).
void paintPicture(cairo_t* cr, cairo_surface_t* pic, double x, double y, double sx = 1, double sy = 1,
                  double anchorX = 0.5, double anchorY = 0.5, double alpha = 1);

} // namespace assetgen::sheet
