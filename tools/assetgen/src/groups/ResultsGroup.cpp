// Result panels, their buttons, tags and effects. Panel sizes come from where the layout puts
// their children (from the panel's lower-left corner, y up): e.g. the stage panel carries its stage
// number at (388, 717) and the star-limit numbers at (445, 203), so it is 600 x 760 with the title
// ribbon at its top. Everything named result_* carries words or sits with worded pictures, so it
// goes to every language directory; the ani/ effects are language-neutral.
#include "Registry.h"
#include "style/Style.h"

#include <algorithm>

#include <cmath>

using namespace assetgen;
using namespace assetgen::style;

namespace {

// Converts the layout's y (up, from the bottom) to the picture's y (down, from the top).
struct Flip {
    double h;
    double operator()(double yUp) const { return h - yUp; }
};

PlateStyle panelStyle(bool won = true) {
    PlateStyle s = creamPlate(40);
    s.rimWidth = 8;
    if (!won) {
        s.top = hex(0xEEF3F7);
        s.bottom = hex(0xCBD8E2);
        s.rim = hex(0x5B7688);
    }
    s.shadowDy = 8;
    s.shadowBlur = 14;
    s.shadowAlpha = 0.45;
    return s;
}

void well(cairo_t* cr, const Box& b) {
    cairo_new_path(cr);
    roundedRect(cr, b, b.h * 0.45);
    fillVertical(cr, b, hex(0xEBCB9E), hex(0xF6DFBE));
    setSource(cr, hex(0xC99A66), 0.7);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// A hand of face-down cards fanned up from the panel's lower edge: the lower part of a panel stays
// free of the layout's numbers, and the game's own cards fill it instead of a blank strip.
// `plate` is the panel's outer box; the cards are clipped to its inside.
void cardFan(cairo_t* cr, const Box& plate, double heightUp, bool won) {
    const Box inside = plate.inset(8);
    const double bottom = inside.y + inside.h;
    const int n = 7;
    const double cw = 66, ch = 90, radius = 420;
    const double pivotX = inside.cx(), pivotY = bottom - heightUp + 22 + radius;
    Rgb top = won ? hex(0xFF9470) : hex(0x9FB4C4), low = won ? pal::berry : hex(0x6E889B);
    Rgb rim = won ? hex(0xB8325C) : hex(0x4E6676);
    cairo_save(cr);
    roundedRect(cr, inside, 32);
    cairo_clip(cr);
    for (int i = 0; i < n; ++i) {
        double a = (i - (n - 1) / 2.0) * 0.13;
        cairo_save(cr);
        cairo_translate(cr, pivotX, pivotY);
        cairo_rotate(cr, a);
        cairo_translate(cr, 0, -radius);
        Box card{-cw / 2, -ch / 2 + std::abs(i - 3) * 6.0, cw, ch};
        dropShadow(
            cr, [&](cairo_t* k) { roundedRect(k, card, 12); }, 0, 3, 5, pal::cocoa, 0.3);
        cairo_new_path(cr);
        roundedRect(cr, card, 12);
        fillVertical(cr, card, top, low);
        setSource(cr, rim);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        gloss(cr, card.inset(4), 9, 0.25);
        double mx = card.cx(), my = card.y + 34;
        cairo_new_path(cr);
        circle(cr, mx, my, 19);
        fillVertical(cr, centred(mx, my, 38, 38), pal::paper, pal::sand);
        cairo_new_path(cr);
        star(cr, mx, my + 1, 13, 6);
        setSource(cr, won ? pal::honey : hex(0xB9C8D3));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

TextStyle narrowed(TextStyle t) {
    t.narrowToFit = true;
    return t;
}

// Thai and Devanagari letters stand low for their size and carry marks above and below.
bool smallScript(const std::string& lang) {
    return lang == "th" || lang == "hi";
}

// A word over a well. Its capitals keep to `b`; the fitting box is taller, as the line's ascent
// and descent reach past the capitals into the free space above and below.
void label(cairo_t* cr, const std::string& lang, const std::string& text, const Box& b, Rgb colour) {
    TextStyle t = wordStyle(darker(colour, 0.45), lang == "th" ? 44 : lang == "hi" ? 38 : 33);
    t.narrowToFit = true;
    const double h = b.h + (smallScript(lang) ? 24 : 14);
    drawText(cr, lang, text, {b.x, b.cy() - h / 2, b.w, h}, t);
}

void smallStars(cairo_t* cr, int n, double rightX, double cy) {
    for (int i = 0; i < n; ++i) {
        double x = rightX - 16 - i * 34;
        dropShadow(
            cr, [&](cairo_t* k) { star(k, x, cy, 16, 7.5); }, 0, 2, 2, pal::cocoa, 0.35);
        cairo_new_path(cr);
        star(cr, x, cy, 16, 7.5);
        fillVertical(cr, centred(x, cy, 32, 32), hex(0xFFF08A), hex(0xFFA91F));
        setSource(cr, hex(0xC0661A));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

void stagePanel(const Context& ctx, const Words& w) {
    for (const char* lang : kLanguageDirs) {
        const double W = 600, H = 760;
        Flip y{H};
        Canvas c{int(W), int(H)};
        cairo_t* cr = c.cr();
        drawPlate(cr, {10, 30, W - 20, H - 46}, panelStyle());
        drawRibbon(cr, centred(300, y(717), 400, 84), pal::coral, 40);
        drawText(cr, lang, w.get("stage", lang), {120, y(717) - 30, 210, 60}, wordStyle(hex(0x8A2A14), 46));
        // Sockets for the three stars.
        for (double x : {180.0, 293.0, 403.0}) {
            cairo_new_path(cr);
            circle(cr, x, y(610), 50);
            fillVertical(cr, centred(x, y(610), 100, 100), hex(0xE9C796), hex(0xF7E2C2));
            setSource(cr, hex(0xD2A774));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
        label(cr, lang, w.get("moves", lang), centred(302, y(508), 300, 40), pal::orange);
        well(cr, centred(302, y(450), 260, 66));
        label(cr, lang, w.get("best", lang), centred(302, y(376), 300, 40), pal::berry);
        well(cr, centred(302, y(318), 220, 58));
        // Moves allowed for three and for two stars.
        cairo_new_path(cr);
        roundedRect(cr, {150, y(272), 330, 104}, 26);
        setSource(cr, hex(0xF1D6AE), 0.7);
        cairo_fill(cr);
        smallStars(cr, 3, 385, y(240));
        smallStars(cr, 2, 385, y(203));
        well(cr, centred(445, y(240), 84, 32));
        well(cr, centred(445, y(203), 84, 32));
        cardFan(cr, {10, 30, W - 20, H - 46}, 116, true); // clear of the star-limit box
        c.saveWebp(ctx.out(langPicture(lang, "game/result_bg_3.webp")));
    }
}

void arcadePanel(const Context& ctx, const Words& w) {
    for (const char* lang : kLanguageDirs) {
        const double W = 600, H = 500;
        Flip y{H};
        Canvas c{int(W), int(H)};
        cairo_t* cr = c.cr();
        drawPlate(cr, {10, 26, W - 20, H - 40}, panelStyle());
        Box band = drawRibbon(cr, centred(300, y(437), 420, 86), pal::grape, 40);
        // Long titles (ru, pt, it, fr) keep clear of the band's ends: a narrower face first.
        TextStyle title = narrowed(titleStyle(52));
        drawText(cr, lang, w.get("timeup", lang), {band.x + 24, band.y + 10, band.w - 48, band.h - 20},
                 title);
        label(cr, lang, w.get("score", lang), centred(300, y(350), 300, 42), pal::orange);
        well(cr, centred(300, y(290), 300, 72));
        label(cr, lang, w.get("best", lang), centred(300, y(206), 300, 38), pal::berry);
        well(cr, centred(300, y(150), 240, 58));
        cardFan(cr, {10, 26, W - 20, H - 40}, 64, true); // clear of the best well
        c.saveWebp(ctx.out(langPicture(lang, "game/result_bg_4.webp")));
    }
}

void versusPanels(const Context& ctx) {
    for (const char* lang : kLanguageDirs)
        for (int lost = 0; lost < 2; ++lost) {
            Canvas c(600, 600);
            cairo_t* cr = c.cr();
            drawPlate(cr, {10, 26, 580, 560}, panelStyle(!lost));
            // A soft band behind the title area.
            cairo_new_path(cr);
            roundedRect(cr, {40, 56, 520, 170}, 40);
            setSource(cr, lost ? hex(0xB9CBD8) : hex(0xFFE2A6), 0.6);
            cairo_fill(cr);
            cardFan(cr, {10, 26, 580, 560}, 92, !lost); // clear of the score boxes
            c.saveWebp(
                ctx.out(langPicture(lang, lost ? "game/result_lose_bg.webp" : "game/result_win_bg.webp")));
        }
}

void titles(const Context& ctx, const Words& w) {
    for (const char* lang : kLanguageDirs) {
        for (int p = 0; p < 2; ++p) {
            Canvas c(500, 140);
            // The ribbon takes all the height the picture gives (its tails hang 6 % below it), so
            // a title that needs two lines keeps them large.
            Box band = drawRibbon(c.cr(), {50, 4, 400, 116}, p ? pal::sky : pal::coral, 40);
            TextStyle t = titleStyle(56);
            Box words{band.x + 10, band.y + 6, band.w - 20, band.h - 12};
            std::string text = largerLayout(c.cr(), lang, w.get(p ? "win2" : "win1", lang), words, t);
            drawText(c.cr(), lang, text, words, t);
            c.saveWebp(ctx.out(langPicture(lang, p ? "game/result_2pwin.webp" : "game/result_1pwin.webp")));
        }
        Canvas c(460, 120);
        Box band = drawRibbon(c.cr(), {56, 12, 348, 90}, pal::grape, 42);
        drawText(c.cr(), lang, w.get("result", lang), band.inset(10), titleStyle(56));
        c.saveWebp(ctx.out(langPicture(lang, "game/result_win.webp")));
    }
}

// The two score boxes (winner light and gold, loser cool grey), the player tags, crown and flag frame.
void boxesAndTags(const Context& ctx, const Words& w) {
    for (const char* lang : kLanguageDirs) {
        for (int lost = 0; lost < 2; ++lost) {
            Canvas c(222, 212);
            PlateStyle s = lost ? tintedPlate(hex(0x8FA6B5), 26) : tintedPlate(pal::sun, 26);
            if (!lost) s.rim = hex(0xD08A1E);
            drawPlate(c.cr(), {6, 6, 210, 196}, s);
            // The box holds a tag or flag on top and a score below; both move between modes (the
            // score 107 px down for two players, a name 104 and the score 146 px down online), so
            // one soft well holds all three with room above the highest.
            cairo_new_path(c.cr());
            roundedRect(c.cr(), {16, 74, 190, 118}, 22);
            setSource(c.cr(), pal::white, 0.35);
            cairo_fill(c.cr());
            c.saveWebp(ctx.out(langPicture(lang, lost ? "game/result_bg_2.webp" : "game/result_bg_1.webp")));
        }
        for (int p = 0; p < 2; ++p)
            for (int lost = 0; lost < 2; ++lost) {
                Canvas c(130, 58);
                Rgb col = lost ? hex(0x8FA6B5) : (p ? pal::sky : pal::coral);
                Box face = drawButton(c.cr(), {0, 0, 130, 58}, buttonStyle(col, 22), false);
                drawText(c.cr(), lang, w.get(p ? "p2" : "p1", lang),
                         {face.x + 6, face.y, face.w - 12, face.h}, wordStyle(darker(col, 0.5), 36));
                std::string rel =
                    std::string("game/result_") + (p ? "2p_" : "1p_") + (lost ? "1" : "0") + ".webp";
                c.saveWebp(ctx.out(langPicture(lang, rel)));
            }
        {
            Canvas c(80, 70);
            cairo_t* cr = c.cr();
            softGlow(cr, 40, 38, 38, pal::sun, 0.6);
            dropShadow(
                cr,
                [](cairo_t* k) {
                    cairo_translate(k, 40, 36);
                    cairo_scale(k, 62, 62);
                    cairo_move_to(k, -0.4, -0.2), cairo_line_to(k, -0.2, 0.02), cairo_line_to(k, 0, -0.32);
                    cairo_line_to(k, 0.2, 0.02), cairo_line_to(k, 0.4, -0.2), cairo_line_to(k, 0.32, 0.3);
                    cairo_line_to(k, -0.32, 0.3), cairo_close_path(k);
                    cairo_identity_matrix(k);
                },
                0, 3, 3, pal::cocoa, 0.5);
            drawIcon(cr, Icon::Crown, 40, 36, 62, pal::sun, hex(0xA0520F), 0.9);
            for (double x : {20.0, 40.0, 60.0}) {
                circle(cr, x, x == 40 ? 14 : 25, 4.5);
                setSource(cr, pal::berry);
                cairo_fill(cr);
            }
            c.saveWebp(ctx.out(langPicture(lang, "game/result_icon.webp")));
        }
        {
            Canvas c(112, 88);
            cairo_t* cr = c.cr();
            drawPlate(cr, {3, 3, 106, 80}, creamPlate(18));
            cairo_new_path(cr);
            roundedRect(cr, {10, 9, 92, 68}, 12);
            setSource(cr, hex(0xE9CFA8));
            cairo_fill(cr);
            c.saveWebp(ctx.out(langPicture(lang, "game/result_win_nation.webp")));
        }
    }
}

void resultButtons(const Context& ctx, const Words& w) {
    struct Btn {
        const char* key;
        Icon icon;
        Rgb colour;
        int width;
    };
    // The stage row stands 200 px apart; the arcade pair has room for a wider second button.
    const Btn btns[4] = {{"menu_btn", Icon::Home, pal::orange, 190},
                         {"retry_btn", Icon::Retry, pal::teal, 190},
                         {"next_btn", Icon::Next, pal::leaf, 190},
                         {"again_btn", Icon::Retry, pal::leaf, 300}};
    // The icon stands above the word, so the word has the face's whole width: "SUIVANT" and
    // "JOGAR DE NOVO" stay as large as "NEXT".
    for (const char* lang : kLanguageDirs) {
        // Marks above Thai and Devanagari letters may come up close to the icon.
        // Their words also get a smaller icon, as their marks need the height.
        const double above = smallScript(lang) ? 2 : 8, iconSize = smallScript(lang) ? 26 : 34;
        auto room = [&](const Box& face) {
            return Box{face.x + 8, face.y + iconSize + above, face.w - 16, face.h - iconSize - above - 4};
        };
        const double start = smallScript(lang) ? 52 : 40;
        // The buttons stand in one row under a panel, so all four words take the size the longest
        // needs (measured on an unpressed face).
        double size = start;
        for (const Btn& b : btns) {
            Canvas probe(b.width, 108);
            Box face = drawButton(probe.cr(), {0, 0, double(b.width), 108}, buttonStyle(b.colour, 30), false);
            size = std::min(size, measureText(probe.cr(), lang, w.get(b.key, lang), room(face),
                                              narrowed(wordStyle(darker(b.colour, 0.5), start)))
                                      .size);
        }
        for (int i = 0; i < 4; ++i)
            for (int pressed = 0; pressed < 2; ++pressed) {
                const Btn& b = btns[i];
                Canvas c(b.width, 108);
                cairo_t* cr = c.cr();
                Box face = drawButton(cr, {0, 0, double(b.width), 108}, buttonStyle(b.colour, 30), pressed);
                TextStyle t = narrowed(wordStyle(darker(b.colour, 0.5), size));
                drawIcon(cr, b.icon, face.cx(), face.y + 6 + iconSize / 2, iconSize, pal::white,
                         darker(b.colour, 0.5), 0.6);
                drawText(cr, lang, w.get(b.key, lang), room(face), t);
                std::string rel =
                    std::string("game/result_btn_") + (pressed ? "push_" : "") + std::to_string(i) + ".webp";
                c.saveWebp(ctx.out(langPicture(lang, rel)));
            }
    }
}

void effects(const Context& ctx) {
    {
        // Sun rays that turn slowly behind the versus panels.
        Canvas c(640, 640);
        cairo_t* cr = c.cr();
        cairo_pattern_t* fade = cairo_pattern_create_radial(320, 320, 40, 320, 320, 320);
        cairo_pattern_add_color_stop_rgba(fade, 0, 1, 0.95, 0.7, 0.9);
        cairo_pattern_add_color_stop_rgba(fade, 0.6, 1, 0.85, 0.45, 0.45);
        cairo_pattern_add_color_stop_rgba(fade, 1, 1, 0.8, 0.4, 0);
        for (int i = 0; i < 16; ++i) {
            double a0 = i * 2 * M_PI / 16, a1 = a0 + M_PI / 16;
            cairo_move_to(cr, 320, 320);
            cairo_arc(cr, 320, 320, 330, a0, a1);
            cairo_close_path(cr);
        }
        cairo_set_source(cr, fade);
        cairo_fill(cr);
        cairo_pattern_destroy(fade);
        softGlow(cr, 320, 320, 220, pal::white, 0.5);
        c.saveWebp(ctx.out(smallPicture("ani/ani_result.webp")));
    }
    {
        Canvas c(64, 64);
        twinkle(c.cr(), 32, 32, 28, pal::sun);
        c.saveWebp(ctx.out(smallPicture("ani/ani_result1_0.webp")));
    }
    {
        Canvas c(46, 46);
        twinkle(c.cr(), 23, 23, 20, pal::white);
        c.saveWebp(ctx.out(smallPicture("ani/ani_result1_1.webp")));
    }
    // Two sets of sparkles around a title; they fade in turn, so the title twinkles.
    for (int set = 0; set < 2; ++set) {
        Canvas c(560, 220);
        cairo_t* cr = c.cr();
        for (int k = 0; k < 9; ++k) {
            double a = M_PI + (k + 0.5 * set) * M_PI / 8.5;
            double x = 280 + 250 * std::cos(a), y = 150 + 120 * std::sin(a);
            double r = (k + set) % 3 == 0 ? 17 : 11;
            twinkle(cr, x, y, r, (k + set) % 2 ? pal::white : pal::sun);
        }
        c.saveWebp(ctx.out(smallPicture("ani/ani_result2_" + std::to_string(set) + ".webp")));
    }
}

void generate(const Context& ctx) {
    Words w = Words::load(ctx, "data/words_play.tsv");
    stagePanel(ctx, w);
    arcadePanel(ctx, w);
    versusPanels(ctx);
    titles(ctx, w);
    boxesAndTags(ctx, w);
    resultButtons(ctx, w);
    effects(ctx);
}

} // namespace

ASSETGEN_REGISTER("results", generate);
