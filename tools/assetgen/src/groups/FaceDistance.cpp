/*
 * Measures how alike card faces look at 70 px. sampleFace shrinks a face's two layers and reduces
 * them to an alpha mask and four colour histograms, one for normal sight and one for each
 * simulated dichromacy. facePairs then compares every two samples, histogram against histogram and
 * mask against mask, and returns the pairs closest first. Badge masks are not filled in here, so
 * the caller sets them on the samples before asking for badge scores.
 */
#include "groups/FaceDistance.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr int kSide = 70;
// Twelve hue families of 30 degrees (red, orange, yellow, ... ) and three neutrals.
constexpr int kHues = 12;
// Slots 0-11 hold the hues, 12 near black, 13 white and light grey, 14 mid grey.
constexpr int kFamilies = kHues + 3;

// Adds a pixel's weight to the histogram: a saturated colour is shared between the two hue families
// its hue lies between (so a golden yellow and a lemon yellow land together, not on two sides of a
// bin edge); dark, pale and grey pixels go to the neutrals.
void addPixel(std::vector<double>& hist, double r, double g, double b, double w) {
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double sat = mx > 0 ? (mx - mn) / mx : 0;
    if (mx < 0.18) {
        hist[kHues] += w; // near black: outlines, dark detail
        return;
    }
    // Past this test mx is at least 0.18 and sat at least 0.2, so d below cannot be zero.
    if (sat < 0.2) {
        hist[mx > 0.75 ? kHues + 1 : kHues + 2] += w; // white / light grey, mid grey
        return;
    }
    double d = mx - mn, h;
    if (mx == r)
        h = std::fmod((g - b) / d + 6, 6);
    else if (mx == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    // For (1, 0.75, 0) h is 0.75 and u is 1.5, so families 1 and 2 get half the weight each.
    // Family 11 shares with family 0.
    double u = h * 60 / 30; // family centres every 30 degrees from red
    int lo = int(std::floor(u)) % kHues;
    double f = u - std::floor(u);
    hist[size_t(lo)] += w * (1 - f);
    hist[size_t((lo + 1) % kHues)] += w * f;
}

// Rows of the full-severity simulation matrices, on linear RGB.
constexpr double kSimulation[3][3][3] = {
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}},
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}},
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}},
};

double toLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double toSrgb(double c) {
    // The matrices can leave the range: linear (1, 1, 0) gives a red of about 1.2 in the first
    // one.
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// Matrix `which` fills seen[which], and facePairs reads seen at int(vision) - 1, so the matrices
// must keep the order of the Vision values.
void simulate(int which, double& r, double& g, double& b) {
    const double in[3] = {toLinear(r), toLinear(g), toLinear(b)};
    double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = kSimulation[which][i][0] * in[0] + kSimulation[which][i][1] * in[1] +
                 kSimulation[which][i][2] * in[2];
    r = toSrgb(out[0]), g = toSrgb(out[1]), b = toSrgb(out[2]);
}

} // namespace

const char* visionName(Vision v) {
    switch (v) {
    case Vision::Protanopia:
        return "protanopia";
    case Vision::Deuteranopia:
        return "deuteranopia";
    case Vision::Tritanopia:
        return "tritanopia";
    default:
        return "normal vision";
    }
}

// One minus shared over combined coverage: two solid 100-pixel shapes sharing 50 give 1 - 50/150,
// about 0.67. Two empty masks count as identical, and entries beyond the shorter mask are ignored.
double maskDistance(const std::vector<float>& a, const std::vector<float>& b) {
    double mn = 0, mx = 0;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
        mn += std::min(a[k], b[k]);
        mx += std::max(a[k], b[k]);
    }
    return mx > 0 ? 1 - mn / mx : 0;
}

