#pragma once
// The frames of a frame animation and how long each shows. Frames are whatever the node being
// animated displays (sprite frames for sprites); see Node::setDisplayFrame.
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <vector>

namespace engine {

class Animation : public Ref {
public:
    static Animation* create(const std::vector<Ref*>& frames, float delayPerFrame, unsigned loops = 1);

    void addFrame(Ref* frame);
    const std::vector<RefPtr<Ref>>& getFrames() const { return m_frames; }
    float getDelayPerFrame() const { return m_delay; }
    void setDelayPerFrame(float seconds) { m_delay = seconds < 0 ? 0 : seconds; }
    unsigned getLoops() const { return m_loops; }
    void setLoops(unsigned loops) { m_loops = loops; }
    // After the last frame: show the frame the node had before (true) or keep the last (false).
    bool getRestoreOriginalFrame() const { return m_restore; }
    void setRestoreOriginalFrame(bool restore) { m_restore = restore; }
    float getDuration() const {
        return m_delay * static_cast<float>(m_frames.size()) * static_cast<float>(m_loops);
    }

private:
    Animation() = default;
    std::vector<RefPtr<Ref>> m_frames;
    float m_delay = 0;
    unsigned m_loops = 1;
    bool m_restore = false;
};

} // namespace engine
