#pragma once
// Records one frame's drawing calls so the Director can tell whether the frame would look the
// same as the one on screen. A frame that matches the last one presented is neither drawn nor
// presented; one that differs is replayed onto the real renderer. Pictures are told apart by
// their serial number (never by address: a freed texture's address can be reused), so the
// comparison never touches a texture of an earlier frame.
//
// Where the target places unrotated drawing on whole pixels (see Renderer::pixelGrid), positions
// are compared as the pixels they cover: a button bobbing by a fraction of a pixel, or a slow
// slide between two pixel steps, costs no drawing. A frame that differs from the one on screen
// only in some commands of the same sequence redraws just the boxes around what changed (before and
// after; one box for each group of overlapping changes), on back ends that keep their last picture.
#include "engine/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace engine {

class FrameRecorder : public Renderer {
public:
    // A box on the target, in whole pixels.
    struct Box {
        float x0, y0, x1, y1;
    };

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
    // The design-to-target mapping of the frame about to be recorded (null: none, positions are
    // compared exactly). Set before beginFrame.
    void setPixelGrid(const AffineTransform* designToTarget);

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
        // Where it lands: the whole-pixel box (and the signs of its axes) when it lands on the
        // pixel grid unrotated, else the four corners on the target. Compared instead of m, rect.
        float place[8] = {};
        float box[4] = {}; // bounds on the target: x0, y0, x1, y1
        bool operator==(const Command& o) const;
    };
    void locate(Command& c) const;
    // Whole-pixel boxes that hold every difference from the frame on screen, overlapping ones
    // joined; false when the whole frame must be drawn (no grid, a different sequence of
    // commands, a clip changed).
    bool changedBoxes(std::vector<Box>& boxes) const;
    void replayCommands(Renderer& target) const;

    std::vector<Command> m_current;
    std::vector<Texture*> m_textures; // current frame's pictures, parallel to Picture commands
    std::vector<Command> m_shown;
    bool m_shownValid = false;
    bool m_hasGrid = false;
    AffineTransform m_grid;
    bool m_shownHasGrid = false;
    AffineTransform m_shownGrid;
};

} // namespace engine
