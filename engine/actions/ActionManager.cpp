/*
 * Keeps one element per target node, holding the actions that run on it, and steps them in the
 * order the targets were added. m_elements owns the elements and finds them by node, while m_order
 * holds plain pointers to the same elements for a fixed walking order. Removing an action only
 * empties its slot and sets m_dirty; sweep() later closes the gaps and deletes elements left
 * empty. While update() runs the sweep waits, so indexes and element pointers stay valid through
 * call-backs.
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

// A slot emptied during an update keeps its place, so an index held by a running loop still means
// the same action.
struct ActionManager::Element {
    Node* target = nullptr;
    bool paused = false;
    std::vector<Action*> actions; // retained; null once removed (until the sweep)

    bool idle() const {
        return std::all_of(actions.begin(), actions.end(), [](Action* a) { return a == nullptr; });
    }
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    for (Element* e : m_order)
        for (Action* a : e->actions)
            if (a) a->release();
}

ActionManager::Element* ActionManager::elementFor(const Node* target) const {
    auto it = m_elements.find(target);
    return it == m_elements.end() ? nullptr : it->second.get();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = elementFor(target);
    if (!e) {
        auto owned = std::make_unique<Element>();
        owned->target = target;
        owned->paused = paused;
        e = owned.get();
        m_elements.emplace(target, std::move(owned));
        m_order.push_back(e);
    } else if (e->idle()) {
        // The old slots are all empty and only await the sweep, so the target counts as new and
        // takes the caller's pause state.
        e->paused = paused;
    }
    action->retain();
    e->actions.push_back(action);
    // Started from inside this update (a call-back): it takes its first step next frame, as it
    // would on any other node.
    if (m_updating) m_startedInUpdate.push_back(action);
    // Comes last, when the action is already retained and listed.
    action->startWithTarget(target);
}

void ActionManager::stopAndDrop(Element& e, std::size_t index) {
    Action* a = e.actions[index];
    if (!a) return;
    // An action is not taken apart in the middle of its own step: only the flag is set, the slot
    // stays filled, and update() stops and drops it.
    if (a == m_stepping) {
        m_stopStepping = true; // finished by update() once the step returns
        return;
    }
    a->stop();
    dropAction(e, index);
}

void ActionManager::dropAction(Element& e, std::size_t index) {
    Action* a = e.actions[index];
    if (!a) return;
    // The slot is cleared before the release, which may destroy the action, so no lookup can meet
    // a dangling pointer.
    e.actions[index] = nullptr;
    m_dirty = true;
    a->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* e = elementFor(action->getOriginalTarget());
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] == action) {
            stopAndDrop(*e, i);
            break;
        }
    }
    // Inside an update the slots must not shift; update() sweeps by itself when its outermost call
    // ends.
    if (!m_updating) sweep();
}

// With all false, only the first match in the order of adding goes.
void ActionManager::removeByTag(int tag, Node* target, bool all) {
    Element* e = elementFor(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        Action* a = e->actions[i];
        if (a && a->getTag() == tag) {
            stopAndDrop(*e, i);
            if (!all) break;
        }
    }
    if (!m_updating) sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    removeByTag(tag, target, false);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    removeByTag(tag, target, true);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = elementFor(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i)
        stopAndDrop(*e, i);
    if (!m_updating) sweep();
}

void ActionManager::removeAllActions() {
    // Each removal may sweep the list of targets, so walk a copy.
    std::vector<Node*> targets;
    for (Element* e : m_order)
        targets.push_back(e->target);
    for (Node* t : targets)
        removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = elementFor(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

// Counts filled slots, so the actions of a paused target count too, as does one asked to stop
// whose step has not yet returned.
std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = elementFor(target);
    if (!e) return 0;
    return std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; });
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = elementFor(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = elementFor(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = elementFor(target);
    return e && e->paused;
}

namespace {
// One invisible ancestor hides the whole branch, so the walk goes up until it meets one or runs
// out of parents.
bool shown(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}
} // namespace

// Takes the smallest wait among the actions that matter: waits of 0.5 and 0.2 seconds give 0.2.
// With nothing to wait for, the result stays at 1e30.
float ActionManager::timeToNextChange(const AffineTransform* designToPixels) const {
    float next = 1e30f;
    for (const Element* e : m_order) {
        if (e->paused) continue;
        const bool seen = shown(e->target);
        for (const Action* a : e->actions) {
            if (!a || (!seen && a->onlyChangesLooks())) continue;
            next = std::min(next, a->unseenFor(designToPixels));
        }
        if (next <= 0) return 0;
    }
    return next;
}

void ActionManager::update(float dt) {
    ++m_updating;
    // Targets added by a call-back land behind this count and wait for the next frame. Walking by
    // index matters because such an addition may move the vector's storage.
    const std::size_t count = m_order.size();
    for (std::size_t i = 0; i < count; ++i) {
        Element* e = m_order[i];
        if (e->paused || e->idle()) continue;
        // Keep the node alive while its actions run: a call-back may drop the last reference.
        Node* target = e->target;
        target->retain();
        // Actions added to this target from here on lie past the count. One added earlier in the
        // same update, from another target's step, lies inside it and is skipped by
        // startedInThisUpdate().
        const std::size_t actionCount = e->actions.size();
        for (std::size_t j = 0; j < actionCount && !e->paused; ++j) {
            Action* a = e->actions[j];
            if (!a || startedInThisUpdate(a)) continue;
            // Holds the action through its step and the drop, whose release might otherwise be the
            // last.
            a->retain();
            m_stepping = a;
            m_stopStepping = false;
            a->step(dt);
            m_stepping = nullptr;
            if (e->actions[j] == a && (m_stopStepping || a->isDone())) {
                a->stop();
                dropAction(*e, j);
            }
            a->release();
        }
        target->release();
    }
    --m_updating;
    // m_updating is a count, so a nested update() leaves the clearing and the sweep to the outer
    // one.
    if (!m_updating) {
        m_startedInUpdate.clear();
        sweep();
    }
}

bool ActionManager::startedInThisUpdate(const Action* action) const {
    return !m_startedInUpdate.empty() &&
           std::find(m_startedInUpdate.begin(), m_startedInUpdate.end(), action) != m_startedInUpdate.end();
}

void ActionManager::sweep() {
    if (!m_dirty) return;
    m_dirty = false;
    std::vector<Element*> keep;
    keep.reserve(m_order.size());
    for (Element* e : m_order) {
        auto& v = e->actions;
        v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
        if (v.empty()) {
            // Destroys the element, so e must not be used after this; its pointer leaves m_order
            // with the swap below.
            m_elements.erase(e->target);
            continue;
        }
        keep.push_back(e);
    }
    m_order.swap(keep);
}

} // namespace engine
