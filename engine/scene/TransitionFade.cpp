/*
 * Draws one scene at a time under a full-view rectangle of the colour, whose opacity peaks at the
 * midpoint, so the switch from the old scene to the new happens while the view is covered.
 */
#include "engine/scene/TransitionFade.h"

#include "engine/render/Renderer.h"
#include "engine/scene/SceneHost.h"

#include <cmath>

namespace engine {

TransitionFade* TransitionFade::create(float seconds, Scene* inScene, const Color3B& color) {
    auto* t = new TransitionFade();
    if (!t->initWithDuration(seconds, inScene)) {
        delete t;
        return nullptr;
    }
    t->m_color = color;
    return autoreleased(t);
}

std::uint8_t TransitionFade::coverOpacity() const {
    float p = getProgress();
    // At progress 0.25 or 0.75 cover is 0.5 and the opacity 128; at 0.5 it reaches 255.
    float cover = p < 0.5f ? p * 2 : (1 - p) * 2;
    return static_cast<std::uint8_t>(std::lround(std::clamp(cover, 0.0f, 1.0f) * 255));
}

void TransitionFade::draw(Renderer& renderer, const AffineTransform& world) {
    visitScene(getProgress() < 0.5f ? getOutScene() : getInScene(), renderer, world);
    SceneHost* d = SceneHost::current();
    Vec2 o = d->getVisibleOrigin();
    Size s = d->getVisibleSize();
    renderer.fillRect(AffineTransform::identity(), Rect(o, s), Color4B(m_color, coverOpacity()));
}

} // namespace engine
