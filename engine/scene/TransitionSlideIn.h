#pragma once
// Scene change where the new scene slides in from the right over the old one.
#include "engine/scene/TransitionScene.h"

namespace engine {

class TransitionSlideIn : public TransitionScene {
public:
    static TransitionSlideIn* create(float seconds, Scene* inScene);
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    TransitionSlideIn() = default;
    void progressChanged(float progress) override;

private:
    Vec2 m_restPosition;
    bool m_started = false;
};

} // namespace engine
