// Shared controls: the message box panel, the menu button plate, close and back buttons, and the
// yes / no / ok / more-games buttons with their words.
#include "Registry.h"
#include "style/Style.h"

using namespace assetgen;
using namespace assetgen::style;

namespace {

// The nine-slice panel: corners fit inside the 31 px caps, the 34 px centre stretches.
void popupPanel(const Context& ctx) {
    Canvas c(96, 96);
    PlateStyle s;
    s.top = pal::paper;
    s.bottom = pal::cream;
    s.rim = pal::wood;
    s.rimWidth = 6;
    s.radius = 26;
    s.shadowAlpha = 0; // the popup dims everything below; a shadow would stretch badly
    cairo_t* cr = c.cr();
    drawPlate(cr, {2, 2, 92, 92}, s);
    // The header: a honey band across the whole top cap, which stretches only sideways, so it
    // stays one height on every panel size; a chocolate seam marks it off from the message.
    cairo_save(cr);
    roundedRect(cr, Box{2, 2, 92, 92}.inset(s.rimWidth - 1), s.radius - s.rimWidth + 1);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, 96, 29);
    fillVertical(cr, {0, 6, 96, 23}, pal::sun, pal::orange);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 6, 96, 8);
    setSource(cr, pal::white, 0.35);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 28, 96, 2.5);
    setSource(cr, darker(pal::wood, 0.2));
    cairo_fill(cr);
    cairo_restore(cr);
    c.saveLossless(ctx.out(smallPicture("common/popup_0.webp")));
}

// The plate under every pause and option label; the stage select also sets its star box on it.
// The pause menu stacks the plates 100 px apart (the options 105 px), so the plate is drawn 93 px
// tall inside the 104 px picture and a small gap shows between neighbours.
void menuPlate(const Context& ctx) {
    Canvas c(400, 104);
    ButtonStyle s = buttonStyle(pal::honey, 30);
    s.top = lighter(pal::sun, 0.45);
    s.bottom = pal::honey;
    s.lip = pal::orange;
    s.rim = darker(pal::orange, 0.45);
    drawButton(c.cr(), {0, 4, 400, 96}, s, false);
    c.saveWebp(ctx.out(smallPicture("common/popup_1.webp")));
}

void roundButton(const Context& ctx, const std::string& rel, Rgb colour, Icon icon, int size) {
    Canvas c(size, size);
    ButtonStyle s = buttonStyle(colour, size / 2.0);
    Box face = drawButton(c.cr(), {0, 0, double(size), double(size)}, s, false);
    drawIcon(c.cr(), icon, face.cx(), face.cy(), face.h * 0.62);
    c.saveWebp(ctx.out(smallPicture(rel)));
}

void wordButton(const Context& ctx, const Words& words, const std::string& key, const std::string& rel,
                Rgb colour, int w, int h) {
    for (const char* lang : kLanguageDirs) {
        Canvas c(w, h);
        Box face = drawButton(c.cr(), {0, 0, double(w), double(h)}, buttonStyle(colour, h * 0.3), false);
        TextStyle t;
        // Thai letters stand low for their size and their marks need room above and below: a
        // larger size and a box that reaches nearer the face's rim keep them as tall as Latin.
        const bool thai = std::string(lang) == "th";
        t.size = h * (thai ? 0.6 : 0.42);
        t.outline = darker(colour, 0.55);
        t.outline_px = 5;
        t.shadowDy = 2;
        t.shadowBlur = 2;
        t.narrowToFit = true;
        const Box room = thai ? Box{face.x + 10, face.y + 2, face.w - 20, face.h - 4}
                              : Box{face.x + 8, face.y + 12, face.w - 16, face.h - 24};
        drawText(c.cr(), lang, largerLayout(c.cr(), lang, words.get(key, lang), room, t), room, t);
        c.saveWebp(ctx.out(langPicture(lang, rel)));
    }
}

void generate(const Context& ctx) {
    Words words = Words::load(ctx, "data/words_play.tsv");
    popupPanel(ctx);
    menuPlate(ctx);
    roundButton(ctx, "common/close.webp", pal::coral, Icon::Close, 68);
    roundButton(ctx, "common/option_0.webp", pal::sky, Icon::Back, 96);
    // Three of them fit in a row inside the quit popup's frame (650 wide, 36 px border each side).
    wordButton(ctx, words, "yes", "common/yes.webp", pal::leaf, 170, 84);
    wordButton(ctx, words, "no", "common/no.webp", pal::coral, 170, 84);
    wordButton(ctx, words, "ok", "common/ok.webp", pal::leaf, 170, 84);
    // Two words on one button: it is wider than its neighbours and still clears NO and YES in
    // the quit popup's row (275 px between them).
    wordButton(ctx, words, "more", "common/matching_more_btn.webp", pal::grape, 220, 84);
}

} // namespace

ASSETGEN_REGISTER("common", generate);
