#pragma once
// Saving Cairo surfaces as the game's picture files.
#include <cairo.h>
#include <filesystem>

namespace assetgen {

// Lossy webp (alpha kept) of an ARGB32 surface; quality 0..100.
void writeWebp(cairo_surface_t* surface, const std::filesystem::path& path, float quality = 90.f);
// Lossless webp, for pictures with flat colours or thin lines where lossy blurs.
void writeWebpLossless(cairo_surface_t* surface, const std::filesystem::path& path);
// PNG through Cairo.
void writePng(cairo_surface_t* surface, const std::filesystem::path& path);

} // namespace assetgen
