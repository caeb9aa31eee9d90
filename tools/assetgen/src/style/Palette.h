#pragma once
// The game's colours: warm cream and honey grounds, candy accents, chocolate for outlines.
#include <cairo.h>

namespace assetgen::style {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

constexpr Rgb hex(unsigned v) {
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

// t = 0 gives a, t = 1 gives b.
constexpr Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
constexpr Rgb lighter(Rgb c, double t) {
    return mix(c, {1, 1, 1}, t);
}
constexpr Rgb darker(Rgb c, double t) {
    return mix(c, {0, 0, 0}, t);
}

inline void setSource(cairo_t* cr, Rgb c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

namespace pal {
constexpr Rgb cream = hex(0xFFF6E4);
constexpr Rgb paper = hex(0xFFFBF3);
constexpr Rgb sand = hex(0xF6DDB4);
constexpr Rgb honey = hex(0xFFC24B);
constexpr Rgb sun = hex(0xFFD84D);
constexpr Rgb orange = hex(0xFF9A3C);
constexpr Rgb coral = hex(0xFF6F5B);
constexpr Rgb berry = hex(0xE8487A);
constexpr Rgb pink = hex(0xFF9EC0);
constexpr Rgb grape = hex(0x9A6BE0);
constexpr Rgb sky = hex(0x4EB6F2);
constexpr Rgb ocean = hex(0x2F7FD8);
constexpr Rgb teal = hex(0x27B8A6);
constexpr Rgb leaf = hex(0x6CC84E);
constexpr Rgb forest = hex(0x3E9A45);
constexpr Rgb wood = hex(0xB9773F);
constexpr Rgb cocoa = hex(0x6B3F24); // outlines and dark text
constexpr Rgb ink = hex(0x3D2A1E);   // darkest text
constexpr Rgb slate = hex(0x637A84); // the muted colour of names and losers
constexpr Rgb white = hex(0xFFFFFF);
constexpr Rgb black = hex(0x000000);
} // namespace pal

} // namespace assetgen::style
