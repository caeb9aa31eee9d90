#pragma once
// Free functions over the scene graph: pausing a whole subtree, and visibility, position and
// touch-area tests. A null node does nothing or yields false.
#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Touch;
} // namespace engine

// Pauses (resp. resumes) the actions, timers and listeners of every descendant, depth first.
// The node itself keeps running.
void childAllPauseActionScheduler(engine::Node* node);
void childAllResumeActionScheduler(engine::Node* node);

// The node and every ancestor up to the root are visible.
bool getIsParentVisible(const engine::Node* node);

// The sum of the positions of all ancestors; anchor points and scales are ignored.
engine::Vec2 getParentPos(const engine::Node* node);

// The node's content box in its anchor-relative space: (-anchor.x * w, -anchor.y * h, w, h).
engine::Rect getAnchorBox(const engine::Node* node);

// Whether the touch hits a visible child (tested first, in child order) or the node itself; a
// node counts as a target only when it carries user data whose first byte is non-zero.
bool childContainTouch(engine::Node* node, const engine::Touch* touch);
