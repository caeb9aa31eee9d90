#pragma once
// Moves the node by an offset from where it is when the action starts.
#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float seconds, const Vec2& delta) {
        return autoreleased(new MoveBy(seconds, delta));
    }
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    float unseenFor(const AffineTransform* designToPixels) const override;
    bool onlyChangesLooks() const override { return true; }

private:
    MoveBy(float seconds, const Vec2& delta) : ActionInterval(seconds), m_delta(delta) {}
    Vec2 m_start, m_delta;
};

} // namespace engine
