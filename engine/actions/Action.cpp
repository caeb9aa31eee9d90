/*
 * Timed actions add up frame time and pass update() a progress, while instant ones pass 1 on every
 * step. Each start clears the elapsed time or done flag, so an action can run again. The free
 * functions predict when a moving value next rounds differently.
 */
#include "engine/actions/Action.h"

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
}

void Action::stop() {
    // m_originalTarget survives until the next start.
    m_target = nullptr;
}

std::vector<FiniteTimeAction*> FiniteTimeAction::nonNull(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> out;
    for (auto* a : actions)
        if (a) out.push_back(a);
    return out;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
}

void ActionInterval::step(float dt) {
    m_elapsed += dt;
    float progress = 1.0f;
    // Same tolerance as isDone(), so the finishing step passes exactly 1; a zero duration skips
    // the division.
    if (m_duration > 0 && m_elapsed + kTimeEpsilon < m_duration) progress = m_elapsed / m_duration;
    if (progress < 0) progress = 0;
    update(progress);
}

bool ActionInterval::isDone() const {
    return m_elapsed + kTimeEpsilon >= m_duration;
}

float untilNextWholeStep(float value, float perSecond) {
    constexpr float kStill = 1e-6f, kNever = 1e30f;
    if (std::fabs(perSecond) < kStill) return kNever;
    // Rounding changes at the half-way points: the next one ahead in the direction of travel.
    const float edge = perSecond > 0 ? std::floor(value + 0.5f) + 0.5f : std::ceil(value - 0.5f) - 0.5f;
    // At 2.2 moving +4 per second the edge is 2.5, giving 0.075 s; at -4 it is 1.5, giving 0.175
    // s.
    return std::max(0.0f, (edge - value) / perSecond);
}

float untilNextPixel(const Node& node, const Vec2& velocity, const AffineTransform& designToPixels) {
    const Node* parent = node.getParent();
    const AffineTransform m = parent ? designToPixels * parent->getNodeToWorldTransform() : designToPixels;
    const Vec2 at = m.apply(node.getPosition());
    // Velocity is a direction, so the matrix's translation is left out.
    const Vec2 speed(m.a * velocity.x + m.c * velocity.y, m.b * velocity.x + m.d * velocity.y);
    return std::min(untilNextWholeStep(at.x, speed.x), untilNextWholeStep(at.y, speed.y));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    // Set before update(), so isDone() is already true inside it.
    m_done = true;
    update(1.0f);
}

} // namespace engine
