/*
 * A timed action that has no update of its own and can tell how long its wait still lasts.
 */
#pragma once
// Waits; does nothing else.
#include "engine/actions/Action.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds) { return autoreleased(new DelayTime(seconds)); }
    bool changesNothing() const override { return true; }
    bool onlyChangesLooks() const override { return true; }
    // A 2 second wait with 0.5 elapsed gives 1.5; past the end it gives 0, not a negative time.
    float quietFor() const override { return m_duration > m_elapsed ? m_duration - m_elapsed : 0; }

private:
    explicit DelayTime(float seconds) : ActionInterval(seconds) {}
};

} // namespace engine
