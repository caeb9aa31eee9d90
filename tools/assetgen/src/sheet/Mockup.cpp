/*
 * Assembles sample screens of each game mode from the generated pictures and writes them as two
 * png files. One Builder turns picture names, bitmap numbers and language texts into Node trees;
 * the result, pause and banner panes start from a play pane and lay a dark veil and further nodes
 * over it. drawPane then renders each tree into its own clipped 720 x 1280 area. Text and numbers
 * are painted by closures that run at that point, not while the tree is built, and some of them
 * read the Builder, so it has to outlive the panes.
 */
#include "sheet/Mockup.h"

#include "sheet/BitmapFont.h"
#include "sheet/Scene.h"
#include "style/Style.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

using namespace assetgen::style;
namespace fs = std::filesystem;

namespace assetgen::sheet {

namespace {

// Builds panes from the generated pictures, found the way the game looks for them.
class Builder {
public:
    Builder(const Context& ctx, std::string lang) : m_root(ctx.stage), m_lang(std::move(lang)) {}

    // The first hit wins, so a neutral picture hides one of the same name in the language
    // directory, and English fills the gaps of a translation. The last attempt takes the name
    // relative to the stage root itself. A name found nowhere throws, which stops the whole
    // mock-up.
    std::string find(const std::string& rel) const {
        for (const std::string& dir : {std::string("small"), m_lang, std::string("en")}) {
            fs::path p = m_root / "gfx/game" / dir / rel;
            if (fs::exists(p)) return p.string();
        }
        if (fs::exists(m_root / rel)) return (m_root / rel).string();
        throw GenError("mock-up: no picture " + rel + " for language " + m_lang);
    }
    // Asks find itself, so the answer follows the same search order. The panes use it for flags,
    // which may be absent; other pictures go straight to pic and must exist.
    bool has(const std::string& rel) const {
        try {
            find(rel);
            return true;
        } catch (const GenError&) {
            return false;
        }
    }
    std::unique_ptr<Node> pic(const std::string& rel, double x, double y, double ax = 0.5,
                              double ay = 0.5) const {
        return sprite(find(rel), x, y, ax, ay);
    }

