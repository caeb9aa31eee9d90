/*
 * Checks the node helpers on a small tree: scene, root, child, grandchild. The tests cover pausing
 * below a node, adding up parent positions, visibility through the ancestors and finding a touched
 * node. Null nodes are passed as well, and must give a plain result instead of a crash.
 */
#include "ui/NodeUtils.h"

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::Node;
using engine::Vec2;

class NodeUtilsTest : public testsupport::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        scene = runScene();
        root = Node::create();
        child = Node::create();
        grandchild = Node::create();
        scene->addChild(root);
        root->addChild(child);
        child->addChild(grandchild);
    }
    // A timer on each node counts its own ticks.
    void tickAll() {
        for (Node* n : {root, child, grandchild})
            n->schedule([this, n](float) { ++ticks[n == root ? 0 : n == child ? 1 : 2]; }, "tick", 0);
    }
    engine::Scene* scene = nullptr;
    Node *root = nullptr, *child = nullptr, *grandchild = nullptr;
    int ticks[3] = {0, 0, 0};
};

TEST_F(NodeUtilsTest, PauseStopsEveryDescendantButNotTheNodeAndResumeRestarts) {
    tickAll();
    childAllPauseActionScheduler(root);
    EXPECT_FALSE(root->isPaused());
    EXPECT_TRUE(child->isPaused());
    EXPECT_TRUE(grandchild->isPaused());
    step(3);
    EXPECT_EQ(ticks[0], 3);
    EXPECT_EQ(ticks[1], 0);
    EXPECT_EQ(ticks[2], 0);

    childAllResumeActionScheduler(root);
    step(2);
    // Two ticks for two steps: those missed during the pause are not made up.
    EXPECT_EQ(ticks[1], 2);
    EXPECT_EQ(ticks[2], 2);

    childAllPauseActionScheduler(nullptr); // harmless
}

TEST_F(NodeUtilsTest, ParentVisibilityAndPosition) {
    root->setPosition(100, 200);
    child->setPosition(10, 20);
    grandchild->setPosition(1, 2);
    root->setAnchorPoint(Vec2(0.5f, 0.5f));
    root->setScale(2); // ignored by the sum
    // The node's own (1, 2) is left out: (100, 200) + (10, 20) = (110, 220).
    EXPECT_EQ(getParentPos(grandchild), Vec2(110, 220));
    EXPECT_EQ(getParentPos(scene), Vec2(0, 0));
    EXPECT_EQ(getParentPos(nullptr), Vec2(0, 0));

    EXPECT_TRUE(getIsParentVisible(grandchild));
    root->setVisible(false);
    // child is still visible itself, so the answer must come from further up, at root.
    EXPECT_FALSE(getIsParentVisible(grandchild));
    EXPECT_FALSE(getIsParentVisible(nullptr));
}

TEST_F(NodeUtilsTest, ChildContainTouchHitsMarkedVisibleBoxesOnly) {
    // The user data holds a pointer to the mark, not its value, so the marks are static to outlive
    // the nodes' use of them.
    static unsigned char on = 1, off = 0;
    root->setPosition(100, 100);
    root->setContentSize(engine::Size(200, 200));
    child->setPosition(300, 300); // far from the root's own box
    child->setContentSize(engine::Size(50, 50));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));

    auto* inRoot = engine::Touch::create(0, Vec2(150, 150));
    // The child's box runs from 375 to 425 on both axes, wholly outside the root's.
    auto* inChild = engine::Touch::create(1, Vec2(410, 410)); // child centred at (400, 400)
    auto* nowhere = engine::Touch::create(2, Vec2(700, 50));

    EXPECT_FALSE(childContainTouch(root, inRoot)); // no mark: not a target
    root->setUserData(&off);
    EXPECT_FALSE(childContainTouch(root, inRoot));
    root->setUserData(&on);
    EXPECT_TRUE(childContainTouch(root, inRoot));
    // The touch is inside the child, but the child has no mark yet.
    EXPECT_FALSE(childContainTouch(root, inChild));

    child->setUserData(&on);
    EXPECT_TRUE(childContainTouch(root, inChild)); // found through the child
    EXPECT_FALSE(childContainTouch(root, nowhere));
    child->setVisible(false);
    // Still marked, but a hidden child is passed over.
    EXPECT_FALSE(childContainTouch(root, inChild));
    root->setVisible(false);
    EXPECT_FALSE(childContainTouch(root, inRoot));
    EXPECT_FALSE(childContainTouch(nullptr, inRoot));
}

} // namespace
