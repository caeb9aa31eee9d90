/*
 * Reads a picture from disk into a Cairo surface and paints such a surface at an anchor point. PNG
 * files go through Cairo's own reader; other files are decoded as WebP and converted by hand to
 * the premultiplied pixels Cairo expects. On the WebP path, checks on file size and picture
 * dimensions run before the buffers they govern are allocated.
 */
#include "sheet/Picture.h"

#include "Registry.h"

#include <cstring>
#include <fstream>
#include <vector>
#include <webp/decode.h>

namespace assetgen::sheet {

SurfacePtr loadPicture(const std::filesystem::path& path) {
    if (path.extension() == ".png") {
        SurfacePtr s(cairo_image_surface_create_from_png(path.c_str()));
        // Cairo reports failure through a surface in an error state, not a null pointer, so the
        // status must be asked.
        if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
            throw GenError("cannot read " + path.string());
        return s;
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > (64u << 20)) throw GenError("cannot read " + path.string());
    std::vector<uint8_t> bytes(size);
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
        throw GenError("cannot read " + path.string());
    int w = 0, h = 0;
    // The 8192 limit keeps w * 4 within an int and the decoded buffer at 256 MiB or less.
    if (!WebPGetInfo(bytes.data(), bytes.size(), &w, &h) || w <= 0 || h <= 0 || w > 8192 || h > 8192)
        throw GenError("not a webp picture: " + path.string());
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_surface_flush(s.get());
    int stride = cairo_image_surface_get_stride(s.get());
    uint8_t* data = cairo_image_surface_get_data(s.get());
    // Decode straight RGBA, then premultiply into Cairo's native-endian ARGB.
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), rgba.data(), rgba.size(), w * 4))
        throw GenError("cannot decode " + path.string());
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            uint32_t a = p[3];
            // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. A channel of
            // 255 comes out equal to alpha, so no channel exceeds it.
            uint32_t r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

void paintPicture(cairo_t* cr, cairo_surface_t* pic, double x, double y, double sx, double sy, double ax,
                  double ay, double alpha) {
    double w = cairo_image_surface_get_width(pic), h = cairo_image_surface_get_height(pic);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, sx, sy);
    // Set after the scale, so the offset is in picture pixels and the anchor point lands on (x,
    // y).
    cairo_set_source_surface(cr, pic, -w * ax, -h * ay);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

} // namespace assetgen::sheet
