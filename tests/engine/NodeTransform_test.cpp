/*
 * Checks how position, anchor, scale and rotation combine into the mappings between a node's own
 * space, its anchor space, its parent and the world. Each test sets properties on fresh nodes and
 * compares converted points with values worked out by hand, through a helper that tolerates 1e-3
 * of float error. The nodes are not put into a running scene, so the conversions have to work from
 * the properties and the parent chain alone.
 */
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "support/HeadlessFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

class NodeTransformTest : public testsupport::HeadlessFixture {};

namespace {
::testing::AssertionResult near(const Vec2& got, const Vec2& want) {
    if (got.fuzzyEquals(want, 1e-3f)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << got.x << ", " << got.y << ") != (" << want.x << ", " << want.y << ")";
}
} // namespace

TEST_F(NodeTransformTest, AnchorsAndScalesPlaceTheBox) {
    struct Case {
        Vec2 anchor;
        float sx, sy;
        Vec2 localCorner; // which local point we follow
        Vec2 world;       // where it lands for a node at (100, 200) in an unscaled parent at (0, 0)
    };
    // World point = position + (local - anchor * size) * scale. In the last row the anchor point
    // is (40, 0), so x = 100 + (0 - 40) * 0.5 = 80 and y = 200 + (20 - 0) * 3 = 260.
    const Case cases[] = {
        {{0, 0}, 1, 1, {0, 0}, {100, 200}},
        {{0.5f, 0.5f}, 1, 1, {0, 0}, {80, 190}},    // 40 x 20 box centred on its position
        {{0.5f, 0.5f}, 2, 1, {40, 20}, {140, 210}}, // upper right corner, x doubled about the centre
        {{1, 0}, 0.5f, 3, {0, 20}, {80, 260}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setContentSize(Size(40, 20));
        n->setAnchorPoint(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setPosition(100, 200);
        EXPECT_TRUE(near(n->convertToWorldSpace(c.localCorner), c.world));
        EXPECT_TRUE(near(n->convertToNodeSpace(c.world), c.localCorner));
    }
}

TEST_F(NodeTransformTest, NestedNodesAndAnchorSpace) {
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 200));
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->setPosition(360, 640);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(10, 10));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(100, 100); // the parent's centre
    parent->addChild(child);
    // Anchor space has its origin at the anchor point, node space at the lower left corner. The
    // world offset (10, 10) halves under the parent's scale to (5, 5); node space then adds the
    // anchor offset (5, 5) to give (10, 10).
    EXPECT_TRUE(near(child->convertFromAnchorSpace(Vec2(0, 0)), Vec2(360, 640)));
    EXPECT_TRUE(near(child->convertToAnchorSpace(Vec2(370, 650)), Vec2(5, 5)));
    EXPECT_TRUE(near(child->convertToNodeSpace(Vec2(370, 650)), Vec2(10, 10)));
    Rect box = child->getBoundingBox(); // in the parent's space, unscaled by the parent
    // The left edge is 100 - 0.5 * 10 = 95; the parent's scale of 2 would show here as a width of
    // 20.
    EXPECT_FLOAT_EQ(box.origin.x, 95);
    EXPECT_FLOAT_EQ(box.size.width, 10);
}

TEST_F(NodeTransformTest, RotationIsClockwiseAndRotationYSqueezes) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(0, 0);
    n->setRotation(90);
    EXPECT_TRUE(near(n->convertFromAnchorSpace(Vec2(50, 0)), Vec2(0, -50)));

    n->setRotation(0);
    n->setRotationY(60); // cos 60 = 0.5
    EXPECT_TRUE(near(n->convertFromAnchorSpace(Vec2(50, 10)), Vec2(25, 10)));
    n->setRotationY(180); // mirrored
    EXPECT_TRUE(near(n->convertFromAnchorSpace(Vec2(50, 10)), Vec2(-50, 10)));
    n->setRotationY(90); // edge-on: nothing maps back into the box
    // Edge-on, the x axis collapses and the transform has no usable inverse. The queried point is
    // the node's own position, which would otherwise map to (0, 0) inside the box, so the test
    // asks only that the result lies outside it.
    Vec2 back = n->convertToAnchorSpace(Vec2(0, 0));
    EXPECT_FALSE(Rect(-50, -25, 100, 50).containsPoint(back));
}

TEST_F(NodeTransformTest, LayerPositionIsItsCornerWhileScalingTurnsAboutTheCentre) {
    Layer* layer = Layer::create();
    layer->setPosition(10, 20);
    EXPECT_TRUE(near(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(10, 20)));
    layer->setScale(0.5f);
    // The layer measures 720 x 1280, so its centre (360, 640) stays at (370, 660) whatever the
    // scale. The corner moves in to 370 - 360 * 0.5 = 190 and 660 - 640 * 0.5 = 340.
    EXPECT_TRUE(near(layer->convertToWorldSpace(Vec2(360, 640)), Vec2(370, 660)));
    EXPECT_TRUE(near(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(190, 340)));
}
