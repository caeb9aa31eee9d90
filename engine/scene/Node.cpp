/*
 * Implements the scene tree: ownership of children, their order, transforms, drawing, and the
 * enter and exit notices. A parent holds one reference to each child and keeps the list sorted by
 * z-order, which drawing relies on. Setters only mark the transform dirty; it is rebuilt when next
 * asked for. Actions, timers and input listeners live in three shared managers keyed by the node,
 * so entering, leaving and destruction must each tell all three.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/SceneHost.h"
#include "util/Log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
unsigned long long nextArrival() {
    static unsigned long long counter = 0;
    return ++counter;
}

// Children are walked over a retained copy where call-backs may change the list.
struct ChildSnapshot {
    std::vector<Node*> nodes;
    explicit ChildSnapshot(const std::vector<Node*>& src) : nodes(src) {
        for (Node* n : nodes)
            n->retain();
    }
    ~ChildSnapshot() {
        for (Node* n : nodes)
            n->release();
    }
};
} // namespace

Node* Node::create() {
    Node* n = new Node();
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    return autoreleased(n);
}

// A current SceneHost must exist before any node is made. The managers are retained so that the
// destructor can still call them if the host has let go.
Node::Node() {
    SceneHost* d = SceneHost::current();
    m_scheduler = d->getScheduler();
    m_actionManager = d->getActionManager();
    m_eventDispatcher = d->getEventDispatcher();
    m_scheduler->retain();
    m_actionManager->retain();
    m_eventDispatcher->retain();
}

// The managers drop their entries for this node first and are released last. Children lose their
// parent pointer before release, since someone else may keep them alive.
Node::~Node() {
    m_eventDispatcher->removeEventListenersForTarget(this);
    m_actionManager->removeAllActionsFromTarget(this);
    m_scheduler->unscheduleAllForTarget(this);
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    if (m_userObject) m_userObject->release();
    m_eventDispatcher->release();
    m_actionManager->release();
    m_scheduler->release();
}

// ---------------------------------------------------------------------------------------------
// Children

void Node::addChild(Node* child) {
    addChild(child, child ? child->m_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->m_tag : kInvalidTag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child == this) return;
    if (child->m_parent) {
        Log::error("engine", "addChild of a node that already has a parent");
        return;
    }
    // This is the parent's reference; detachChild() gives it back through autorelease().
    child->retain();
    child->m_tag = tag;
    child->m_parent = this;
    insertChild(child, localZOrder);
    // Runs after the child is linked in, so its onEnter() can already see its parent and siblings.
    if (m_running) {
        child->onEnter();
        // While this node's own entering transition runs, the child hears its end with it.
        if (m_enterTransitionDone) child->onEnterTransitionFinished();
    }
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->m_name = name;
    addChild(child, localZOrder, child->m_tag);
}

// Keeps m_children sorted by z-order. With z-orders 0, 0, 5, a new child at 0 lands at index 2,
// after its equals and before the 5.
void Node::insertChild(Node* child, int localZOrder) {
    child->m_localZOrder = localZOrder;
    child->m_orderOfArrival = nextArrival();
    // The newest arrival goes after every child with the same z-order.
    auto pos = std::upper_bound(m_children.begin(), m_children.end(), localZOrder,
                                [](int z, const Node* n) { return z < n->m_localZOrder; });
    m_children.insert(pos, child);
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only; with duplicate tags the first in drawing order wins.
    for (Node* c : m_children)
        if (c->m_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (Node* c : m_children)
        if (c->m_name == name) return c;
    return nullptr;
}

void Node::detachChild(std::size_t index, bool cleanup) {
    Node* child = m_children[index];
    // Taken off the list before the call-backs, so a call-back that removes the same child again
    // finds nothing. The parent pointer stays until they are done, so they can still reach the
    // parent.
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
    if (child->m_running) {
        child->onExitTransitionStarted();
        child->onExit();
    }
    // Without cleanup a running child keeps its actions and timers, paused by onExit(); they
    // resume when it enters a scene again.
    if (cleanup) child->cleanup();
    child->m_parent = nullptr;
    // Released at the end of the frame, not now: the caller may be one of its call-backs.
    child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    detachChild(static_cast<std::size_t>(it - m_children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // The list is read afresh on each pass, so call-backs may add or remove children meanwhile;
    // those added are removed too.
    while (!m_children.empty())
        detachChild(m_children.size() - 1, cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::setLocalZOrder(int z) {
    if (m_parent) {
        // A child with a parent must be moved within the parent's list; changing only the number
        // would break the sorting.
        m_parent->reorderChild(this, z);
    } else {
        m_localZOrder = z;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // An unchanged z-order keeps the child's place among its equals instead of moving it behind
    // them.
    if (it == m_children.end() || child->m_localZOrder == localZOrder) return;
    // No retain or release is needed, because the parent's reference simply moves with the
    // pointer.
    m_children.erase(it);
    insertChild(child, localZOrder);
}

// ---------------------------------------------------------------------------------------------
// Geometry

void Node::setPosition(const Vec2& p) {
    m_position = p;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
    markTransformDirty();
}

void Node::setPositionAtCorner(bool atCorner) {
    m_positionAtCorner = atCorner;
    markTransformDirty();
}

void Node::setScale(float s) {
    setScale(s, s);
}

void Node::setScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
    markTransformDirty();
}

void Node::setScaleX(float sx) {
    setScale(sx, m_scaleY);
}
void Node::setScaleY(float sy) {
    setScale(m_scaleX, sy);
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    markTransformDirty();
}

void Node::setRotationY(float degrees) {
    m_rotationY = degrees;
    markTransformDirty();
}

void Node::setUserObject(Ref* obj) {
    // Retained before the old one is released, so setting the same object again cannot free it in
    // between.
    if (obj) obj->retain();
    if (m_userObject) m_userObject->release();
    m_userObject = obj;
}

AffineTransform Node::getNodeToParentTransform() const {
    if (!m_transformDirty) return m_transform;
    Vec2 anchor = getAnchorPointInPoints();
    float squeeze = 1.0f;
    if (m_rotationY != 0) {
        // A turn about the vertical axis is shown as a narrower width: 60 degrees gives 0.5, and
        // past 90 degrees the factor is negative, which mirrors the node.
        squeeze = std::cos(m_rotationY * std::numbers::pi_v<float> / 180.0f);
        if (std::fabs(squeeze) < 1e-6f) squeeze = 0; // edge-on exactly, not nearly: it has no area
    }
    // For a corner-placed node the anchor offset is added back, so the position names the
    // unrotated, unscaled corner while scaling and rotation still turn about the anchor.
    Vec2 place = m_positionAtCorner ? m_position + anchor : m_position;
    // The rightmost step applies first: anchor to the origin, scale, rotate, then move into place.
    // A 100x50 node with a centre anchor at (200, 100) maps its corner (0, 0) to (-50, -25) and
    // then to (150, 75); placed by its corner, it maps it to (200, 100).
    m_transform = AffineTransform::translation(place.x, place.y) *
                  AffineTransform::rotationClockwise(m_rotation) *
                  AffineTransform::scaling(m_scaleX * squeeze, m_scaleY) *
                  AffineTransform::translation(-anchor.x, -anchor.y);
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so a point passes through the nearest parent first. The
    // result is not cached, and the cost grows with depth.
    for (const Node* p = m_parent; p; p = p->m_parent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToAnchorSpace(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertFromAnchorSpace(const Vec2& anchorPoint) const {
    return convertToWorldSpace(anchorPoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToAnchorSpace(const Touch* touch) const {
    return touch ? convertToAnchorSpace(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
    // In the parent's coordinates, and for this node's own box only; children that stick out are
    // not counted.
    return getNodeToParentTransform().apply(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// ---------------------------------------------------------------------------------------------
// Drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hiding a node hides its whole subtree.
    if (!m_visible) return;
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    std::size_t i = 0;
    // Relies on the sorted list: with z-orders -1, 0 and 3, the -1 child is drawn, then this node,
    // then 0 and 3 on top. No snapshot is taken, so drawing code must not change the child list.
    for (; i < m_children.size() && m_children[i]->m_localZOrder < 0; ++i)
        m_children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < m_children.size(); ++i)
        m_children[i]->visit(renderer, world);
}

// ---------------------------------------------------------------------------------------------
// Scene notifications

void Node::onEnter() {
    // Set before the children are walked, so a child added by a call-back enters through
    // addChild(). The checks below skip children that were removed meanwhile or have already
    // entered.
    m_running = true;
    m_paused = false;
    resume();
    ChildSnapshot snap(m_children);
    for (Node* c : snap.nodes)
        if (c->m_parent == this && !c->m_running) c->onEnter();
}

void Node::onEnterTransitionFinished() {
    // Set before the walk: a child added during it is not in the snapshot and gets its notice from
    // addChild() instead.
    m_enterTransitionDone = true;
    ChildSnapshot snap(m_children);
    for (Node* c : snap.nodes)
        if (c->m_parent == this) c->onEnterTransitionFinished();
}

void Node::onExitTransitionStarted() {
    ChildSnapshot snap(m_children);
    for (Node* c : snap.nodes)
        if (c->m_parent == this) c->onExitTransitionStarted();
}

void Node::onExit() {
    pause();
    // Cleared before the walk, so a child added by an exit call-back is not entered into a scene
    // being left.
    m_running = false;
    m_enterTransitionDone = false;
    ChildSnapshot snap(m_children);
    for (Node* c : snap.nodes)
        if (c->m_parent == this && c->m_running) c->onExit();
}

void Node::cleanup() {
    // Stops actions and timers here and in the whole subtree. Input listeners stay registered
    // until the destructor removes them.
    stopAllActions();
    unscheduleAllCallbacks();
    ChildSnapshot snap(m_children);
    for (Node* c : snap.nodes)
        c->cleanup();
}

void Node::pause() {
    m_paused = true;
    m_scheduler->pauseTarget(this);
    m_actionManager->pauseTarget(this);
    m_eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    m_paused = false;
    m_scheduler->resumeTarget(this);
    m_actionManager->resumeTarget(this);
    m_eventDispatcher->resumeEventListenersForTarget(this);
}

// ---------------------------------------------------------------------------------------------
// Actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // On a node that is not active the action is added paused, so actions can be set up before the
    // node enters the scene; resume() starts them.
    m_actionManager->addAction(action, this, !activeState());
    return action;
}

void Node::stopAllActions() {
    m_actionManager->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    m_actionManager->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    m_actionManager->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    m_actionManager->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return m_actionManager->getActionByTag(tag, this);
}
std::size_t Node::getNumberOfRunningActions() const {
    return m_actionManager->getNumberOfRunningActionsInTarget(this);
}

// ---------------------------------------------------------------------------------------------
// Timers

void Node::schedule(Scheduler::Callback cb, std::string_view key, float interval, unsigned repeat,
                    float delay) {
    // Like actions, timers of an inactive node are added paused and wait for resume().
    m_scheduler->schedule(std::move(cb), this, key, interval, repeat, delay, !activeState());
}

void Node::scheduleOnce(Scheduler::Callback cb, float delay, std::string_view key) {
    // Shares its keys with schedule(), so unschedule() with the same key cancels the pending call.
    schedule(std::move(cb), key, 0, 0, delay);
}

void Node::unschedule(std::string_view key) {
    m_scheduler->unschedule(key, this);
}

bool Node::isScheduled(std::string_view key) const {
    return m_scheduler->isScheduled(key, this);
}

void Node::scheduleUpdate(int priority) {
    // The lambda holds a bare pointer and does not keep the node alive; the destructor's
    // unscheduleAllForTarget() is what ends it.
    m_scheduler->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !activeState());
}

void Node::unscheduleUpdate() {
    m_scheduler->unscheduleUpdate(this);
}

void Node::unscheduleAllCallbacks() {
    m_scheduler->unscheduleAllForTarget(this);
}

} // namespace engine
