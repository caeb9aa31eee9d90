#pragma once
// Rounded panels and buttons, the building blocks of every plate, bar and button picture.
#include "style/Shapes.h"

namespace assetgen::style {

struct PlateStyle {
    Rgb top = pal::paper, bottom = pal::cream; // body gradient
    Rgb rim = pal::wood;                       // outer border
    double rimWidth = 5;
    Rgb rimInner = pal::white; // thin light line inside the rim
    double rimInnerAlpha = 0.7;
    double radius = 24;
    double glossAlpha = 0.0;
    double shadowDy = 6, shadowBlur = 10, shadowAlpha = 0.3;
    Rgb shadow = pal::cocoa;
};

// The box is the plate's outer edge (rim included); the shadow falls below it, so leave room.
void drawPlate(cairo_t* cr, const Box& b, const PlateStyle& s);

struct ButtonStyle {
    Rgb top, bottom, rim, lip; // lip: the darker base that makes the button look thick
    double radius = 22;
    double lipHeight = 7;
};

// A preset from one colour: lighter top, the colour below, a dark lip and rim.
ButtonStyle buttonStyle(Rgb colour, double radius = 22);

// A thick candy button filling the box (lip and shadow inside it). Pressed sinks by the lip
// height, is a little darker and keeps almost no shadow. Returns the face box, where labels go.
Box drawButton(cairo_t* cr, const Box& b, const ButtonStyle& s, bool pressed);

} // namespace assetgen::style
