#pragma once
// Simple bold glyphs for buttons (white on the button face, with a soft dark edge).
#include "style/Palette.h"

#include <cairo.h>

namespace assetgen::style {

enum class Icon {
    Close,
    Back,
    Home,
    Retry,
    Next,
    Pause,
    Play,
    Check,
    Menu,
    Clock,
    Bulb,
    Trophy,
    Crown,
    SoundOn,
    SoundOff,
    Info,
    Heart,
    Star,
    Grid
};

// Draws the glyph centred on (cx, cy) inside a square of the given size.
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, Rgb colour = pal::white,
              Rgb edge = pal::cocoa, double edgeAlpha = 0.45);

} // namespace assetgen::style