    // A bitmap label of one of the game's fonts (fonts/numN.fnt), anchored like the game's.
    std::unique_ptr<Node> number(const std::string& text, double x, double y, int font,
                                 double ax = 0.5) const {
        // Each font is read once and then shared by all labels that use it. A missing file throws
        // before anything is stored in the cache.
        auto it = m_fonts.find(font);
        if (it == m_fonts.end()) {
            fs::path fnt = m_root / ("fonts/num" + std::to_string(font) + ".fnt");
            if (!fs::exists(fnt)) throw GenError("mock-up needs " + fnt.string());
            it = m_fonts.emplace(font, std::make_shared<BitmapFont>(fnt)).first;
        }
        auto f = it->second;
        // The holder is exactly as wide as the measured text, which makes the anchor work as
        // alignment: ax 0 starts the text at x, 0.5 centres it and 1 ends it there.
        auto n = holder(f->width(text), f->lineHeight(), x, y, ax, 0.5);
        // The closure holds its own reference to the font and a copy of the text, so this label
        // does not depend on the Builder when it is drawn.
        n->paint = [f, text](cairo_t* cr) { f->draw(cr, text, 0, 0); };
        return n;
    }
    std::unique_ptr<Node> name(const std::string& text, double x, double y, double size, Rgb colour) const {
        auto n = holder(220, size * 1.3, x, y, 0.5, 0.5);
        // The values are copied, but m_lang is read through this at drawing time, so the Builder
        // must still exist then.
        n->paint = [=, this](cairo_t* cr) {
            TextStyle t;
            t.size = size;
            t.weight = 700;
            t.top = t.bottom = colour;
            t.minSize = 6;
            drawText(cr, m_lang, text, {0, 0, 220, size * 1.3}, t);
        };
        return n;
    }
    // The paint fills whatever clip is in force, which drawPane limits to the pane. The strength
    // comes from the node's opacity: 196 / 255 is about 0.77.
    std::unique_ptr<Node> dim(double alpha) const {
        auto n = holder(720, 1280, 360, 640, 0.5, 0.5);
        n->paint = [](cairo_t* cr) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
        };
        n->opacity = alpha;
        return n;
    }
    // A nine-slice of a picture stretched to w x h with the given cap insets.
    std::unique_ptr<Node> nineSlice(const std::string& rel, double cx, double cy, double w, double h,
                                    double ix, double iy, double iw, double ih) const {
        auto n = holder(w, h, cx, cy, 0.5, 0.5);
        // A std::function needs a copyable closure, and SurfacePtr can only be moved, so the
        // surface is held through a shared_ptr.
        auto src = std::make_shared<SurfacePtr>(loadPicture(find(rel)));
        n->paint = [=](cairo_t* cr) {
            double sw = cairo_image_surface_get_width(src->get()),
                   sh = cairo_image_surface_get_height(src->get());
            // Cut positions in the source (xs, ys) and in the target (xd, yd). The outer slices
            // keep their size and the middle takes up the difference: with ix 31, iw 34, a source
            // 96 px wide and w 500, the source cuts are 0, 31, 65, 96 and the target cuts 0, 31,
            // 469, 500. The target must be at least as large as the two caps together, or the
            // middle would turn negative.
            double xs[4] = {0, ix, ix + iw, sw}, ys[4] = {0, iy, iy + ih, sh};
            double xd[4] = {0, ix, w - (sw - ix - iw), w}, yd[4] = {0, iy, h - (sh - iy - ih), h};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    cairo_save(cr);
                    // The clip is set before the scale, in target units, and keeps the
                    // neighbouring slices of the source out of this cell.
                    cairo_rectangle(cr, xd[c], yd[r], xd[c + 1] - xd[c], yd[r + 1] - yd[r]);
                    cairo_clip(cr);
                    cairo_translate(cr, xd[c], yd[r]);
                    // Divides by the size of the source slice, so none of the three slices may be
                    // empty in either direction.
                    cairo_scale(cr, (xd[c + 1] - xd[c]) / (xs[c + 1] - xs[c]),
                                (yd[r + 1] - yd[r]) / (ys[r + 1] - ys[r]));
                    // Shifts the source so that its cut point falls on the cell's corner, which
                    // the translate above made the origin.
                    cairo_set_source_surface(cr, src->get(), -xs[c], -ys[r]);
                    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
                    cairo_paint(cr);
                    cairo_restore(cr);
                }
        };
        return n;
    }
    std::unique_ptr<Node> message(const std::string& text, double x, double y, double w) const {
        // The game's label is centred on its position (its height is the text's), in the heavy face.
        auto n = holder(w, 84, x, y, 0.5, 0.5);
        n->paint = [=, this](cairo_t* cr) {
            TextStyle t;
            t.size = 30;
            t.weight = 900;
            t.top = t.bottom = pal::black;
            drawText(cr, m_lang, text, {0, 0, w, 84}, t);
        };
        return n;
    }

    // The screen with its ground and top bar; `hud` receives the top bar to add the mode's HUD.
    std::unique_ptr<Node> screen(Node*& topBase) const {
        // The ground must be added first: the arcade and online panes hang their warning picture
        // on children[0]. topBase points into the tree owned by the returned root and is valid
        // only as long as that root lives.
        auto root = holder(720, 1280);
        root->add(pic("game/bg.webp", 360, 640));
        Node& tb = root->add(pic("game/topbase_rock.webp", 360, 940, 0.5, 0));
        // Centred on the bar, with its top edge level with the bar's top.
        tb.add(pic("game/top_forest.webp", tb.w / 2, tb.h, 0.5, 1));
        topBase = &tb;
        return root;
    }

