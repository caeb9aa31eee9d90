#include "engine/actions/RepeatForever.h"

#include "engine/actions/ActionManager.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// A round shorter than this cannot advance the time; it runs once per frame instead of spinning.
constexpr float kShortestRound = 1e-4f;
constexpr int kMaxRoundsPerFrame = 1000;
} // namespace

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    return autoreleased(new RepeatForever(action));
}

RepeatForever::RepeatForever(ActionInterval* action) : m_inner(action) {
    m_inner->retain();
}

RepeatForever::~RepeatForever() {
    m_inner->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    Action::stop();
}

float RepeatForever::quietFor() const {
    return m_inner->quietFor();
}

float RepeatForever::unseenFor(const AffineTransform* designToPixels) const {
    return m_inner->unseenFor(designToPixels);
}

bool RepeatForever::onlyChangesLooks() const {
    return m_inner->onlyChangesLooks();
}

void RepeatForever::step(float dt) {
    Node* target = m_target;
    m_inner->step(dt);
    // A round that stopped this action (a call-back stopping its node) is the last: no new round
    // starts, so nothing of it runs again after the stop.
    for (int rounds = 0; rounds < kMaxRoundsPerFrame && m_target == target && target && m_inner->isDone() &&
                         !target->getActionManager()->isStopRequested(this);
         ++rounds) {
        float overshoot = m_inner->getElapsed() - m_inner->getDuration();
        m_inner->stop();
        m_inner->startWithTarget(target);
        if (m_inner->getDuration() < kShortestRound || overshoot <= 0) break;
        m_inner->step(overshoot);
    }
}

} // namespace engine
