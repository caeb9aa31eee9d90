#pragma once
// Scales the node to a uniform scale, or to separate x and y scales.
#include "engine/actions/Action.h"

namespace engine {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float seconds, float scale) {
        return autoreleased(new ScaleTo(seconds, scale, scale));
    }
    static ScaleTo* create(float seconds, float sx, float sy) {
        return autoreleased(new ScaleTo(seconds, sx, sy));
    }
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    bool onlyChangesLooks() const override { return true; }

private:
    ScaleTo(float seconds, float sx, float sy) : ActionInterval(seconds), m_endX(sx), m_endY(sy) {}
    float m_startX = 1, m_startY = 1, m_endX, m_endY;
};

} // namespace engine
