#pragma once
// The scene-graph node: a transform, children ordered for drawing, timers, actions and the four
// scene notifications.
//
// Children are kept sorted by z-order, then by order of arrival (a child added or re-ordered later
// comes after its equals). Children with negative z-order are drawn before their parent, the rest
// after it, so the last child drawn is the one on top.
//
// A node is "running" from onEnter() to onExit(): only then do its timers, actions and event
// listeners work (pause() and resume() switch them off and on in between). Opacity and colour are
// the node's own and are not passed on to its children.
//
// Removing a child detaches it at once but releases it through the autorelease pool, so a node
// that removes itself (or a sibling) from inside a call-back stays valid until the frame ends.
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scheduler.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Touch;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    ~Node() override;
    virtual bool init() { return true; }

    // --- children -------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    const std::vector<Node*>& getChildren() const { return m_children; }
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }

    // cleanup stops the removed node's actions and timers (and those of its subtree).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);

    // A new z-order makes the child the latest arrival among its new equals; the same z-order
    // changes nothing.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    void reorderChild(Node* child, int localZOrder);
    unsigned long long getOrderOfArrival() const { return m_orderOfArrival; }

    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }

    // --- geometry -------------------------------------------------------------------------
    void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }

    // Normalised: (0, 0) lower left, (0.5, 0.5) centre, (1, 1) upper right of the content box.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    // When set (scenes and layers), the position places the lower-left corner of the content box
    // while scaling and rotation still turn about the anchor point.
    void setPositionAtCorner(bool atCorner);
    bool isPositionAtCorner() const { return m_positionAtCorner; }

    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    // The x scale; a node scaled differently in x and y should be read with getScaleX/Y.
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Degrees, clockwise on screen.
    void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    // Degrees about the vertical axis: the node is squeezed horizontally by cos(angle), so 90
    // shows it edge-on and 180 shows it mirrored.
    void setRotationY(float degrees);
    float getRotationY() const { return m_rotationY; }

    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    virtual void setOpacity(std::uint8_t opacity) { m_opacity = opacity; }
    std::uint8_t getOpacity() const { return m_opacity; }
    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }

    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    // A retained companion object, released with the node.
    void setUserObject(Ref* obj);
    Ref* getUserObject() const { return m_userObject; }

    // --- transforms -----------------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    // Node space has its origin at the content box's lower-left corner; anchor space measures
    // from the anchor point instead.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToAnchorSpace(const Vec2& worldPoint) const;
    Vec2 convertFromAnchorSpace(const Vec2& anchorPoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToAnchorSpace(const Touch* touch) const;
    // The content box in the parent's space.
    Rect getBoundingBox() const;

    // --- drawing --------------------------------------------------------------------------
    // Skips invisible subtrees; draws children below zero, the node itself, then the others.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {}

    // --- scene notifications --------------------------------------------------------------
    // Each passes on to the children; overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionFinished();
    virtual void onExitTransitionStarted();
    virtual void onExit();
    bool isRunning() const { return m_running; }

    // Stops actions and timers of this node and its whole subtree.
    virtual void cleanup();

    // Actions, timers and event listeners of this node only.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }

    // --- actions --------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Frame animation: a node that shows one picture at a time (a sprite) overrides these; the
    // frame is whatever it displays. Plain nodes ignore frames.
    virtual void setDisplayFrame(Ref* frame) {}
    virtual Ref* getDisplayFrame() const { return nullptr; }

    // --- timers ---------------------------------------------------------------------------
    static constexpr unsigned kRepeatForever = Scheduler::kRepeatForever;
    void schedule(Scheduler::Callback cb, std::string_view key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(Scheduler::Callback cb, float delay, std::string_view key);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;
    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule([self, fn](float dt) { (self->*fn)(dt); }, Scheduler::keyOf(fn), interval, repeat, delay);
    }
    template <class T> void scheduleOnce(void (T::*fn)(float), float delay) { schedule(fn, 0, 0, delay); }
    template <class T> void unschedule(void (T::*fn)(float)) { unschedule(Scheduler::keyOf(fn)); }
    template <class T> bool isScheduled(void (T::*fn)(float)) const {
        return isScheduled(Scheduler::keyOf(fn));
    }
    // Calls update(dt) every frame; lower priority values run first.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // Every timer and the per-frame update.
    void unscheduleAllCallbacks();

    Scheduler* getScheduler() const { return m_scheduler; }
    ActionManager* getActionManager() const { return m_actionManager; }
    EventDispatcher* getEventDispatcher() const { return m_eventDispatcher; }

protected:
    Node();

    void insertChild(Node* child, int localZOrder);
    void detachChild(std::size_t index, bool cleanup);
    bool activeState() const { return m_running && !m_paused; }
    void markTransformDirty() { m_transformDirty = true; }

    Scheduler* m_scheduler = nullptr;
    ActionManager* m_actionManager = nullptr;
    EventDispatcher* m_eventDispatcher = nullptr;

private:
    std::vector<Node*> m_children;
    Node* m_parent = nullptr;
    int m_localZOrder = 0;
    unsigned long long m_orderOfArrival = 0;
    int m_tag = kInvalidTag;
    std::string m_name;

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    bool m_positionAtCorner = false;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0, m_rotationY = 0;
    bool m_visible = true;
    std::uint8_t m_opacity = 255;
    Color3B m_color;
    void* m_userData = nullptr;
    Ref* m_userObject = nullptr;

    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;

    bool m_running = false;
    bool m_enterTransitionDone = false; // heard "enter transition finished" since its last enter
    bool m_paused = false;
};

} // namespace engine
