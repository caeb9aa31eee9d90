/*
 * Shapes words with Pango, shrinks them until they fit a box, and paints shadow, outline and
 * gradient fill. Measuring, choosing between line splits and drawing share one fitting routine, so
 * the same text, box and style give the same size in each. Every trial builds a fresh layout, and
 * drawing builds one more at the chosen size and face. Drawing also notes its letter height, which
 * the next canvas save files.
 */
#include "style/Text.h"

#include "Registry.h"
#include "style/Languages.h"
#include "style/LetterHeight.h"
#include "style/Shadow.h"

#include <algorithm>
#include <cmath>
#include <pango/pangocairo.h>

namespace assetgen::style {

namespace {

// Owns one layout set up for a language; hinting off so text lands identically on every run.
struct Layout {
    PangoLayout* layout = nullptr;
    Layout(cairo_t* cr, const std::string& lang, const std::string& text, const TextStyle& s, double size,
           PangoStretch stretch = PANGO_STRETCH_NORMAL) {
        layout = pango_cairo_create_layout(cr);
        PangoContext* ctx = pango_layout_get_context(layout);
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(ctx, fo);
        cairo_font_options_destroy(fo);
        pango_context_set_language(ctx, pango_language_from_string(pangoLanguage(lang).c_str()));
        // The context was altered after the layout was made, so the layout has to be told to drop
        // anything it computed from the old settings.
        pango_layout_context_changed(layout);
        PangoFontDescription* fd = pango_font_description_from_string(fontFamily(lang).c_str());
        pango_font_description_set_weight(fd, PangoWeight(s.weight));
        pango_font_description_set_stretch(fd, stretch);
        // An absolute size is in device units, not points, so the style's size means pixels
        // whatever the font resolution.
        pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, fd);
        pango_font_description_free(fd);
        PangoAttrList* attrs = pango_attr_list_new();
        if (s.letterSpacing != 0)
            pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(int(s.letterSpacing * PANGO_SCALE)));
        PangoAttribute* la = pango_attr_language_new(pango_language_from_string(pangoLanguage(lang).c_str()));
        pango_attr_list_insert(attrs, la);
        pango_layout_set_attributes(layout, attrs);
        // The list owns the attributes inserted into it and the layout holds its own reference to
        // the list, so this one release is enough.
        pango_attr_list_unref(attrs);
        pango_layout_set_alignment(layout, s.align == TextStyle::Align::Left    ? PANGO_ALIGN_LEFT
                                           : s.align == TextStyle::Align::Right ? PANGO_ALIGN_RIGHT
                                                                                : PANGO_ALIGN_CENTER);
        pango_layout_set_text(layout, text.c_str(), -1);
    }
    ~Layout() { g_object_unref(layout); }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
};

struct Fitted {
    double size;
    PangoRectangle ink, logical;
    PangoStretch stretch = PANGO_STRETCH_NORMAL;
};

// Starts at the style's size and only ever shrinks: each round measures the text, takes the
// tighter of the width and height ratios and tries again until both fit.
Fitted fitAt(cairo_t* cr, const std::string& lang, const std::string& text, const Box& box,
             const TextStyle& s, PangoStretch stretch) {
    double size = s.size;
    // A few rounds converge: each one scales by the overshoot, kept a hair under to stop early.
    for (int round = 0; round < 12; ++round) {
        Layout l(cr, lang, text, s, size, stretch);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(l.layout, &ink, &logical);
        // A stroke is centred on the glyph edge, so half of it sticks out on each side and the
        // full width is added once.
        double w = std::max(ink.width, logical.width) + s.outline_px;
        // Line height counts at 82 percent, so the spacing around letters is not charged in full,
        // while text with very low ink still reserves most of a line.
        double h = std::max(double(ink.height), logical.height * 0.82) + s.outline_px + s.shadowDy;
        double scale = std::min(box.w / std::max(1.0, w), box.h / std::max(1.0, h));
        if (scale >= 1.0) return {size, ink, logical, stretch};
        // Text 250 wide in a 200 wide box gives a scale of 0.8, so 40 px becomes 32. An overshoot
        // of half a percent still cuts 1.5 percent, which avoids many tiny steps.
        size = size * std::min(scale, 0.985);
        if (size < s.minSize)
            throw GenError("text does not fit its " + std::to_string(int(box.w)) + "x" +
                           std::to_string(int(box.h)) + " box in " + lang + ": " + text);
    }
    throw GenError("text fitting did not settle in " + lang + ": " + text);
}

Fitted fit(cairo_t* cr, const std::string& lang, const std::string& text, const Box& box,
           const TextStyle& s) {
    if (text.empty()) throw GenError("empty text for a " + lang + " picture");
    Fitted best = fitAt(cr, lang, text, box, s, PANGO_STRETCH_NORMAL);
    if (!s.narrowToFit) return best;
    // The height alone allows some size; narrower faces are tried until one reaches it.
    Fitted tall = fitAt(cr, lang, text, {box.x, box.y, 1e6, box.h}, s, PANGO_STRETCH_NORMAL);
    for (PangoStretch narrower :
         {PANGO_STRETCH_SEMI_CONDENSED, PANGO_STRETCH_CONDENSED, PANGO_STRETCH_EXTRA_CONDENSED}) {
        // If the height alone allows 44 px, the search stops once a face reaches 43.56; a normal
        // face held to 30 by the width goes on to narrower ones.
        if (best.size >= tall.size * 0.99) break;
        Fitted f = fitAt(cr, lang, text, box, s, narrower);
        // Only a strictly larger size replaces the choice, so on a tie the wider face stays, as
        // when the family has no narrower face to offer.
        if (f.size > best.size) best = f;
    }
    return best;
}

