/*
 * Offsets the incoming scene by a share of the visible width that shrinks as progress grows, and
 * draws it last so it lies on top.
 */
#include "engine/scene/TransitionSlideIn.h"

#include "engine/scene/SceneHost.h"

namespace engine {

TransitionSlideIn* TransitionSlideIn::create(float seconds, Scene* inScene) {
    auto* t = new TransitionSlideIn();
    if (!t->initWithDuration(seconds, inScene)) {
        delete t;
        return nullptr;
    }
    return autoreleased(t);
}

void TransitionSlideIn::progressChanged(float progress) {
    Scene* in = getInScene();
    // The first call records the resting position before any offset is applied.
    if (!m_started) {
        m_started = true;
        m_restPosition = in->getPosition();
    }
    float width = SceneHost::current()->getVisibleSize().width;
    // With width 800 and progress 0.25 the offset is 600.
    in->setPosition(m_restPosition + Vec2(width * (1 - progress), 0));
}

void TransitionSlideIn::draw(Renderer& renderer, const AffineTransform& world) {
    visitScene(getOutScene(), renderer, world);
    visitScene(getInScene(), renderer, world);
}

} // namespace engine
