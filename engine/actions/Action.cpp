/*
 * Time keeping for timed and instant actions: step() turns the frame time into a progress and
 * hands it to update(), which the concrete actions override.
 */
#include "engine/actions/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    m_target = target;
    // Stays set after stop(), unlike m_target.
    m_originalTarget = target;
}

void Action::stop() {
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
    // The negation of the test in isDone(), so the step that ends the action passes exactly 1.
    // Duration 2 and elapsed 0.5 give 0.25; a zero duration gives 1 without dividing.
    if (m_duration > 0 && m_elapsed + kTimeEpsilon < m_duration) progress = m_elapsed / m_duration;
    if (progress < 0) progress = 0;
    update(progress);
}

bool ActionInterval::isDone() const {
    return m_elapsed + kTimeEpsilon >= m_duration;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    m_done = true;
    update(1.0f);
}

} // namespace engine