    // Cards of a board size laid out as the game does; a few turned, one mismatch, one burst.
    void board(Node& root, int cols, int rows, double side, int count, int theme) const {
        // The gap is what each cell leaves beside the card, capped at 28. For 5 x 6 cards of 140
        // it is 720 / 5 - 140 = 4 across and 940 / 6 - 140 = 16 up, in whole pixels.
        double gapX = std::min(28, 720 / cols - int(side)), gapY = std::min(28, 940 / rows - int(side));
        double pX = side + gapX, pY = side + gapY;
        // Left and bottom edges of a board centred on (360, 470). With an odd count the centre
        // runs through the middle card, with an even count through a gap. For 5 x 6 cards of 140:
        // ox = 360 - (144 * 2 + 70) = 2 and oy = 470 - (156 * 3 - 8) = 10.
        double ox = 360 - (pX * (cols / 2) + (cols % 2 ? side / 2 : -gapX / 2));
        double oy = 470 - (pY * (rows / 2) + (rows % 2 ? side / 2 : -gapY / 2));
        for (int i = 0; i < count; ++i) {
            // Card 0 is at the lower left and the rows go upwards, since y grows up.
            int r = i / cols, c = i % cols;
            double x = ox + side / 2 + pX * c, y = oy + side / 2 + pY * r;
            // A fixed pattern instead of random numbers, so every run gives the same board. It
            // turns up the cards with i % 9 equal to 7 or 8: 7, 8, 16, 17, 25 and 26 of a 30-card
            // board.
            bool up = (i * 37 + 11) % 9 < 2;
            // 11 and 28 share no factor, so the first 28 cards all get different faces; card 7
            // gets 77 % 28 = 21.
            int kind = (i * 11) % 28;
            std::string rel = up ? "card" + std::to_string(theme) + "/card_" + std::to_string(kind) + ".webp"
                                 : "game/card_back.webp";
            Node& card = root.add(pic(rel, x, y));
            card.sx = card.sy = side / card.w;
            // The burst is scaled against a fixed 200 instead of its own width, so a picture wider
            // than 200 px reaches beyond the card.
            if (i == 12) {
                Node& m = root.add(pic("game/card_back.webp", x, y));
                m.sx = m.sy = side / m.w;
                Node& b = root.add(pic("ani/correct_3.webp", x, y));
                b.sx = b.sy = side / 200;
            }
            // Reached only on boards of more than 20 cards; the 4 x 5 boards stop at index 19 and
            // show no mismatch.
            if (i == 20) {
                Node& m = root.add(pic("ani/wrong.webp", x, y));
                m.sx = m.sy = side / m.w;
            }
        }
    }

    std::unique_ptr<Node> stagePlay() const {
        Node* tb;
        auto root = screen(tb);
        board(*root, 5, 6, 140, 30, 1);
        tb->add(pic("game/pause.webp", 656, 165));
        Node& bar = tb->add(pic("game/stage_bar.webp", 360, 160));
        bar.add(number("12", 270, 56, 8));
        Node& score = tb->add(pic("game/stage_score_bg.webp", 117, 78));
        score.add(pic("ani/ani_stage_0.webp", 38, 24)).sx = 0.7;
        // back() is the picture added just above, so nothing may be added to score between these
        // two lines.
        score.children.back()->sy = 0.7;
        // Anchored at its right end, so a longer number grows to the left.
        score.add(number("24", 142, 22, 5, 1));
        Node& best = tb->add(pic("game/stage_best_bg.webp", 611, 78));
        best.add(number("18", 142, 22, 5, 1));
        Node& stars = tb->add(pic("game/stage_star_bg.webp", 360, 80));
        stars.opacity = 0;
        for (int i = 0; i < 3; ++i)
            stars.add(pic(i < 2 ? "game/star_0.webp" : "game/star_1.webp", 55 + 60 * i, 43));
        tb->add(pic("game/item_1.webp", 50, 165));
        // Placed relative to the item button at (50, 165); the sums come to (166, 137).
        Node& hand = tb->add(pic("ani/point.webp", 50 + 88 + 48 - 20, 165 - 48 + 20));
        (void)hand;
        return root;
    }

