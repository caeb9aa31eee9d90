#include "style/MenuScale.h"

#include "style/Style.h"

#include <algorithm>
#include <map>

namespace assetgen::style {

double menuLabelSize(const Context& ctx, const std::string& lang) {
    static std::map<std::string, double> cache;
    auto it = cache.find(lang);
    if (it != cache.end()) return it->second;
    Words play = Words::load(ctx, "data/words_play.tsv");
    Words title = Words::load(ctx, "data/words_title.tsv");
    Canvas c(360, 80);
    TextStyle t = wordStyle(hex(0x9A4A12), 44);
    // A label too long for the room is set in a narrower face rather than shrinking the column.
    t.narrowToFit = true;
    const Box room{0, 0, 286, 68};
    double size = t.size;
    for (const char* key : {"continue", "mainmenu", "stageselect", "newgame", "soundon", "soundoff", "review",
                            "follow", "help"})
        size = std::min(size, measureText(c.cr(), lang, play.get(key, lang), room, t).size);
    size = std::min(size, measureText(c.cr(), lang, title.get("privacy", lang), room, t).size);
    return cache[lang] = size;
}

} // namespace assetgen::style
