#include "engine/actions/RotateTo.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
    // The difference folded into (-180, 180]; the node ends exactly at the requested angle.
    float d = std::fmod(m_end - m_start, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    m_delta = d;
}

void RotateTo::update(float t) {
    if (!m_target) return;
    m_target->setRotation(t >= 1 ? m_end : m_start + m_delta * t);
}

} // namespace engine
