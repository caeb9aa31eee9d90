/*
 * Works out the position afresh from the start, the end and the progress, so rounding errors do
 * not add up from step to step.
 */
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveTo::update(float t) {
    if (m_target) m_target->setPosition(m_start + (m_end - m_start) * t);
}

float MoveTo::unseenFor(const AffineTransform* designToPixels) const {
    if (!m_target || !designToPixels || m_duration <= 0) return 0;
    // From x 10 to x 30 in 4 seconds is 5 per second.
    const Vec2 velocity = (m_end - m_start) * (1.0f / m_duration);
    return std::min(remaining(), untilNextPixel(*m_target, velocity, *designToPixels));
}

} // namespace engine
