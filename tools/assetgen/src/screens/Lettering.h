#pragma once
// The word style of every candy button on these screens: white letters with a dark outline in
// the button's own colour and a small drop shadow.
#include "style/Text.h"

namespace assetgen::screens {

inline style::TextStyle buttonWords(style::Rgb colour, double size, double outlinePx = 6) {
    style::TextStyle t;
    t.size = size;
    t.minSize = 12;
    t.outline = style::darker(colour, 0.55);
    t.outline_px = outlinePx;
    t.shadowDy = outlinePx > 4 ? 2 : 0;
    t.shadowBlur = outlinePx > 4 ? 2 : 0;
    return t;
}

} // namespace assetgen::screens
