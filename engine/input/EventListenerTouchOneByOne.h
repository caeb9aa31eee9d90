#pragma once
// Hears one touch at a time. The began handler answers whether the listener claims the touch;
// the moved, ended and cancelled phases of a claimed touch come to the claiming listener only.
// A swallowing listener also keeps a touch it claimed from every listener after it.
#include "engine/input/EventListener.h"

#include <functional>
#include <vector>

namespace engine {

class Event;
class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    bool isSwallowTouches() const { return m_swallow; }
    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }
    bool hasClaimed(const Touch* touch) const;

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    bool m_swallow = false;
    std::vector<Touch*> m_claimed; // retained by the dispatcher's touch table, not here
};

} // namespace engine
