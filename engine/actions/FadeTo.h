#pragma once
// Changes the node's own opacity to a value (children keep theirs).
// FadeIn goes to 255 and FadeOut to 0 from wherever the opacity is when they start.
#include "engine/actions/Action.h"

#include <cstdint>

namespace engine {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float seconds, std::uint8_t opacity) {
        return autoreleased(new FadeTo(seconds, opacity));
    }
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    bool onlyChangesLooks() const override { return true; }

protected:
    FadeTo(float seconds, std::uint8_t opacity) : ActionInterval(seconds), m_end(opacity) {}

private:
    std::uint8_t m_start = 255, m_end;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float seconds) { return autoreleased(new FadeIn(seconds)); }

private:
    explicit FadeIn(float seconds) : FadeTo(seconds, 255) {}
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float seconds) { return autoreleased(new FadeOut(seconds)); }

private:
    explicit FadeOut(float seconds) : FadeTo(seconds, 0) {}
};

} // namespace engine
