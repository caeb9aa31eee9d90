#pragma once
// Words on pictures, shaped by Pango for the picture's language.
#include "style/Shapes.h"

#include <string>

namespace assetgen::style {

struct TextStyle {
    double size = 40;                          // starting pixel size; shrunk until the text fits
    double minSize = 10;                       // below this the text is reported as not fitting
    int weight = 900;                          // CSS-like weight (Pango picks the closest installed face)
    Rgb top = pal::white, bottom = pal::white; // fill gradient over the text's height
    Rgb outline = pal::cocoa;
    double outline_px = 0; // full stroke width; drawn outside the fill
    double shadowDy = 0, shadowBlur = 0, shadowAlpha = 0.35;
    Rgb shadow = pal::cocoa;
    double letterSpacing = 0; // pixels
    enum class Align { Left, Centre, Right } align = Align::Centre;
    // Long words on small plates: when the width holds the text back, narrower faces of the
    // same weight are tried before the letters are made smaller.
    bool narrowToFit = false;
};

// Draws `text` (lines split by '\n') centred vertically in the box, aligned as the style says,
// with the language of directory `lang` set on the Pango context. Returns the pixel size used.
double drawText(cairo_t* cr, const std::string& lang, const std::string& text, const Box& box,
                const TextStyle& s);

// Of `text` as written (lines split by '\n') and the same joined into one line, the one that can be
// drawn larger in the box; Chinese, Japanese and Thai lines join without a space.
std::string largerLayout(cairo_t* cr, const std::string& lang, const std::string& text, const Box& box,
                         const TextStyle& s);

// Width and height the text takes at its fitted size (no drawing); for laying out around words.
struct TextExtent {
    double w = 0, h = 0, size = 0;
};
TextExtent measureText(cairo_t* cr, const std::string& lang, const std::string& text, const Box& box,
                       const TextStyle& s);

} // namespace assetgen::style
