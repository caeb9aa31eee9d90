#pragma once
// Takes the node out of its parent (by default stopping its actions and timers).
#include "engine/actions/Action.h"

namespace engine {

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true) { return autoreleased(new RemoveSelf(cleanup)); }
    void update(float progress) override;

private:
    explicit RemoveSelf(bool cleanup) : m_cleanup(cleanup) {}
    bool m_cleanup;
};

} // namespace engine
