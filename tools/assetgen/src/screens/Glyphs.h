#pragma once
// Button glyphs the title, stage, privacy and terms pictures need beyond the shared icon set.
// Each draws centred on (cx, cy) within a square of `size`, in the given colour over a soft edge.
#include "style/Palette.h"

#include <cairo.h>

namespace assetgen::screens {

using style::Rgb;

enum class Glyph {
    Gear,
    Grid,
    Share,
    Chat,
    Video,
    Controller,
    Podium,
    Person,
    SignIn,
    SignOut,
    Lock,
    Shield,
    Medal
};

void drawGlyph(cairo_t* cr, Glyph g, double cx, double cy, double size, Rgb colour = style::pal::white,
               Rgb edge = style::pal::cocoa, double edgeAlpha = 0.45);

// A face-down card `w` wide, centred and turned by `angle`, with a soft shadow: the game's card
// back picture when given, else a drawn back of the same look (taller than wide).
void drawCardBack(cairo_t* cr, cairo_surface_t* picture, double cx, double cy, double w, double angle);

} // namespace assetgen::screens
