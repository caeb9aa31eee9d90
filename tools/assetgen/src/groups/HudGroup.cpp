// The head-up displays of the four modes. Sizes follow where the layout puts the numbers on them:
// e.g. the stage bar's number sits at (270, 56) from its lower-left corner, so the bar is 380 x 104
// with its word on the left. Pictures with words go to every language directory.
#include "Registry.h"
#include "style/Style.h"

#include <cmath>

using namespace assetgen;
using namespace assetgen::style;

namespace {

constexpr Rgb kP1 = pal::coral;
constexpr Rgb kP2 = pal::sky;

// A coloured tab holding a word, inside a cream plate.
void wordTab(cairo_t* cr, const std::string& lang, const std::string& word, const Box& tab, Rgb colour,
             double sizeOfTab = 0.62, double textInset = 2) {
    cairo_new_path(cr);
    roundedRect(cr, tab, std::min(tab.h, tab.w) * 0.4);
    fillVertical(cr, tab, lighter(colour, 0.3), colour);
    setSource(cr, darker(colour, 0.35));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    gloss(cr, tab, tab.h * 0.4, 0.3);
    TextStyle t = wordStyle(darker(colour, 0.5), tab.h * sizeOfTab);
    t.narrowToFit = true;
    drawText(cr, lang, word, {tab.x + 8, tab.y + textInset, tab.w - 16, tab.h - 2 * textInset}, t);
}

// A light well where the game's bitmap numbers are drawn.
void numberWell(cairo_t* cr, const Box& b) {
    cairo_new_path(cr);
    roundedRect(cr, b, b.h * 0.45);
    setSource(cr, hex(0xF3D9B4), 0.9);
    cairo_fill(cr);
    roundedRect(cr, b.moved(0, 1.5), b.h * 0.45);
    setSource(cr, hex(0xD9B48A), 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void stageBar(const Context& ctx, const Words& words) {
    for (const char* lang : kLanguageDirs) {
        Canvas c(380, 104);
        cairo_t* cr = c.cr();
        drawPlate(cr, {4, 4, 372, 92}, creamPlate(34));
        wordTab(cr, lang, words.get("stage", lang), {16, 18, 190, 62}, pal::orange);
        numberWell(cr, {218, 18, 146, 62});
        c.saveWebp(ctx.out(langPicture(lang, "game/stage_bar.webp")));
    }
}

// Score and best boxes: a word on top, the number row below (the number ends at x 142, y 22 up).
void smallBox(const Context& ctx, const Words& words, const std::string& key, const std::string& rel,
              Rgb colour, bool crown) {
    for (const char* lang : kLanguageDirs) {
        Canvas c(176, 84);
        cairo_t* cr = c.cr();
        drawPlate(cr, {3, 3, 170, 76}, creamPlate(22));
        // The tab takes all the room above the number (whose digits reach up to y 49), and the
        // word fills the tab's height: capitals stand about 22 px high.
        // Thai and Devanagari letters are small for their size and carry marks above and below:
        // those marks may reach past the tab's rim so the letters themselves keep the height.
        const bool marks = std::string(lang) == "th" || std::string(lang) == "hi";
        wordTab(cr, lang, words.get(key, lang), {8, 4, 160, 43}, colour, marks ? 1.15 : 0.74, marks ? -8 : 0);
        numberWell(cr, {14, 50, 144, 26});
        if (crown) drawIcon(cr, Icon::Crown, 38, 60, 34, pal::sun, hex(0xA0601A), 0.8);
        c.saveWebp(ctx.out(langPicture(lang, rel)));
    }
}

// Arcade bar: SCORE on the upper row (y 71 up), LEVEL on the lower (y 41 up); numbers from x 210.
void arcadeBar(const Context& ctx, const Words& words) {
    for (const char* lang : kLanguageDirs) {
        Canvas c(420, 100);
        cairo_t* cr = c.cr();
        drawPlate(cr, {4, 3, 412, 90}, creamPlate(30));
        // Words right-aligned against the number well, each on its number's row.
        // The rows are 30 px apart; the fitting box is taller than that because it counts the
        // line's whole ascent and descent, while capitals use about 0.7 of the size.
        auto rowWord = [&](const std::string& key, double cy, Rgb colour) {
            const bool marks = std::string(lang) == "th" || std::string(lang) == "hi";
            TextStyle t = wordStyle(darker(colour, 0.5), std::string(lang) == "th"   ? 42
                                                         : std::string(lang) == "hi" ? 37
                                                                                     : 32);
            t.top = lighter(colour, 0.35);
            t.bottom = colour;
            t.outline_px = 4;
            t.align = TextStyle::Align::Right;
            t.narrowToFit = true;
            // Taller than the row: the rows' fitting boxes overlap, the capitals do not.
            const double h = marks ? 58 : 46;
            drawText(cr, lang, words.get(key, lang), {14, cy - h / 2, 186, h}, t);
        };
        rowWord("score", 100 - 71, pal::orange);
        rowWord("level", 100 - 41, pal::teal);
        numberWell(cr, {204, 12, 200, 66});
        c.saveWebp(ctx.out(langPicture(lang, "game/arcadebar.webp")));
    }
}

// The badge with "1P" / "2P" used on both the plain and the lively panels.
void playerBadge(cairo_t* cr, const std::string& lang, const std::string& text, double cx, double cy,
                 double r, Rgb colour) {
    dropShadow(
        cr, [&](cairo_t* k) { circle(k, cx, cy, r); }, 0, 3, 4, pal::cocoa, 0.35);
    cairo_new_path(cr);
    circle(cr, cx, cy, r);
    fillVertical(cr, centred(cx, cy, 2 * r, 2 * r), lighter(colour, 0.35), colour);
    setSource(cr, pal::white);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    gloss(cr, centred(cx, cy, 2 * r, 2 * r), r, 0.35);
    drawText(cr, lang, text, centred(cx, cy, r * 1.75, r * 1.5), wordStyle(darker(colour, 0.5), r * 1.1));
}

void twoPlayerPanels(const Context& ctx, const Words& words) {
    for (const char* lang : kLanguageDirs)
        for (int p = 0; p < 2; ++p) {
            Rgb col = p ? kP2 : kP1;
            Canvas c(220, 90);
            cairo_t* cr = c.cr();
            drawPlate(cr, {4, 4, 212, 78}, tintedPlate(col, 30));
            playerBadge(cr, lang, words.get(p ? "p2" : "p1", lang), 48, 43, 30, col);
            numberWell(cr, {88, 28, 116, 36});
            c.saveWebp(ctx.out(langPicture(lang, p ? "game/twoplay_2p.webp" : "game/twoplay_1p.webp")));
        }
}

void turnBanners(const Context& ctx, const Words& words) {
    for (const char* lang : kLanguageDirs)
        for (int p = 0; p < 2; ++p) {
            Rgb col = p ? kP2 : kP1;
            Canvas c(640, 260);
            cairo_t* cr = c.cr();
            softGlow(cr, 320, 130, 300, pal::sun, 0.45);
            Box band = drawRibbon(cr, {60, 50, 520, 150}, col, 50);
            TextStyle t = wordStyle(darker(col, 0.55), 64);
            // Two lines keep a clear margin from the band's rim above and below.
            const Box room{band.x + 18, band.y + 24, band.w - 36, band.h - 48};
            std::string text = largerLayout(cr, lang, words.get(p ? "turn2" : "turn1", lang), room, t);
            drawText(cr, lang, text, room, t);
            for (int k = 0; k < 5; ++k) {
                double a = -M_PI * (0.15 + 0.175 * k);
                double x = 320 + 280 * std::cos(a), y = 150 + 120 * std::sin(a);
                cairo_new_path(cr);
                star(cr, x, y, 14 - k % 2 * 4, 6 - k % 2 * 2, 5, k);
                setSource(cr, k % 2 ? pal::white : pal::sun);
                cairo_fill(cr);
            }
            c.saveWebp(ctx.out(langPicture(lang, p ? "game/turnchange_1.webp" : "game/turnchange_0.webp")));
        }
}

// Two-player decorations: two sparks, the lively panel of each player and the glow behind it.
void twoPlayerAnimations(const Context& ctx) {
    {
        Canvas c(44, 44);
        twinkle(c.cr(), 22, 22, 19, pal::sun);
        c.saveWebp(ctx.out(smallPicture("ani/ani_twoplay_0.webp")));
    }
    {
        Canvas c(32, 32);
        twinkle(c.cr(), 16, 16, 13, pal::white);
        c.saveWebp(ctx.out(smallPicture("ani/ani_twoplay_1.webp")));
    }
    for (int p = 0; p < 2; ++p) {
        Rgb col = p ? kP2 : kP1;
        {
            Canvas c(240, 100);
            cairo_t* cr = c.cr();
            PlateStyle s = tintedPlate(col, 34);
            s.top = lighter(col, 0.55);
            s.bottom = lighter(col, 0.2);
            s.rim = pal::white;
            s.rimWidth = 5;
            s.shadow = darker(col, 0.5);
            s.shadowAlpha = 0.45;
            s.glossAlpha = 0.3;
            drawPlate(cr, {4, 4, 232, 88}, s);
            playerBadge(cr, "en", p ? "2P" : "1P", 50, 48, 33, darker(col, 0.1));
            numberWell(cr, {96, 32, 128, 38});
            c.saveWebp(ctx.out(smallPicture(p ? "ani/ani_twoplay_4.webp" : "ani/ani_twoplay_2.webp")));
        }
        {
            Canvas c(300, 140);
            cairo_t* cr = c.cr();
            cairo_save(cr);
            cairo_scale(cr, 1, 0.47);
            softGlow(cr, 150, 150, 150, lighter(col, 0.3), 0.8);
            cairo_restore(cr);
            for (int k = 0; k < 6; ++k) {
                double x = 30 + k * 48, y = 20 + (k % 3) * 45;
                cairo_new_path(cr);
                star(cr, x, y, 6, 2.4, 4, 0, 0.05);
                setSource(cr, pal::white, 0.8);
                cairo_fill(cr);
            }
            c.saveWebp(ctx.out(smallPicture(p ? "ani/ani_twoplay_5.webp" : "ani/ani_twoplay_3.webp")));
        }
    }
}

// Online: flag frames, name plates, the match clock box, both progress gauges, signal bars.
void onlineHud(const Context& ctx) {
    {
        Canvas c(112, 96);
        cairo_t* cr = c.cr();
        drawPlate(cr, {4, 4, 104, 86}, creamPlate(20));
        cairo_new_path(cr);
        roundedRect(cr, {12, 12, 88, 70}, 12);
        setSource(cr, hex(0xE9CFA8));
        cairo_fill(cr);
        c.saveWebp(ctx.out(smallPicture("game/multi_nation.webp")));
    }
    // The name sits at x 68 on the own plate and x 78 on the opponent's, each the plate's middle.
    // The game writes it in slate grey (99, 122, 132), which reads at 4.5 : 1 only on white: the
    // plate is white inside a broad rim of the player's colour.
    for (int p = 0; p < 2; ++p) {
        const int w = p ? 156 : 136;
        Canvas c(w, 56);
        PlateStyle s = tintedPlate(p ? kP2 : kP1, 22);
        s.top = s.bottom = pal::white;
        s.rim = p ? kP2 : kP1;
        s.rimWidth = 7;
        drawPlate(c.cr(), {3, 3, w - 6.0, 48}, s);
        c.saveWebp(ctx.out(smallPicture(p ? "game/multi_bg1.webp" : "game/multi_bg0.webp")));
    }
    {
        Canvas c(164, 82);
        cairo_t* cr = c.cr();
        drawPlate(cr, {4, 3, 156, 72}, darkInset(26));
        drawIcon(cr, Icon::Clock, 22, 39, 22, pal::sun, pal::cocoa, 0.3);
        c.saveWebp(ctx.out(smallPicture("game/multi_time_bg.webp")));
    }
    // Frames first; each fill is 216 px and sits at the offset the layout gives it.
    auto frame = [&](const std::string& rel, int w, int h) {
        Canvas c(w, h);
        PlateStyle s = darkInset(h / 2.0 - 2);
        drawPlate(c.cr(), {2, 1, w - 4.0, h - 4.0}, s);
        c.saveWebp(ctx.out(smallPicture(rel)));
    };
    frame("game/multi_guage1.webp", 258, 42);
    frame("game/multi_guage3.webp", 230, 34);
    auto fill = [&](const std::string& rel, int h, Rgb top, Rgb bottom) {
        Canvas c(216, h);
        cairo_t* cr = c.cr();
        roundedRect(cr, {0, 0, 216, double(h)}, h / 2.0);
        fillVertical(cr, {0, 0, 216, double(h)}, top, bottom);
        cairo_new_path(cr);
        roundedRect(cr, {5, 2.5, 206, h * 0.36}, h * 0.2);
        setSource(cr, pal::white, 0.45);
        cairo_fill(cr);
        c.saveWebp(ctx.out(smallPicture(rel)));
    };
    fill("game/multi_guage0.webp", 24, hex(0xFFD27A), hex(0xFF7A45));
    fill("game/multi_guage2.webp", 20, hex(0x9EDCFF), hex(0x2F8FE0));
    // Signal bars: level n lights n of the four bars; level 0 shows them all greyed with a red dot.
    // The bars keep to the band between the clock box, which covers the picture's top 2 px, and
    // the VS letters, which reach 10 px into its bottom.
    const Rgb lit[] = {hex(0xE53935), hex(0xFF8A3C), hex(0xFFC93C), hex(0x8BD44A), hex(0x4CC04A)};
    for (int level = 0; level <= 4; ++level) {
        Canvas c(60, 46);
        cairo_t* cr = c.cr();
        for (int b = 0; b < 4; ++b) {
            double bh = 7 + b * 5, x = 10 + b * 11;
            Box bar{x, 30 - bh, 8, bh};
            dropShadow(
                cr, [&](cairo_t* k) { roundedRect(k, bar, 3); }, 0, 1.5, 2, pal::cocoa, 0.4);
            cairo_new_path(cr);
            roundedRect(cr, bar, 3);
            setSource(cr, b < level ? lit[level] : hex(0xCDBBA8));
            cairo_fill_preserve(cr);
            setSource(cr, pal::white, 0.9);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
        if (level == 0) {
            circle(cr, 52, 12, 5.5);
            setSource(cr, lit[0]);
            cairo_fill(cr);
        }
        c.saveWebp(ctx.out(smallPicture("game/ping" + std::to_string(level) + ".webp")));
    }
}

void generate(const Context& ctx) {
    Words words = Words::load(ctx, "data/words_play.tsv");
    stageBar(ctx, words);
    smallBox(ctx, words, "moves", "game/stage_score_bg.webp", pal::orange, false);
    smallBox(ctx, words, "best", "game/stage_best_bg.webp", pal::berry, true);
    arcadeBar(ctx, words);
    twoPlayerPanels(ctx, words);
    turnBanners(ctx, words);
    twoPlayerAnimations(ctx);
    onlineHud(ctx);
}

} // namespace

ASSETGEN_REGISTER("hud", generate);
