/*
 * Builds a scene that fills the visible area, turning and scaling about its centre while its
 * position places the lower-left corner.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/SceneHost.h"

namespace engine {

Scene* Scene::create() {
    Scene* s = new Scene();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    return autoreleased(s);
}

bool Scene::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setPositionAtCorner(true);
    setContentSize(SceneHost::current()->getVisibleSize());
    return true;
}

} // namespace engine
