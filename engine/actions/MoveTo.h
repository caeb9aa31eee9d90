/*
 * Declares a timed move whose end is fixed at creation and whose start is read when it begins on a
 * node.
 */
#pragma once
// Moves the node in a straight line to a position.
#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float seconds, const Vec2& position) {
        return autoreleased(new MoveTo(seconds, position));
    }
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    float unseenFor(const AffineTransform* designToPixels) const override;
    // Lets ActionManager::timeToNextChange() pass over the move while the node or a parent is
    // hidden.
    bool onlyChangesLooks() const override { return true; }

private:
    MoveTo(float seconds, const Vec2& position) : ActionInterval(seconds), m_end(position) {}
    Vec2 m_start, m_end;
};

} // namespace engine
