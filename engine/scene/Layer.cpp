/*
 * Sets up nodes sized to the visible area and, for the coloured kind, fills their box. The
 * ColorLayer initialisers chain from init() through the colour-only form to the one with a size,
 * which runs Layer::init() first and then replaces the size.
 */
#include "engine/scene/Layer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/SceneHost.h"

namespace engine {

namespace {
template <class T, class... A> T* initOrDelete(T* obj, bool (T::*init)(A...), A... args) {
    if (!(obj->*init)(args...)) {
        delete obj;
        return nullptr;
    }
    return autoreleased(obj);
}
} // namespace

Layer* Layer::create() {
    return initOrDelete(new Layer(), &Layer::init);
}

bool Layer::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setPositionAtCorner(true);
    // Read once; the layer does not follow a later change of the visible size.
    setContentSize(SceneHost::current()->getVisibleSize());
    return true;
}

ColorLayer* ColorLayer::create() {
    return initOrDelete(new ColorLayer(), &ColorLayer::init);
}

ColorLayer* ColorLayer::create(const Color4B& color) {
    auto* l = new ColorLayer();
    if (!l->initWithColor(color)) {
        delete l;
        return nullptr;
    }
    return autoreleased(l);
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    auto* l = new ColorLayer();
    if (!l->initWithColor(color, width, height)) {
        delete l;
        return nullptr;
    }
    return autoreleased(l);
}

bool ColorLayer::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool ColorLayer::initWithColor(const Color4B& color) {
    Size s = SceneHost::current()->getVisibleSize();
    return initWithColor(color, s.width, s.height);
}

bool ColorLayer::initWithColor(const Color4B& color, float width, float height) {
    // The call must be qualified: plain init() would dispatch to ColorLayer::init(), which comes
    // back here without end.
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // The default colour has alpha 0, so a plain create() draws nothing until it is given opacity.
    // Children are still drawn, by visit().
    if (getOpacity() == 0) return;
    const Size& s = getContentSize();
    renderer.fillRect(nodeToWorld, Rect(0, 0, s.width, s.height), Color4B(getColor(), getOpacity()));
}

} // namespace engine
