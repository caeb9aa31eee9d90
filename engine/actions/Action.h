#pragma once
// Base classes of actions: something that changes a node over time.
//
// An action is started on its target, stepped with the frame time until it is done, then stopped.
// Timed actions map their elapsed time to a progress from 0 to 1 and apply it in update(); the
// composites (sequence, spawn, repeat) hand each part exactly its share of the time, so a chain of
// short actions ends when the sum of their durations has passed, not a frame later per part.
#include "engine/base/Ref.h"

#include <vector>

namespace engine {

class Node;
struct AffineTransform;
struct Vec2;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Leaves the target as it is at this moment.
    virtual void stop();
    virtual void step(float dt) = 0;
    // progress: 0 at the start, 1 at the end.
    virtual void update(float progress) {}
    virtual bool isDone() const = 0;
    // Seconds from now in which stepping this action changes nothing (a wait); 0 by default.
    virtual float quietFor() const { return 0; }
    // True for an action whose steps never change its target (a wait).
    virtual bool changesNothing() const { return false; }
    // Seconds from now in which stepping this action changes nothing a viewer can see, where
    // `designToPixels` maps design pixels to the target's whole pixels (null: none, so every
    // change counts). A mover says when its drawn position next crosses to another pixel.
    virtual float unseenFor(const AffineTransform* designToPixels) const { return quietFor(); }
    // True for an action that only changes how its target looks (no call-back, no showing,
    // hiding or removal): on a hidden node it can run unseen, in whatever frames come.
    virtual bool onlyChangesLooks() const { return false; }

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

protected:
    Action() = default;
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kInvalidTag;
};

// An action with a known length in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    // The list without its null entries (a failed create() inside a composite is skipped).
    static std::vector<FiniteTimeAction*> nonNull(const std::vector<FiniteTimeAction*>& actions);

protected:
    explicit FiniteTimeAction(float duration) : m_duration(duration < 0 ? 0 : duration) {}
    float m_duration;
};

// Runs over its duration; progress = elapsed / duration.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return m_elapsed; }
    float remaining() const { return m_duration > m_elapsed ? m_duration - m_elapsed : 0; }

    // Frame times add up with float error; anything this close to the end counts as the end.
    static constexpr float kTimeEpsilon = 1e-5f;

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}
    float m_elapsed = 0;
};

// Seconds until a value drawn rounded to whole units (a pixel coordinate, an opacity step),
// now at `value` and changing by `perSecond`, first rounds to another whole unit; huge when it
// stands still.
float untilNextWholeStep(float value, float perSecond);
// The same for a node moving at `velocity` (its parent's units per second): when its position
// on the target first lands on another whole pixel.
float untilNextPixel(const Node& node, const Vec2& velocity, const AffineTransform& designToPixels);

// Happens all at once on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }

protected:
    ActionInstant() : FiniteTimeAction(0) {}
    bool m_done = false;
};

} // namespace engine
