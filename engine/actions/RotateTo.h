#pragma once
// Turns the node to an angle in degrees, the short way round.
#include "engine/actions/Action.h"

namespace engine {

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float seconds, float degrees) {
        return autoreleased(new RotateTo(seconds, degrees));
    }
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    bool onlyChangesLooks() const override { return true; }

private:
    RotateTo(float seconds, float degrees) : ActionInterval(seconds), m_end(degrees) {}
    float m_start = 0, m_end, m_delta = 0;
};

} // namespace engine
