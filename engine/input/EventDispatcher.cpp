/*
 * Keeps the registered listeners and hands touch and key events to them. The main list owns one
 * reference per listener, while a per-node index lets a walk of the scene trees find listeners in
 * drawing order. Each delivery works on a sorted snapshot of raw pointers and checks every
 * listener again just before calling it, since handlers may change registrations. Removal
 * therefore clears a flag at once, and the reference is dropped by a sweep when the outermost
 * delivery ends.
 */
#include "engine/input/EventDispatcher.h"

#include "engine/input/Event.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    for (EventListener* l : m_listeners) {
        l->m_registered = false;
        l->release();
    }
}

void EventDispatcher::addListener(EventListener* listener) {
    listener->m_registered = true;
    listener->m_arrival = ++m_arrival;
    // Removed and added again during one delivery: it is still listed (and retained) until the sweep.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) return;
    // This reference is paired with the release in sweep() or in the destructor. The per-node
    // index holds plain pointers and relies on it.
    listener->retain();
    m_listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->m_registered) return;
    listener->m_node = node;
    listener->m_fixedPriority = 0;
    // A listener added before its node runs starts paused and stays silent until
    // resumeEventListenersForTarget() clears the flag. The node is not retained here, so its
    // listeners must be removed before it is destroyed.
    listener->m_paused = !node->isRunning() || node->isPaused();
    addListener(listener);
    m_nodeListeners[node].push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->m_registered) return;
    listener->m_node = nullptr;
    listener->m_fixedPriority = priority;
    listener->m_paused = false;
    addListener(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->m_registered) return;
    // Clearing the flag silences the listener at once, even in a snapshot being delivered, because
    // canHear() tests it first.
    listener->m_registered = false;
    if (listener->getKind() == EventListener::Kind::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(listener)->m_claimed.clear();
    if (Node* node = listener->m_node) {
        auto it = m_nodeListeners.find(node);
        if (it != m_nodeListeners.end()) {
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), listener), v.end());
            // Dropping empty entries lets sortedListeners() skip the tree walk when no node has a
            // listener.
            if (v.empty()) m_nodeListeners.erase(it);
        }
        // The node may be on its way out; never look at it through this listener again.
        listener->m_node = nullptr;
    }
    m_dirty = true;
    // During a delivery the snapshot still points at this listener, so its reference has to last
    // until the delivery is over.
    if (!m_dispatching) sweep();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto it = m_nodeListeners.find(node);
    if (it != m_nodeListeners.end()) {
        // removeEventListener() erases from this very vector and may drop its map entry, so the
        // loop needs a copy.
        std::vector<EventListener*> copy = it->second;
        for (EventListener* l : copy)
            removeEventListener(l);
    }
    if (recursive)
        for (Node* c : node->getChildren())
            removeEventListenersForTarget(c, true);
}

void EventDispatcher::removeAllEventListeners() {
    // Outside a delivery each removal sweeps m_listeners, which would upset a loop over the list
    // itself.
    std::vector<EventListener*> copy = m_listeners;
    for (EventListener* l : copy)
        removeEventListener(l);
}

// The pause is a flag, not a count: one resume undoes several pauses, and a recursive resume also
// wakes descendants that were paused by a call of their own. Claims on touches stay as they are.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto it = m_nodeListeners.find(node);
    if (it != m_nodeListeners.end())
        for (EventListener* l : it->second)
            l->m_paused = true;
    if (recursive)
        for (Node* c : node->getChildren())
            pauseEventListenersForTarget(c, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto it = m_nodeListeners.find(node);
    if (it != m_nodeListeners.end())
        for (EventListener* l : it->second)
            l->m_paused = false;
    if (recursive)
        for (Node* c : node->getChildren())
            resumeEventListenersForTarget(c, true);
}

// Reads the listener's own flag, so the answer turns false on removal even while the listener is
// still listed for the sweep.
bool EventDispatcher::hasEventListener(const EventListener* listener) const {
    return listener && listener->m_registered;
}

bool EventDispatcher::canHear(const EventListener* l) {
    if (!l->m_registered || !l->m_enabled || l->m_paused) return false;
    return l->m_node == nullptr || l->m_node->isRunning();
}

