#pragma once
// Open SDL_ttf fonts, one per face and pixel size, set up for shaping (direction, and the script
// for Thai and Devanagari, which HarfBuzz shapes only when told). SDL_ttf is started on first use.
#include "engine/render/FontSelector.h"

#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontCache {
public:
    static FontCache* getInstance();
    // Closes every font (and SDL_ttf when this cache started it).
    static void destroyInstance();

    // Null when the face cannot be opened; sizes are clamped to 1..512 pixels.
    TTF_Font* font(const FontFace& face, int pixelSize);
    // A font file of the game's own (a path through the asset search paths) at a size.
    TTF_Font* fontFile(const std::string& file, int pixelSize);

    // Closes every font once kMaxOpen are open. Call it only where no font from this cache is
    // held: labels keep pictures, not fonts, so before a label lays out its text. Opening never
    // closes anything, so the fonts one label uses stay valid while it draws.
    void trim();
    static constexpr std::size_t kMaxOpen = 48;

private:
    FontCache() = default;
    ~FontCache();
    TTF_Font* open(const std::string& path, int index, const std::string& script, int size);

    std::map<std::tuple<std::string, int, std::string, int>, TTF_Font*> m_fonts;
    bool m_startedTtf = false;
};

} // namespace engine
