#pragma once
// A picture in memory. The pixels stay in an SDL surface, so the same texture can be drawn by
// whichever renderer is current (window or headless); each renderer gets its own GPU copy, made
// on first draw.
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Texture : public Ref {
public:
    // Takes ownership of the surface (converted to 32-bit ARGB); null when it is null or empty.
    static Texture* createWithSurface(SDL_Surface* surface, const std::string& key = {});
    ~Texture() override;

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return Size(static_cast<float>(m_width), static_cast<float>(m_height)); }
    // The cache key (full path) of a loaded picture; empty for textures made in memory.
    const std::string& getPath() const { return m_path; }
    // True when every pixel is opaque: such pictures are copied without blending.
    bool isOpaque() const { return m_opaque; }
    SDL_Surface* getSurface() const { return m_surface; }
    // Unique for the life of the process (a new texture never reuses an old one's serial, even
    // at the same address): what a frame comparison holds on to.
    std::uint64_t getSerial() const { return m_serial; }

    // The renderer's copy, made on first use; null when it cannot be made. Smooth copies are
    // filtered when scaled (window renderers); others take the nearest pixel.
    SDL_Texture* textureFor(SDL_Renderer* renderer, bool smooth = false);
    // Sets colour and alpha modulation and the blend mode on the renderer's copy, touching SDL
    // only when the values change. Neutral modulation keeps the plain (fast) copy path; an opaque
    // picture drawn untranslucent is copied without blending.
    void applyTint(SDL_Texture* texture, const Color4B& tint, bool translucent);
    // The same settings on one of the scaled copies (set every time: SDL compares them itself).
    void applyTintTo(SDL_Texture* scaled, const Color4B& tint, bool translucent) const;

    // For software renderers, whose scaled copies cost far more than plain ones: the renderer's
    // copy of the source rectangle already scaled to w x h, for a 1:1 copy. Made (with the
    // renderer's own scaling, so the pixels are the same) the second frame a size is asked for,
    // so a size that changes every frame never pays for one; null until then, or when the copies'
    // pixel budget is spent. Copies unused for a while are dropped, and all go with the renderer's
    // copy of the texture.
    SDL_Texture* scaledFor(SDL_Renderer* renderer, int sx, int sy, int sw, int sh, int w, int h);
    // The same copy's pixels, premultiplied (colour times alpha / 255, rounded down), for a
    // renderer that blends them onto its target itself.
    SDL_Surface* scaledSurfaceFor(SDL_Renderer* renderer, int sx, int sy, int sw, int sh, int w, int h);
    // Counts the frames that age the scaled copies; the renderer calls it once per frame.
    static void nextFrame();
    // Pixels held by scaled copies of every texture.
    static std::size_t scaledPixels();

    // A renderer that goes away drops every copy made for it.
    static void forgetRenderer(SDL_Renderer* renderer);

    // With a reloader set, a picture loaded from a file gives up its pixels once a renderer has
    // its copy (a picture would otherwise be held twice, once in memory and once by the driver);
    // a later upload for another renderer decodes the file again through the reloader. Pictures
    // made in memory (labels) always keep theirs. The desktop game sets it; tests do not.
    using Reloader = SDL_Surface* (*)(const std::string& path);
    static void setPixelReloader(Reloader reloader);
    bool hasPixels() const { return m_surface != nullptr; }
    // Hands the pixels over to the caller (the texture keeps its size and draws nothing after).
    SDL_Surface* takeSurface() {
        SDL_Surface* s = m_surface;
        m_surface = nullptr;
        return s;
    }

private:
    Texture() = default;
    void dropCopy();
    void dropScaled(bool destroy);

    // One scaled copy, held as the renderer's texture or as pixels (whichever was last asked
    // for); neither: asked for once, not made yet.
    struct Scaled {
        int sx, sy, sw, sh, w, h;
        SDL_Texture* copy = nullptr;
        SDL_Surface* pixels = nullptr;
        std::uint64_t lastUse = 0; // frame number
        // `destroy` false: the renderer has already freed its textures.
        void release(bool destroy);
    };
    Scaled* scaledEntry(SDL_Renderer* renderer, int sx, int sy, int sw, int sh, int w, int h);
    std::vector<Scaled> m_scaled;

    SDL_Surface* m_surface = nullptr;
    std::string m_path;
    int m_width = 0, m_height = 0;
    bool m_opaque = false;
    std::uint64_t m_serial = 0;

    SDL_Renderer* m_owner = nullptr;
    SDL_Texture* m_copy = nullptr;
    Color4B m_tint;   // what the copy is set to
    int m_blend = -1; // SDL_BlendMode of the copy, -1 unset
};

} // namespace engine
