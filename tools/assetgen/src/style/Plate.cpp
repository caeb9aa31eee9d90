/*
 * Paints panels and buttons as stacked rounded rectangles, from the shadow up to the gloss, each
 * layer covering part of the one before. What stays uncovered forms the rim and the button's lip,
 * so the order of the fills matters.
 */
#include "style/Plate.h"

#include "style/Shadow.h"

namespace assetgen::style {

void drawPlate(cairo_t* cr, const Box& b, const PlateStyle& s) {
    if (s.shadowAlpha > 0)
        dropShadow(
            cr, [&](cairo_t* c) { roundedRect(c, b, s.radius); }, 0, s.shadowDy, s.shadowBlur, s.shadow,
            s.shadowAlpha);
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, b, s.radius);
    setSource(cr, s.rim);
    cairo_fill(cr);
    Box in = b.inset(s.rimWidth);
    // Reducing the radius by the rim width keeps the corners concentric: 24 with a rim of 5 gives
    // 19.
    double ir = s.radius - s.rimWidth;
    roundedRect(cr, in, ir);
    fillVertical(cr, in, s.top, s.bottom);
    cairo_new_path(cr);
    if (s.rimInnerAlpha > 0) {
        // A 2.5 wide line centred 1.5 inside the body covers 0.25 to 2.75, just clear of the rim.
        roundedRect(cr, in.inset(1.5), ir - 1.5);
        setSource(cr, s.rimInner, s.rimInnerAlpha);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    if (s.glossAlpha > 0) gloss(cr, in, ir, s.glossAlpha);
    cairo_restore(cr);
}

ButtonStyle buttonStyle(Rgb c, double radius) {
    ButtonStyle s;
    s.top = lighter(c, 0.35);
    s.bottom = c;
    s.lip = darker(c, 0.3);
    s.rim = darker(c, 0.5);
    s.radius = radius;
    return s;
}

Box drawButton(cairo_t* cr, const Box& b, const ButtonStyle& s, bool pressed) {
    const double shadowRoom = 6;
    // A 200 x 80 box gives a 194 x 72 body; with a lip of 7 the face is 65 high and the lip
    // rectangle starts 7 lower.
    Box body{b.x + 3, b.y + 2, b.w - 6, b.h - 2 - shadowRoom};
    // Pressed, the face moves down 5.5 for a lip of 7, so 1.5 of the lip still shows below it.
    double sink = pressed ? s.lipHeight - 1.5 : 0;
    Box face{body.x, body.y + sink, body.w, body.h - s.lipHeight};
    Box lip{body.x, body.y + s.lipHeight, body.w, body.h - s.lipHeight};
    if (!pressed)
        dropShadow(
            cr, [&](cairo_t* c) { roundedRect(c, body, s.radius); }, 0, 4, 8, pal::cocoa, 0.35);
    cairo_save(cr);
    cairo_new_path(cr);
    // The dark lip below the face gives the button its thickness; the rim outlines both.
    roundedRect(cr, lip.inset(-2.5), s.radius + 2.5);
    roundedRect(cr, face.inset(-2.5), s.radius + 2.5);
    setSource(cr, s.rim);
    cairo_fill(cr);
    roundedRect(cr, lip, s.radius);
    setSource(cr, s.lip);
    cairo_fill(cr);
    Rgb top = pressed ? darker(s.top, 0.1) : s.top, bottom = pressed ? darker(s.bottom, 0.12) : s.bottom;
    roundedRect(cr, face, s.radius);
    fillVertical(cr, face, top, bottom);
    cairo_new_path(cr);
    gloss(cr, face, s.radius, pressed ? 0.22 : 0.4);
    cairo_restore(cr);
    // Includes the sink, so a label placed in this box moves down with the pressed face.
    return face;
}

} // namespace assetgen::style
