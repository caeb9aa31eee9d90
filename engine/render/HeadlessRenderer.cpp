/*
 * Renders into a 32-bit surface in memory through SDL's software renderer. The base class does the
 * drawing, while this class supplies the mapping from design units to surface pixels and owns the
 * surface. Finish a frame with endFrame before reading a pixel or saving the picture, as both read
 * the surface directly.
 */
#include "engine/render/HeadlessRenderer.h"

#include "engine/scene/SceneHost.h"
#include "util/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>

namespace engine {

std::unique_ptr<HeadlessRenderer> HeadlessRenderer::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        Log::warn("HeadlessRenderer", "no surface: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        Log::warn("HeadlessRenderer", "no software renderer: %s", SDL_GetError());
        // Nothing owns the surface yet at this point, so it is freed by hand; on success the new
        // object takes over both.
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::unique_ptr<HeadlessRenderer>(new HeadlessRenderer(r, s));
}

HeadlessRenderer::HeadlessRenderer(SDL_Renderer* renderer, SDL_Surface* surface)
    : SdlRenderer(renderer), m_surface(surface) {}

HeadlessRenderer::~HeadlessRenderer() {
    // The renderer draws into the surface, so it goes first.
    destroySdlRenderer();
    SDL_FreeSurface(m_surface);
}

AffineTransform HeadlessRenderer::designToTarget() const {
    // The picture is the design area itself, whatever window the view may describe.
    const Size design = SceneHost::current()->getDesignSize();
    float sx = static_cast<float>(m_surface->w) / design.width,
          sy = static_cast<float>(m_surface->h) / design.height;
    // The negative y scale turns y-up design space into y-down rows: with design and surface both
    // 720 x 1280, (0, 0) maps to (0, 1280) and (0, 1280) to (0, 0).
    return AffineTransform{sx, 0, 0, -sy, 0, static_cast<float>(m_surface->h)};
}

void HeadlessRenderer::endFrame() {
    SDL_RenderSetClipRect(getSdlRenderer(), nullptr);
    // SDL may batch drawing commands, so without the flush the last ones could be absent from the
    // surface.
    SDL_RenderFlush(getSdlRenderer());
}

int HeadlessRenderer::getWidth() const {
    return m_surface->w;
}
int HeadlessRenderer::getHeight() const {
    return m_surface->h;
}

bool HeadlessRenderer::saveScreenshot(const std::string& path) const {
    if (IMG_SavePNG(m_surface, path.c_str()) != 0) {
        Log::warn("HeadlessRenderer", "cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

// At 720 x 1280 for both design and surface, (10.5, 20.5) maps to (10.5, 1259.5) and reads column
// 10 of row 1259.
Color4B HeadlessRenderer::readPixel(float x, float y) const {
    AffineTransform m = designToTarget();
    Vec2 p = m.apply(Vec2(x, y));
    int px = static_cast<int>(std::floor(p.x)), py = static_cast<int>(std::floor(p.y));
    if (px < 0 || py < 0 || px >= m_surface->w || py >= m_surface->h) return Color4B(0, 0, 0, 0);
    // The pitch counts bytes and may include padding, so the row is found on a byte pointer before
    // the cast to 32-bit pixels.
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(m_surface->pixels) + py * m_surface->pitch);
    Uint8 r, g, b, a;
    SDL_GetRGBA(row[px], m_surface->format, &r, &g, &b, &a);
    return Color4B(r, g, b, a);
}

} // namespace engine
