#pragma once
// Keyboard play for every screen: a focus frame over the buttons and cards the top layer offers,
// moved by the arrow keys; Enter or Space presses what it frames with the same touch a finger
// would give at its centre, so every screen keeps its one input path.
//
// Targets are collected from the running scene each time: every touch sprite that is switched
// on, enabled and shown, whose layer takes touches (a modal popup switches the layers below it
// off, so only its own buttons remain), plus the nodes a screen offers through a source (the
// play screen's cards). A target inside a scroll view counts wherever it is scrolled to; when it
// gets the focus the view scrolls it into sight. The order follows the layout: rows from the
// top, left to right inside a row.
//
// Left and Right step through that order; Up and Down go to the nearest target above or below.
// The first arrow or Enter only shows the frame. A touch from the mouse hides it until the next
// key. When the framed target goes away from a layer that still takes touches (a card turned
// or burst) the frame moves to the nearest target of that layer; when its layer went or was
// covered (a popup closed or opened, a screen changed) it comes back to the most recent earlier
// target still on offer, else to the screen's preferred first target, else to the first.
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Node.h"

#include <functional>
#include <vector>

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchAllAtOnce;
class Renderer;
} // namespace engine

class KeyFocus : public engine::Node {
public:
    // Touch id of the presses the keyboard makes (the mouse is 0).
    static constexpr int kTouchId = 9;
    static constexpr float kFrameWidth = 6;
    static constexpr size_t kHistory = 8;

    static KeyFocus* create();
    ~KeyFocus() override;

    // Extra targets a screen offers while its layer `owner` takes touches. The owner removes its
    // source before it goes (its destructor); one source per owner, a second replaces the first.
    using Source = std::function<void(std::vector<engine::Node*>& out)>;
    static void addSource(engine::Node* owner, Source source);
    static void removeSource(engine::Node* owner);
    // The target the frame should be on as soon as it is on offer (a screen's main choice, a
    // result panel's first button); a later call replaces it, one that is never on offer is
    // dropped once it leaves the scene.
    static void preferFirst(engine::Node* node);

    // What can be focused under `root` now, in focus order.
    static std::vector<engine::Node*> collectTargets(engine::Node* root);
    // A target's box in world (design) coordinates.
    static engine::Rect worldBox(const engine::Node* node);

    // The keys it acts on; true when the key was one of them.
    bool keyPressed(engine::KeyCode code);
    bool keyReleased(engine::KeyCode code);

    engine::Node* focused() const { return m_focused.get(); }
    bool isFrameShown() const { return m_frameShown; }
    const engine::Rect& frameBox() const { return m_frame; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

private:
    KeyFocus() = default;
    bool init() override;

    std::vector<engine::Node*> targets() const;
    // Makes sure the focus is on a current target (restoring an earlier one when it can);
    // false when there is nothing to focus.
    bool settle(const std::vector<engine::Node*>& list);
    void focus(engine::Node* node);
    void move(engine::KeyCode code, const std::vector<engine::Node*>& list);
    void refreshFrame();

    engine::RefPtr<engine::Node> m_focused;
    engine::RefPtr<engine::Node> m_focusLayer;           // the layer the focused target belongs to
    engine::Vec2 m_focusCentre;                          // where the focused target was last seen
    std::vector<engine::RefPtr<engine::Node>> m_history; // earlier focus, most recent last
    engine::EventListenerKeyboard* m_keyListener = nullptr;
    engine::EventListenerTouchAllAtOnce* m_touchListener = nullptr;
    engine::Rect m_frame;
    engine::Vec2 m_pressPoint;
    bool m_frameShown = false;
    bool m_hidden = true;    // nothing shown until the first key
    bool m_pressing = false; // Enter or Space is down on a target
    bool m_injecting = false;
};
