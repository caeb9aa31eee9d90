/*
 * Installs a software renderer for the fixture, reads back pixels, saves PNG pictures and compares
 * colours. SetUp must run before pixel(), which reads through the pointer set there.
 */
#include "support/ScreenshotFixture.h"

#include "engine/render/HeadlessRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

namespace testsupport {

using namespace engine;

void ScreenshotFixture::SetUp() {
    HeadlessFixture::SetUp();
    auto r = HeadlessRenderer::create();
    ASSERT_NE(r, nullptr);
    // Taken before the move below, which leaves r empty; the director holds the renderer
    // afterwards.
    m_renderer = r.get();
    director()->setRenderer(std::move(r));
}

Color4B ScreenshotFixture::pixel(float x, float y) const {
    return m_renderer->readPixel(x, y);
}

bool writePng(const std::string& path, int w, int h, const std::function<Color4B(int, int)>& colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = colour(x, y);
            // pitch is the row length in bytes and may exceed w * 4, so rows are stepped in bytes
            // before the cast.
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            row[x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
        }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

::testing::AssertionResult colourNear(const Color4B& a, const Color4B& e, int tol) {
    // Alpha counts too: with tol 3, 54 against 57 passes and 58 fails.
    if (std::abs(a.r - e.r) <= tol && std::abs(a.g - e.g) <= tol && std::abs(a.b - e.b) <= tol &&
        std::abs(a.a - e.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(a.r) << "," << int(a.g) << "," << int(a.b) << "," << int(a.a) << ") expected ("
           << int(e.r) << "," << int(e.g) << "," << int(e.b) << "," << int(e.a) << ") within " << tol;
}

} // namespace testsupport
