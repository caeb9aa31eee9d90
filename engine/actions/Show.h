#pragma once
// Makes the node visible.
#include "engine/actions/Action.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create() { return autoreleased(new Show()); }
    void update(float progress) override;

private:
    Show() = default;
};

} // namespace engine
