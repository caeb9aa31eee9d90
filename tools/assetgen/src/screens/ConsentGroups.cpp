// Pictures of the consent screens: the privacy options label of the options panel (every
// language) and the terms agreement screen (Korean devices only).
#include "Registry.h"
#include "screens/AssetSource.h"
#include "screens/Glyphs.h"
#include "style/MenuScale.h"
#include "style/Style.h"

#include <algorithm>
#include <fstream>
#include <map>

using namespace assetgen;
using namespace assetgen::style;
using namespace assetgen::screens;

namespace {

// Label drawn centred on the options panel's menu plate, like the other option labels (360 x 80,
// frame 1 while pressed), with a shield before the words.
void privacyLabel(const Context& ctx) {
    Words words = Words::load(ctx, "data/words_title.tsv");
    for (int pressed = 0; pressed < 2; ++pressed) {
        for (const char* lang : kLanguageDirs) {
            Canvas c(360, 80);
            // The same size as every other label of the options panel.
            TextStyle t = wordStyle(hex(0x9A4A12), menuLabelSize(ctx, lang));
            t.narrowToFit = true;
            if (pressed) {
                t.top = hex(0xFFF3B0);
                t.bottom = hex(0xFFD24A);
                t.outline = hex(0x7A3410);
            }
            const double shield = 50, gap = 8, dy = pressed ? 3 : 0;
            std::string text = words.get("privacy", lang);
            // The shield (50) and gap (8) come off the 344 px of usable width, which leaves 286
            // for the words. A pressed label sits 3 px lower.
            Box room{8, 5 + dy, 344 - shield - gap, 68};
            TextExtent e = measureText(c.cr(), lang, text, room, t);
            // Centre the shield and the words together on the plate.
            double left = (360 - (shield + gap + e.w)) / 2;
            // For words 200 px wide, left is (360 - 258) / 2 = 51: the shield's centre is at 76,
            // the words run from 109 to 309, and 51 px stay free on both sides. At the full 286
            // px, left is still 8.
            drawGlyph(c.cr(), Glyph::Shield, left + shield / 2, 40 + dy, shield,
                      pressed ? t.bottom : pal::white, t.outline, 0.9);
            drawText(c.cr(), lang, text, {left + shield + gap, room.y, e.w + 2, room.h}, t);
            c.saveWebp(ctx.out(
                langPicture(lang, pressed ? "gdpr/bt_option_gdpr_light.webp" : "gdpr/bt_option_gdpr.webp")));
        }
    }
}

// A key<TAB>text table for one language.
std::map<std::string, std::string> loadKoreanWords(const Context& ctx) {
    auto path = ctx.input("data/words_agree_kor.tsv");
    // A missing file throws here as well, from file_size itself. main catches either exception and
    // drops the whole run.
    if (std::filesystem::file_size(path) > (1u << 20)) throw GenError(path.string() + ": larger than 1 MB");
    std::ifstream in(path, std::ios::binary);
    std::map<std::string, std::string> m;
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode can leave the carriage return of a CRLF line end, which would otherwise end
        // up in the text and make a blank line fail as a row without a tab.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // Only the first tab splits the row, so later ones stay in the text. The key must not be
        // empty, but the text may be. A | in the text becomes a line break, and when a key comes
        // twice the last row wins.
        auto tab = line.find('\t');
        if (tab == std::string::npos || tab == 0)
            throw GenError(path.string() + ": expected key<TAB>text: " + line);
        std::string text = line.substr(tab + 1);
        std::replace(text.begin(), text.end(), '|', '\n');
        m[line.substr(0, tab)] = text;
    }
    // These are the seven keys agreeScreen looks up with w[...], which would quietly add an empty
    // text for a missing one. A new lookup there needs its key added here.
    for (const char* key : {"title", "intro", "service", "privacy", "view", "ok", "note"})
        if (!m.count(key)) throw GenError(path.string() + ": no row '" + key + "'");
    return m;
}

// Style of the running text on the agreement pictures. Its minimum of 12 lies below the 22 px
// floor in main, which exempts /agree/ from that check.
TextStyle darkText(double size) {
    TextStyle t;
    t.size = size;
    t.minSize = 12;
    t.weight = 700;
    t.top = pal::ink;
    t.bottom = pal::cocoa;
    return t;
}

// Board coordinates: the screen lays the rows out from the board's size (660 x 1000).
constexpr int kBoardW = 660, kBoardH = 1000, kRowW = 600, kRowH = 80;

