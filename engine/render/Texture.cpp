/*
 * Keeps a picture as ARGB pixels, uploads it to one SDL renderer at a time when it is first drawn,
 * and caches copies of it scaled to the sizes it is drawn at. Both scaled getters go through
 * scaledEntry, which makes a copy only once a size has been asked for in two different frames. All
 * textures share the frame counter, the total of cached pixels and the set of live textures. The
 * frame counter has to advance once per frame, and forgetRenderer has to be called for a renderer
 * that is going away.
 */
#include "engine/render/Texture.h"
#include "util/Log.h"

#include <algorithm>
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

bool allOpaque(SDL_Surface* s) {
    // A format without alpha has nothing to scan. The loop below reads 32-bit pixels, which holds
    // because createWithSurface passes ARGB8888.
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

// Takes ownership of the surface on every path: it is either kept, or freed after conversion or on
// failure. A null or empty surface, or one that cannot be converted, gives null.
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
    // Worked out now because the pixels may be freed after the upload, while the blend choice
    // needs the answer at every draw.
    t->m_opaque = allOpaque(argb);
    static std::atomic<std::uint64_t> s_nextSerial{1};
    // Only uniqueness matters, so relaxed ordering is enough.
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
    dropScaled(true);
    if (m_copy) SDL_DestroyTexture(m_copy);
    m_copy = nullptr;
    m_owner = nullptr;
    // -1 matches neither blend mode in use, so the next applyTint is sure to set one.
    m_blend = -1;
}

namespace {
Texture::Reloader s_reloader = nullptr;
} // namespace

// With a reloader set, textures that have a path give up their pixels after upload and call it
// when they need them again. The surface it returns becomes the texture's to free.
void Texture::setPixelReloader(Reloader reloader) {
    s_reloader = reloader;
}

// Asking with a different renderer drops the old copy and all scaled ones first. `smooth` takes
// effect only when a copy is uploaded, not when an existing one is returned.
SDL_Texture* Texture::textureFor(SDL_Renderer* renderer, bool smooth) {
    if (m_owner == renderer && m_copy) return m_copy;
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
    if (smooth) SDL_SetTextureScaleMode(m_copy, SDL_ScaleModeLinear);
    m_owner = renderer;
    // The pixels can be fetched again by path, so only the renderer's copy stays: 4 MB less for a
    // 1024 x 1024 picture.
    if (s_reloader && !m_path.empty()) {
        SDL_FreeSurface(m_surface);
        m_surface = nullptr;
    }
    // A new SDL texture starts out white and fully opaque; m_tint has to mirror that.
    m_tint = Color4B(255, 255, 255, 255);
    return m_copy;
}

// Sends SDL only what changed. m_tint and m_blend mirror the state of the base copy, so `texture`
// must be the one textureFor returned; scaled copies go through applyTintTo.
void Texture::applyTint(SDL_Texture* texture, const Color4B& tint, bool translucent) {
    if (tint.r != m_tint.r || tint.g != m_tint.g || tint.b != m_tint.b)
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    if (tint.a != m_tint.a) SDL_SetTextureAlphaMod(texture, tint.a);
    m_tint = tint;
    // Without blending alpha is ignored, so even an opaque picture needs it when the tint is
    // translucent.
    int blend = (m_opaque && !translucent) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (blend != m_blend) {
        SDL_SetTextureBlendMode(texture, static_cast<SDL_BlendMode>(blend));
        m_blend = blend;
    }
}

