/*
 * Makes soft shadows by painting a path into an alpha mask as large as the target, blurring the
 * mask and pouring a flat colour through it. dropShadow drives this; blurSurface also works alone
 * on other image surfaces and has boxLine average one channel of one row or column at a time.
 */
#include "style/Shadow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace assetgen::style {

// One box pass along a line of `n` samples `step` bytes apart; integer maths keeps output exact.
static void boxLine(uint8_t* p, int n, int step, int r, std::vector<int>& tmp) {
    // The line is copied first because p is overwritten while the window still needs the old
    // samples.
    tmp.resize(n);
    for (int i = 0; i < n; ++i)
        tmp[i] = p[size_t(i) * step];
    int win = 2 * r + 1;
    long sum = 0;
    // Indexes past an end repeat the edge sample, so the divisor stays 2r + 1. With r = 1, the
    // samples 0, 0, 90 become 0, 30, 60.
    for (int i = -r; i <= r; ++i)
        sum += tmp[std::clamp(i, 0, n - 1)];
    for (int i = 0; i < n; ++i) {
        p[size_t(i) * step] = uint8_t((sum + win / 2) / win);
        sum += tmp[std::min(i + r + 1, n - 1)] - tmp[std::max(i - r, 0)];
    }
}

void blurSurface(cairo_surface_t* s, double radius) {
    // Radius 8 gives r = 4, so three passes reach 12 px; a radius below 1 leaves the surface
    // untouched.
    int r = int(std::lround(radius / 2));
    if (r < 1) return;
    // Cairo needs this flush before its bytes are accessed directly, and mark_dirty afterwards.
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    uint8_t* d = cairo_image_surface_get_data(s);
    int channels = cairo_image_surface_get_format(s) == CAIRO_FORMAT_A8 ? 1 : 4;
    std::vector<int> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int c = 0; c < channels; ++c) {
            for (int y = 0; y < h; ++y)
                boxLine(d + size_t(y) * stride + c, w, channels, r, tmp);
            for (int x = 0; x < w; ++x)
                boxLine(d + size_t(x) * channels + c, h, stride, r, tmp);
        }
    }
    cairo_surface_mark_dirty(s);
}

void dropShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, Rgb c, double alpha) {
    cairo_surface_t* target = cairo_get_target(cr);
    int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* m = cairo_create(mask);
    cairo_matrix_t mat;
    cairo_get_matrix(cr, &mat);
    // The mask shares cr's transform so the path lands in the same place; it is later painted
    // under the identity matrix, so dx, dy and blur are in device pixels.
    cairo_set_matrix(m, &mat);
    path(m);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_fill(m);
    cairo_destroy(m);
    blurSurface(mask, blur);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // cairo_save does not cover the path, so any path the caller had begun on cr is gone after
    // this.
    cairo_new_path(cr);
    setSource(cr, c, alpha);
    cairo_mask_surface(cr, mask, dx, dy);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

} // namespace assetgen::style
