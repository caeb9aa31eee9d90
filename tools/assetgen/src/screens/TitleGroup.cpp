// The title screen: background, bottom bar, the game's name, the three mode buttons, the round
// buttons around them, the options gear and the slide-in menu with its buttons.
#include "Registry.h"
#include "screens/AssetSource.h"
#include "screens/Glyphs.h"
#include "style/Style.h"

#include <pango/pangocairo.h>

#include <cmath>

using namespace assetgen;
using namespace assetgen::style;
using namespace assetgen::screens;

namespace {

// Where the name sits on the background (Cairo's y-down space); the sunburst radiates from it.
constexpr double kLogoY = 1280 - 1025;

// Each ray is a wedge half a step wide, so rays and gaps are equal: 18 rays give 20 degree steps,
// each holding a 10 degree wedge and a 10 degree gap. The wedges all gather in one path and are
// filled together, so the context must arrive with no path pending or that shape is filled as
// well.
void sunburst(cairo_t* cr, double cx, double cy, double r, int rays, Rgb colour, double alpha) {
    for (int i = 0; i < rays; ++i) {
        double a0 = 2 * M_PI * i / rays, a1 = a0 + M_PI / rays;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_close_path(cr);
    }
    // The gradient runs from alpha at the centre to zero at r, so the outer arcs of the wedges
    // fade out instead of ending in a visible edge.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, colour.r, colour.g, colour.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The outline starts and ends in the bottom corners, which closes the area under the wave. The
// slow wave swings by amp and the short ripple by 0.4 of it, so a crest can't rise more than 1.4 *
// amp above baseY: for 1080 and 26 that is y = 1043.6. Only the slow wave takes the phase; the
// ripple falls at the same x on every hill.
void hill(cairo_t* cr, double baseY, double amp, double phase, Rgb top, Rgb bottom) {
    cairo_move_to(cr, 0, 1280);
    for (int x = 0; x <= 720; x += 8)
        cairo_line_to(
            cr, x, baseY - amp * std::sin(x / 720.0 * 2.2 * M_PI + phase) - amp * 0.4 * std::sin(x / 140.0));
    cairo_line_to(cr, 720, 1280);
    cairo_close_path(cr);
    fillVertical(cr, {0, baseY - amp, 720, 1280 - baseY + amp}, top, bottom);
    // fillVertical leaves the path in place, so it has to be cleared or the next shape would be
    // added to this hill.
    cairo_new_path(cr);
}

void sparkle(cairo_t* cr, double x, double y, double r, double alpha) {
    star(cr, x, y, r, r * 0.28, 4, 0, 0.1);
    setSource(cr, pal::white, alpha);
    cairo_fill(cr);
}

// Painted strictly back to front: sky, rays and glow around the name, clouds, hills, cards,
// sparkles. Moving a step changes what covers what.
void background(const Context& ctx) {
    Canvas c(720, 1280);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 720, 1280);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 1280);
    auto stop = [&](double t, Rgb v) { cairo_pattern_add_color_stop_rgb(sky, t, v.r, v.g, v.b); };
    stop(0.0, lighter(pal::sky, 0.35));
    stop(0.42, lighter(pal::sky, 0.75));
    stop(0.70, pal::cream);
    stop(1.0, lighter(pal::honey, 0.55));
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);

    sunburst(cr, 360, kLogoY + 10, 760, 18, pal::white, 0.45);
    softGlow(cr, 360, kLogoY + 10, 330, pal::sun, 0.35);

    // Soft clouds drifting behind the name.
    for (auto [x, y, s] :
         {std::tuple{95.0, 120.0, 1.0}, {640.0, 80.0, 0.8}, {610.0, 420.0, 0.7}, {70.0, 470.0, 0.6}}) {
        setSource(cr, pal::white, 0.75);
        // The four puffs of a cloud share one fill, so the 0.75 alpha doesn't build up where they
        // overlap. Offsets and radii both scale with s, which keeps the cloud's shape at each
        // size.
        for (auto [dx, dy, r] :
             {std::tuple{-40.0, 8.0, 30.0}, {0.0, -6.0, 40.0}, {42.0, 6.0, 30.0}, {0.0, 16.0, 30.0}})
            circle(cr, x + dx * s, y + dy * s, r * s);
        cairo_fill(cr);
    }

    // Rolling hills at the foot of the screen, under the bottom bar.
    hill(cr, 1080, 26, 0.4, lighter(pal::leaf, 0.35), pal::leaf);
    // The nearer hill goes on second and starts in the colour the farther one ends with.
    hill(cr, 1150, 20, 2.1, pal::leaf, pal::forest);

    // A few face-down cards tumbling around the edges, well clear of the buttons.
    cairo_surface_t* back = loadGeneratedPicture(ctx, smallPicture("game/card_back.webp"));
    struct Flying {
        double x, y, w, angle;
    } cards[] = {{92, 772, 84, -0.32}, {630, 748, 78, 0.28}, {600, 262, 62, 0.42}, {124, 300, 58, -0.5}};
    for (auto& f : cards)
        drawCardBack(cr, back, f.x, f.y, f.w, f.angle);
    // The surface is loaded once, lent to all four cards and released only after the last of them
    // is drawn.
    if (back) cairo_surface_destroy(back);
    for (auto [x, y, r] : {std::tuple{210.0, 140.0, 12.0},
                           {520.0, 380.0, 10.0},
                           {650.0, 170.0, 9.0},
                           {40.0, 380.0, 8.0},
                           {300.0, 660.0, 9.0},
                           {690.0, 760.0, 10.0},
                           {30.0, 820.0, 9.0}})
        sparkle(cr, x, y, r, 0.85);
    c.saveWebp(ctx.out(smallPicture("bg/title_bg.webp")), 88.f);
}

