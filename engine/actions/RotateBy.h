#pragma once
// Turns the node by an angle in degrees (clockwise for positive angles).
#include "engine/actions/Action.h"

namespace engine {

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float seconds, float degrees) {
        return autoreleased(new RotateBy(seconds, degrees));
    }
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    bool onlyChangesLooks() const override { return true; }

private:
    RotateBy(float seconds, float degrees) : ActionInterval(seconds), m_delta(degrees) {}
    float m_start = 0, m_delta;
};

} // namespace engine
