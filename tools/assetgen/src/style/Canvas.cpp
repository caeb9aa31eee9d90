/*
 * Owns the cairo surface and context of one picture and writes the result to disk; each save also
 * files the letter heights noted while drawing under the saved path.
 */
#include "style/Canvas.h"

#include "ImageIO.h"
#include "Registry.h"
#include "style/LetterHeight.h"

namespace assetgen::style {

Canvas::Canvas(int width, int height) : m_width(width), m_height(height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        throw GenError("picture size out of range: " + std::to_string(width) + "x" + std::to_string(height));
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    m_cr = cairo_create(m_surface);
    // cairo_create does not return null and takes on any error of its surface, so this one check
    // covers both calls above.
    if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) throw GenError("cannot create a drawing surface");
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

void Canvas::saveWebp(const std::filesystem::path& path, float quality) const {
    writeWebp(m_surface, path, quality);
    // Reached only when the write did not throw.
    notePictureSaved(path);
}
void Canvas::saveLossless(const std::filesystem::path& path) const {
    writeWebpLossless(m_surface, path);
    notePictureSaved(path);
}
void Canvas::savePng(const std::filesystem::path& path) const {
    writePng(m_surface, path);
    notePictureSaved(path);
}

} // namespace assetgen::style
