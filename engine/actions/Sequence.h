#pragma once
// Runs actions one after another. Each part gets exactly its own duration: when a frame passes the
// end of one part, the rest of that frame's time goes to the next, and parts of no duration (a
// call-back, show, hide) run as soon as their turn comes.
#include "engine/actions/Action.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    float quietFor() const override;
    float unseenFor(const AffineTransform* designToPixels) const override;
    bool onlyChangesLooks() const override;

private:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);

    std::vector<FiniteTimeAction*> m_actions; // retained
    std::vector<float> m_starts;
    std::size_t m_next = 0; // first part not yet finished
    bool m_running = false; // m_actions[m_next] has been started
};

} // namespace engine
