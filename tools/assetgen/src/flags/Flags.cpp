// Country flags for the online HUD and result panels: one small 4:3 picture per ISO 3166-1
// alpha-2 code, rendered from the SVG flag set installed by setup, plus a neutral "none" flag.
#include "ImageIO.h"
#include "Registry.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace assetgen {
namespace {

// 96 x 72 is drawn at scale 0.9 inside the nation frames; big enough for the match intro.
constexpr int kW = 96, kH = 72;
constexpr double kRadius = 7.0;
// A flag SVG is a few KB; anything far larger is not a flag and is refused before parsing.
constexpr uintmax_t kMaxSvgBytes = 512 * 1024;

std::vector<std::string> readCodes(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw GenError("cannot read " + file.string());
    std::vector<std::string> codes;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        bool ok =
            line.size() == 2 && std::islower((unsigned char)line[0]) && std::islower((unsigned char)line[1]);
        if (!ok) throw GenError(file.string() + ": not a lower-case two-letter code: '" + line + "'");
        codes.push_back(line);
    }
    if (codes.empty()) throw GenError(file.string() + " lists no codes");
    return codes;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Soft top light and a thin dark rim so white flags still read on white panels.
void finish(cairo_t* cr) {
    roundedRect(cr, 0.5, 0.5, kW - 1, kH - 1, kRadius);
    cairo_pattern_t* shine = cairo_pattern_create_linear(0, 0, 0, kH);
    cairo_pattern_add_color_stop_rgba(shine, 0.0, 1, 1, 1, 0.28);
    cairo_pattern_add_color_stop_rgba(shine, 0.45, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(shine, 1.0, 0, 0, 0, 0.12);
    cairo_set_source(cr, shine);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shine);
    cairo_set_source_rgba(cr, 0.16, 0.13, 0.10, 0.45);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

void renderFlag(const fs::path& svg, const fs::path& out) {
    std::error_code ec;
    auto size = fs::file_size(svg, ec);
    if (ec) throw GenError("missing flag source: " + svg.string());
    if (size > kMaxSvgBytes) throw GenError("flag source too large: " + svg.string());
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_file(svg.c_str(), &err);
    if (!h) {
        std::string msg = err ? err->message : "unknown error";
        if (err) g_error_free(err);
        throw GenError("cannot parse " + svg.string() + ": " + msg);
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cairo_t* cr = cairo_create(s);
    roundedRect(cr, 0, 0, kW, kH, kRadius);
    cairo_clip(cr);
    RsvgRectangle vp{0, 0, double(kW), double(kH)};
    // The set's 4:3 drawings fill the viewport exactly; some are not quite 4:3 and get centred.
    bool ok = rsvg_handle_render_document(h, cr, &vp, &err);
    g_object_unref(h);
    if (!ok) {
        std::string msg = err ? err->message : "unknown error";
        if (err) g_error_free(err);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        throw GenError("cannot render " + svg.string() + ": " + msg);
    }
    cairo_reset_clip(cr);
    finish(cr);
    cairo_destroy(cr);
    writeWebp(s, out, 92.f);
    cairo_surface_destroy(s);
}

// Shown when a peer reports a country we have no flag for: a calm blue field with a globe.
void renderNone(const fs::path& out) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cairo_t* cr = cairo_create(s);
    roundedRect(cr, 0, 0, kW, kH, kRadius);
    cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, kH);
    cairo_pattern_add_color_stop_rgb(bg, 0, 0.55, 0.72, 0.84);
    cairo_pattern_add_color_stop_rgb(bg, 1, 0.36, 0.52, 0.67);
    cairo_set_source(cr, bg);
    cairo_fill(cr);
    cairo_pattern_destroy(bg);
    double cx = kW / 2.0, cy = kH / 2.0, r = 24;
    cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
    cairo_set_line_width(cr, 3.0);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.2);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 0.45, 1.0);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_stroke(cr);
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx, cy + r);
    cairo_move_to(cr, cx - r, cy);
    cairo_line_to(cr, cx + r, cy);
    for (double dy : {-0.55, 0.55}) {
        double half = r * std::sqrt(1 - dy * dy);
        cairo_move_to(cr, cx - half, cy + dy * r);
        cairo_line_to(cr, cx + half, cy + dy * r);
    }
    cairo_stroke(cr);
    finish(cr);
    cairo_destroy(cr);
    writeWebp(s, out, 92.f);
    cairo_surface_destroy(s);
}

void generateFlags(const Context& ctx) {
    auto codes = readCodes(ctx.input("data/iso3166_alpha2.txt"));
    fs::path dir = ctx.input("node_modules/flag-icons/flags/4x3");
    // Check every source first so a missing one stops the group before anything is drawn.
    for (auto& c : codes)
        if (!fs::exists(dir / (c + ".svg")))
            throw GenError("missing flag source: " + (dir / (c + ".svg")).string());
    for (auto& c : codes)
        renderFlag(dir / (c + ".svg"), ctx.out("gfx/game/small/country/" + c + ".webp"));
    renderNone(ctx.out("gfx/game/small/country/none.webp"));
}

} // namespace

ASSETGEN_REGISTER("flags", generateFlags);

} // namespace assetgen
