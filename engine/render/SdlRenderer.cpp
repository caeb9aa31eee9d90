#include "engine/render/SdlRenderer.h"

#include "engine/render/Label.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneHost.h"
#include "util/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace engine {

namespace {
constexpr float kEps = 1e-3f;

SDL_FPoint toPoint(const Vec2& v) {
    return SDL_FPoint{v.x, v.y};
}

// Whole pixels whose centres the box covers: neighbouring boxes (the pieces of a nine-slice, a
// grid of cards) then meet without gaps or overlaps, and no renderer truncates the size.
SDL_FRect snapped(float x0, float y0, float x1, float y1) {
    float l = std::round(x0), t = std::round(y0);
    return SDL_FRect{l, t, std::round(x1) - l, std::round(y1) - t};
}

// Blends a premultiplied ARGB picture onto an ARGB target at (x, y), wholly inside it, with the
// arithmetic of SDL's software blend of a scaled picture, so the pixels are those it would give.
void blendOnto(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    for (int row = 0; row < src->h; ++row) {
        const auto* s =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + row * src->pitch);
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + (y + row) * dst->pitch) + x;
        for (int col = 0; col < src->w; ++col) {
            const Uint32 sp = s[col], sa = sp >> 24;
            if (sa == 255) {
                d[col] = sp;
            } else if (sa != 0) {
                const Uint32 dp = d[col], k = 255 - sa;
                const Uint32 r = ((sp >> 16) & 0xff) + k * ((dp >> 16) & 0xff) / 255,
                             g = ((sp >> 8) & 0xff) + k * ((dp >> 8) & 0xff) / 255,
                             b = (sp & 0xff) + k * (dp & 0xff) / 255, a = sa + k * (dp >> 24) / 255;
                d[col] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
    }
}
} // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    if (!window) return nullptr;
    // SDL turns batching off when a driver is named in the environment; nothing here talks to the
    // GPU behind SDL's back, so batching is always safe.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    if (!r) {
        Log::info("SdlRenderer", "no accelerated renderer (%s); using software", SDL_GetError());
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        Log::warn("SdlRenderer", "no renderer for the window: %s", SDL_GetError());
        SDL_ShowWindow(window);
        return nullptr;
    }
    // The window was made hidden so that it is mapped once, with its renderer in place.
    SDL_ShowWindow(window);
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : m_sdl(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_sdl, &info) == 0) {
        m_accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        m_keepsPicture = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
}

SdlRenderer::~SdlRenderer() {
    destroySdlRenderer();
}

void SdlRenderer::destroySdlRenderer() {
    if (!m_sdl) return;
    Texture::forgetRenderer(m_sdl);
    SDL_DestroyRenderer(m_sdl);
    m_sdl = nullptr;
}

const char* SdlRenderer::getDriverName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(m_sdl, &info) == 0 ? info.name : "";
}

AffineTransform SdlRenderer::designToTarget() const {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(m_sdl, &ow, &oh);
    const SceneHost* host = SceneHost::current();
    SDL_Window* window = host->getWindow();
    if (!window) {
        const Size design = host->getDesignSize();
        float sx = static_cast<float>(ow) / design.width, sy = static_cast<float>(oh) / design.height;
        return AffineTransform{sx, 0, 0, -sy, 0, static_cast<float>(oh)};
    }
    // The view maps design pixels to window points; the output may have more pixels (high DPI).
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    float kx = static_cast<float>(ow) / static_cast<float>(std::max(ww, 1));
    float ky = static_cast<float>(oh) / static_cast<float>(std::max(wh, 1));
    Vec2 o = host->designToWindow(Vec2(0, 0)), ex = host->designToWindow(Vec2(1, 0)) - o,
         ey = host->designToWindow(Vec2(0, 1)) - o;
    return AffineTransform{ex.x * kx, ex.y * ky, ey.x * kx, ey.y * ky, o.x * kx, o.y * ky};
}

bool SdlRenderer::pixelGrid(AffineTransform& toTarget) const {
    if (!m_sdl) return false;
    toTarget = designToTarget();
    return true;
}

