#pragma once
// Plays an Animation on the node: frame i shows from i x delay on; the last frame stays, or the
// node's original frame comes back at the end when the animation asks for it.
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Animation;

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    bool onlyChangesLooks() const override { return true; }
    Animation* getAnimation() const { return m_animation; }

private:
    explicit Animate(Animation* animation);
    Animation* m_animation;
    RefPtr<Ref> m_original;
    long m_shown = -1;
};

} // namespace engine
