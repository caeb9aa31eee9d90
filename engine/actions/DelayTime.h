/*
 * Takes up time through the interval's own clock, while update() stays the empty one of the base
 * class.
 */
#pragma once
// Waits; does nothing else.
#include "engine/actions/Action.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds) { return autoreleased(new DelayTime(seconds)); }

private:
    explicit DelayTime(float seconds) : ActionInterval(seconds) {}
};

} // namespace engine