    // With next set, the second and third buttons have fixed places, and right and arcade are
    // ignored. Without it there are two buttons, and arcade picks the picture of the second. The
    // positions are in the space of layer; callers pass the screen's root, not the panel.
    void resultButtons(Node& layer, bool next, double y, double left, double right, bool arcade) const {
        layer.add(pic("game/result_btn_0.webp", left, y));
        if (next) {
            layer.add(pic("game/result_btn_1.webp", 360, y));
            layer.add(pic("game/result_btn_2.webp", 560, y));
        } else {
            layer.add(pic(arcade ? "game/result_btn_3.webp" : "game/result_btn_1.webp", right, y));
        }
    }

    std::unique_ptr<Node> stageResult() const {
        auto root = stagePlay();
        // Goes in between the play screen and the panel, so that the veil covers the first and
        // leaves the second bright.
        root->add(dim(196 / 255.0));
        Node& panel = root->add(pic("game/result_bg_3.webp", 360, 608));
        panel.add(pic("ani/ani_result2_0.webp", 300, 747));
        panel.add(pic("ani/ani_result2_1.webp", 300, 747)).opacity = 0.3;
        panel.add(number("12", 388, 717, 8));
        panel.add(number("26", 302, 450, 2));
        panel.add(number("22", 302, 318, 4));
        panel.add(number("20", 445, 240, 4));
        panel.add(number("28", 445, 203, 4));
        const double xs[3] = {180, 293, 403};
        for (int i = 0; i < 3; ++i) {
            Node& s = panel.add(pic("game/star_0.webp", xs[i], 610));
            s.sx = s.sy = 1.75;
            // The third star stays in the tree but is invisible, which shows a result of two
            // stars.
            if (i == 2) s.opacity = 0;
        }
        resultButtons(*root, true, 156, 160, 0, false);
        return root;
    }

    // tbOut receives the top bar inside the returned tree, for a caller that wants to add to it.
    std::unique_ptr<Node> arcadePlay(Node*& tbOut) const {
        Node* tb;
        auto root = screen(tb);
        root->children[0]->add(pic("game/warning.webp", 360, 0, 0.5, 0)).opacity = 0.6;
        board(*root, 4, 5, 170, 20, 2);
        tb->add(pic("game/pause.webp", 656, 165));
        Node& bar = tb->add(pic("game/arcadebar.webp", 360, 160));
        bar.add(number("4200", 210, 71, 9, 0));
        Node& lvl = bar.add(number("7", 210, 41, 9, 0));
        lvl.sx = lvl.sy = 0.81;
        Node& gauge = tb->add(pic("game/timeguage1.webp", 360, 95));
        // Anchored at its left end, so the horizontal scale empties the gauge from the right; 0.35
        // shows it about a third full.
        Node& fill = gauge.add(pic("game/timeguage0.webp", 18, 21, 0, 0.5));
        fill.sx = 0.35;
        Node& icon = gauge.add(pic("game/time.webp", 5, 35));
        icon.add(pic("ani/time_3.webp", 57, 42));
        tb->add(pic("game/item_0.webp", 50, 165));
        tbOut = tb;
        return root;
    }

    std::unique_ptr<Node> arcadeResult() const {
        Node* tb;
        auto root = arcadePlay(tb);
        root->add(dim(196 / 255.0));
        Node& panel = root->add(pic("game/result_bg_4.webp", 360, 621));
        panel.add(pic("ani/ani_result2_0.webp", 300, 437));
        panel.add(number("4200", 300, 290, 2));
        panel.add(number("9800", 300, 150, 4));
        resultButtons(*root, false, 279, 195, 530, true);
        return root;
    }

    std::unique_ptr<Node> twoPlayerPlay() const {
        Node* tb;
        auto root = screen(tb);
        board(*root, 5, 6, 140, 30, 3);
        tb->add(pic("game/pause.webp", 656, 165));
        tb->add(pic("game/vs.webp", 360, 120));
        tb->add(pic("ani/ani_twoplay_3.webp", 185, 115));
        Node& active = tb->add(pic("ani/ani_twoplay_2.webp", 200, 140));
        active.add(number("6.", 115, 48, 7, 0));
        tb->add(pic("ani/ani_twoplay_0.webp", 85, 111));
        tb->add(pic("ani/ani_twoplay_1.webp", 92, 131));
        Node& p2 = tb->add(pic("game/twoplay_2p.webp", 520, 127));
        p2.add(number("4.", 100, 42, 6, 0));
        return root;
    }

