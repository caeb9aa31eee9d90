// The contact sheet: every picture of one language (the language directory plus the neutral
// "small" tier) on labelled tiles; beside it the play-screen mock-up OUT-mockup.png and a strip of
// every mode's screens, OUT-mockup-modes.png.
#include "Registry.h"
#include "sheet/Mockup.h"
#include "sheet/Picture.h"
#include "style/Style.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace assetgen;
using namespace assetgen::style;
namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string label;
    fs::path path;
};

// A directory that does not exist is skipped, so a language without pictures of its own still gets
// the neutral tier. The result is empty when neither directory holds a webp or png.
std::vector<Entry> collect(const fs::path& root, const std::string& lang) {
    std::vector<Entry> out;
    for (const std::string& dir : {std::string("small"), lang}) {
        fs::path base = root / "gfx/game" / dir;
        if (!fs::is_directory(base)) continue;
        for (auto& e : fs::recursive_directory_iterator(base)) {
            auto ext = e.path().extension();
            if (!e.is_regular_file() || (ext != ".webp" && ext != ".png")) continue;
            std::string rel = fs::relative(e.path(), base).string();
            // Any other file under country/ is dropped, including a png of one of these three.
            if (rel.rfind("country/", 0) == 0 && rel != "country/none.webp" && rel != "country/kr.webp" &&
                rel != "country/us.webp")
                continue; // a few flags stand for the whole set
            // The prefix marks the group: game/a.webp from "small" keeps its bare path, while the
            // same file under "kor" becomes kor:game/a.webp. The sort below tells the groups apart
            // by that colon.
            out.push_back({(dir == "small" ? "" : dir + ":") + rel, e.path()});
        }
    }
    // Worded pictures of the language first, then the neutral ones, each group by name.
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        bool wa = a.label.find(':') != std::string::npos, wb = b.label.find(':') != std::string::npos;
        return wa != wb ? wa : a.label < b.label;
    });
    return out;
}

void drawSheet(const Context& ctx, const std::string& lang, const std::string& outPng) {
    // Checked before the name becomes part of a path, because collect would quietly skip an
    // unknown directory and produce a sheet of neutral pictures.
    if (std::find(kLanguageDirs.begin(), kLanguageDirs.end(), lang) == kLanguageDirs.end()) {
        std::string all;
        for (const char* d : kLanguageDirs)
            all += std::string(" ") + d;
        throw GenError("unknown language directory '" + lang + "'; one of:" + all);
    }
    auto entries = collect(ctx.stage, lang);
    if (entries.empty()) throw GenError("no pictures under " + (ctx.stage / "gfx/game").string());
    const int tile = 200, labelH = 30, cols = 12;
    // Rounds up so a part-filled last row gets its space: 25 pictures give (25 + 11) / 12 = 3
    // rows. The extra 60 px of canvas height is the title band, which the tile positions below
    // also add.
    int rows = int((entries.size() + cols - 1) / cols);
    Canvas c(cols * tile, rows * (tile + labelH) + 60);
    cairo_t* cr = c.cr();
    setSource(cr, hex(0x2B2B33));
    cairo_paint(cr);
    TextStyle title;
    title.size = 30;
    title.align = TextStyle::Align::Left;
    drawText(cr, "en", "pictures: " + lang + " (" + std::to_string(entries.size()) + ")", {16, 8, 800, 44},
             title);
    for (size_t i = 0; i < entries.size(); ++i) {
        // The integer division picks the row before the conversion to double: picture 13 lands in
        // column 1, row 1, at x = 200, y = 60 + 230 = 290.
        double x = double(i % cols) * tile, y = 60 + double(i / cols) * (tile + labelH);
        // A checkerboard shows transparency.
        for (int cy = 0; cy < tile - 8; cy += 12)
            for (int cx = 0; cx < tile - 8; cx += 12) {
                setSource(cr, ((cx / 12 + cy / 12) % 2) ? hex(0x55555F) : hex(0x484852));
                cairo_rectangle(cr, x + 4 + cx, y + 4 + cy, std::min(12, tile - 8 - cx),
                                std::min(12, tile - 8 - cy));
                cairo_fill(cr);
            }
        auto pic = sheet::loadPicture(entries[i].path);
        double w = cairo_image_surface_get_width(pic.get()), h = cairo_image_surface_get_height(pic.get());
        // Pictures are shrunk to fit 188 px but not enlarged: 400 x 200 gets min(1, 0.47, 0.94) =
        // 0.47. The label below gives the unscaled size.
        double s = std::min(1.0, std::min((tile - 12) / w, (tile - 12) / h));
        sheet::paintPicture(cr, pic.get(), x + tile / 2.0, y + tile / 2.0 - 4, s, s);
        TextStyle t;
        t.size = 13;
        t.minSize = 6;
        t.weight = 500;
        char dims[32];
        std::snprintf(dims, sizeof dims, " %dx%d", int(w), int(h));
        drawText(cr, "en", entries[i].label + dims, {x + 2, y + tile - 4, double(tile) - 4, double(labelH)},
                 t);
    }
    c.savePng(outPng);
    std::string mock = outPng;
    // sheet.png leads to sheet-mockup.png; a name without .png just gets the suffix appended.
    auto dot = mock.rfind(".png");
    mock = (dot == std::string::npos ? mock : mock.substr(0, dot)) + "-mockup.png";
    sheet::drawMockup(ctx, lang, mock);
    std::printf("assetgen: wrote %s, %s and its -modes strip\n", outPng.c_str(), mock.c_str());
}

struct Install {
    // Runs during static initialisation. Everything in this file has internal linkage, so this
    // registration is the one way other code reaches drawSheet.
    Install() { setSheetFunction(drawSheet); }
} install;

} // namespace
