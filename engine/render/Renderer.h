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

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;

    // A filled rectangle given in node space (colour layers, the fade of a scene change).
    virtual void fillRect(const AffineTransform& nodeToWorld, const Rect& rect, const Color4B& color) = 0;
};

} // namespace engine
