/*
 * Writes a Cairo image surface to disk as lossy WebP, lossless WebP or PNG. Both WebP writers
 * convert the pixels with toRgba, let libwebp encode them into a buffer it allocates, and hand
 * that to writeBytes. PNG goes straight through Cairo. Failures surface as GenError.
 */
#include "ImageIO.h"
#include "Registry.h"

#include <cstdio>
#include <vector>
#include <webp/encode.h>

namespace assetgen {

// Cairo keeps premultiplied BGRA in native order; webp wants straight RGBA.
static std::vector<uint8_t> toRgba(cairo_surface_t* s, int& w, int& h) {
    cairo_surface_flush(s);
    w = cairo_image_surface_get_width(s);
    h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Rows are found by stride, since Cairo may pad them; the output has no padding, which is
        // why the encoders get w * 4.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            uint8_t a = uint8_t(p >> 24), r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Alpha 0 would divide by zero and 255 needs no change. Otherwise a / 2 rounds to
            // nearest: red 64 at alpha 128 gives (16320 + 64) / 128 = 128.
            if (a && a < 255) {
                r = uint8_t((r * 255 + a / 2) / a);
                g = uint8_t((g * 255 + a / 2) / a);
                b = uint8_t((b * 255 + a / 2) / a);
            }
            uint8_t* o = &out[(size_t(y) * w + x) * 4];
            o[0] = r, o[1] = g, o[2] = b, o[3] = a;
        }
    }
    return out;
}

static void writeBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw GenError("cannot write " + path.string());
    bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose comes first in the && so the file is closed even after a short fwrite; it also
    // flushes, so a full disk may only show here.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) throw GenError("short write to " + path.string());
}

void writeWebp(cairo_surface_t* surface, const std::filesystem::path& path, float quality) {
    int w, h;
    auto rgba = toRgba(surface, w, h);
    uint8_t* out = nullptr;
    size_t size = WebPEncodeRGBA(rgba.data(), w, h, w * 4, quality, &out);
    if (!size) throw GenError("webp encoding failed for " + path.string());
    writeBytes(path, out, size);
    WebPFree(out);
}

void writeWebpLossless(cairo_surface_t* surface, const std::filesystem::path& path) {
    int w, h;
    auto rgba = toRgba(surface, w, h);
    uint8_t* out = nullptr;
    size_t size = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out);
    if (!size) throw GenError("webp encoding failed for " + path.string());
    writeBytes(path, out, size);
    WebPFree(out);
}

void writePng(cairo_surface_t* surface, const std::filesystem::path& path) {
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw GenError("cannot write " + path.string());
}

} // namespace assetgen
