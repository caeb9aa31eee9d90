#pragma once
// What the scene graph needs from whatever runs the scenes: the frame's shared services and the
// visible area. The Director implements it; nodes, scenes, transitions and renderers reach it
// here, so nothing below the Director includes the Director.
#include "engine/base/Geometry.h"

struct SDL_Window;

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;

class SceneHost {
public:
    // The host of the running scenes. With none yet, the registered factory makes one (the
    // Director registers itself), so a node may be created before anything else.
    static SceneHost* current();
    static void setCurrent(SceneHost* host);
    using Factory = SceneHost* (*)();
    static void setFactory(Factory factory);

    virtual Scheduler* getScheduler() const = 0;
    virtual ActionManager* getActionManager() const = 0;
    virtual EventDispatcher* getEventDispatcher() const = 0;
    virtual Size getVisibleSize() const = 0;
    virtual Vec2 getVisibleOrigin() const = 0;
    virtual void replaceScene(Scene* scene) = 0;
    // The design area the game lays out in (720 x 1280 unless a view says otherwise).
    virtual Size getDesignSize() const = 0;
    // The window the design area is shown in, and where a design point lands in it; null and
    // the point unchanged without a window.
    virtual SDL_Window* getWindow() const = 0;
    virtual Vec2 designToWindow(const Vec2& designPoint) const = 0;

protected:
    ~SceneHost() = default;
};

} // namespace engine