void SdlRenderer::startFrame() {
    m_toTarget = designToTarget();
    // Text is rasterised at the density the window shows it at, in half steps so that dragging
    // the window's edge does not redraw every label at every pixel.
    const float density =
        std::max(std::hypot(m_toTarget.a, m_toTarget.b), std::hypot(m_toTarget.c, m_toTarget.d));
    Label::setRasterScale(std::ceil(density * 2.0f - 0.05f) / 2.0f);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(m_sdl, &ow, &oh);
    m_whole = PixelRect{0, 0, static_cast<float>(ow), static_cast<float>(oh)};
    m_full = m_whole;
    m_partial = false;
    m_clips.clear();
    m_draws = 0;
    SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_sdl, m_clear.r, m_clear.g, m_clear.b, m_clear.a);
}

void SdlRenderer::beginFrame() {
    Texture::nextFrame();
    startFrame();
    SDL_RenderSetClipRect(m_sdl, nullptr);
    SDL_RenderClear(m_sdl);
    // A letterboxed view: nothing is drawn into the bars beside the design area.
    m_baseClips = 0;
    const SceneHost* host = SceneHost::current();
    if (host && host->getWindow()) {
        const Size design = host->getDesignSize();
        Quad q;
        if (project(m_toTarget, Rect(0, 0, design.width, design.height), q) &&
            (q.box.x0 > 0.5f || q.box.y0 > 0.5f || q.box.x1 < m_full.x1 - 0.5f ||
             q.box.y1 < m_full.y1 - 0.5f)) {
            m_clips.push_back(PixelRect{std::max(0.0f, q.box.x0), std::max(0.0f, q.box.y0),
                                        std::min(m_full.x1, q.box.x1), std::min(m_full.y1, q.box.y1)});
            m_baseClips = 1;
            applyClip();
        }
    }
}

bool SdlRenderer::beginPartialFrame(int x0, int y0, int x1, int y1) {
    if (!m_keepsPicture) return false;
    const int drawn = m_partial ? m_draws : 0; // a further box of the same frame counts on
    if (!m_partial) Texture::nextFrame();
    startFrame();
    m_draws = drawn;
    const PixelRect box{
        std::max(m_whole.x0, static_cast<float>(x0)), std::max(m_whole.y0, static_cast<float>(y0)),
        std::min(m_whole.x1, static_cast<float>(x1)), std::min(m_whole.y1, static_cast<float>(y1))};
    m_full = box.empty() ? PixelRect{0, 0, 0, 0} : box;
    m_partial = true;
    applyClip();
    // A clear ignores the clip: the box is filled instead.
    const SDL_Rect r{static_cast<int>(m_full.x0), static_cast<int>(m_full.y0),
                     static_cast<int>(m_full.x1 - m_full.x0), static_cast<int>(m_full.y1 - m_full.y0)};
    if (r.w > 0 && r.h > 0) SDL_RenderFillRect(m_sdl, &r);
    return true;
}

void SdlRenderer::endFrame() {
    m_partial = false;
    SDL_RenderSetClipRect(m_sdl, nullptr);
    SDL_RenderPresent(m_sdl);
}

