/*
 * An instant action that makes its target invisible in its single step.
 */
#pragma once
// Hides the node.
#include "engine/actions/Action.h"

namespace engine {

class Hide : public ActionInstant {
public:
    static Hide* create() { return autoreleased(new Hide()); }
    void update(float progress) override;

private:
    Hide() = default;
};

} // namespace engine
