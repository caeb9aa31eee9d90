#pragma once
// Runs actions at the same time; lasts as long as the longest.
#include "engine/actions/Action.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    float unseenFor(const AffineTransform* designToPixels) const override;
    bool onlyChangesLooks() const override;

private:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);

    std::vector<FiniteTimeAction*> m_actions; // retained
    std::vector<bool> m_finished;
};

} // namespace engine