    std::unique_ptr<Node> turnBanner() const {
        auto root = twoPlayerPlay();
        // A much lighter veil than on the result screens, about 0.13, so the board stays readable
        // behind the banner.
        root->add(dim(32 / 255.0));
        root->add(pic("game/turnchange_1.webp", 360, 640));
        return root;
    }

    // One player's half of a result panel. Online, who selects the flag and the name and tag is
    // unused; otherwise tag selects the picture and who is unused. For example, result_2p with won
    // set gives game/result_2p_0.webp, and the loser gets _1.
    void resultBox(Node& panel, double x, bool won, const char* tag, const std::string& score, bool online,
                   const std::string& who) const {
        Node& box = panel.add(pic(won ? "game/result_bg_1.webp" : "game/result_bg_2.webp", x, 250));
        if (online) {
            box.add(pic("game/result_win_nation.webp", 111, 160));
            std::string flag = "country/" + who + ".webp";
            // A missing flag is left out instead of stopping the mock-up. The comma keeps both
            // scale assignments under the if.
            if (has(flag)) box.add(pic(flag, 111, 160)).sx = 0.9, box.children.back()->sy = 0.9;
            box.add(name(who == "kr" ? gameText("playerme", "Me") : "Mina", 111, 108, 28,
                         won ? hex(0xCC6600) : hex(0x637A84)));
            box.add(number(score, 111, 66, won ? 3 : 2));
        } else {
            box.add(pic(std::string("game/") + tag + (won ? "_0" : "_1") + ".webp", 111, 160));
            box.add(number(score, 111, 105, won ? 3 : 2));
        }
    }

    // The second player wins 9 to 6 here, so the right-hand box is the winning one and the icon
    // sits on that side.
    std::unique_ptr<Node> twoPlayerResult() const {
        auto root = twoPlayerPlay();
        root->add(dim(196 / 255.0));
        root->add(pic("ani/ani_result.webp", 357, 733));
        Node& panel = root->add(pic("game/result_win_bg.webp", 360, 621));
        panel.add(pic("ani/ani_result2_0.webp", 300, 507));
        panel.add(pic("game/result_2pwin.webp", 300, 425));
        resultBox(panel, 180, false, "result_1p", "6", false, "");
        resultBox(panel, 420, true, "result_2p", "9", false, "");
        panel.add(pic("game/result_icon.webp", 328, 291));
        resultButtons(*root, false, 279, 195, 530, false);
        return root;
    }

    std::unique_ptr<Node> onlinePlay() const {
        Node* tb;
        auto root = screen(tb);
        root->children[0]->add(pic("game/warning.webp", 360, 0, 0.5, 0)).opacity = 0.25;
        board(*root, 4, 5, 170, 20, 4);
        tb->add(pic("game/vs.webp", 360, 85));
        // Seat 0 is the left side, with the player's own translated name, and seat 1 the opponent
        // on the right with a fixed name.
        for (int seat = 0; seat < 2; ++seat) {
            Node& frame = tb->add(pic("game/multi_nation.webp", seat ? 650 : 80, 141));
            std::string flag = seat ? "country/jp.webp" : "country/kr.webp";
            if (has(flag)) {
                Node& f = frame.add(pic(flag, 56, 48));
                f.sx = f.sy = 0.9;
            }
            Node& nameBg =
                tb->add(pic(seat ? "game/multi_bg1.webp" : "game/multi_bg0.webp", seat ? 525 : 200, 134));
            nameBg.add(
                name(seat ? "Mina" : gameText("playerme", "Me"), seat ? 78 : 68, 28, 28, hex(0x637A84)));
        }
        Node& time = tb->add(pic("game/multi_time_bg.webp", 360, 170));
        // Minutes end and seconds begin at the same x, so the two labels join into 42:37. Scaling
        // each about its anchor keeps them joined.
        time.add(number("42", 82, 41, 6, 1)).sx = 0.75;
        time.add(number(":37", 82, 41, 6, 0)).sx = 0.75;
        Node& g0 = tb->add(pic("game/multi_guage1.webp", 160, 85));
        // The gauge scales agree with the counts beside them: 12/20 is 0.6 and 8/20 is 0.4. Change
        // them together.
        g0.add(pic("game/multi_guage0.webp", 21, 20, 0, 0.5)).sx = 0.6;
        g0.add(number("12/20", 122, 19, 1));
        Node& g1 = tb->add(pic("game/multi_guage3.webp", 560, 85));
        g1.add(pic("game/multi_guage2.webp", 7, 16, 0, 0.5)).sx = 0.4;
        g1.add(number("8/20", 122, 16, 1));
        tb->add(pic("game/ping3.webp", 360, 115)).opacity = 0.5;
        return root;
    }