void agreeScreen(const Context& ctx) {
    auto w = loadKoreanWords(ctx);
    const std::string lang = "kor";
    auto out = [&](const std::string& name) { return ctx.out(langPicture(lang, "agree/" + name)); };
    {
        Canvas c(kBoardW, kBoardH);
        cairo_t* cr = c.cr();
        roundedRect(cr, {0, 0, double(kBoardW), double(kBoardH)}, 44);
        fillVertical(cr, {0, 0, double(kBoardW), double(kBoardH)}, lighter(pal::sky, 0.55),
                     lighter(pal::leaf, 0.5));
        // fillVertical leaves its path in place (the wells of the result panels stroke it after
        // filling), so the path is cleared here, or the board's outline could join the next shape.
        cairo_new_path(cr);
        PlateStyle s;
        s.radius = 36;
        s.shadowAlpha = 0.2;
        drawPlate(cr, {16, 580, double(kBoardW - 32), 286}, s);
        drawText(cr, lang, w["note"], {40, 610, double(kBoardW - 80), 110}, darkText(30));
        // Three cards fanned under the note: the game waits behind the agreement.
        cairo_surface_t* back = loadGeneratedPicture(ctx, smallPicture("game/card_back.webp"));
        // The card centres fall at x = 256, 330 and 404, mirrored about the board's middle. back
        // is null when the picture is found nowhere and is passed on as it is.
        for (int i = -1; i <= 1; ++i)
            drawCardBack(cr, back, kBoardW / 2.0 + i * 74, 790, 84, i * 0.25);
        // The loader hands over ownership, and all three cards share the one surface, so it is
        // released only after the last of them.
        if (back) cairo_surface_destroy(back);
        c.savePng(out("Board.png"));
    }
    {
        Canvas c(620, 350);
        cairo_t* cr = c.cr();
        PlateStyle s;
        s.radius = 30;
        drawPlate(cr, {6, 4, 608, 336}, s);
        Box head{26, 22, 568, 74};
        roundedRect(cr, head, 24);
        fillVertical(cr, head, lighter(pal::coral, 0.3), pal::coral);
        cairo_new_path(cr);
        gloss(cr, head, 24, 0.3);
        drawText(cr, lang, w["title"], head.inset(8), wordStyle(darker(pal::coral, 0.55), 40));
        drawText(cr, lang, w["intro"], {40, 110, 540, 210}, darkText(30));
        c.savePng(out("InBoard.png"));
    }
    for (auto [name, key] :
         {std::pair{"CheckButton_Service.png", "service"}, {"CheckButton_Privacy.png", "privacy"}}) {
        Canvas c(kRowW, kRowH);
        cairo_t* cr = c.cr();
        PlateStyle s;
        s.radius = 22;
        s.rimWidth = 4;
        s.shadowDy = 3, s.shadowBlur = 5, s.shadowAlpha = 0.25;
        // The plate ends 8 px above the picture's lower edge, which leaves room for its shadow.
        // The check box and the words below are both centred on y = 35.
        drawPlate(cr, {2, 2, double(kRowW - 4), double(kRowH - 10)}, s);
        // The empty box the check mark lands in, centred 30 px from the row's left end.
        roundedRect(cr, {12, 17, 36, 36}, 9);
        setSource(cr, pal::white);
        cairo_fill_preserve(cr);
        setSource(cr, pal::wood);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        TextStyle t = darkText(26);
        t.align = TextStyle::Align::Left;
        // The words get 408 px, from x = 62 to 470, so the row's last 130 px stay free.
        drawText(cr, lang, w[key], {62, 10, double(kRowW - 62 - 130), 50}, t);
        c.savePng(out(name));
    }
    {
        Canvas c(100, 56);
        Box face = drawButton(c.cr(), {0, 0, 100, 56}, buttonStyle(pal::sky, 18), false);
        drawText(c.cr(), lang, w["view"], face.inset(6), wordStyle(darker(pal::sky, 0.55), 26));
        c.savePng(out("LinkButton.png"));
    }
    {
        Canvas c(440, 108);
        Box face = drawButton(c.cr(), {0, 0, 440, 108}, buttonStyle(pal::leaf, 34), false);
        drawText(c.cr(), lang, w["ok"], face.inset(14), wordStyle(darker(pal::leaf, 0.55), 40));
        c.savePng(out("OkButton.png"));
    }
    {
        Canvas c(48, 48);
        cairo_t* cr = c.cr();
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, 9, 25), cairo_line_to(cr, 20, 36), cairo_line_to(cr, 40, 10);
        setSource(cr, pal::white);
        cairo_set_line_width(cr, 13);
        // A 13 px white line under a 7 px green one leaves a white edge of 3 px on each side. The
        // path must be preserved for the second stroke. With its round ends the mark reaches x =
        // 46.5, just inside the 48 px picture.
        cairo_stroke_preserve(cr);
        setSource(cr, pal::forest);
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
        c.savePng(out("Check.png"));
    }
}

void generatePrivacy(const Context& ctx) {
    requireFonts();
    privacyLabel(ctx);
}

void generateAgree(const Context& ctx) {
    requireFonts();
    agreeScreen(ctx);
}

} // namespace

// These names are what --only takes and --list prints. Since main sorts by name, "agree" runs
// before "gdpr" whatever the order here.
ASSETGEN_REGISTER("gdpr", generatePrivacy);
ASSETGEN_REGISTER("agree", generateAgree);
