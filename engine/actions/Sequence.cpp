/*
 * Runs its parts in turn on one shared clock, giving each part a progress worked out from the
 * sequence's own time. Start times are fixed at construction from the parts' durations. update()
 * starts, advances and finishes the parts, with m_next and m_running marking where it stands;
 * stop() and the two wait queries read the same pair.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

namespace engine {

namespace {
float totalDuration(const std::vector<FiniteTimeAction*>& actions) {
    float sum = 0;
    for (auto* a : actions)
        sum += a->getDuration();
    return sum;
}

} // namespace

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(nonNull(actions)));
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(totalDuration(actions)), m_actions(actions) {
    float start = 0;
    for (auto* a : m_actions) {
        a->retain();
        // Durations 1, 0 and 2 give starts 0, 1 and 1, and a total of 3.
        m_starts.push_back(start);
        start += a->getDuration();
    }
}

Sequence::~Sequence() {
    for (auto* a : m_actions)
        a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_next = 0;
    m_running = false;
}

void Sequence::stop() {
    // Only the part in progress needs stopping: update() has stopped the finished ones, and later
    // ones have not started.
    if (m_running && m_next < m_actions.size()) m_actions[m_next]->stop();
    m_running = false;
    ActionInterval::stop();
}

float Sequence::quietFor() const {
    // Only a wait that has begun is quiet: its end starts the next part.
    if (!m_running || m_next >= m_actions.size() || !m_actions[m_next]->changesNothing()) return 0;
    // A wait of 2 that starts at 1 ends at 3, so with 1.5 elapsed there are 1.5 seconds left.
    const float end = m_starts[m_next] + m_actions[m_next]->getDuration();
    return end > m_elapsed ? end - m_elapsed : 0;
}

float Sequence::unseenFor(const AffineTransform* designToPixels) const {
    if (!m_running || m_next >= m_actions.size()) return 0;
    // The parts' own clocks do not run inside a sequence: the part's end is the sequence's to say.
    const float end = m_starts[m_next] + m_actions[m_next]->getDuration();
    return std::min(end > m_elapsed ? end - m_elapsed : 0, m_actions[m_next]->unseenFor(designToPixels));
}

bool Sequence::onlyChangesLooks() const {
    return std::all_of(m_actions.begin(), m_actions.end(),
                       [](const Action* a) { return a->onlyChangesLooks(); });
}

void Sequence::update(float progress) {
    const float time = progress >= 1 ? m_duration : progress * m_duration;
    Node* target = m_target;
    // One call may pass several parts. With durations 1, 0 and 2, progress 0.5 is time 1.5: the
    // first two finish and the third gets (1.5 - 1) / 2 = 0.25.
    while (m_next < m_actions.size() && m_target == target && target) {
        FiniteTimeAction* part = m_actions[m_next];
        const float start = m_starts[m_next];
        // The tolerance lets a part begin when rounding leaves the time a hair short. At progress
        // 1 no start time holds a part back, so the last frame does not leave one out.
        if (time + kTimeEpsilon < start && progress < 1) break;
        if (!m_running) {
            m_running = true;
            part->startWithTarget(target);
        }
        const float dur = part->getDuration();
        if (progress >= 1 || time + kTimeEpsilon >= start + dur) {
            part->update(1);
            // The part may have stopped this sequence (a call-back that stops its node's actions).
            if (m_target != target) return;
            part->stop();
            m_running = false;
            ++m_next;
            continue;
        }
        part->update(dur > 0 ? (time - start) / dur : 1);
        break;
    }
}

} // namespace engine
