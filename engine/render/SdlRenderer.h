#pragma once
// Draws the scene graph through an SDL renderer. The window renderer asks for an accelerated
// renderer with vsync and falls back to SDL's software renderer; the headless renderer derives
// from this class and draws into a picture in memory instead.
//
// Design pixels (y up) are mapped onto the target through the Director's view. Pictures that are
// only moved and scaled are plain copies, rotated ones rotated copies, and anything sheared goes
// through textured triangles. What lies wholly outside the target or the current clip is skipped.
#include "engine/render/Renderer.h"

#include <memory>
#include <vector>

struct SDL_FRect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

class SdlRenderer : public Renderer {
public:
    // Null when SDL can make neither an accelerated nor a software renderer for the window.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync = true);
    ~SdlRenderer() override;

    void beginFrame() override;
    void endFrame() override;
    void fillRect(const AffineTransform& nodeToWorld, const Rect& rect, const Color4B& color) override;
    void drawTexture(const AffineTransform& nodeToWorld, Texture& texture, const Rect& source,
                     const Rect& dest, const Color4B& tint, bool flipX, bool flipY) override;
    void pushClip(const AffineTransform& nodeToWorld, const Rect& rect) override;
    void popClip() override;
    // Unrotated pictures and rectangles cover the whole pixels whose centres they cover.
    bool pixelGrid(AffineTransform& designToTarget) const override;
    // Offered by software renderers: their target (the window surface, or the picture in
    // memory) holds its pixels from one frame to the next.
    bool beginPartialFrame(int x0, int y0, int x1, int y1) override;

    SDL_Renderer* getSdlRenderer() const { return m_sdl; }
    bool isAccelerated() const { return m_accelerated; }
    const char* getDriverName() const;
    void setClearColor(const Color4B& color) { m_clear = color; }
    // Pictures and rectangles sent to SDL in the last frame (culled ones not counted).
    int getDrawCount() const { return m_draws; }

protected:
    // Takes ownership of the SDL renderer.
    explicit SdlRenderer(SDL_Renderer* renderer);
    // Design pixels to target pixels for this frame.
    virtual AffineTransform designToTarget() const;
    // The picture a software renderer draws into, where the subclass knows it; null otherwise.
    virtual SDL_Surface* softwareTarget() const { return nullptr; }
    // For subclasses whose target must outlive the SDL renderer.
    void destroySdlRenderer();

private:
    struct PixelRect {
        float x0, y0, x1, y1;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    struct Quad {
        Vec2 tl, tr, bl, br; // corners of a node-space rectangle on the target
        PixelRect box;       // their bounds
    };
    // Projects the rectangle; false when it has no area or misses the current clip.
    bool project(const AffineTransform& m, const Rect& r, Quad& q) const;
    void applyClip();
    // True when the whole-pixel rectangle lies wholly inside the current clip.
    bool insideClip(const SDL_FRect& r) const;
    void startFrame();

    SDL_Renderer* m_sdl = nullptr;
    bool m_accelerated = false;
    bool m_keepsPicture = false;
    bool m_partial = false; // this frame redraws only m_full
    PixelRect m_whole{0, 0, 0, 0};
    Color4B m_clear{0, 0, 0, 255};
    AffineTransform m_toTarget;
    PixelRect m_full{0, 0, 0, 0};
    std::vector<PixelRect> m_clips;
    size_t m_baseClips = 0; // clips of the frame itself (the letterbox), never popped
    int m_draws = 0;
};

} // namespace engine
