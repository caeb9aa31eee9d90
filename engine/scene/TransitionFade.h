#pragma once
// Scene change through a colour (black by default): the old scene fades out over the first half,
// the new one fades in over the second.
#include "engine/scene/TransitionScene.h"

namespace engine {

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float seconds, Scene* inScene, const Color3B& color = Color3B::black());
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    // Opacity of the colour over the scenes at the current progress.
    std::uint8_t coverOpacity() const;

protected:
    TransitionFade() = default;

private:
    Color3B m_color;
};

} // namespace engine