    // The player stays on the left whatever the outcome; won swaps the box styles, the scores and
    // the side of the icon.
    std::unique_ptr<Node> onlineResult(bool won) const {
        auto root = onlinePlay();
        root->add(dim(196 / 255.0));
        root->add(pic("ani/ani_result.webp", 357, 733));
        Node& panel = root->add(pic(won ? "game/result_win_bg.webp" : "game/result_lose_bg.webp", 360, 621));
        panel.add(pic("game/result_win.webp", 300, 450));
        panel.add(pic("ani/ani_result2_0.webp", 300, 507));
        panel.add(pic("ani/ani_result1_0.webp", 450, 535));
        panel.add(pic("ani/ani_result1_1.webp", 510, 484));
        resultBox(panel, 180, won, "", won ? "20/20" : "12/20", true, "kr");
        resultBox(panel, 420, !won, "", won ? "12/20" : "20/20", true, "jp");
        panel.add(pic("game/result_icon.webp", won ? 89 : 328, 291));
        resultButtons(*root, false, 279, 195, 530, false);
        return root;
    }

    // The smallest cards (70 px), every face of every theme: they must stay apart at that size.
    std::unique_ptr<Node> smallestCards() const {
        Node* tb;
        auto root = screen(tb);
        // 112 is 4 themes of 28 faces, ten to a row from the top. Card 57 is card3/card_1 in
        // column 7, row 5, at (540, 520). The 72 px step leaves 2 px between neighbours in a row.
        for (int j = 0; j < 112; ++j) {
            int col = j % 10, row = j / 10;
            std::string rel =
                "card" + std::to_string(j / 28 + 1) + "/card_" + std::to_string(j % 28) + ".webp";
            Node& c = root->add(pic(rel, 36 + 72 * col, 900 - 76 * row));
            c.sx = c.sy = 70.0 / c.w;
        }
        return root;
    }

    std::unique_ptr<Node> pauseMenu() const {
        auto root = stagePlay();
        root->add(dim(196 / 255.0));
        const char* labels[5] = {"menu/soundon_0.webp", "menu/menu_0.webp", "menu/stageselect_0.webp",
                                 "menu/newgame_1.webp", "menu/continue_0.webp"};
        // The labels run from top to bottom, as y falls by 100 for each button, from 770 to 370.
        // Each label is centred using the button's own size, so it follows a resized picture.
        for (int i = 0; i < 5; ++i) {
            Node& b = root->add(pic("common/popup_1.webp", 360, 770 - 100 * i));
            b.add(pic(labels[i], b.w / 2, b.h / 2));
        }
        return root;
    }

    // Stacks a second veil on the pause menu, so the play screen below is darkened twice and keeps
    // roughly 5% of its brightness.
    std::unique_ptr<Node> popup() const {
        auto root = pauseMenu();
        root->add(dim(196 / 255.0));
        Node& panel = root->add(nineSlice("common/popup_0.webp", 360, 320, 500, 410, 31, 31, 34, 34));
        // Positions are in the space of the 500 x 410 panel, so 250 is its middle.
        panel.add(message(gameText("gamegiveup", "Give up this game?"), 250, 245, 438));
        panel.add(pic("common/yes.webp", 375, 75));
        panel.add(pic("common/no.webp", 125, 75));
        return root;
    }

