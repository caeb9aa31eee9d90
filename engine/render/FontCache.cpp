/*
 * Opens SDL_ttf fonts on demand and keeps them for reuse. Both public lookups end in one private
 * open, which searches a map by path, face index, script and size before it starts the library or
 * touches a file. The map owns the fonts: callers borrow pointers, which dangle after trim or
 * destroyInstance.
 */
#include "engine/render/FontCache.h"

#include "engine/platform/FileUtils.h"
#include "util/Log.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
FontCache* s_instance = nullptr;
}

FontCache* FontCache::getInstance() {
    if (!s_instance) s_instance = new FontCache();
    return s_instance;
}

void FontCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

FontCache::~FontCache() {
    for (auto& [key, f] : m_fonts)
        if (f) TTF_CloseFont(f);
    // TTF_Quit comes after the fonts are closed, since closing one needs the library still
    // running.
    if (m_startedTtf) TTF_Quit();
}

TTF_Font* FontCache::open(const std::string& path, int index, const std::string& script, int size) {
    size = std::clamp(size, 1, 512);
    // The key takes the size after clamping, so requests for 600 and 512 pixels share one font.
    auto key = std::make_tuple(path, index, script, size);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            Log::warn("FontCache", "SDL_ttf does not start: %s", TTF_GetError());
            return nullptr;
        }
        m_startedTtf = true;
    }
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFontIndex(path.c_str(), size, index);
    if (!f) {
        Log::warn("FontCache", "cannot open %s (face %d): %s", path.c_str(), index, TTF_GetError());
    } else {
        TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
        if (!script.empty() && TTF_SetFontScriptName(f, script.c_str()) != 0)
            Log::warn("FontCache", "no shaping for script %s: %s", script.c_str(), TTF_GetError());
    }
    m_fonts[key] = f; // a face that does not open is not tried again
    return f;
}

// Clearing the map also forgets the faces that failed to open, so the next request tries them
// again.
void FontCache::trim() {
    if (m_fonts.size() < kMaxOpen) return;
    for (auto& [k, f] : m_fonts)
        if (f) TTF_CloseFont(f);
    m_fonts.clear();
}

TTF_Font* FontCache::font(const FontFace& face, int pixelSize) {
    return open(face.file, face.index, face.script, pixelSize);
}

TTF_Font* FontCache::fontFile(const std::string& file, int pixelSize) {
    return open(FileUtils::getInstance()->fullPathForFilename(file), 0, {}, pixelSize);
}

} // namespace engine