// Nothing is remembered for scaled copies, so everything is set each time and the base copy's
// mirror stays untouched.
void Texture::applyTintTo(SDL_Texture* scaled, const Color4B& tint, bool translucent) const {
    SDL_SetTextureColorMod(scaled, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(scaled, tint.a);
    SDL_SetTextureBlendMode(scaled, (m_opaque && !translucent) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void Texture::forgetRenderer(SDL_Renderer* renderer) {
    for (Texture* t : liveTextures())
        if (t->m_owner == renderer) {
            // SDL frees the renderer's textures with it; only forget the pointer.
            t->dropScaled(false);
            t->m_copy = nullptr;
            t->m_owner = nullptr;
            t->m_blend = -1;
        }
}

} // namespace engine

namespace engine {

namespace {
std::uint64_t s_frame = 1;
// Sum of w * h over the entries of all textures that hold a copy or pixels; release takes an
// entry's share off again.
std::size_t s_scaledPixels = 0;
// About 16 MB of scaled copies at most: a full board of cards at a few sizes each.
constexpr std::size_t kScaledPixelBudget = 4u << 20;
// Frames a scaled copy (or the note that a size was asked for) outlives its last use.
constexpr std::uint64_t kScaledKeepFrames = 120;
// Sizes remembered for one texture; the least recently used goes first.
constexpr std::size_t kScaledPerTexture = 160;

// The renderer scales the picture as it would while drawing: unblended and unmodulated, so the
// copy holds exactly the pixels a scaled draw would take. Leaves `base` unblended and unmodulated.
SDL_Texture* scaleOnce(SDL_Renderer* renderer, SDL_Texture* base, const SDL_Rect& src, int w, int h) {
    SDL_Texture* copy = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return nullptr;
    // This runs in the middle of a frame, so the current target is put back whether or not the
    // copy worked.
    SDL_Texture* before = SDL_GetRenderTarget(renderer);
    SDL_SetTextureBlendMode(base, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(base, 255, 255, 255);
    SDL_SetTextureAlphaMod(base, 255);
    bool ok = SDL_SetRenderTarget(renderer, copy) == 0 && SDL_RenderCopy(renderer, base, &src, nullptr) == 0;
    SDL_SetRenderTarget(renderer, before);
    if (!ok) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    return copy;
}

// Straight alpha to premultiplied, rounding down as SDL's software blend does.
void premultiply(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const Uint32 p = row[x], a = p >> 24;
            if (a == 255) continue;
            // Red 200 at alpha 128 becomes 200 * 128 / 255 = 100.
            row[x] = (a << 24) | ((((p >> 16) & 0xff) * a / 255) << 16) |
                     ((((p >> 8) & 0xff) * a / 255) << 8) | ((p & 0xff) * a / 255);
        }
    }
}
} // namespace

// To be called once per frame, not per redrawn box: an extra step would make two requests in one
// frame look like two frames.
void Texture::nextFrame() {
    ++s_frame;
}

std::size_t Texture::scaledPixels() {
    return s_scaledPixels;
}

void Texture::dropScaled(bool destroy) {
    for (Scaled& e : m_scaled)
        e.release(destroy);
    m_scaled.clear();
}

// Null means the caller should scale the base copy itself. The result stays owned by the texture.
SDL_Texture* Texture::scaledFor(SDL_Renderer* renderer, int sx, int sy, int sw, int sh, int w, int h) {
    Scaled* e = scaledEntry(renderer, sx, sy, sw, sh, w, h);
    if (!e) return nullptr;
    if (!e->copy) {
        // Held premultiplied for blending by hand: scaled again for the renderer.
        e->release(true);
        // scaledEntry has already bound the texture to this renderer, so textureFor does not clear
        // the list that e points into.
        e->copy = scaleOnce(renderer, textureFor(renderer), SDL_Rect{sx, sy, sw, sh}, w, h);
        m_tint = Color4B(255, 255, 255, 255);
        m_blend = SDL_BLENDMODE_NONE;
        if (!e->copy) return nullptr;
        s_scaledPixels += static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    }
    return e->copy;
}

// Turns the entry's SDL copy into premultiplied pixels in memory. The pixel total stays as it was,
// since the entry still holds one picture of the same size.
SDL_Surface* Texture::scaledSurfaceFor(SDL_Renderer* renderer, int sx, int sy, int sw, int sh, int w, int h) {
    Scaled* e = scaledEntry(renderer, sx, sy, sw, sh, w, h);
    if (!e) return nullptr;
    if (!e->pixels && e->copy) {
        SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!px) return nullptr;
        SDL_Texture* before = SDL_GetRenderTarget(renderer);
        bool ok =
            SDL_SetRenderTarget(renderer, e->copy) == 0 &&
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px->pixels, px->pitch) == 0;
        SDL_SetRenderTarget(renderer, before);
        if (!ok) {
            SDL_FreeSurface(px);
            return nullptr;
        }
        // Given up only after the read succeeded; on failure the entry keeps its copy.
        SDL_DestroyTexture(e->copy);
        e->copy = nullptr;
        premultiply(px);
        e->pixels = px;
    }
    return e->pixels;
}

