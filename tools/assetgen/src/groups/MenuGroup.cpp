// Labels of the pause menu and the options panel. Each is drawn centred on the menu plate
// (common/popup_1, 400 x 104), so a label keeps inside 360 x 80; frame 1 is the pressed look.
#include "Registry.h"
#include "style/MenuScale.h"
#include "style/Style.h"

using namespace assetgen;
using namespace assetgen::style;

namespace {

void generate(const Context& ctx) {
    Words w = Words::load(ctx, "data/words_play.tsv");
    struct Label {
        const char* key;
        const char* rel;
        Icon icon;
    };
    const Label labels[] = {{"continue", "menu/continue", Icon::Play},
                            {"mainmenu", "menu/menu", Icon::Home},
                            {"stageselect", "menu/stageselect", Icon::Grid},
                            {"newgame", "menu/newgame", Icon::Retry},
                            {"soundon", "menu/soundon", Icon::SoundOn},
                            {"soundoff", "menu/soundoff", Icon::SoundOff},
                            {"review", "menu/review", Icon::Star},
                            {"follow", "menu/facebook", Icon::Heart},
                            {"help", "menu/info", Icon::Info}};
    for (const char* lang : kLanguageDirs)
        for (const Label& l : labels)
            for (int pressed = 0; pressed < 2; ++pressed) {
                const std::string rel = l.rel;
                const char* key = l.key;
                Canvas c(360, 80);
                // Every label of the menu in this language at one size: the longest one's.
                TextStyle t = wordStyle(hex(0x9A4A12), menuLabelSize(ctx, lang));
                t.narrowToFit = true;
                if (pressed) {
                    t.top = hex(0xFFF3B0);
                    t.bottom = hex(0xFFD24A);
                    t.outline = hex(0x7A3410);
                }
                double dy = pressed ? 3 : 0;
                // The icon leads the word; together they stay centred on the plate.
                Box box{66, 5 + dy, 286, 68};
                TextExtent e = measureText(c.cr(), lang, w.get(key, lang), box, t);
                double iconSize = 46, gap = 10, total = iconSize + gap + e.w;
                double left = 180 - total / 2;
                drawIcon(c.cr(), l.icon, left + iconSize / 2, 40 + dy, iconSize,
                         pressed ? hex(0xFFE27A) : pal::white, hex(0x9A4A12), 0.9);
                t.align = TextStyle::Align::Left;
                drawText(c.cr(), lang, w.get(key, lang),
                         {left + iconSize + gap, 5 + dy, 352 - (left + iconSize + gap), 68}, t);
                c.saveWebp(ctx.out(langPicture(lang, rel + "_" + std::to_string(pressed) + ".webp")));
            }
}

} // namespace

ASSETGEN_REGISTER("menu", generate);
