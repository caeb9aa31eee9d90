/*
 * Loads text bitmap-font descriptions with their page textures and keeps each finished font in a
 * cache keyed by path. load() resolves the name, tries the cache, has parse() build a Description,
 * fetches the textures and drops glyphs that do not fit their page; glyph(), kerning() and page()
 * then only look things up. The cache has no lock, so load() and purgeCache() must not overlap.
 * load() returns a pointer the caller does not own: unless retained, it is good only until
 * purgeCache().
 */
#include "engine/render/BitmapFont.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "util/Log.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <sstream>

namespace engine {

namespace {
std::map<std::string, RefPtr<BitmapFont>>& cache() {
    static std::map<std::string, RefPtr<BitmapFont>> c;
    return c;
}

// One line of the file: its tag and key=value pairs (values may be quoted).
struct Line {
    std::string tag;
    std::map<std::string, std::string> values;

    // Strict: the whole value must be a number within lo..hi, so "12px" and "+5" both fail. out is
    // written only on success.
    bool integer(const char* key, int lo, int hi, int& out) const {
        auto it = values.find(key);
        if (it == values.end()) return false;
        const std::string& v = it->second;
        int x = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
        if (ec != std::errc() || p != v.data() + v.size() || x < lo || x > hi) return false;
        out = x;
        return true;
    }
};

// page id=0 file="a b.png" gives the tag page, id = 0 and file = a b.png. '\r' counts as space
// because getline() leaves it on CRLF lines. A word without '=' gets an empty value, an unclosed
// quote runs to the end of the line, and a repeated key keeps its last value.
Line splitLine(const std::string& s) {
    Line line;
    std::size_t i = 0, n = s.size();
    auto skipSpace = [&] {
        while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
            ++i;
    };
    skipSpace();
    while (i < n && s[i] != ' ' && s[i] != '\t' && s[i] != '\r')
        line.tag.push_back(s[i++]);
    while (true) {
        skipSpace();
        if (i >= n) break;
        std::string key, value;
        while (i < n && s[i] != '=' && s[i] != ' ' && s[i] != '\t')
            key.push_back(s[i++]);
        if (i < n && s[i] == '=') {
            ++i;
            if (i < n && s[i] == '"') {
                ++i;
                while (i < n && s[i] != '"')
                    value.push_back(s[i++]);
                if (i < n) ++i;
            } else {
                while (i < n && s[i] != ' ' && s[i] != '\t' && s[i] != '\r')
                    value.push_back(s[i++]);
            }
        }
        line.values[key] = value;
    }
    return line;
}

// A page file must stay beside the font: no absolute paths, no way up.
bool safePageName(const std::string& f) {
    if (f.empty() || f[0] == '/' || f.find('\\') != std::string::npos) return false;
    std::size_t pos = 0;
    // The test is <=, so that a trailing slash is seen: for "img/" pos reaches 4, the part is
    // empty and the name is refused. "img/a.png" passes as "img" and "a.png".
    while (pos <= f.size()) {
        std::size_t slash = f.find('/', pos);
        std::string part = f.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (part == ".." || part.empty()) return false;
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    return true;
}
} // namespace

std::optional<BitmapFont::Description> BitmapFont::parse(const std::string& text) {
    if (text.size() > kMaxFileBytes) return std::nullopt;
    Description d;
    // -1 means no common line has come yet; a page line before it fails the file.
    int pages = -1;
    std::istringstream in(text);
    std::string raw;
    // Bounding every coordinate by 16384 keeps sums such as x + width in load() far from int
    // overflow.
    constexpr int kBig = 1 << 14;
    while (std::getline(in, raw)) {
        Line line = splitLine(raw);
        if (line.tag == "common") {
            if (!line.integer("lineHeight", 1, kBig, d.lineHeight)) return std::nullopt;
            if (!line.integer("base", -kBig, kBig, d.base)) d.base = d.lineHeight;
            if (!line.integer("pages", 1, kMaxPages, pages)) pages = 1;
            // Slots start empty, so the check after the loop can tell which declared pages were
            // never named.
            d.pageFiles.assign(static_cast<std::size_t>(pages), std::string());
        } else if (line.tag == "page") {
            int id = 0;
            auto file = line.values.find("file");
            if (pages < 0 || !line.integer("id", 0, pages - 1, id) || file == line.values.end() ||
                !safePageName(file->second))
                return std::nullopt;
            d.pageFiles[static_cast<std::size_t>(id)] = file->second;
        } else if (line.tag == "char") {
            Glyph g;
            int id = 0;
            if (!line.integer("id", 0, 0x10ffff, id) || !line.integer("x", 0, kBig, g.x) ||
                !line.integer("y", 0, kBig, g.y) || !line.integer("width", 0, kBig, g.width) ||
                !line.integer("height", 0, kBig, g.height) ||
                !line.integer("xoffset", -kBig, kBig, g.xOffset) ||
                !line.integer("yoffset", -kBig, kBig, g.yOffset) ||
                !line.integer("xadvance", -kBig, kBig, g.xAdvance))
                continue; // one bad glyph line loses that glyph only
            // Only the general limit is checked here; the declared page count is applied once all
            // lines are read.
            if (!line.integer("page", 0, kMaxPages - 1, g.page)) g.page = 0;
            // At the limit new characters are skipped, but a repeated id may still replace its
            // glyph.
            if (d.glyphs.size() >= kMaxGlyphs && !d.glyphs.count(static_cast<char32_t>(id))) continue;
            d.glyphs[static_cast<char32_t>(id)] = g;
        } else if (line.tag == "kerning") {
            int a = 0, b = 0, amount = 0;
            if (!line.integer("first", 0, 0x10ffff, a) || !line.integer("second", 0, 0x10ffff, b) ||
                !line.integer("amount", -kBig, kBig, amount) || d.kernings.size() >= kMaxKernings)
                continue;
            // The pair is packed with the first character in the high half: 65 and 86 give 65 *
            // 2^32 + 86. kerning() must build its key the same way.
            d.kernings[(std::uint64_t(a) << 32) | std::uint64_t(b)] = amount;
        }
    }
    if (d.lineHeight <= 0 || d.pageFiles.empty()) return std::nullopt;
    for (const std::string& f : d.pageFiles)
        if (f.empty()) return std::nullopt;
    // After this, each glyph's page is below the page count, which lets load() index m_pages
    // without a check.
    for (auto it = d.glyphs.begin(); it != d.glyphs.end();)
        it = it->second.page >= pages ? d.glyphs.erase(it) : std::next(it);
    return d;
}

BitmapFont* BitmapFont::load(const std::string& fntFile) {
    FileUtils* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(fntFile);
    if (path.empty()) {
        Log::warn("BitmapFont", "%s not found", fntFile.c_str());
        return nullptr;
    }
    auto cached = cache().find(path);
    if (cached != cache().end()) return cached->second.get();

    std::string text;
    std::optional<Description> desc;
    if (fu->readFile(path, text, kMaxFileBytes)) desc = parse(text);
    if (!desc) {
        Log::warn("BitmapFont", "%s is not a usable font file", path.c_str());
        return nullptr;
    }
    auto* font = new BitmapFont();
    font->m_desc = std::move(*desc);
    // "fonts/a.fnt" gives "fonts/". Without a slash npos + 1 wraps to 0 and dir is empty.
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    for (const std::string& f : font->m_desc.pageFiles) {
        Texture* t = TextureCache::getInstance()->addImage(dir + f);
        if (!t) {
            Log::warn("BitmapFont", "page %s of %s cannot be loaded", f.c_str(), path.c_str());
            // No RefPtr holds the font yet, so it is deleted directly. Failures are not cached; a
            // later call tries again.
            delete font;
            return nullptr;
        }
        font->m_pages.emplace_back(t);
    }
    // This waits until now because parse() does not know the texture sizes. On a texture 256
    // pixels wide, x = 250 with width 6 stays and width 7 is erased.
    for (auto it = font->m_desc.glyphs.begin(); it != font->m_desc.glyphs.end();) {
        const Glyph& g = it->second;
        const Texture* t = font->m_pages[static_cast<std::size_t>(g.page)].get();
        bool onPage = g.x + g.width <= t->getPixelsWide() && g.y + g.height <= t->getPixelsHigh();
        it = onPage ? std::next(it) : font->m_desc.glyphs.erase(it);
    }
    // The cache must take its reference before release() gives up the one from creation, or the
    // font would be destroyed here.
    cache()[path] = font;
    font->release(); // the cache holds it now
    return font;
}

// Fonts retained elsewhere live on; the others are destroyed, and the next load() reads the file
// again.
void BitmapFont::purgeCache() {
    cache().clear();
}

// The pointer leads into the font's own map, so it must not outlive the font. Null means the font
// lacks the character.
const BitmapFont::Glyph* BitmapFont::glyph(char32_t c) const {
    auto it = m_desc.glyphs.find(c);
    return it == m_desc.glyphs.end() ? nullptr : &it->second;
}

// Order matters: the pair (A, V) is separate from (V, A). An unlisted pair needs no adjustment and
// gives 0.
int BitmapFont::kerning(char32_t first, char32_t second) const {
    auto it = m_desc.kernings.find((std::uint64_t(first) << 32) | std::uint64_t(second));
    return it == m_desc.kernings.end() ? 0 : it->second;
}

Texture* BitmapFont::page(int id) const {
    return id >= 0 && static_cast<std::size_t>(id) < m_pages.size()
               ? m_pages[static_cast<std::size_t>(id)].get()
               : nullptr;
}

} // namespace engine