// A letter of the script that stands for the height a reader sees: a capital where the script
// has capitals, else a plain consonant or syllable without marks above or below.
const char* referenceLetter(const std::string& lang, const std::string& text) {
    // Latin letters and figures alone ("1P") are measured as Latin, whatever the language.
    if (std::all_of(text.begin(), text.end(), [](char ch) { return (unsigned char)ch < 0x80; })) return "H";
    if (lang == "th") return "\u0e01";
    if (lang == "hi") return "\u0915";
    if (lang == "ja") return "\u3042";
    if (lang == "kor") return "\ud55c";
    if (lang == "zh_cn" || lang == "zh_tw") return "\u56fd";
    if (lang == "ru") return "\u041d";
    return "H";
}

// Measures the reference letter alone, at the size and stretch already fitted for the whole text.
// The result is bare ink height, without outline or shadow.
double letterHeight(cairo_t* cr, const std::string& lang, const std::string& text, const TextStyle& s,
                    double size, PangoStretch stretch) {
    Layout l(cr, lang, referenceLetter(lang, text), s, size, stretch);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(l.layout, &ink, &logical);
    return ink.height;
}

} // namespace

TextExtent measureText(cairo_t* cr, const std::string& lang, const std::string& text, const Box& box,
                       const TextStyle& s) {
    Fitted f = fit(cr, lang, text, box, s);
    // The extent includes the outline but not the shadow, although fitting did reserve room for
    // the shadow's drop.
    return {double(f.ink.width) + s.outline_px, double(f.ink.height) + s.outline_px, f.size};
}

std::string largerLayout(cairo_t* cr, const std::string& lang, const std::string& text, const Box& box,
                         const TextStyle& s) {
    if (text.find('\n') == std::string::npos) return text;
    // Chinese, Japanese and Thai write a phrase without spaces between its words.
    bool cjk = lang == "ja" || lang == "zh_cn" || lang == "zh_tw" || lang == "th";
    std::string joined;
    for (char ch : text) {
        if (ch != '\n')
            joined += ch;
        else if (!cjk)
            joined += ' ';
    }
    // Zero stands for a layout that does not fit, so a failed attempt loses to one that fits. A
    // tie goes to the joined line, even when neither fits.
    double one = 0, many = 0;
    try {
        one = fit(cr, lang, joined, box, s).size;
    } catch (const GenError&) {
    }
    try {
        many = fit(cr, lang, text, box, s).size;
    } catch (const GenError&) {
    }
    return one >= many ? joined : text;
}

double drawText(cairo_t* cr, const std::string& lang, const std::string& text, const Box& box,
                const TextStyle& s) {
    requireFonts();
    Fitted f = fit(cr, lang, text, box, s);
    // Measured in the picture's pixels: a picture drawn scaled up or down is measured as drawn.
    double sx = 1, sy = 1;
    cairo_user_to_device_distance(cr, &sx, &sy);
    // On a context scaled by 0.5, letters 30 px high are noted as 15. The absolute value keeps a
    // flipped y axis from giving a negative height.
    noteLetterHeight(lang, letterHeight(cr, lang, text, s, f.size, f.stretch) * std::abs(sy));
    Layout l(cr, lang, text, s, f.size, f.stretch);
    // Centre the ink vertically (scripts differ a lot in ascent), and the logical box horizontally.
    double x;
    if (s.align == TextStyle::Align::Left)
        x = box.x + s.outline_px / 2 - f.logical.x;
    else if (s.align == TextStyle::Align::Right)
        x = box.x + box.w - s.outline_px / 2 - f.logical.x - f.logical.width;
    else
        x = box.cx() - f.logical.x - f.logical.width / 2.0;
    // With the box centre at 40, a shadow drop of 4 and ink 30 high starting 10 below the layout's
    // top, y is 40 - 2 - 25 = 13. Half the drop is taken off so letters and shadow are centred
    // together.
    double y = box.cy() - s.shadowDy / 2 - (f.ink.y + f.ink.height / 2.0);
    auto path = [&](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, x, y);
        pango_cairo_layout_path(c, l.layout);
    };
    cairo_save(cr);
    if (s.shadowAlpha > 0 && (s.shadowDy != 0 || s.shadowBlur > 0)) {
        auto shadowPath = [&](cairo_t* c) {
            path(c);
            if (s.outline_px > 0) {
                cairo_set_line_width(c, s.outline_px);
                cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
                // Preserving the path leaves the glyphs current after the stroke, so the shadow's
                // shape is not reduced to the outline alone.
                cairo_stroke_preserve(c);
            }
        };
        dropShadow(cr, shadowPath, 0, s.shadowDy, s.shadowBlur, s.shadow, s.shadowAlpha);
    }
    path(cr);
    if (s.outline_px > 0) {
        setSource(cr, s.outline);
        cairo_set_line_width(cr, s.outline_px);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The fill painted afterwards covers the inner half of this stroke, so an 8 px outline
        // shows 4 px outside the letters.
        cairo_stroke_preserve(cr);
    }
    // Spans the ink rather than the caller's box, so the letters get the full colour range. The
    // gradient varies only with y, hence the zero x and width.
    Box tb{0, y + f.ink.y, 0, double(f.ink.height)};
    fillVertical(cr, tb, s.top, s.bottom);
    // cairo_restore does not bring back the path, and the fill keeps it, so without this the
    // caller's next shape would include the glyphs.
    cairo_new_path(cr);
    cairo_restore(cr);
    return f.size;
}

} // namespace assetgen::style
