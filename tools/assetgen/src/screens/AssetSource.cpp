/*
 * Finds a picture by its relative path and turns it from WebP into a cairo surface. The lookup
 * tries two roots in order and hands each existing file to the decoder, which answers nullptr for
 * a file it rejects, so the search moves on to the next root. Size limits are applied to the file
 * before it is read and to the dimensions before the pixels are decoded.
 */
#include "screens/AssetSource.h"

#include <webp/decode.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace assetgen::screens {

namespace {
constexpr uintmax_t kMaxPictureBytes = 8u << 20;

cairo_surface_t* decodeWebp(const fs::path& p) {
    std::error_code ec;
    auto size = fs::file_size(p, ec);
    if (ec || size == 0 || size > kMaxPictureBytes) return nullptr;
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    int w = 0, h = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &w, &h) || w <= 0 || h <= 0 || w > 4096 || h > 4096)
        return nullptr;
    uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &w, &h);
    if (!rgba) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    uint8_t* dst = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(dst + size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint8_t* px = rgba + (size_t(y) * w + x) * 4;
            uint32_t a = px[3];
            // Cairo's ARGB32 wants colour premultiplied by alpha, while WebP delivers it straight.
            // A red of 200 at alpha 128 becomes 200 * 128 / 255 = 100.
            uint32_t r = px[0] * a / 255, g = px[1] * a / 255, b = px[2] * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Cairo must be told that the pixels were written directly, or it may go on using cached
    // content.
    cairo_surface_mark_dirty(s);
    WebPFree(rgba);
    return s;
}
} // namespace

cairo_surface_t* loadGeneratedPicture(const Context& ctx, const std::string& rel) {
    for (const fs::path& root : {ctx.stage, ctx.toolDir / ".." / ".." / "assets"}) {
        fs::path p = root / rel;
        if (fs::exists(p))
            if (cairo_surface_t* s = decodeWebp(p)) return s;
    }
    return nullptr;
}

} // namespace assetgen::screens
