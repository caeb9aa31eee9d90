#pragma once
// Draws into a picture in memory with SDL's software renderer: no window, no GPU, and the same
// pixels on every run (tests and scripted screenshots set SDL_RENDER_DRIVER=software so that the
// window renderer is never asked). The picture covers the design area, 720 x 1280 by default.
#include "engine/render/SdlRenderer.h"

#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

class HeadlessRenderer : public SdlRenderer {
public:
    // Null when the surface or the software renderer cannot be made.
    static std::unique_ptr<HeadlessRenderer> create(int width = 720, int height = 1280);
    ~HeadlessRenderer() override;

    void endFrame() override;

    // The last frame drawn as a PNG file; false (and a log line) when it cannot be written.
    bool saveScreenshot(const std::string& path) const;
    // The colour of the pixel that covers design point (x, y) (y up; ask for pixel centres such as
    // (10.5, 20.5)); transparent black outside the picture.
    Color4B readPixel(float x, float y) const;
    int getWidth() const;
    int getHeight() const;
    SDL_Surface* getSurface() const { return m_surface; }

protected:
    AffineTransform designToTarget() const override;
    SDL_Surface* softwareTarget() const override { return m_surface; }

private:
    HeadlessRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    SDL_Surface* m_surface;
};

} // namespace engine
