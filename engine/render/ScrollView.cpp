/*
 * Slides one container node up and down behind a clipped view. Touch moves shift it at once
 * through moveBy and add up in m_pendingDelta, which update turns into m_velocity once a frame.
 * When the touch ends, release starts either a fling or a settling phase, and update carries the
 * list on from there. Wheel steps and jumps go through setInnerContainerPosition, which stops both
 * phases. init must run first, since methods such as clampY use m_container unchecked.
 */
#include "engine/render/ScrollView.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPullResistance = 0.5f; // finger travel past an end moves the list half as far
constexpr float kFlingDecay = 3.0f;     // per second, exponential
constexpr float kOverrunDecay = 25.0f;  // a fling past an end stops quickly
constexpr float kMinFlingSpeed = 30.0f; // pixels per second
constexpr float kSpring = 12.0f;        // per second, exponential approach to the end
} // namespace

ScrollView* ScrollView::create() {
    auto* s = new ScrollView();
    s->init();
    return autoreleased(s);
}

ScrollView* ScrollView::create(const Size& viewSize) {
    ScrollView* s = create();
    s->setContentSize(viewSize);
    return s;
}

// The listener's callbacks capture a bare this, so it must leave the dispatcher before the list is
// gone. The release balances the retain in init.
ScrollView::~ScrollView() {
    if (m_listener) {
        if (getEventDispatcher()) getEventDispatcher()->removeEventListener(m_listener);
        m_listener->release();
    }
}

bool ScrollView::init() {
    setAnchorPoint(Vec2(0, 0));
    m_container = Node::create();
    m_container->setAnchorPoint(Vec2(0, 0));
    // Called on Node by name, because the override in this class would add the container to
    // itself.
    Node::addChild(m_container, 0, kInvalidTag);

    m_listener = EventListenerTouchOneByOne::create();
    m_listener->retain();
    m_listener->setSwallowTouches(true);
    m_listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    m_listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    m_listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    m_listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    if (getEventDispatcher()) getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
    return true;
}

void ScrollView::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ScrollView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // The container is null until init creates it. Passing its own size again lets it grow with
    // the view: a container 300 high becomes 400 in a view raised to 400.
    if (m_container) setInnerContainerSize(m_container->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    m_container->setContentSize(Size(std::max(size.width, view.width), std::max(size.height, view.height)));
}

const Size& ScrollView::getInnerContainerSize() const {
    return m_container->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    m_container->setPosition(position);
    m_flinging = m_settling = false;
    m_velocity = 0;
}

Vec2 ScrollView::getInnerContainerPosition() const {
    return m_container->getPosition();
}

float ScrollView::getMinContainerY() const {
    // A view 400 high over 1000 of content gives -600. The cap at 0 keeps this bound from passing
    // the upper one, as std::clamp in clampY requires.
    return std::min(0.0f, getContentSize().height - m_container->getContentSize().height);
}

float ScrollView::clampY(float y) const {
    return std::clamp(y, getMinContainerY(), getMaxContainerY());
}

void ScrollView::scrollByWheel(float notches) {
    // A NaN would come through std::clamp unchanged and become the container's position.
    if (!std::isfinite(notches) || notches == 0) return;
    const Vec2 at = m_container->getPosition();
    setInnerContainerPosition(Vec2(at.x, clampY(at.y - notches * kWheelStep)));
}

void ScrollView::jumpToBottom() {
    setInnerContainerPosition(Vec2(m_container->getPositionX(), 0));
}
void ScrollView::jumpToTop() {
    setInnerContainerPosition(Vec2(m_container->getPositionX(), getMinContainerY()));
}
void ScrollView::jumpToPercentVertical(float percent) {
    float f = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    setInnerContainerPosition(Vec2(m_container->getPositionX(), getMinContainerY() * (1 - f)));
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    m_container->addChild(child, localZOrder, tag);
}

// A request to remove the container itself is ignored.
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == m_container)
        m_container->removeChild(child, cleanup);
    else if (child != m_container)
        Node::removeChild(child, cleanup);
}

void ScrollView::removeAllChildren(bool cleanup) {
    m_container->removeAllChildren(cleanup);
}

bool ScrollView::visibleUpToRoot() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!touch || !isRunning() || !visibleUpToRoot()) return false;
    Vec2 p = convertToNodeSpace(touch->getLocation());
    const Size& s = getContentSize();
    if (!Rect(0, 0, s.width, s.height).containsPoint(p)) return false;
    m_dragging = true;
    m_touchId = touch->getId();
    m_lastY = p.y;
    m_pendingDelta = 0;
    m_velocity = 0;
    m_flinging = m_settling = false; // a finger stops a moving list
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!m_dragging || !touch || touch->getId() != m_touchId) return;
    // Measured in the view's space, which stays put while the container moves under the finger.
    float y = convertToNodeSpace(touch->getLocation()).y;
    float dy = y - m_lastY;
    m_lastY = y;
    m_pendingDelta += dy;
    moveBy(dy);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    if (!m_dragging || !touch || touch->getId() != m_touchId) return;
    // This last move shifts the list but leaves m_velocity as the last update set it, so a tap
    // that fits between two updates releases at speed 0.
    onTouchMoved(touch, event);
    release();
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (!m_dragging || !touch || touch->getId() != m_touchId) return;
    m_velocity = 0;
    release();
}

