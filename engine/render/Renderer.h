#pragma once
// What the scene graph draws with. The Director calls beginFrame, visits the running scene with
// the identity transform (design pixels, y up, origin at the lower left of the design area) and
// calls endFrame. Each node's draw() receives its node-to-world transform: a point (x, y) of the
// node's own space lands at transform.apply({x, y}) in design pixels.
//
// Implementations map design pixels to their target (window pixels through the view, or an image
// of the design size) and add the calls sprites, labels and clipping need.
#include "engine/base/Geometry.h"

namespace engine {

class Texture;

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;

    // A filled rectangle given in node space (colour layers, the fade of a scene change).
    virtual void fillRect(const AffineTransform& nodeToWorld, const Rect& rect, const Color4B& color) = 0;

    // Part of a texture (`source` in texture pixels, origin top left) onto the rectangle `dest` of
    // node space, tinted by `tint` (white and 255 draw it unchanged). Flips mirror the picture
    // inside `dest`. Back ends that do not draw pictures (counting fakes) may leave this alone.
    virtual void drawTexture(const AffineTransform& nodeToWorld, Texture& texture, const Rect& source,
                             const Rect& dest, const Color4B& tint, bool flipX = false, bool flipY = false) {}

    // Drawing is clipped to the node-space rectangle until the matching popClip; clips nest by
    // intersection (scroll views).
    virtual void pushClip(const AffineTransform& nodeToWorld, const Rect& rect) {}
    virtual void popClip() {}

    // Back ends that place pictures and rectangles which are only moved and scaled on whole
    // target pixels give the design-to-target mapping of the next frame here, so that a frame
    // which moves something by less than a pixel can be told to look the same.
    virtual bool pixelGrid(AffineTransform& designToTarget) const { return false; }

    // Back ends whose target keeps the last picture may begin a frame that redraws only the
    // target-pixel box [x0, x1) x [y0, y1): the box is cleared, drawing outside it is skipped and
    // the rest of the picture stays. False: not offered, begin a whole frame instead. Called again
    // before endFrame, it begins another box: the frame's drawing is given once for each box and
    // the picture presented once, at endFrame.
    virtual bool beginPartialFrame(int x0, int y0, int x1, int y1) { return false; }
};

} // namespace engine
