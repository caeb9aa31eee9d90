// Labels of the pause menu and the options panel. Each is drawn centred on the menu plate
// (common/popup_1, 400 x 104), so a label keeps inside 360 x 80; frame 1 is the pressed look.
#include "Registry.h"
#include "style/Style.h"

using namespace assetgen;
using namespace assetgen::style;

namespace {

void generate(const Context& ctx) {
    Words w = Words::load(ctx, "data/words_play.tsv");
    const std::pair<const char*, const char*> labels[] = {
        {"continue", "menu/continue"}, {"mainmenu", "menu/menu"},   {"stageselect", "menu/stageselect"},
        {"newgame", "menu/newgame"},   {"soundon", "menu/soundon"}, {"soundoff", "menu/soundoff"},
        {"review", "menu/review"},     {"follow", "menu/facebook"}, {"help", "menu/info"}};
    for (const char* lang : kLanguageDirs)
        for (auto& [key, rel] : labels)
            for (int pressed = 0; pressed < 2; ++pressed) {
                Canvas c(360, 80);
                TextStyle t = wordStyle(hex(0x9A4A12), 44);
                if (pressed) {
                    t.top = hex(0xFFF3B0);
                    t.bottom = hex(0xFFD24A);
                    t.outline = hex(0x7A3410);
                }
                drawText(c.cr(), lang, w.get(key, lang), {8, pressed ? 8.0 : 5.0, 344, 68}, t);
                c.saveWebp(ctx.out(langPicture(lang, std::string(rel) + "_" + std::to_string(pressed) + ".webp")));
            }
}

} // namespace

ASSETGEN_REGISTER("menu", generate);
