/*
 * Loads an icon-set JSON once, keeps its usable pictures and aliases in two maps, and draws a
 * picture from them on request. The loaded set is shared by every later call, so only the context
 * of the first successful load decides which file is read. Drawing looks up a name, wraps the
 * stored markup in a complete SVG document and lets librsvg paint it into the target square.
 */
#include "sources/EmojiSet.h"

#include <fstream>
#include <json/json.h>
#include <librsvg/rsvg.h>
#include <memory>
#include <sstream>

namespace assetgen {

const EmojiSet& EmojiSet::get(const Context& ctx) {
    static std::unique_ptr<EmojiSet> set;
    // Assigned only after a complete load, so a load that throws leaves it null and the next call
    // tries again.
    if (set) return *set;
    auto path = ctx.input(std::string("node_modules/") + kPackage + "/icons.json");
    constexpr std::uintmax_t kMaxBytes = 64u << 20;
    if (std::filesystem::file_size(path) > kMaxBytes) throw GenError(path.string() + ": larger than 64 MB");
    std::ifstream in(path, std::ios::binary);
    Json::CharReaderBuilder b;
    Json::Value root;
    std::string err;
    // The root must be known to be an object before it is indexed by key; a missing "icons" entry
    // then reads as null and fails the last test.
    if (!Json::parseFromStream(b, in, &root, &err) || !root.isObject() || !root["icons"].isObject())
        throw GenError(path.string() + ": not an icon set (" + err + ")");
    auto s = std::make_unique<EmojiSet>();
    int defW = root.get("width", 32).asInt(), defH = root.get("height", 32).asInt();
    // Entries without a string body or with a side outside 1..4096 are skipped, not fatal; they
    // surface as an unknown name when drawn.
    for (const auto& name : root["icons"].getMemberNames()) {
        const Json::Value& v = root["icons"][name];
        if (!v.isObject() || !v["body"].isString()) continue;
        Icon icon{v["body"].asString(), v.get("width", defW).asInt(), v.get("height", defH).asInt()};
        if (icon.width <= 0 || icon.height <= 0 || icon.width > 4096 || icon.height > 4096) continue;
        s->m_icons[name] = std::move(icon);
    }
    if (root["aliases"].isObject())
        for (const auto& name : root["aliases"].getMemberNames()) {
            const Json::Value& a = root["aliases"][name];
            if (a.isObject() && a["parent"].isString()) s->m_aliases[name] = a["parent"].asString();
        }
    set = std::move(s);
    return *set;
}

void EmojiSet::render(cairo_t* cr, const std::string& name, double x, double y, double size) const {
    auto it = m_icons.find(name);
    // A real icon wins over an alias of the same name, and an alias is followed one step only, so
    // its parent must be an icon itself.
    if (it == m_icons.end()) {
        auto al = m_aliases.find(name);
        if (al != m_aliases.end()) it = m_icons.find(al->second);
    }
    if (it == m_icons.end()) throw GenError(std::string("emoji '") + name + "' is not in " + kPackage);
    // The stored body is only inner markup; the root element gives it the icon's own coordinate
    // range, which librsvg then scales to the viewport.
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << it->second.width << ' '
        << it->second.height << "\" width=\"" << it->second.width << "\" height=\"" << it->second.height
        << "\">" << it->second.body << "</svg>";
    std::string text = svg.str();
    GError* error = nullptr;
    RsvgHandle* h =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
    if (!h) {
        std::string msg = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw GenError("emoji '" + name + "' does not parse: " + msg);
    }
    RsvgRectangle vp{x, y, size, size};
    bool ok = rsvg_handle_render_document(h, cr, &vp, &error);
    // The handle is released before the result is tested, so the throw below does not leak it; the
    // message is copied before its error is freed.
    g_object_unref(h);
    if (!ok) {
        std::string msg = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw GenError("emoji '" + name + "' does not render: " + msg);
    }
}

} // namespace assetgen
