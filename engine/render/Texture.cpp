/*
 * Holds a picture's pixels as an ARGB surface and uploads them to a renderer on demand.
 * createWithSurface() normalises and registers the picture, textureFor() returns the uploaded
 * copy, and applyTint() adjusts that copy before drawing. One copy is kept at a time, with
 * m_owner, m_tint and m_blend describing it, so whatever replaces or drops the copy must reset
 * them too.
 */
#include "engine/render/Texture.h"
#include "util/Log.h"

#include <atomic>

#include <SDL.h>

#include <cstdio>
#include <unordered_set>

namespace engine {

namespace {
// Every live texture, so a renderer going away can drop the copies it owned.
// Never destroyed: textures held by other static objects may be freed after it otherwise.
std::unordered_set<Texture*>& liveTextures() {
    static auto* set = new std::unordered_set<Texture*>();
    return *set;
}

// Reads each pixel as a 32-bit word, so the surface must already be converted. Rows are stepped by
// pitch, which may be larger than the width in bytes.
bool allOpaque(SDL_Surface* s) {
    if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format)) return true;
    SDL_LockSurface(s);
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & s->format->Amask) != s->format->Amask) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return opaque;
}
} // namespace

// The surface is consumed on every path, failures included, so the caller must not touch it
// afterwards.
Texture* Texture::createWithSurface(SDL_Surface* surface, const std::string& key) {
    if (!surface) return nullptr;
    if (surface->w <= 0 || surface->h <= 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    SDL_Surface* argb = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!argb) {
            Log::warn("Texture", "cannot convert %s: %s", key.c_str(), SDL_GetError());
            return nullptr;
        }
    }
    auto* t = new Texture();
    t->m_surface = argb;
    t->m_path = key;
    t->m_width = argb->w;
    t->m_height = argb->h;
    t->m_opaque = allOpaque(argb);
    static std::atomic<std::uint64_t> s_nextSerial{1};
    // Relaxed order is enough: only the number must be unique, and no other data is published
    // through it.
    t->m_serial = s_nextSerial.fetch_add(1, std::memory_order_relaxed);
    liveTextures().insert(t);
    return autoreleased(t);
}

Texture::~Texture() {
    liveTextures().erase(this);
    dropCopy();
    if (m_surface) SDL_FreeSurface(m_surface);
}

void Texture::dropCopy() {
    if (m_copy) SDL_DestroyTexture(m_copy);
    m_copy = nullptr;
    m_owner = nullptr;
    // -1 matches no blend mode used here, so applyTint() sets the mode again on the next copy.
    m_blend = -1;
}

namespace {
Texture::Reloader s_reloader = nullptr;
} // namespace

void Texture::setPixelReloader(Reloader reloader) {
    s_reloader = reloader;
}

SDL_Texture* Texture::textureFor(SDL_Renderer* renderer, bool smooth) {
    if (m_owner == renderer && m_copy) return m_copy;
    // Destroys the copy of the previous renderer, which must still exist or have been passed to
    // forgetRenderer().
    dropCopy();
    if (!m_surface && s_reloader && !m_path.empty()) {
        SDL_Surface* again = s_reloader(m_path);
        if (again && (again->w != m_width || again->h != m_height)) {
            SDL_FreeSurface(again); // the file changed under us: keep drawing nothing for it
            again = nullptr;
        }
        if (again && again->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(again, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(again);
            again = argb;
        }
        m_surface = again;
    }
    if (!m_surface) return nullptr;
    m_copy = SDL_CreateTextureFromSurface(renderer, m_surface);
    if (!m_copy) {
        Log::warn("Texture", "cannot upload %s: %s", m_path.c_str(), SDL_GetError());
        return nullptr;
    }
    // Applied only when the copy is made; a later call with another smooth value gets the existing
    // copy unchanged.
    if (smooth) SDL_SetTextureScaleMode(m_copy, SDL_ScaleModeLinear);
    m_owner = renderer;
    // Same condition as the reload above, so pixels are freed only when they can be fetched again,
    // and only after the upload worked.
    if (s_reloader && !m_path.empty()) {
        SDL_FreeSurface(m_surface);
        m_surface = nullptr;
    }
    // A fresh copy has neutral modulation. Keeping the old copy's tint here would make applyTint()
    // skip calls it needs.
    m_tint = Color4B(255, 255, 255, 255);
    return m_copy;
}

void Texture::applyTint(SDL_Texture* texture, const Color4B& tint, bool translucent) {
    if (tint.r != m_tint.r || tint.g != m_tint.g || tint.b != m_tint.b)
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    if (tint.a != m_tint.a) SDL_SetTextureAlphaMod(texture, tint.a);
    m_tint = tint;
    // An opaque picture drawn at alpha 128 needs translucent set, or it is copied without blending
    // and the alpha has no visible effect.
    int blend = (m_opaque && !translucent) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (blend != m_blend) {
        SDL_SetTextureBlendMode(texture, static_cast<SDL_BlendMode>(blend));
        m_blend = blend;
    }
}

void Texture::forgetRenderer(SDL_Renderer* renderer) {
    for (Texture* t : liveTextures())
        if (t->m_owner == renderer) {
            // SDL frees the renderer's textures with it; only forget the pointer.
            t->m_copy = nullptr;
            t->m_owner = nullptr;
            t->m_blend = -1;
        }
}

} // namespace engine
