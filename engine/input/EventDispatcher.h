#pragma once
// Delivers touch and key events to listeners in priority order.
//
// Order: fixed-priority listeners below zero (lowest first), then scene-graph listeners from the
// node drawn on top down to the one drawn first, then fixed-priority listeners of zero and above.
// For touches, every one-by-one listener goes before every all-at-once listener; touches that a
// one-by-one listener swallowed never reach the all-at-once ones.
//
// Listeners may be added or removed while an event is delivered (a button that closes its own
// popup): a removed listener hears nothing more at once and is released after the delivery; an
// added one hears from the next event on.
#include "engine/base/Ref.h"

#include <unordered_map>
#include <vector>

namespace engine {

class EventKeyboard;
class EventListener;
class EventTouch;
class Node;
class Touch;

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // The listener hears while its node is running and not paused. A listener can be registered
    // once; registering it again is ignored.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    bool hasEventListener(const EventListener* listener) const;

    // A disabled dispatcher delivers nothing.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // roots: the trees on screen in drawing order (the running scene, then any overlay).
    void dispatchTouchEvent(EventTouch& event, const std::vector<Node*>& roots);
    void dispatchKeyboardEvent(EventKeyboard& event, const std::vector<Node*>& roots);

    // Forgets every claim on a touch that ended outside the normal delivery.
    void forgetTouch(const Touch* touch);

private:
    void addListener(EventListener* listener);
    std::vector<EventListener*> sortedListeners(const std::vector<Node*>& roots) const;
    void collectInDrawOrder(Node* node, std::vector<EventListener*>& out) const;
    static bool canHear(const EventListener* l);
    void sweep();

    std::vector<EventListener*> m_listeners; // retained
    std::unordered_map<const Node*, std::vector<EventListener*>> m_nodeListeners;
    unsigned long long m_arrival = 0;
    int m_dispatching = 0;
    bool m_dirty = false;
    bool m_enabled = true;
};

} // namespace engine
