#pragma once
// Runs an action over and over until stopped; the time a round overshoots goes to the next round.
#include "engine/actions/Action.h"

namespace engine {

class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    float quietFor() const override;
    float unseenFor(const AffineTransform* designToPixels) const override;
    bool onlyChangesLooks() const override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    explicit RepeatForever(ActionInterval* action);
    ActionInterval* m_inner;
};

} // namespace engine