void SdlRenderer::fillRect(const AffineTransform& nodeToWorld, const Rect& rect, const Color4B& color) {
    if (color.a == 0) return;
    AffineTransform m = m_toTarget * nodeToWorld;
    Quad q;
    if (!project(m, rect, q)) return;
    const Vec2 &tl = q.tl, &tr = q.tr, &bl = q.bl, &br = q.br;
    const PixelRect& box = q.box;
    ++m_draws;
    SDL_SetRenderDrawBlendMode(m_sdl, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_sdl, color.r, color.g, color.b, color.a);
    if (std::fabs(m.b) < kEps && std::fabs(m.c) < kEps) {
        SDL_FRect r = snapped(box.x0, box.y0, box.x1, box.y1);
        if (r.w > 0 && r.h > 0) SDL_RenderFillRectF(m_sdl, &r);
        return;
    }
    SDL_Color c{color.r, color.g, color.b, color.a};
    SDL_Vertex v[4] = {{toPoint(tl), c, {0, 0}},
                       {toPoint(tr), c, {0, 0}},
                       {toPoint(br), c, {0, 0}},
                       {toPoint(bl), c, {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_sdl, nullptr, v, 4, idx, 6);
}

void SdlRenderer::drawTexture(const AffineTransform& nodeToWorld, Texture& texture, const Rect& source,
                              const Rect& dest, const Color4B& tint, bool flipX, bool flipY) {
    if (tint.a == 0 || source.size.width <= 0 || source.size.height <= 0) return;
    AffineTransform m = m_toTarget * nodeToWorld;
    // The picture's top-left corner is the top-left of dest in y-up node space.
    Quad q;
    if (!project(m, dest, q)) return;
    const Vec2 &tl = q.tl, &tr = q.tr, &bl = q.bl, &br = q.br;
    const PixelRect& box = q.box;
    SDL_Texture* tex = texture.textureFor(m_sdl, m_accelerated);
    if (!tex) return;
    ++m_draws;

    SDL_Rect src{
        static_cast<int>(std::lround(source.getMinX())), static_cast<int>(std::lround(source.getMinY())),
        static_cast<int>(std::lround(source.size.width)), static_cast<int>(std::lround(source.size.height))};
    Vec2 ex = tr - tl, ey = bl - tl; // the picture's x and y axes on the target
    bool translucent = tint.a < 255;

    if (std::fabs(ex.y) < kEps && std::fabs(ey.x) < kEps) {
        texture.applyTint(tex, tint, translucent);
        SDL_FRect dst = snapped(box.x0, box.y0, box.x1, box.y1);
        if (dst.w <= 0 || dst.h <= 0) return;
        int flip =
            ((ex.x < 0) != flipX ? SDL_FLIP_HORIZONTAL : 0) | ((ey.y < 0) != flipY ? SDL_FLIP_VERTICAL : 0);
        // Software scaling costs several plain copies: a picture drawn at the same size frame
        // after frame is scaled once. Only where it is not clipped (SDL samples a clipped scaled
        // copy differently), so every pixel stays the same.
        if (flip == 0 && m_keepsPicture &&
            (static_cast<int>(dst.w) != src.w || static_cast<int>(dst.h) != src.h) && insideClip(dst)) {
            const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
            const bool modulated = tint.r < 255 || tint.g < 255 || tint.b < 255 || tint.a < 255;
            SDL_Surface* target = softwareTarget();
            if (texture.isOpaque() || modulated || !target) {
                // SDL's unscaled copy and its modulated blends match its scaled ones.
                if (SDL_Texture* scaled = texture.scaledFor(m_sdl, src.x, src.y, src.w, src.h, w, h)) {
                    texture.applyTintTo(scaled, tint, translucent);
                    SDL_RenderCopyF(m_sdl, scaled, nullptr, &dst);
                    return;
                }
            } else if (SDL_Surface* scaled =
                           texture.scaledSurfaceFor(m_sdl, src.x, src.y, src.w, src.h, w, h)) {
                // Its plain unscaled blend rounds differently: blended here as the scaled one does.
                SDL_RenderFlush(m_sdl);
                blendOnto(scaled, target, static_cast<int>(dst.x), static_cast<int>(dst.y));
                return;
            }
            texture.applyTint(tex, tint, translucent);
        }
        if (flip == 0)
            SDL_RenderCopyF(m_sdl, tex, &src, &dst);
        else
            SDL_RenderCopyExF(m_sdl, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }

    float lx = ex.length(), ly = ey.length();
    if (std::fabs(ex.dot(ey)) <= kEps * lx * ly) {
        // Rotated without shear: a rotated copy about the centre of the box.
        texture.applyTint(tex, tint, translucent);
        float angle = std::atan2(ex.y, ex.x);
        Vec2 unflippedY(-std::sin(angle), std::cos(angle));
        int flip =
            (flipX ? SDL_FLIP_HORIZONTAL : 0) | ((ey.dot(unflippedY) < 0) != flipY ? SDL_FLIP_VERTICAL : 0);
        Vec2 centre = (tl + br) * 0.5f;
        SDL_FRect dst{centre.x - lx / 2, centre.y - ly / 2, lx, ly};
        SDL_RenderCopyExF(m_sdl, tex, &src, &dst, angle * 180.0 / std::numbers::pi, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        return;
    }

    // Sheared (a rotated child of a squeezed parent): two textured triangles. Their colour comes
    // from the vertices, so the texture itself stays unmodulated.
    texture.applyTint(tex, Color4B(255, 255, 255, 255), translucent);
    float tw = static_cast<float>(texture.getPixelsWide()), th = static_cast<float>(texture.getPixelsHigh());
    float u0 = source.getMinX() / tw, u1 = source.getMaxX() / tw, v0 = source.getMinY() / th,
          v1 = source.getMaxY() / th;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    SDL_Color c{tint.r, tint.g, tint.b, tint.a};
    SDL_Vertex v[4] = {{toPoint(tl), c, {u0, v0}},
                       {toPoint(tr), c, {u1, v0}},
                       {toPoint(br), c, {u1, v1}},
                       {toPoint(bl), c, {u0, v1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_sdl, tex, v, 4, idx, 6);
}

bool SdlRenderer::project(const AffineTransform& m, const Rect& r, Quad& q) const {
    q.tl = m.apply(Vec2(r.getMinX(), r.getMaxY()));
    q.tr = m.apply(Vec2(r.getMaxX(), r.getMaxY()));
    q.bl = m.apply(Vec2(r.getMinX(), r.getMinY()));
    q.br = m.apply(Vec2(r.getMaxX(), r.getMinY()));
    q.box = PixelRect{std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x}), std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y}),
                      std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x}), std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y})};
    const PixelRect& clip = m_clips.empty() ? m_full : m_clips.back();
    // Flat (edge-on) or wholly outside the target or the clip: nothing to draw.
    return q.box.x1 - q.box.x0 >= kEps && q.box.y1 - q.box.y0 >= kEps && q.box.x1 > clip.x0 &&
           q.box.x0 < clip.x1 && q.box.y1 > clip.y0 && q.box.y0 < clip.y1;
}

