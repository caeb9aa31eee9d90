#pragma once
// Records one frame's drawing calls so the Director can tell whether the frame would look the
// same as the one on screen. A frame that matches the last one presented is neither drawn nor
// presented; one that differs is replayed onto the real renderer. Pictures are told apart by
// their serial number (never by address: a freed texture's address can be reused), so the
// comparison never touches a texture of an earlier frame.
#include "engine/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace engine {

class FrameRecorder : public Renderer {
public:
    void beginFrame() override;
    void endFrame() override {}
    void fillRect(const AffineTransform& nodeToWorld, const Rect& rect, const Color4B& color) override;
    void drawTexture(const AffineTransform& nodeToWorld, Texture& texture, const Rect& source,
                     const Rect& dest, const Color4B& tint, bool flipX, bool flipY) override;
    void pushClip(const AffineTransform& nodeToWorld, const Rect& rect) override;
    void popClip() override;

    // True when the frame just recorded differs from the last one replayed, or when the screen
    // was invalidated since (window exposed or resized, renderer changed).
    bool changed() const;
    // Draws the recorded frame on `target` and remembers it as the one on screen.
    void replay(Renderer& target);
    // The next frame is drawn whatever it holds.
    void invalidate() { m_shownValid = false; }

    std::size_t commandCount() const { return m_current.size(); }

private:
    enum class Op : std::uint8_t { Fill, Picture, PushClip, PopClip };
    struct Command {
        Op op;
        bool flipX = false, flipY = false;
        Color4B color;
        AffineTransform m;
        Rect rect;   // fill, clip or destination rectangle
        Rect source; // picture only
        std::uint64_t serial = 0;
        bool operator==(const Command& o) const;
    };

    std::vector<Command> m_current;
    std::vector<Texture*> m_textures; // current frame's pictures, parallel to Picture commands
    std::vector<Command> m_shown;
    bool m_shownValid = false;
};

} // namespace engine
