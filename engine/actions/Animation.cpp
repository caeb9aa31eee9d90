/*
 * Builds an autoreleased list of frames; null frames are skipped, so they neither show nor add to
 * the duration.
 */
#include "engine/actions/Animation.h"

namespace engine {

Animation* Animation::create(const std::vector<Ref*>& frames, float delayPerFrame, unsigned loops) {
    auto* a = new Animation();
    for (Ref* f : frames)
        a->addFrame(f);
    a->setDelayPerFrame(delayPerFrame);
    a->m_loops = loops;
    return autoreleased(a);
}

void Animation::addFrame(Ref* frame) {
    if (frame) m_frames.emplace_back(frame);
}

} // namespace engine
