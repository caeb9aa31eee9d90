/*
 * Walks the scene graph down to pause, resume or hit-test a subtree, and up to work out visibility
 * and summed positions.
 */
#include "ui/NodeUtils.h"

#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

#include <vector>

using namespace engine;

namespace {
// The walk holds its own references: a paused or resumed node may change the tree it is in.
template <class Fn> void forEachDescendant(Node* node, Fn fn) {
    if (!node) return;
    const std::vector<RefPtr<Node>> children(node->getChildren().begin(), node->getChildren().end());
    for (const auto& child : children) {
        // The node is handled before its own children are copied, so the walk below it sees any
        // change this call made there.
        fn(child.get());
        forEachDescendant(child.get(), fn);
    }
}
} // namespace

void childAllPauseActionScheduler(Node* node) {
    forEachDescendant(node, [](Node* n) { n->pause(); });
}

void childAllResumeActionScheduler(Node* node) {
    forEachDescendant(node, [](Node* n) { n->resume(); });
}

bool getIsParentVisible(const Node* node) {
    if (!node) return false;
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

Vec2 getParentPos(const Node* node) {
    Vec2 sum;
    if (!node) return sum;
    for (const Node* p = node->getParent(); p; p = p->getParent())
        sum += p->getPosition();
    return sum;
}

Rect getAnchorBox(const Node* node) {
    if (!node) return Rect();
    const Size& size = node->getContentSize();
    const Vec2& anchor = node->getAnchorPoint();
    // A 100 by 40 node with anchor (0.5, 0.5) gives (-50, -20, 100, 40), so the anchor point is
    // the origin.
    return Rect(-anchor.x * size.width, -anchor.y * size.height, size.width, size.height);
}

bool childContainTouch(Node* node, const Touch* touch) {
    if (!node || !touch || !getIsParentVisible(node)) return false;
    for (Node* child : node->getChildren())
        if (child && childContainTouch(child, touch)) return true;

    // Read only after the children, so an unmarked container can still report a hit on a marked
    // child. Any non-null user data in the tested subtree must point to at least one readable
    // byte.
    const auto* mark = static_cast<const unsigned char*>(node->getUserData());
    if (!mark || *mark == 0) return false;
    return getAnchorBox(node).containsPoint(node->convertTouchToAnchorSpace(touch));
}
