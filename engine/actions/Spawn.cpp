/*
 * Runs its parts side by side on one node and lasts as long as the longest of them. The parts
 * start together, and update() turns the spawn's time into each part's own progress. m_finished
 * records which parts have ended, so that update(), stop() and unseenFor() leave those alone.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

namespace engine {

namespace {
float longest(const std::vector<FiniteTimeAction*>& actions) {
    float m = 0;
    for (auto* a : actions)
        m = std::max(m, a->getDuration());
    return m;
}
} // namespace

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Spawn(nonNull(actions)));
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(longest(actions)), m_actions(actions) {
    for (auto* a : m_actions)
        a->retain();
}

Spawn::~Spawn() {
    for (auto* a : m_actions)
        a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_finished.assign(m_actions.size(), false);
    for (auto* a : m_actions)
        a->startWithTarget(target);
}

void Spawn::stop() {
    // m_finished is empty until the first start, so the size check makes an earlier stop pass over
    // the parts.
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (i < m_finished.size() && !m_finished[i]) m_actions[i]->stop();
    // A second stop() then finds no part left to stop.
    m_finished.assign(m_actions.size(), true);
    ActionInterval::stop();
}

float Spawn::unseenFor(const AffineTransform* designToPixels) const {
    float next = 1e30f;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (i >= m_finished.size() || m_finished[i]) continue;
        // As in a sequence, each part ends where the spawn's clock says.
        const float end = m_actions[i]->getDuration();
        // With 2 seconds elapsed, parts of 3 and 5 seconds have 1 and 3 left, so the answer is at
        // most 1.
        next =
            std::min({next, end > m_elapsed ? end - m_elapsed : 0, m_actions[i]->unseenFor(designToPixels)});
    }
    // With no part still running the answer is 0, not the 1e30 the search began with.
    return next < 1e30f ? next : 0;
}

bool Spawn::onlyChangesLooks() const {
    return std::all_of(m_actions.begin(), m_actions.end(),
                       [](const Action* a) { return a->onlyChangesLooks(); });
}

void Spawn::update(float progress) {
    const float time = progress >= 1 ? m_duration : progress * m_duration;
    Node* target = m_target;
    for (std::size_t i = 0; i < m_actions.size() && m_target == target && target; ++i) {
        if (m_finished[i]) continue;
        FiniteTimeAction* part = m_actions[i];
        const float dur = part->getDuration();
        if (progress >= 1 || time + kTimeEpsilon >= dur) {
            // Set before the last update, so a stop() reached from inside it skips this part.
            m_finished[i] = true;
            part->update(1);
            if (m_target != target) return;
            part->stop();
        } else {
            // A part of no duration took the branch above, so dur is not zero here. With parts of
            // 1 and 4 seconds, progress 0.5 is time 2: the first finishes and the second gets 2 /
            // 4 = 0.5.
            part->update(time / dur);
        }
    }
}

} // namespace engine
