#include "PictureList.h"

#include "style/Languages.h"

#include <fstream>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace assetgen {

bool writePictureList(const fs::path& assets, std::string& why) {
    const fs::path game = assets / "gfx/game";
    std::set<std::string> neutral;
    std::map<std::string, std::set<std::string>> inLanguages; // picture -> directories holding it
    auto walk = [&](const std::string& dir, auto&& each) {
        if (!fs::is_directory(game / dir)) return;
        for (const auto& entry : fs::recursive_directory_iterator(game / dir))
            if (entry.is_regular_file()) each(fs::relative(entry.path(), game / dir).generic_string());
    };
    walk("small", [&](const std::string& rel) { neutral.insert(rel); });
    for (const char* dir : style::kLanguageDirs)
        walk(dir, [&](const std::string& rel) { inLanguages[rel].insert(dir); });

    std::map<std::string, char> kinds;
    for (const auto& rel : neutral)
        kinds[rel] = 'n';
    for (const auto& [rel, dirs] : inLanguages) {
        if (neutral.count(rel)) {
            why = rel + " lies both in small/ and in language directories";
            return false;
        }
        if (dirs.size() == style::kLanguageDirs.size()) {
            kinds[rel] = 'w';
        } else if (dirs.size() == 1 && dirs.count("kor")) {
            kinds[rel] = 'k';
        } else {
            why = rel + " lies in " + std::to_string(dirs.size()) + " of the language directories, not all";
            return false;
        }
    }
    std::ofstream out(assets / "pictures.lst", std::ios::binary | std::ios::trunc);
    out << "# Every picture the game opens by name, written by tools/assetgen; do not edit.\n"
           "# n: one for every language (gfx/game/small), w: one in each language directory (it has\n"
           "# words), k: in the Korean directory only. Paths as the game asks for them.\n";
    for (const auto& [rel, kind] : kinds)
        out << kind << ' ' << rel << '\n';
    out.flush();
    if (!out) {
        why = "cannot write " + (assets / "pictures.lst").string();
        return false;
    }
    return true;
}

} // namespace assetgen
