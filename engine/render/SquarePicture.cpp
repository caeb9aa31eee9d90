/*
 * Decodes picture bytes, cuts out the centred square, scales it to the wanted side, rounds its
 * corners and writes it as a PNG into a string. The steps in make run in that order, each only if
 * the one before it succeeded. The PNG writer gets a write-only stream whose user data points at
 * the caller's string, so the bytes land there directly.
 */
#include "engine/render/SquarePicture.h"

#include "engine/base/RefPtr.h"
#include "engine/render/TextureCache.h"
#include "util/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {
// An SDL stream that appends what is written to a string (the PNG writer wants a stream).
size_t appendWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    // encodePng stored the string here. The stream counts items rather than bytes, so returning
    // count means everything was taken.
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
    // The 1 hands the stream over: closing it frees rw through closeStream, so rw must not be used
    // or freed afterwards.
    return IMG_SavePNG_RW(surface, rw, 1) == 0 && !png.empty();
}
// Clears what lies outside quarter circles of radius r in the four corners, blending the rim.
void roundCorners(SDL_Surface* s, int r) {
    if (r <= 0 || SDL_LockSurface(s) != 0) return;
    // Corner blocks that overlapped would fade pixels twice: a side of 64 allows a radius of 32 at
    // most.
    r = std::min(r, s->w / 2);
    const SDL_PixelFormat* f = s->format;
    for (int y = 0; y < r; ++y)
        for (int x = 0; x < r; ++x) {
            // Distance of the pixel's centre from the corner circle's centre.
            const float dx = static_cast<float>(r - x) - 0.5f, dy = static_cast<float>(r - y) - 0.5f;
            // With r = 8, pixel (0, 0) lies 10.6 from the centre and gets 0; pixel (2, 2) lies 7.8
            // away and keeps 0.72 of its alpha.
            const float cover =
                std::clamp(static_cast<float>(r) + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            if (cover >= 1.0f) continue;
            for (const auto& [px, py] : {std::pair{x, y}, std::pair{s->w - 1 - x, y},
                                         std::pair{x, s->h - 1 - y}, std::pair{s->w - 1 - x, s->h - 1 - y}}) {
                Uint32* p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + py * s->pitch) + px;
                Uint8 cr, cg, cb, ca;
                SDL_GetRGBA(*p, f, &cr, &cg, &cb, &ca);
                *p = SDL_MapRGBA(f, cr, cg, cb, static_cast<Uint8>(static_cast<float>(ca) * cover));
            }
        }
    SDL_UnlockSurface(s);
}
} // namespace

SquarePicture::Result SquarePicture::make(const std::string& bytes, const std::string& what, int side,
                                          int cornerRadius, std::string& png) {
    if (bytes.size() > TextureCache::kMaxFileBytes) return Result::TooLarge;
    if (side <= 0 || side > TextureCache::kMaxSide) return Result::NotPicture;
    // The reference keeps the texture alive, and with it the surface that `from` borrows.
    RefPtr<Texture> picture(TextureCache::decode(bytes, what));
    if (!picture || !picture->getSurface()) return Result::NotPicture;
    SDL_Surface* from = picture->getSurface();
    const int cut = std::min(from->w, from->h);
    // A 300 x 200 picture gives a 200 x 200 square starting at (50, 0).
    SDL_Rect square{(from->w - cut) / 2, (from->h - cut) / 2, cut, cut};
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, from->format->format);
    if (!to) return Result::NotPicture;
    SDL_Rect whole{0, 0, side, side};
    // Linear filtering: a photo scaled by taking the nearest pixel shimmers with noise.
    bool ok = SDL_SoftStretchLinear(from, &square, to, &whole) == 0;
    if (!ok) ok = SDL_BlitScaled(from, &square, to, &whole) == 0;
    // Rounded after scaling, so the radius counts pixels of the new picture.
    if (ok) roundCorners(to, cornerRadius);
    if (ok) ok = encodePng(to, png);
    SDL_FreeSurface(to);
    if (!ok)
        Log::warn("SquarePicture", "cannot make a square picture of %s: %s", what.c_str(), SDL_GetError());
    // A failed encoding may leave part of a file in png, so its contents count only with Made.
    return ok ? Result::Made : Result::NotPicture;
}

} // namespace engine