void bottomBar(const Context& ctx) {
    Canvas c(720, 112);
    cairo_t* cr = c.cr();
    // The box runs 30 px past both sides and 36 px past the bottom of the canvas, so the side and
    // lower edges are cut off. The 36 px corners end only 6 px inside the picture, which leaves
    // the top edge practically straight.
    Box b{-30, 8, 780, 140};
    // The shadow is shifted up by 3 px, since the top is the bar's only visible edge.
    dropShadow(
        cr, [&](cairo_t* k) { roundedRect(k, b, 36); }, 0, -3, 8, pal::cocoa, 0.3);
    roundedRect(cr, b, 36);
    setSource(cr, darker(pal::wood, 0.2));
    cairo_fill(cr);
    // Starting 6 px lower than the outer box leaves a strip of the dark wood colour along the top
    // as a border.
    Box in{-30, 14, 780, 140};
    roundedRect(cr, in, 32);
    // The gradient spans just the visible 98 px (112 - 14), not the 140 px shape; otherwise the
    // bar would be cut off before reaching full orange.
    fillVertical(cr, {0, 14, 720, 98}, lighter(pal::honey, 0.2), pal::orange);
    cairo_new_path(cr);
    gloss(cr, {0, 14, 720, 60}, 30, 0.3);
    // A row of little dots along the bar's top edge, like stitching.
    setSource(cr, pal::white, 0.5);
    for (int x = 20; x < 720; x += 28)
        circle(cr, x, 24, 2.2);
    cairo_fill(cr);
    c.saveWebp(ctx.out(smallPicture("bg/bar.webp")));
}

