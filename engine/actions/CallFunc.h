/*
 * Holds a function and runs it from update(), which ActionInstant::step() calls; an empty function
 * is accepted and does nothing.
 */
#pragma once
// Calls a function once.
#include "engine/actions/Action.h"

#include <functional>

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn) { return autoreleased(new CallFunc(std::move(fn))); }
    void update(float progress) override;

private:
    explicit CallFunc(std::function<void()> fn) : m_fn(std::move(fn)) {}
    std::function<void()> m_fn;
};

} // namespace engine
