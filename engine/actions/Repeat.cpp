/*
 * Plays an inner action several times within one interval. update() turns progress into elapsed
 * time, closes each round that this time has passed, then applies the rest to the current round.
 * m_done and m_running carry the state between calls.
 */
#include "engine/actions/Repeat.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    return autoreleased(new Repeat(action, times));
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * static_cast<float>(times)), m_inner(action), m_times(times) {
    m_inner->retain();
}

Repeat::~Repeat() {
    m_inner->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_done = 0;
    m_running = false;
}

void Repeat::stop() {
    if (m_running) m_inner->stop();
    m_running = false;
    ActionInterval::stop();
}

void Repeat::update(float progress) {
    const float inner = m_inner->getDuration();
    const float time = progress >= 1 ? m_duration : progress * m_duration;
    Node* target = m_target;
    while (m_done < m_times && m_target == target && target) {
        if (!m_running) {
            m_running = true;
            m_inner->startWithTarget(target);
        }
        const float roundStart = inner * static_cast<float>(m_done);
        // Inner duration 2, 3 times, time 4.5: rounds 0 and 1 are closed, and round 2, starting at
        // 4, gets progress 0.25.
        if (progress >= 1 || time + kTimeEpsilon >= roundStart + inner) {
            m_inner->update(1);
            // The inner update may have stopped this action; stop() has then already stopped the
            // inner one.
            if (m_target != target) return;
            m_inner->stop();
            m_running = false;
            ++m_done;
            continue;
        }
        m_inner->update(inner > 0 ? (time - roundStart) / inner : 1);
        break;
    }
}

} // namespace engine
