#pragma once
// The recurring looks, so every screen's plates and words match.
#include "style/Plate.h"
#include "style/Text.h"

namespace assetgen::style {

// Cream panel with a wood rim: HUD boxes, result panels, popups.
PlateStyle creamPlate(double radius = 24);
// A plate tinted by a colour (light top, the colour's pale tone below), rim in its dark tone.
PlateStyle tintedPlate(Rgb colour, double radius = 24);
// A dark recessed trough: gauges and the timer box.
PlateStyle darkInset(double radius = 16);

// White words with a dark outline of the given colour and a small drop: labels on coloured ground.
TextStyle wordStyle(Rgb outline, double size);
// Big golden title words (results, banners).
TextStyle titleStyle(double size);

// A banner with folded tails; the box is the front band, the tails hang out of it by `tail` px
// left and right. Returns the band box for the text.
Box drawRibbon(cairo_t* cr, const Box& band, Rgb colour, double tail = 34);

} // namespace assetgen::style
