#include "engine/render/SquarePicture.h"

#include "engine/base/RefPtr.h"
#include "engine/render/TextureCache.h"
#include "util/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace engine {

namespace {
// An SDL stream that appends what is written to a string (the PNG writer wants a stream).
size_t appendWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
    out->append(static_cast<const char*>(data), size * count);
    return count;
}
Sint64 noSize(SDL_RWops*) {
    return -1;
}
Sint64 noSeek(SDL_RWops*, Sint64, int) {
    return -1;
}
size_t noRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}
int closeStream(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

bool encodePng(SDL_Surface* surface, std::string& png) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->size = noSize;
    rw->seek = noSeek;
    rw->read = noRead;
    rw->write = appendWrite;
    rw->close = closeStream;
    rw->hidden.unknown.data1 = &png;
    png.clear();
    return IMG_SavePNG_RW(surface, rw, 1) == 0 && !png.empty();
}
} // namespace

SquarePicture::Result SquarePicture::make(const std::string& bytes, const std::string& what, int side,
                                          std::string& png) {
    if (bytes.size() > TextureCache::kMaxFileBytes) return Result::TooLarge;
    if (side <= 0 || side > TextureCache::kMaxSide) return Result::NotPicture;
    RefPtr<Texture> picture(TextureCache::decode(bytes, what));
    if (!picture || !picture->getSurface()) return Result::NotPicture;
    SDL_Surface* from = picture->getSurface();
    const int cut = std::min(from->w, from->h);
    SDL_Rect square{(from->w - cut) / 2, (from->h - cut) / 2, cut, cut};
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, from->format->format);
    if (!to) return Result::NotPicture;
    SDL_Rect whole{0, 0, side, side};
    // Linear filtering: a photo scaled by taking the nearest pixel shimmers with noise.
    bool ok = SDL_SoftStretchLinear(from, &square, to, &whole) == 0;
    if (!ok) ok = SDL_BlitScaled(from, &square, to, &whole) == 0;
    if (ok) ok = encodePng(to, png);
    SDL_FreeSurface(to);
    if (!ok)
        Log::warn("SquarePicture", "cannot make a square picture of %s: %s", what.c_str(), SDL_GetError());
    return ok ? Result::Made : Result::NotPicture;
}

} // namespace engine
