/*
 * Fills in the shared plate and text looks as plain style values and paints one composite shape,
 * the ribbon banner. The style functions draw nothing, and fields they leave alone keep the
 * defaults of their struct. Only drawRibbon touches a cairo context, and it works back to front:
 * shadow, tails, band, gloss.
 */
#include "style/Presets.h"

#include "style/Shadow.h"

#include <algorithm>
#include <initializer_list>

namespace assetgen::style {

PlateStyle creamPlate(double radius) {
    PlateStyle s;
    s.top = pal::paper;
    s.bottom = hex(0xFCE9CB);
    s.rim = pal::wood;
    s.rimWidth = 5;
    s.radius = radius;
    s.shadowDy = 4;
    s.shadowBlur = 6;
    s.shadowAlpha = 0.3;
    return s;
}

PlateStyle tintedPlate(Rgb c, double radius) {
    // Starting from creamPlate keeps rim width, radius and shadow in step with it, so a change
    // there reaches tinted plates too.
    PlateStyle s = creamPlate(radius);
    s.top = lighter(c, 0.8);
    s.bottom = lighter(c, 0.55);
    s.rim = darker(c, 0.35);
    return s;
}

PlateStyle darkInset(double radius) {
    PlateStyle s;
    s.top = hex(0x5A3420);
    s.bottom = hex(0x7A4A2C);
    s.rim = hex(0xFFF3DC);
    s.rimWidth = 4;
    s.radius = radius;
    s.rimInnerAlpha = 0;
    s.shadowDy = 2;
    s.shadowBlur = 4;
    s.shadowAlpha = 0.35;
    return s;
}

TextStyle wordStyle(Rgb outline, double size) {
    TextStyle t;
    t.size = size;
    t.outline = outline;
    // Outline and drop grow with the size but have a floor: size 40 gives 6.4 and 2.4 px, while
    // size 15 would give 2.4 and 0.9 and gets 3 and 1.5. drawText shrinks only the glyphs, so
    // these values stay as computed here.
    t.outline_px = std::max(3.0, size * 0.16);
    t.shadowDy = std::max(1.5, size * 0.06);
    t.shadowBlur = 2;
    t.shadow = darker(outline, 0.4);
    return t;
}

TextStyle titleStyle(double size) {
    TextStyle t;
    t.size = size;
    t.top = hex(0xFFF7B0);
    t.bottom = hex(0xFFB21F);
    t.outline = hex(0x8A3A12);
    t.outline_px = std::max(5.0, size * 0.16);
    t.shadowDy = std::max(3.0, size * 0.07);
    t.shadowBlur = 4;
    return t;
}

Box drawRibbon(cairo_t* cr, const Box& b, Rgb c, double tail) {
    Rgb dark = darker(c, 0.35), rim = darker(c, 0.55);
    double tailH = b.h * 0.78, drop = b.h * 0.28;
    auto tailPath = [&](cairo_t* k, bool left) {
        // x0 is the outer end. x1 lies 0.6 of tail inside the band, 20.4 px at the default 34, so
        // the band painted later hides the joint.
        double x0 = left ? b.x - tail : b.x + b.w + tail,
               x1 = left ? b.x + tail * 0.6 : b.x + b.w - tail * 0.6;
        double y0 = b.y + drop;
        cairo_new_sub_path(k);
        cairo_move_to(k, x1, y0);
        cairo_line_to(k, x0, y0);
        cairo_line_to(k, x0 + (left ? tail * 0.45 : -tail * 0.45), y0 + tailH / 2);
        cairo_line_to(k, x0, y0 + tailH);
        cairo_line_to(k, x1, y0 + tailH);
        cairo_close_path(k);
    };
    // The shadow of the whole silhouette goes down first, so no part casts one onto another.
    dropShadow(
        cr,
        [&](cairo_t* k) {
            tailPath(k, true);
            tailPath(k, false);
            roundedRect(k, b, b.h * 0.22);
        },
        0, 5, 8, pal::cocoa, 0.35);
    cairo_save(cr);
    for (bool left : {true, false}) {
        cairo_new_path(cr);
        tailPath(cr, left);
        setSource(cr, dark);
        cairo_fill_preserve(cr);
        setSource(cr, rim);
        cairo_set_line_width(cr, 3);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    roundedRect(cr, b, b.h * 0.22);
    // fillVertical keeps the path, so the stroke below outlines the same band.
    fillVertical(cr, b, lighter(c, 0.3), c);
    setSource(cr, rim);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    gloss(cr, b.inset(3), b.h * 0.2, 0.3);
    cairo_restore(cr);
    return b;
}

} // namespace assetgen::style