// Children with negative z come first, then the node's own listeners, then the other children. For
// children A at -1 and B at 0 under P the result is A, P, B. This relies on getChildren() being
// sorted by local z order, as the first loop stops at the first child that is not negative.
void EventDispatcher::collectInDrawOrder(Node* node, std::vector<EventListener*>& out) const {
    if (!node) return;
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectInDrawOrder(children[i], out);
    auto it = m_nodeListeners.find(node);
    if (it != m_nodeListeners.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    for (; i < children.size(); ++i)
        collectInDrawOrder(children[i], out);
}

// Builds the snapshot for one delivery. With fixed priorities -5, 0 and 10 the result is -5, the
// scene-graph listeners, 0, 10. A node listener whose node is not under one of the roots is left
// out and does not hear the event.
std::vector<EventListener*> EventDispatcher::sortedListeners(const std::vector<Node*>& roots) const {
    std::vector<EventListener*> fixed;
    // The registered test matters when a handler starts another delivery: a removed node listener
    // is still listed with a null node and would otherwise pass for a fixed-priority one.
    for (EventListener* l : m_listeners)
        if (l->m_registered && !l->m_node) fixed.push_back(l);
    std::stable_sort(fixed.begin(), fixed.end(), [](EventListener* a, EventListener* b) {
        return a->m_fixedPriority < b->m_fixedPriority;
    });

    // Drawing order, first drawn first; reversed so the top-most node hears first. Listeners of
    // one node keep their order of registration.
    std::vector<EventListener*> graph;
    if (!m_nodeListeners.empty())
        for (Node* root : roots)
            collectInDrawOrder(root, graph);
    std::vector<EventListener*> out;
    out.reserve(fixed.size() + graph.size());
    auto firstNonNegative =
        std::find_if(fixed.begin(), fixed.end(), [](EventListener* l) { return l->m_fixedPriority >= 0; });
    out.insert(out.end(), fixed.begin(), firstNonNegative);
    std::size_t end = graph.size();
    while (end > 0) {
        // Walk node groups from the top; inside a group keep registration order.
        const Node* node = graph[end - 1]->m_node;
        // Reversing whole groups instead of single entries keeps the order within a node: a1, p1,
        // p2, b1 becomes b1, p1, p2, a1.
        std::size_t begin = end;
        while (begin > 0 && graph[begin - 1]->m_node == node)
            --begin;
        out.insert(out.end(), graph.begin() + static_cast<std::ptrdiff_t>(begin),
                   graph.begin() + static_cast<std::ptrdiff_t>(end));
        end = begin;
    }
    out.insert(out.end(), firstNonNegative, fixed.end());
    return out;
}

void EventDispatcher::dispatchTouchEvent(EventTouch& event, const std::vector<Node*>& roots) {
    if (!m_enabled || event.getTouches().empty()) return;
    // A counter, not a flag, because a handler may dispatch another event; the inner delivery must
    // not sweep listeners that the outer snapshot still uses.
    ++m_dispatching;
    const std::vector<EventListener*> order = sortedListeners(roots);
    const EventTouch::Phase phase = event.getPhase();
    // Starts with every touch and loses the swallowed ones; what is left goes to the all-at-once
    // listeners.
    std::vector<Touch*> remaining = event.getTouches();

    for (Touch* touch : event.getTouches()) {
        bool swallowed = false;
        for (EventListener* base : order) {
            if (touch->getId() >= Touch::kFirstSecondaryId) break; // a joining finger: all-at-once only
            if (base->getKind() != EventListener::Kind::TouchOneByOne || !canHear(base)) continue;
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            event.setCurrentTarget(l->m_node);
            if (phase == EventTouch::Phase::Began) {
                if (!l->onTouchBegan) continue;
                bool claimed = l->onTouchBegan(touch, &event);
                // A listener removed by its own began call-back (a button that closes its popup)
                // hears no more of the touch, but the touch it claimed is still used up.
                if (claimed && l->m_swallow) swallowed = true;
                // Removal has already emptied m_claimed. A claim added after it would stay behind
                // and still be there if the listener were registered again.
                if (claimed && l->m_registered) l->m_claimed.push_back(touch);
            } else {
                // Later phases reach only the listeners that claimed the touch when it began.
                if (!l->hasClaimed(touch)) continue;
                if (phase == EventTouch::Phase::Moved) {
                    if (l->onTouchMoved) l->onTouchMoved(touch, &event);
                } else {
                    auto& claims = l->m_claimed;
                    // The claim is gone before the handler runs, so an event dispatched from
                    // inside the handler no longer finds it.
                    claims.erase(std::remove(claims.begin(), claims.end(), touch), claims.end());
                    auto& handler = phase == EventTouch::Phase::Ended ? l->onTouchEnded : l->onTouchCancelled;
                    if (handler) handler(touch, &event);
                }
                if (l->m_swallow) swallowed = true;
            }
            // Swallowing ends the round for this touch alone, while a stopped event also skips the
            // other touches and the all-at-once listeners.
            if (swallowed || event.isStopped()) break;
        }
        if (swallowed)
            remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
        if (event.isStopped()) break;
    }

    // All-at-once listeners get one call with all remaining touches: if touch 1 of 1 and 2 was
    // swallowed, they receive just 2. With none left they are not called.
    if (!remaining.empty() && !event.isStopped()) {
        for (EventListener* base : order) {
            if (base->getKind() != EventListener::Kind::TouchAllAtOnce || !canHear(base)) continue;
            auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
            event.setCurrentTarget(l->m_node);
            const EventListenerTouchAllAtOnce::Handler* handler = nullptr;
            switch (phase) {
            case EventTouch::Phase::Began:
                handler = &l->onTouchesBegan;
                break;
            case EventTouch::Phase::Moved:
                handler = &l->onTouchesMoved;
                break;
            case EventTouch::Phase::Ended:
                handler = &l->onTouchesEnded;
                break;
            case EventTouch::Phase::Cancelled:
                handler = &l->onTouchesCancelled;
                break;
            }
            if (*handler) {
                // Copy: the handler may release the listener that owns it.
                auto call = *handler;
                call(remaining, &event);
            }
            if (event.isStopped()) break;
        }
    }

    // A finished touch is forgotten by everyone, including listeners that could not hear it.
    if (phase == EventTouch::Phase::Ended || phase == EventTouch::Phase::Cancelled)
        for (Touch* t : event.getTouches())
            forgetTouch(t);

    --m_dispatching;
    if (!m_dispatching) sweep();
}

// Claims are matched by address, so a pointer left behind could match a later touch placed at the
// same address. Listeners waiting for the sweep are covered too, since they are still listed.
void EventDispatcher::forgetTouch(const Touch* touch) {
    for (EventListener* base : m_listeners) {
        if (base->getKind() != EventListener::Kind::TouchOneByOne) continue;
        auto& claims = static_cast<EventListenerTouchOneByOne*>(base)->m_claimed;
        claims.erase(std::remove(claims.begin(), claims.end(), touch), claims.end());
    }
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard& event, const std::vector<Node*>& roots) {
    if (!m_enabled) return;
    ++m_dispatching;
    const std::vector<EventListener*> order = sortedListeners(roots);
    for (EventListener* base : order) {
        if (base->getKind() != EventListener::Kind::Keyboard || !canHear(base)) continue;
        auto* l = static_cast<EventListenerKeyboard*>(base);
        event.setCurrentTarget(l->m_node);
        // Taken by value, so a handler may replace the listener's call-back without destroying the
        // one that is running.
        auto call = event.isPressed() ? l->onKeyPressed : l->onKeyReleased;
        if (call) call(event.getKeyCode(), &event);
        if (event.isStopped()) break;
    }
    --m_dispatching;
    if (!m_dispatching) sweep();
}

// The list is put in order before anything is released, because deleting a listener can run code
// that calls back into the dispatcher.
void EventDispatcher::sweep() {
    if (!m_dirty) return;
    m_dirty = false;
    std::vector<EventListener*> gone;
    // std::remove_if would leave unspecified values in the tail and lose the pointers still to be
    // released. The stable form also keeps registration order, which decides between equal fixed
    // priorities.
    auto keep = std::stable_partition(m_listeners.begin(), m_listeners.end(),
                                      [](EventListener* l) { return l->m_registered; });
    gone.assign(keep, m_listeners.end());
    m_listeners.erase(keep, m_listeners.end());
    for (EventListener* l : gone)
        l->release();
}

} // namespace engine