// The game's name: chunky rounded letters, each its own candy colour, bouncing on the baseline.
void logo(const Context& ctx) {
    // The letters are measured first, then drawn in passes over the whole word, all through
    // letterPath so that shadow, outline and fill line up exactly.
    Canvas c(620, 300);
    cairo_t* cr = c.cr();
    const char* word = "Velumi";
    const Rgb colours[] = {pal::coral, pal::honey, pal::leaf, pal::sky, pal::grape, pal::berry};
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_from_string("M PLUS 1 Black 150px");
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    // Lay the letters out one by one so each can tilt and bob.
    struct Letter {
        std::string s;
        double w, h;
    };
    std::vector<Letter> letters;
    double total = 0;
    for (const char* p = word; *p; ++p) {
        // One byte is taken as one letter, so the word has to stay plain ASCII; a multi-byte
        // character would be split into invalid pieces.
        std::string s(1, *p);
        pango_layout_set_text(layout, s.c_str(), -1);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        letters.push_back({s, double(logical.width), double(logical.height)});
        // Each letter gives up 6 px of its advance so that neighbours sit closer. If all six were
        // 100 px wide, total would be 564, the word would start at x = 28 and the next letter at
        // 122. The loop that fills xs must use the same 6 px.
        total += logical.width - 6;
    }
    double x = (620 - total) / 2;
    // tilt and bob are indexed directly by letter, without the wrap used for the colours, so a
    // longer word needs more entries in both.
    const double tilt[] = {-0.09, 0.05, -0.04, 0.07, -0.05, 0.08};
    const double bob[] = {6, -8, 4, -6, 8, -4};
    // Moves to the letter's centre, turns, then steps back by half its size, so the tilt pivots on
    // the middle of the letter. The restore undoes the transform but keeps the path, which is how
    // several letters can collect into one. The shared layout is given its text again on every
    // call.
    auto letterPath = [&](cairo_t* k, size_t i, double lx) {
        pango_layout_set_text(layout, letters[i].s.c_str(), -1);
        cairo_save(k);
        cairo_translate(k, lx + letters[i].w / 2, 150 + bob[i]);
        cairo_rotate(k, tilt[i]);
        cairo_translate(k, -letters[i].w / 2, -letters[i].h / 2);
        pango_cairo_layout_path(k, layout);
        cairo_restore(k);
    };
    // Shadow, dark outline and white rim of the whole word first, then the coloured fills.
    double lx = x;
    std::vector<double> xs;
    for (size_t i = 0; i < letters.size(); ++i)
        xs.push_back(lx), lx += letters[i].w - 6;
    dropShadow(
        cr,
        [&](cairo_t* k) {
            for (size_t i = 0; i < letters.size(); ++i)
                letterPath(k, i, xs[i]);
            // Stroking at the outline's own width makes the shadow follow the outlined word, not
            // the thinner bare letters.
            cairo_set_line_width(k, 30);
            cairo_set_line_join(k, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(k);
        },
        0, 10, 10, pal::cocoa, 0.45);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // All letters go into one path so that no outline can cover a neighbour's finished fill.
    // Strokes are centred on the edge: the 30 px one reaches 15 px out and the 16 px white one 8
    // px, leaving 7 px of dark outline around the rim.
    for (size_t i = 0; i < letters.size(); ++i)
        letterPath(cr, i, xs[i]);
    setSource(cr, pal::cocoa);
    cairo_set_line_width(cr, 30);
    cairo_stroke_preserve(cr);
    setSource(cr, pal::white);
    cairo_set_line_width(cr, 16);
    cairo_stroke(cr);
    for (size_t i = 0; i < letters.size(); ++i) {
        Rgb col = colours[i % 6];
        letterPath(cr, i, xs[i]);
        // The fill hides the inner half of both strokes. Its gradient box moves with bob, so each
        // letter gets the same shading wherever it bounces.
        fillVertical(cr, {xs[i], 90 + bob[i], letters[i].w, 130}, lighter(col, 0.45), darker(col, 0.08));
        cairo_new_path(cr);
        // A highlight on the upper part of every letter.
        cairo_save(cr);
        // The clip keeps the highlight inside the letter, and its lower edge lies 22 px above the
        // letter's centre at 150 + bob. The restore below must drop the clip, or the next letter
        // would be cut to this one's shape.
        letterPath(cr, i, xs[i]);
        cairo_clip(cr);
        cairo_rectangle(cr, xs[i], 0, letters[i].w, 128 + bob[i]);
        setSource(cr, pal::white, 0.25);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // letterPath uses the layout by reference, so it can be released only after the last letter.
    g_object_unref(layout);
    // Two sparkles on the dot side of the word.
    sparkle(cr, 575, 62, 22, 1.0);
    sparkle(cr, 40, 228, 15, 0.95);
    c.saveWebp(ctx.out(smallPicture("title/title.webp")));
}

// Stage: a ribbon of three stars; arcade: a stopwatch; two players: two friendly faces.
void modeEmblem(cairo_t* cr, int mode, double cx, double cy, double s) {
    // The numbers match the index in modeButtons: 1 is stage, 0 is arcade and anything else draws
    // the two faces.
    if (mode == 1) {
        // Side stars first so the big middle one overlaps them.
        for (int i : {0, 2, 1}) {
            // At s = 104 the side stars sit about 48 px out and 8 px down with a radius of 30,
            // while the middle one is 6 px up with a radius of 42.
            double x = cx + (i - 1) * s * 0.46, y = cy + (i == 1 ? -s * 0.06 : s * 0.08),
                   r = i == 1 ? s * 0.4 : s * 0.29;
            double a = (i - 1) * 0.25;
            dropShadow(
                cr, [&](cairo_t* k) { star(k, x, y, r, r * 0.52, 5, a); }, 0, 3, 3, pal::cocoa, 0.35);
            star(cr, x, y, r, r * 0.52, 5, a);
            setSource(cr, pal::white);
            cairo_set_line_width(cr, 7);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
            // Covers the inner half of the 7 px white stroke, leaving a 3.5 px rim. The path
            // survives this fill, and the thin dark line below relies on that.
            fillVertical(cr, {x - r, y - r, 2 * r, 2 * r}, lighter(pal::sun, 0.5), pal::honey);
            setSource(cr, darker(pal::orange, 0.35));
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
    } else if (mode == 0) {
        drawIcon(cr, Icon::Clock, cx, cy, s * 0.95);
    } else {
        const Rgb heads[] = {pal::coral, pal::sky};
        for (int i = 0; i < 2; ++i) {
            // At s = 104 the heads are 58.2 px apart and 54.1 px across; the 4 px rims take up 2
            // px each of the gap, so the faces almost touch.
            double x = cx + (i ? s * 0.28 : -s * 0.28), y = cy;
            dropShadow(
                cr, [&](cairo_t* k) { circle(k, x, y, s * 0.26); }, 0, 3, 3, pal::cocoa, 0.35);
            circle(cr, x, y, s * 0.26);
            fillVertical(cr, {x - s * 0.26, y - s * 0.26, s * 0.52, s * 0.52}, lighter(heads[i], 0.4),
                         heads[i]);
            setSource(cr, pal::white);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            // Eyes and a smile.
            setSource(cr, pal::ink);
            circle(cr, x - s * 0.08, y - s * 0.04, s * 0.035);
            circle(cr, x + s * 0.08, y - s * 0.04, s * 0.035);
            cairo_fill(cr);
            cairo_set_line_width(cr, 3.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // With y pointing down, the arc from 0.2 to 0.8 pi passes through the bottom of the
            // circle, which makes it a smile.
            cairo_arc(cr, x, y + s * 0.04, s * 0.1, 0.2 * M_PI, 0.8 * M_PI);
            cairo_stroke(cr);
        }
    }
}

// The words are part of the picture, so every mode is drawn for both states in each language. The
// index picks the emblem and also names the file: pressed stage becomes title/btn_push_1.webp.
void modeButtons(const Context& ctx, const Words& words) {
    struct Mode {
        int index;
        const char* key;
        Rgb colour;
    } modes[] = {{0, "arcade", pal::coral}, {1, "stage", pal::honey}, {2, "twoplayer", pal::sky}};
    for (auto& m : modes) {
        for (bool pressed : {false, true}) {
            for (const char* lang : kLanguageDirs) {
                Canvas c(300, 208);
                ButtonStyle bs = buttonStyle(m.colour, 40);
                if (m.index == 1) bs.lip = pal::orange, bs.rim = darker(pal::orange, 0.45);
                bs.lipHeight = 10;
                Box face = drawButton(c.cr(), {0, 0, 300, 208}, bs, pressed);
                // Placed from the face that drawButton returns, not from the canvas. The lowest
                // points of the stage stars stay above face.y + 103, clear of the words that start
                // at 114.
                modeEmblem(c.cr(), m.index, face.cx(), face.y + 64, 104);
                drawText(c.cr(), lang, words.get(m.key, lang), {face.x + 14, face.y + 114, face.w - 28, 60},
                         wordStyle(darker(m.colour, 0.55), 42));
                std::string rel = std::string(pressed ? "title/btn_push_" : "title/btn_") +
                                  std::to_string(m.index) + ".webp";
                c.saveWebp(ctx.out(langPicture(lang, rel)));
            }
        }
    }
}

struct RoundButton {
    const char* rel;
    Rgb colour;
    int size;
};

void roundIconButton(const Context& ctx, const RoundButton& b,
                     const std::function<void(cairo_t*, Box)>& glyph) {
    Canvas c(b.size, b.size);
    // A radius of half the size turns the square button into a circle.
    Box face = drawButton(c.cr(), {0, 0, double(b.size), double(b.size)}, buttonStyle(b.colour, b.size / 2.0),
                          false);
    glyph(c.cr(), face);
    c.saveWebp(ctx.out(smallPicture(b.rel)));
}

void roundButtons(const Context& ctx) {
    // Builds a painter that centres a glyph on the face at k times its height. The inner lambda
    // captures by value because it is used after this call has returned. The trophy needs its own
    // lambda, being an Icon and not a Glyph.
    auto glyph = [](Glyph g, double k = 0.6) {
        return [g, k](cairo_t* cr, Box f) { drawGlyph(cr, g, f.cx(), f.cy(), f.h * k); };
    };
    roundIconButton(ctx, {"title/btn_4.webp", pal::grape, 124},
                    [](cairo_t* cr, Box f) { drawIcon(cr, Icon::Trophy, f.cx(), f.cy(), f.h * 0.66); });
    roundIconButton(ctx, {"title/btn_5.webp", pal::teal, 124}, glyph(Glyph::Podium, 0.62));
    roundIconButton(ctx, {"title/option_1.webp", pal::sky, 96}, glyph(Glyph::Gear, 0.64));
    roundIconButton(ctx, {"title/more_btn.webp", pal::grape, 88}, glyph(Glyph::Grid, 0.56));
    roundIconButton(ctx, {"title/share.webp", pal::leaf, 88}, glyph(Glyph::Share, 0.6));
    roundIconButton(ctx, {"title/facebook.webp", pal::ocean, 88}, glyph(Glyph::Chat, 0.62));
    roundIconButton(ctx, {"title/youtube_btn.webp", pal::berry, 88}, glyph(Glyph::Video, 0.62));
    roundIconButton(ctx, {"title/control.webp", pal::teal, 88}, glyph(Glyph::Controller, 0.7));
}

void moreGames(const Context& ctx, const Words& words) {
    for (const char* lang : kLanguageDirs) {
        Canvas c(340, 100);
        Box face = drawButton(c.cr(), {0, 0, 340, 100}, buttonStyle(pal::grape, 32), false);
        drawGlyph(c.cr(), Glyph::Grid, face.x + 44, face.cy(), 46);
        TextStyle t = wordStyle(darker(pal::grape, 0.55), 36);
        t.narrowToFit = true;
        // The 46 px glyph ends at face.x + 67, so the words start 9 px after it and stop 16 px
        // short of the face's right edge.
        drawText(c.cr(), lang, words.get("moregames", lang),
                 {face.x + 76, face.y + 8, face.w - 92, face.h - 16}, t);
        c.saveWebp(ctx.out(langPicture(lang, "title/moregames.webp")));
    }
}

// The slide-in menu: a tall panel whose left edge shows when it slides over the title.
void slidePanel(const Context& ctx) {
    Canvas c(493, 1058);
    cairo_t* cr = c.cr();
    PlateStyle s;
    s.radius = 40;
    s.rimWidth = 7;
    s.shadowDy = 0, s.shadowBlur = 12, s.shadowAlpha = 0.35;
    // The plate reaches x = 534 on a 493 px canvas, so its right edge and corners are cut off and
    // the panel seems to continue beyond the picture. The header band runs over in the same way.
    drawPlate(cr, {14, 10, 520, 1038}, s);
    // Header: the controller emblem on a teal band.
    Box band{30, 30, 480, 170};
    roundedRect(cr, band, 28);
    fillVertical(cr, band, lighter(pal::teal, 0.3), pal::teal);
    cairo_new_path(cr);
    // Soft dots across the band, then the controller emblem on a light disc with sparkles.
    cairo_save(cr);
    // Odd rows shift by half the 36 px spacing, which takes the last dots past the band's right
    // end; the clip trims them to its shape.
    roundedRect(cr, band, 28);
    cairo_clip(cr);
    setSource(cr, pal::white, 0.12);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 14; ++col)
            circle(cr, 40 + col * 36 + (row % 2) * 18, 40 + row * 36, 6);
    cairo_fill(cr);
    cairo_restore(cr);
    gloss(cr, band, 28, 0.3);
    circle(cr, 250, 115, 66);
    setSource(cr, pal::white, 0.25);
    cairo_fill(cr);
    drawGlyph(cr, Glyph::Controller, 250, 115, 150);
    sparkle(cr, 150, 70, 14, 0.95);
    sparkle(cr, 360, 160, 11, 0.9);
    sparkle(cr, 382, 62, 8, 0.85);
    // A fan of face-down cards between the header and the buttons.
    cairo_surface_t* back = loadGeneratedPicture(ctx, smallPicture("game/card_back.webp"));
    // Outer cards sit lower and lean outwards: i = -2 gives x = 130, y = 280 and angle -0.32,
    // against y = 262 upright in the middle. At 60 px spacing the 78 px cards overlap, each lying
    // over the one to its left.
    for (int i = -2; i <= 2; ++i)
        drawCardBack(cr, back, 250 + i * 60, 262 + std::abs(i) * 9, 78, i * 0.16);
    if (back) cairo_surface_destroy(back);
    // Dotted rule between the game-service buttons and the sign-in button.
    setSource(cr, pal::wood, 0.35);
    for (int x = 70; x <= 430; x += 20)
        circle(cr, x, 1058 - 200, 3);
    cairo_fill(cr);
    c.saveWebp(ctx.out(smallPicture("title/slide.webp")));
}

void slideButtons(const Context& ctx, const Words& words) {
    struct Item {
        // Becomes the number in the file name, so it must not be renumbered to close the gap
        // between 2 and 5.
        int index;
        const char* key;
        Rgb colour;
        Glyph glyph;
        // When set, the shared trophy icon is drawn and the glyph field is ignored, so the Medal
        // given for achievements doesn't appear.
        bool trophy;
    } items[] = {{1, "achievements", pal::grape, Glyph::Medal, true},
                 {2, "leaderboards", pal::teal, Glyph::Podium, false},
                 {5, "signin", pal::leaf, Glyph::SignIn, false},
                 {6, "signout", pal::coral, Glyph::SignOut, false}};
    for (auto& it : items) {
        for (const char* lang : kLanguageDirs) {
            Canvas c(420, 116);
            Box face = drawButton(c.cr(), {0, 0, 420, 116}, buttonStyle(it.colour, 34), false);
            if (it.trophy)
                drawIcon(c.cr(), Icon::Trophy, face.x + 56, face.cy(), 64);
            else
                drawGlyph(c.cr(), it.glyph, face.x + 56, face.cy(), 62);
            drawText(c.cr(), lang, words.get(it.key, lang),
                     {face.x + 100, face.y + 10, face.w - 116, face.h - 20},
                     wordStyle(darker(it.colour, 0.55), 40));
            c.saveWebp(ctx.out(langPicture(lang, "title/slide_btn_" + std::to_string(it.index) + ".webp")));
        }
    }
}

// The word table is loaded once and passed to the steps that write text. The drawing steps write
// separate files and take nothing from each other, so their order among themselves is free.
void generate(const Context& ctx) {
    requireFonts();
    Words words = Words::load(ctx, "data/words_title.tsv");
    background(ctx);
    bottomBar(ctx);
    logo(ctx);
    modeButtons(ctx, words);
    roundButtons(ctx);
    moreGames(ctx, words);
    slidePanel(ctx);
    slideButtons(ctx, words);
}

} // namespace

// Each group names its function generate; the unnamed namespace keeps them from clashing when the
// program is linked.
ASSETGEN_REGISTER("title", generate);