namespace {

// The caller owns the returned surface and must destroy it. One scale taken from the width serves
// both axes, so the source should be square.
cairo_surface_t* scaledTo70(cairo_surface_t* src) {
    cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(small);
    double k = double(kSide) / cairo_image_surface_get_width(src);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(small);
    return small;
}

uint32_t pixel(cairo_surface_t* s, int x, int y) {
    const unsigned char* d = cairo_image_surface_get_data(s);
    return *reinterpret_cast<const uint32_t*>(d + size_t(y) * cairo_image_surface_get_stride(s) +
                                              size_t(x) * 4);
}

} // namespace

// The mask comes from `layer` and the colours from `picture`, so an outline drawn only in `layer`
// shapes the silhouette without tinting the histograms.
FaceSample sampleFace(const std::string& name, cairo_surface_t* layer, cairo_surface_t* picture) {
    FaceSample s;
    s.name = name;
    cairo_surface_t* shape = scaledTo70(layer);
    cairo_surface_t* small = scaledTo70(picture);
    s.mask.assign(size_t(kSide * kSide), 0.f);
    s.families.assign(kFamilies, 0.0);
    for (auto& h : s.seen)
        h.assign(kFamilies, 0.0);
    double total = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            s.mask[size_t(y * kSide + x)] = float(((pixel(shape, x, y) >> 24) & 0xff) / 255.0);
            uint32_t p = pixel(small, x, y);
            double a = ((p >> 24) & 0xff) / 255.0;
            // Faint edge pixels still count in the mask; skipping them here also keeps the
            // division by alpha away from zero.
            if (a < 0.5) continue;
            // Premultiplied: undo it before classifying.
            double r = ((p >> 16) & 0xff) / 255.0 / a, g = ((p >> 8) & 0xff) / 255.0 / a,
                   b = (p & 0xff) / 255.0 / a;
            addPixel(s.families, r, g, b, a);
            for (int v = 0; v < 3; ++v) {
                double sr = r, sg = g, sb = b;
                simulate(v, sr, sg, sb);
                addPixel(s.seen[size_t(v)], sr, sg, sb, a);
            }
            total += a;
        }
    cairo_surface_destroy(small);
    cairo_surface_destroy(shape);
    // addPixel always hands out the full weight, so one total brings all four histograms to a sum
    // of 1. A blank picture leaves them at zero.
    if (total > 0) {
        for (double& f : s.families)
            f /= total;
        for (auto& h : s.seen)
            for (double& f : h)
                f /= total;
    }
    return s;
}

std::vector<FacePair> facePairs(const std::vector<FaceSample>& faces, Vision vision, bool badges) {
    const auto spread = [vision](const FaceSample& f) -> const std::vector<double>& {
        return vision == Vision::Normal ? f.families : f.seen[size_t(int(vision) - 1)];
    };
    std::vector<FacePair> out;
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t j = i + 1; j < faces.size(); ++j) {
            const FaceSample &a = faces[i], &b = faces[j];
            FacePair p{a.name, b.name};
            // Total variation distance of the two hue-family spreads.
            double tv = 0;
            const std::vector<double>&sa = spread(a), &sb = spread(b);
            for (size_t f = 0; f < sa.size(); ++f)
                tv += std::abs(sa[f] - sb[f]);
            // Halving gives 0 for equal spreads and 1 for disjoint ones: 0.6/0.4 against 0.4/0.6
            // gives 0.2.
            p.colour = tv / 2;
            p.silhouette = maskDistance(a.mask, b.mask);
            // The larger ratio wins, so a score below 1 means the pair misses both lines; clearing
            // either is enough. A badge can only raise it.
            p.score = std::max(p.colour / kColour, p.silhouette / kSilhouette);
            if (badges) {
                p.badge = maskDistance(a.badge, b.badge);
                p.score = std::max(p.score, p.badge / kSilhouette);
            }
            out.push_back(p);
        }
    std::sort(out.begin(), out.end(), [](const FacePair& x, const FacePair& y) { return x.score < y.score; });
    return out;
}

} // namespace assetgen