void SdlRenderer::pushClip(const AffineTransform& nodeToWorld, const Rect& rect) {
    Quad q;
    project(m_toTarget * nodeToWorld, rect, q);
    const PixelRect& outer = m_clips.empty() ? m_full : m_clips.back();
    PixelRect r{std::max(outer.x0, q.box.x0), std::max(outer.y0, q.box.y0), std::min(outer.x1, q.box.x1),
                std::min(outer.y1, q.box.y1)};
    if (r.empty()) r = PixelRect{outer.x0, outer.y0, outer.x0, outer.y0};
    m_clips.push_back(r);
    applyClip();
}

void SdlRenderer::popClip() {
    if (m_clips.size() > m_baseClips) m_clips.pop_back();
    applyClip();
}

bool SdlRenderer::insideClip(const SDL_FRect& r) const {
    const PixelRect& p = m_clips.empty() ? m_full : m_clips.back();
    // The same whole pixels applyClip gives SDL.
    return r.x >= static_cast<float>(std::lround(p.x0)) && r.y >= static_cast<float>(std::lround(p.y0)) &&
           r.x + r.w <= static_cast<float>(std::lround(p.x1)) &&
           r.y + r.h <= static_cast<float>(std::lround(p.y1));
}

void SdlRenderer::applyClip() {
    if (m_clips.empty() && !m_partial) {
        SDL_RenderSetClipRect(m_sdl, nullptr);
        return;
    }
    const PixelRect& p = m_clips.empty() ? m_full : m_clips.back();
    // Whole pixels that the clip covers; drawing wholly outside it is culled before SDL sees it.
    int x0 = static_cast<int>(std::lround(p.x0)), y0 = static_cast<int>(std::lround(p.y0));
    SDL_Rect r{x0, y0, std::max(0, static_cast<int>(std::lround(p.x1)) - x0),
               std::max(0, static_cast<int>(std::lround(p.y1)) - y0)};
    SDL_RenderSetClipRect(m_sdl, &r);
}

} // namespace engine
