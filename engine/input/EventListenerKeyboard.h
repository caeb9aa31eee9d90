/*
 * Holds two optional handlers, of which the dispatcher calls the one matching the key's new state;
 * one of them is enough for checkAvailable.
 */
#pragma once
// Hears keys pressed and released.
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"

#include <functional>

namespace engine {

class Event;

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }

private:
    // Private so that create() makes every instance.
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

} // namespace engine
