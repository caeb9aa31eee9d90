// assetgen: writes every asset of the game under assets/.
#include "PictureList.h"
#include "Registry.h"
#include "style/LetterHeight.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace assetgen;

static void usage() {
    std::fprintf(stderr, "usage: assetgen --assets DIR [--only GROUP[,GROUP...]] [--list] "
                         "[--sheet OUT.png [--lang LANG]] [--picture-list]\n");
}

// Returns 2 for a bad command line or an unknown group and 1 when a run fails. The modes are tried
// in a fixed order: --list, which needs no --assets, then --picture-list, then --sheet, and groups
// are drawn only without these.
int main(int argc, char** argv) {
    fs::path assets;
    std::set<std::string> only;
    std::string sheetOut, sheetLang = "en";
    bool list = false;
    bool pictureListOnly = false; // rewrite assets/pictures.lst from the pictures there, draw nothing
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves the loop's own i past the value, so the value is not read as an option. A missing
        // value ends the program here with 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--assets")
            assets = next();
        else if (a == "--only") {
            std::string v = next();
            size_t s = 0;
            // Empty names are skipped: "gdpr,,agree" gives s = 0, e = 4 (gdpr), then s = e = 5
            // (nothing), then s = 6, e = 11 (agree), and s = 12 ends the loop. A value without
            // names leaves the set empty, which later means every group.
            while (s <= v.size()) {
                size_t e = v.find(',', s);
                if (e == std::string::npos) e = v.size();
                if (e > s) only.insert(v.substr(s, e - s));
                s = e + 1;
            }
        } else if (a == "--list")
            list = true;
        else if (a == "--picture-list")
            pictureListOnly = true;
        else if (a == "--sheet")
            sheetOut = next();
        else if (a == "--lang")
            sheetLang = next();
        else {
            usage();
            return 2;
        }
    }
    auto& gens = registry();
    // Groups register from separate source files, in an order C++ leaves open, so sorting fixes
    // the run order. A group that reads another's picture finds this run's version only if that
    // other group sorts earlier.
    std::sort(gens.begin(), gens.end(),
              [](const Generator& a, const Generator& b) { return a.name < b.name; });
    if (list) {
        for (auto& g : gens)
            std::printf("%s\n", g.name.c_str());
        return 0;
    }
    if (assets.empty()) {
        usage();
        return 2;
    }
    // The list of pictures follows what lies in assets/ after a run, so a partial run (--only)
    // keeps it whole.
    auto writeList = [&]() {
        std::string why;
        if (writePictureList(assets, why)) return true;
        std::fprintf(stderr, "assetgen: picture list: %s\n", why.c_str());
        return false;
    };
    if (pictureListOnly) return writeList() ? 0 : 1;
    Context ctx;
    ctx.toolDir = ASSETGEN_TOOL_DIR;

    if (!sheetOut.empty()) {
        // Here the stage is the finished assets folder itself, so this path must return before the
        // remove_all calls below.
        ctx.stage = fs::absolute(assets);
        if (!sheetFunction()) {
            std::fprintf(stderr, "assetgen: no contact sheet is built into this generator\n");
            return 1;
        }
        try {
            sheetFunction()(ctx, sheetLang, sheetOut);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: %s\n", e.what());
            return 1;
        }
        return 0;
    }

    for (auto& name : only) {
        if (std::none_of(gens.begin(), gens.end(), [&](const Generator& g) { return g.name == name; })) {
            std::fprintf(stderr, "assetgen: no group named '%s' (see --list)\n", name.c_str());
            return 2;
        }
    }

    // Write into a staging folder beside assets/ and move files over only when all succeeded.
    fs::path stage = fs::absolute(assets).parent_path() / (".assetgen-stage-" + std::to_string(getpid()));
    // The pid keeps two simultaneous runs apart. A folder left by an earlier process with the same
    // pid is cleared, or its files would be copied along.
    fs::remove_all(stage);
    fs::create_directories(stage);
    ctx.stage = stage;
    for (auto& g : gens) {
        if (!only.empty() && !only.count(g.name)) continue;
        std::printf("assetgen: %s\n", g.name.c_str());
        std::fflush(stdout);
        try {
            g.fn(ctx);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: group %s failed: %s\nassetgen: nothing was written to %s\n",
                         g.name.c_str(), e.what(), assets.c_str());
            fs::remove_all(stage);
            return 1;
        }
    }
    // Words on buttons and tags must read at arm's length on a 720 px wide screen, in every
    // language. The Korean terms board is running text the player scrolls, read up close.
    constexpr double kLetterFloor = 22;
    // Runs after the last group and before the copy, so one picture with small letters keeps the
    // whole run out of assets/.
    const auto small = assetgen::style::lettersUnder(kLetterFloor, {"/agree/"});
    for (const auto& s : small)
        std::fprintf(stderr, "  %5.1f px  %s\n", s.px, fs::relative(s.picture, stage).string().c_str());
    if (!small.empty()) {
        std::fprintf(stderr, "assetgen: %zu pictures have letters under %.0f px; nothing was written to %s\n",
                     small.size(), kLetterFloor, assets.c_str());
        fs::remove_all(stage);
        return 1;
    }
    size_t count = 0;
    // Files keep their relative path and replace what is there. Pictures this run did not draw
    // stay untouched, which is what lets --only refresh a part.
    for (auto& entry : fs::recursive_directory_iterator(stage)) {
        if (!entry.is_regular_file()) continue;
        fs::path dst = assets / fs::relative(entry.path(), stage);
        fs::create_directories(dst.parent_path());
        fs::copy_file(entry.path(), dst, fs::copy_options::overwrite_existing);
        ++count;
    }
    fs::remove_all(stage);
    std::printf("assetgen: wrote %zu files\n", count);
    // The new pictures are already in place here, even when a failed list makes the run return 1.
    return writeList() ? 0 : 1;
}
