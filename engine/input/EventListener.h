#pragma once
// Base of every event listener. A listener is tied either to a node (scene-graph priority: the
// node drawn on top hears first) or to a fixed priority. It hears events only while registered,
// enabled and, for a node listener, while its node is running and not paused.
#include "engine/base/Ref.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, TouchAllAtOnce, Keyboard };

    Kind getKind() const { return m_kind; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool isRegistered() const { return m_registered; }
    bool isPaused() const { return m_paused; }
    Node* getSceneGraphNode() const { return m_node; }
    int getFixedPriority() const { return m_fixedPriority; }
    // Whether the listener has the handlers its kind needs.
    virtual bool checkAvailable() const = 0;

protected:
    explicit EventListener(Kind kind) : m_kind(kind) {}

private:
    friend class EventDispatcher;
    Kind m_kind;
    bool m_enabled = true;
    bool m_registered = false;
    bool m_paused = false;
    Node* m_node = nullptr;
    int m_fixedPriority = 0;
    unsigned long long m_arrival = 0;
};

} // namespace engine
