#pragma once
// Runs the actions of every node. The Director steps it once per frame before the timers.
//
// Actions may be added, stopped or removed from inside an action's own step (a call-back that
// stops its node, a remove-self): other actions stop at once; the action whose step is running
// finishes that step first (so the parts of a sequence due at the same moment - "remove the
// sprite, then tell the owner" - all run) and is stopped right after it.
#include "engine/base/Ref.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
struct AffineTransform;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Retains and starts the action. paused applies when the target has no running action yet;
    // otherwise the target's current pause state holds.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // True while `action` is being stepped and something has asked for it to stop.
    bool isStopRequested(const Action* action) const {
        return action && action == m_stepping && m_stopStepping;
    }

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);
    // Seconds in which no running action changes anything seen (0 while one moves something).
    // With `designToPixels` (the target's whole-pixel grid) a mover counts only when it lands on
    // another pixel; actions that only change the looks of a hidden node are not waited for.
    float timeToNextChange(const AffineTransform* designToPixels = nullptr) const;

private:
    struct Element;
    Element* elementFor(const Node* target) const;
    void dropAction(Element& e, std::size_t index);
    void stopAndDrop(Element& e, std::size_t index);
    void removeByTag(int tag, Node* target, bool all);
    void sweep();
    bool startedInThisUpdate(const Action* action) const;

    std::unordered_map<const Node*, std::unique_ptr<Element>> m_elements;
    std::vector<Element*> m_order;
    Action* m_stepping = nullptr;
    bool m_stopStepping = false;
    int m_updating = 0;
    bool m_dirty = false;
    std::vector<Action*> m_startedInUpdate; // compared only, never dereferenced
};

} // namespace engine