void ScrollView::moveBy(float dy) {
    float y = m_container->getPositionY();
    float target = y + dy;
    if (!m_bounce) {
        target = clampY(target);
    } else if (y != clampY(y)) {
        // Already past an end: every move goes at half speed.
        target = y + dy * kPullResistance;
    } else if (target != clampY(target)) {
        // The part of the move beyond the end goes at half speed.
        float inside = clampY(target) - y;
        // From y = -10 with an end at 0, a move of 30 has 10 inside and 20 beyond: -10 + 10 + 20 *
        // 0.5 = 10.
        target = y + inside + (dy - inside) * kPullResistance;
    }
    m_container->setPositionY(target);
}

void ScrollView::release() {
    m_dragging = false;
    m_touchId = -1;
    m_flinging = std::fabs(m_velocity) >= kMinFlingSpeed;
    if (!m_flinging) m_velocity = 0;
    // A list already in range settles too; the next update finds no distance left and clears the
    // flag.
    m_settling = !m_flinging;
}

void ScrollView::update(float dt) {
    if (dt <= 0) return;
    // A finger steady at 500 pixels per second gives 250, 375, 437.5 and so on. One that then
    // rests halves the speed each frame, so a pause before lifting prevents a fling.
    if (m_dragging) {
        // Follow the finger's recent speed, smoothed over a few frames.
        m_velocity = 0.5f * m_velocity + 0.5f * (m_pendingDelta / dt);
        m_pendingDelta = 0;
        return;
    }
    float y = m_container->getPositionY();
    if (m_flinging) {
        // Taken before the step, so the frame that crosses an end still slows gently and the
        // strong decay starts with the next.
        bool outside = y != clampY(y);
        float next = y + m_velocity * dt;
        if (!m_bounce && next != clampY(next)) {
            // Without bounce the list stops at the end it reaches, in the same frame.
            m_container->setPositionY(clampY(next));
            m_flinging = false;
            m_velocity = 0;
            return;
        }
        m_container->setPositionY(next);
        // The exponential makes the slowing independent of the frame rate: inside the range, 1000
        // falls to about 50 after one second, however many updates that takes.
        m_velocity *= std::exp(-(outside ? kOverrunDecay : kFlingDecay) * dt);
        if (std::fabs(m_velocity) < kMinFlingSpeed) {
            m_flinging = false;
            m_velocity = 0;
            m_settling = true;
        }
        return;
    }
    if (m_settling) {
        float target = clampY(y);
        // At dt = 0.02 this covers 0.24 of the way, so 50 past the end becomes 38. The cap at 1
        // stops a long frame from overshooting.
        float next = y + (target - y) * std::min(1.0f, kSpring * dt);
        // The shrinking steps alone would only creep towards the target, so the last half pixel is
        // jumped.
        if (std::fabs(target - next) < 0.5f) {
            next = target;
            m_settling = false;
        }
        m_container->setPositionY(next);
    }
}

Rect ScrollView::getScrollBarRect() const {
    const Size& view = getContentSize();
    float inner = m_container->getContentSize().height;
    if (inner <= view.height || view.height <= 0 || m_barWidth <= 0) return Rect();
    float track = view.height - 2 * m_barOffset.y;
    if (track <= 0) return Rect();
    // With a view of 400, content of 1000 and end gaps of 2, the track is 396 and the bar 158.4.
    // The lower limit is held to the track so that std::clamp gets ordered bounds.
    float len = std::clamp(track * view.height / inner, std::min(m_barWidth * 2, track), track);
    // How far up the content the view's bottom edge is, 0 at the bottom end, 1 at the top end.
    float f = std::clamp(-m_container->getPositionY() / (inner - view.height), 0.0f, 1.0f);
    return Rect(view.width - m_barOffset.x - m_barWidth, m_barOffset.y + (track - len) * f, m_barWidth, len);
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    const Size& s = getContentSize();
    renderer.pushClip(world, Rect(0, 0, s.width, s.height));
    // The bar is filled after the children so that it lies on top, and before popClip so that it
    // stays inside the view.
    Node::visit(renderer, parentToWorld);
    if (m_barEnabled) {
        Rect bar = getScrollBarRect();
        if (bar.size.height > 0) renderer.fillRect(world, bar, Color4B(m_barColor, m_barOpacity));
    }
    renderer.popClip();
}

} // namespace engine
