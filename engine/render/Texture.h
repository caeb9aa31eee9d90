#pragma once
// A picture in memory. The pixels stay in an SDL surface, so the same texture can be drawn by
// whichever renderer is current (window or headless); each renderer gets its own GPU copy, made
// on first draw.
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <string>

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