    // A text of the game's string file for the language, "|" as a line break; `fallback` when the
    // file or key is missing (the mock-up must not stop for another group's file).
    std::string gameText(const std::string& key, const std::string& fallback) const {
        // The string files use other suffixes than the language directories for these five; any
        // other directory name is used unchanged.
        std::string file = m_lang == "en"      ? "e"
                           : m_lang == "kor"   ? "k"
                           : m_lang == "ja"    ? "j"
                           : m_lang == "zh_tw" ? "zh"
                                               : m_lang;
        fs::path path = m_root / ("raw/string_" + file + ".xml");
        std::error_code ec;
        // The error_code form reports a missing file instead of throwing. Files over 1 MiB are
        // treated like missing ones.
        auto size = fs::file_size(path, ec);
        if (ec || size > (1u << 20)) return fallback;
        std::ifstream in(path);
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A plain text search, not an XML parser: it takes the first string element after the key
        // and leaves entities undecoded. A miss at any step carries npos on to b, so one test
        // covers them all. An empty element gives an empty text, not the fallback.
        auto k = xml.find("<key>" + key + "</key>");
        auto a = k == std::string::npos ? k : xml.find("<string>", k);
        auto b = a == std::string::npos ? a : xml.find("</string>", a);
        if (b == std::string::npos) return fallback;
        // 8 is the length of the opening tag. With a = 100 and the text "Me", b is 110 and the
        // length 110 - 100 - 8 = 2.
        std::string v = xml.substr(a + 8, b - a - 8);
        for (char& ch : v)
            if (ch == '|') ch = '\n';
        return v;
    }

private:
    fs::path m_root;
    std::string m_lang;
    // Mutable because number is const but fills this cache on first use.
    mutable std::map<int, std::shared_ptr<BitmapFont>> m_fonts;
};

// The save and restore pair keeps the shift and the clip from leaking into the next pane, and the
// clip stops oversized pictures from spilling into the neighbours on the strip.
void drawPane(cairo_t* cr, const Node& pane, double x) {
    cairo_save(cr);
    cairo_translate(cr, x, 0);
    cairo_rectangle(cr, 0, 0, 720, 1280);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    drawScene(cr, pane, 1280);
    cairo_restore(cr);
}

} // namespace

void drawMockup(const Context& ctx, const std::string& lang, const std::string& outPng) {
    // Declared before the panes, so it is destroyed after them, as their paint closures require.
    Builder b(ctx, lang);
    {
        // The stage HUD and a 30-card board under the result panel that ends the game.
        Canvas c(720, 1280);
        drawPane(c.cr(), *b.stageResult(), 0);
        c.savePng(outPng);
    }
    // Every mode in play and at its end on one strip, for a look at the whole set in place.
    std::vector<std::unique_ptr<Node>> panes;
    panes.push_back(b.stagePlay());
    panes.push_back(b.pauseMenu());
    panes.push_back(b.popup());
    // Only satisfies the parameter of arcadePlay; the pane owns the node it points to.
    Node* tb;
    panes.push_back(b.arcadePlay(tb));
    panes.push_back(b.arcadeResult());
    panes.push_back(b.twoPlayerPlay());
    panes.push_back(b.turnBanner());
    panes.push_back(b.twoPlayerResult());
    panes.push_back(b.onlinePlay());
    panes.push_back(b.onlineResult(true));
    panes.push_back(b.onlineResult(false));
    panes.push_back(b.smallestCards());
    // Each pane takes 740 px, 20 of them a gap that the last one does not need: 12 panes give 12 *
    // 740 - 20 = 8860.
    Canvas strip(int(panes.size()) * 740 - 20, 1280);
    setSource(strip.cr(), hex(0x2B2B33));
    cairo_paint(strip.cr());
    for (size_t i = 0; i < panes.size(); ++i)
        drawPane(strip.cr(), *panes[i], double(i) * 740);
    std::string modes = outPng;
    // sheet-mockup.png becomes sheet-mockup-modes.png.
    auto dot = modes.rfind(".png");
    modes = (dot == std::string::npos ? modes : modes.substr(0, dot)) + "-modes.png";
    strip.savePng(modes);
}

} // namespace assetgen::sheet
