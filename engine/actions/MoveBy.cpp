/*
 * Places the node at its starting position plus the offset scaled by progress, so a position set
 * by other code during the move is overwritten.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveBy::update(float t) {
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}

float MoveBy::unseenFor(const AffineTransform* designToPixels) const {
    if (!m_target || !designToPixels || m_duration <= 0) return 0;
    // An offset of 10 over 2 seconds is 5 per second.
    const Vec2 velocity = m_delta * (1.0f / m_duration);
    return std::min(remaining(), untilNextPixel(*m_target, velocity, *designToPixels));
}

} // namespace engine
