/*
 * Paints three colour bands on an SDL surface in memory and saves it as a PNG.
 */
#include "TestPictures.h"

#include <SDL.h>
#include <SDL_image.h>

namespace testsupport {

bool writeBandsPng(const std::string& path, int w, int h, int shade) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    const Uint8 full = static_cast<Uint8>(255 - (shade & 0xff));
    const Uint32 bands[3] = {SDL_MapRGB(s->format, full, 0, 0), SDL_MapRGB(s->format, 0, full, 0),
                             SDL_MapRGB(s->format, 0, 0, full)};
    for (int i = 0; i < 3; ++i) {
        // Widths are differences of rounded edges, so no column is left over: w = 10 gives starts
        // 0, 3, 6 and widths 3, 3, 4.
        SDL_Rect r{i * w / 3, 0, (i + 1) * w / 3 - i * w / 3, h};
        SDL_FillRect(s, &r, bands[i]);
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

} // namespace testsupport
