#pragma once
// A vertical list that scrolls with the finger: a view rectangle (the content size, placed by its
// lower-left corner by default) showing part of an inner container that holds the children.
// The container's position is its lower-left corner in the view: y = 0 shows its bottom end,
// y = viewHeight - innerHeight its top end.
//
// Dragging moves the container; on release it keeps going and slows down. With bounce on, the
// finger can pull past either end (at half speed) and the list springs back; with it off the
// list stops at the ends. Drawing is clipped to the view, and a scroll bar shows where the view
// is.
//
// The touch entry points are public: a button inside the list claims its touch itself and passes
// each phase on, so that the list still scrolls when the drag started on a button.
#include "engine/scene/Node.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Touch;

class ScrollView : public Node {
public:
    enum class Direction { VERTICAL };

    static ScrollView* create();
    static ScrollView* create(const Size& viewSize);
    ~ScrollView() override;
    bool init() override;

    void setDirection(Direction d) { m_direction = d; }
    Direction getDirection() const { return m_direction; }
    void setBounceEnabled(bool on) { m_bounce = on; }
    bool isBounceEnabled() const { return m_bounce; }

    // Never smaller than the view.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Taken as given (no clamping); a touch release brings an out-of-range list back.
    void setInnerContainerPosition(const Vec2& position);
    Vec2 getInnerContainerPosition() const;
    Node* getInnerContainer() const { return m_container; }
    // The lowest and highest container y.
    float getMinContainerY() const;
    float getMaxContainerY() const { return 0; }

    // The mouse wheel: positive notches (away from the player) show what lies above, at a
    // fixed distance per notch, stopping at the ends.
    void scrollByWheel(float notches);
    static constexpr float kWheelStep = 120;

    void jumpToBottom();
    void jumpToTop();
    // 0 shows the top end, 100 the bottom end.
    void jumpToPercentVertical(float percent);
    bool isScrolling() const { return m_dragging || m_flinging || m_settling; }

    void setScrollBarEnabled(bool on) { m_barEnabled = on; }
    bool isScrollBarEnabled() const { return m_barEnabled; }
    void setScrollBarWidth(float width) { m_barWidth = width > 0 ? width : 0; }
    float getScrollBarWidth() const { return m_barWidth; }
    // Distance of the bar from the view's right edge (x) and from its top and bottom ends (y).
    void setScrollBarPositionFromCorner(const Vec2& offset) { m_barOffset = offset; }
    const Vec2& getScrollBarPositionFromCorner() const { return m_barOffset; }
    void setScrollBarColor(const Color3B& color) { m_barColor = color; }
    const Color3B& getScrollBarColor() const { return m_barColor; }
    void setScrollBarOpacity(std::uint8_t opacity) { m_barOpacity = opacity; }
    // The bar's rectangle in view space (empty when the content fits the view).
    Rect getScrollBarRect() const;

    // Children go into the inner container.
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child) override {
        addChild(child, child ? child->getLocalZOrder() : 0, child ? child->getTag() : kInvalidTag);
    }
    void addChild(Node* child, int localZOrder) override {
        addChild(child, localZOrder, child ? child->getTag() : kInvalidTag);
    }
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;

    // Touch phases, from the list's own listener or passed on by a child that claimed the touch.
    // Began answers whether the touch lies in the visible view.
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void setContentSize(const Size& size) override;

protected:
    ScrollView() = default;

private:
    float clampY(float y) const;
    void moveBy(float dy);
    void release();
    bool visibleUpToRoot() const;

    Node* m_container = nullptr; // child of this node
    EventListenerTouchOneByOne* m_listener = nullptr;
    Direction m_direction = Direction::VERTICAL;
    bool m_bounce = false;

    bool m_dragging = false;
    int m_touchId = -1;
    float m_lastY = 0;        // last touch y, view space
    float m_pendingDelta = 0; // moved since the last frame
    float m_velocity = 0;     // pixels per second
    bool m_flinging = false;
    bool m_settling = false; // springing back into range

    bool m_barEnabled = true;
    float m_barWidth = 8;
    Vec2 m_barOffset{2, 2};
    Color3B m_barColor{128, 128, 128};
    std::uint8_t m_barOpacity = 160;
};

} // namespace engine