void Texture::Scaled::release(bool destroy) {
    if (copy && destroy) SDL_DestroyTexture(copy);
    if (pixels) SDL_FreeSurface(pixels);
    // Counted off once: the pointers are nulled below, so a second release changes nothing.
    if (copy || pixels) s_scaledPixels -= static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    copy = nullptr;
    pixels = nullptr;
}

// Asked for in frame 10, a size is only noted; asked again in frame 10 it still gives null; in
// frame 11 the copy is made, budget permitting. A size that changes every frame, as in a zoom,
// thus never costs a copy.
Texture::Scaled* Texture::scaledEntry(SDL_Renderer* renderer, int sx, int sy, int sw, int sh, int w, int h) {
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || w > 4096 || h > 4096) return nullptr;
    // Comes before any pointer into m_scaled is taken, because a change of renderer empties the
    // list.
    SDL_Texture* base = textureFor(renderer);
    if (!base) return nullptr;
    Scaled* found = nullptr;
    for (std::size_t i = 0; i < m_scaled.size();) {
        Scaled& e = m_scaled[i];
        if (e.sx == sx && e.sy == sy && e.sw == sw && e.sh == sh && e.w == w && e.h == h) {
            found = &e;
            break;
        }
        // An entry last used in frame 10 goes from frame 131 on. The last entry moves into its
        // place, so i stays put to examine that one next.
        if (e.lastUse + kScaledKeepFrames < s_frame) {
            e.release(true);
            e = m_scaled.back();
            m_scaled.pop_back();
            continue;
        }
        ++i;
    }
    if (!found) {
        if (m_scaled.size() >= kScaledPerTexture) {
            auto oldest =
                std::min_element(m_scaled.begin(), m_scaled.end(),
                                 [](const Scaled& x, const Scaled& y) { return x.lastUse < y.lastUse; });
            // Released before being overwritten, or its copy would leak and stay in the total.
            oldest->release(true);
            *oldest = m_scaled.back();
            m_scaled.pop_back();
        }
        m_scaled.push_back(Scaled{sx, sy, sw, sh, w, h, nullptr, nullptr, s_frame});
        return nullptr;
    }
    const bool made = found->copy || found->pixels;
    // Has to be read before lastUse is overwritten on the next line.
    const bool askedBefore = found->lastUse != s_frame;
    found->lastUse = s_frame;
    if (made) return found;
    if (!askedBefore) return nullptr;
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // The entry stays as a note with a fresh lastUse, so the copy can still be made once others
    // are released.
    if (s_scaledPixels + pixels > kScaledPixelBudget) return nullptr;
    SDL_Texture* copy = scaleOnce(renderer, base, SDL_Rect{sx, sy, sw, sh}, w, h);
    // Once scaleOnce has drawn, the base copy is white and unblended; the mirror must follow, or
    // applyTint would skip a change that is needed.
    m_tint = Color4B(255, 255, 255, 255);
    m_blend = SDL_BLENDMODE_NONE;
    if (!copy) return nullptr;
    found->copy = copy;
    s_scaledPixels += pixels;
    return found;
}

} // namespace engine
