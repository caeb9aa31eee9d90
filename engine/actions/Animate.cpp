/*
 * Maps progress to a frame index counted over all loops and hands that frame to the node when the
 * index changes. startWithTarget() remembers the node's own frame for stop() to put back.
 */
#include "engine/actions/Animate.h"

#include "engine/actions/Animation.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    return autoreleased(new Animate(animation));
}

// The duration is read once, so later changes to the animation's delay or loops do not alter it.
Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), m_animation(animation) {
    m_animation->retain();
}

Animate::~Animate() {
    m_animation->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_original = target->getDisplayFrame();
    m_shown = -1;
}

void Animate::stop() {
    if (m_target && m_animation->getRestoreOriginalFrame() && m_original)
        m_target->setDisplayFrame(m_original);
    m_original.reset();
    // Comes last because it clears m_target, which the restore above needs.
    ActionInterval::stop();
}

void Animate::update(float progress) {
    const auto& frames = m_animation->getFrames();
    if (!m_target || frames.empty()) return;
    const long perLoop = static_cast<long>(frames.size());
    const long total = perLoop * static_cast<long>(std::max(1u, m_animation->getLoops()));
    // A small nudge so that a frame due exactly now (by the sum of float frame times) shows now.
    long index = static_cast<long>(std::floor(progress * static_cast<float>(total) + 1e-4f));
    // Progress 1 would give total, one past the end. With 4 frames and 2 loops, progress 0.625
    // gives index 5, which is frame 1 of the second loop.
    index = std::clamp(index, 0L, total - 1);
    if (index == m_shown) return;
    m_shown = index;
    m_target->setDisplayFrame(frames[static_cast<std::size_t>(index % perLoop)].get());
}

} // namespace engine
