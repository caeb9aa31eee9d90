/*
 * Checks which listeners hear a touch or a key, and in what order, by sending simulated input
 * through a headless director. The tests put nodes on a running scene, attach listeners to them,
 * then press, move, release or tap and compare what was heard with an expected list. Touch
 * handlers append text such as "high.began+" to one shared log, so the order of its entries is the
 * order of dispatch. The key tests work the same way with a list of their own. Positions and
 * z-orders matter throughout, because they decide which listener is asked first.
 */
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {
// A 100 x 100 box at a place, with a one-by-one listener that logs every phase it hears.
struct Box {
    // Plain pointers that the struct never frees, so they are good only while something else keeps
    // the node and the listener alive.
    Node* node = nullptr;
    EventListenerTouchOneByOne* listener = nullptr;
};
} // namespace

class EventDispatcherTest : public testsupport::HeadlessFixture {
protected:
    // Handlers capture the fixture and append here. A test that taps more than once clears it in
    // between when it wants to compare one tap alone.
    std::vector<std::string> log;

    // Builds the node, puts it under the parent and ties the listener to it, so the node's place
    // in the drawing order ranks the listener. With claim set to false the box still logs the
    // touch but turns it down even when it is hit, which separates being asked from accepting.
    // With swallow set to false it may accept a touch without keeping it from the others.
    Box addBox(Node* parent, const std::string& name, float x, float y, int z = 0, bool swallow = true,
               bool claim = true) {
        Box b;
        b.node = Node::create();
        b.node->setContentSize(Size(100, 100));
        b.node->setPosition(x, y);
        parent->addChild(b.node, z);
        b.listener = EventListenerTouchOneByOne::create();
        b.listener->setSwallowTouches(swallow);
        Node* n = b.node;
        b.listener->onTouchBegan = [this, name, n, claim](Touch* t, Event*) {
            // The hit test runs in the node's own space, so the rectangle stays the same wherever
            // the box stands. A touch at (175, 175) on a box placed at (150, 150) becomes (25, 25)
            // and is inside.
            Vec2 p = n->convertTouchToNodeSpace(t);
            bool inside = Rect(0, 0, 100, 100).containsPoint(p);
            log.push_back(name + ".began" + (inside && claim ? "+" : "-"));
            // The return value is the claim: only a listener that returned true hears the later
            // phases of that touch. The "+" or "-" in the log shows the same value.
            return inside && claim;
        };
        b.listener->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ".moved"); };
        b.listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ".ended"); };
        b.listener->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ".cancelled"); };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(b.listener, b.node);
        return b;
    }

    // Logs the number of touches delivered with the call, so one finger gives "layer.began1" and
    // "layer.ended1". Moves and cancels are not logged.
    EventListenerTouchAllAtOnce* addAllAtOnce(Node* node, const std::string& name) {
        auto* l = EventListenerTouchAllAtOnce::create();
        l->onTouchesBegan = [this, name](const std::vector<Touch*>& ts, Event*) {
            log.push_back(name + ".began" + std::to_string(ts.size()));
        };
        l->onTouchesEnded = [this, name](const std::vector<Touch*>& ts, Event*) {
            log.push_back(name + ".ended" + std::to_string(ts.size()));
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
};

TEST_F(EventDispatcherTest, TopMostClaimsAndSwallowsLaterPhasesGoToItOnly) {
    Scene* scene = runScene();
    addBox(scene, "low", 100, 100, 0);
    addBox(scene, "high", 150, 150, 1);
    addAllAtOnce(scene, "layer");
    // The point lies in both boxes, since "low" spans 100 to 200 and "high" 150 to 250. Only
    // z-order can choose between them.
    press(175, 175);
    move(180, 180);
    release();
    EXPECT_EQ(log, (std::vector<std::string>{"high.began+", "high.moved", "high.ended"}));
}

TEST_F(EventDispatcherTest, DrawingOrderDecidesNotRegistrationOrder) {
    Scene* scene = runScene();
    Node* under = Node::create();
    Node* over = Node::create();
    scene->addChild(under, 0);
    scene->addChild(over, 0);
    // Registered first, drawn last (inside the sibling added later), so it hears first; a high
    // z-order inside the earlier sibling does not lift a node above the later sibling's subtree.
    addBox(over, "overChild", 100, 100);
    // The z-order of 50 counts only among the children of "under". Both parents have z-order 0, so
    // the one added later, "over", is drawn last with its whole subtree.
    addBox(under, "underChild", 100, 100, 50);
    Box negative = addBox(over, "overNegative", 100, 100, -1);
    negative.node->setName("negative");
    EXPECT_EQ(findNode("negative"), negative.node);
    tapNode(negative.node);
    // Calling front() on an empty vector is undefined, so the test must stop here if nothing was
    // heard.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "overChild.began+");
    // Two entries, began and ended, mean that the first box swallowed the touch and the other two
    // were never asked.
    EXPECT_EQ(log.size(), 2u);
}

// The first tap shows a hit that is turned down moving on to "low", which swallows it before the
// layer. In the second tap the point misses both boxes, so each logs a "-" and the layer gets the
// touch.
TEST_F(EventDispatcherTest, DeclinedTouchFallsThroughToNextAndToAllAtOnce) {
    Scene* scene = runScene();
    addBox(scene, "low", 100, 100, 0);
    addBox(scene, "high", 100, 100, 1, true, /*claim=*/false);
    addAllAtOnce(scene, "layer");
    tap(150, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"high.began-", "low.began+", "low.ended"}));

    log.clear();
    tap(500, 500); // nobody claims: the all-at-once listener hears it
    EXPECT_EQ(log, (std::vector<std::string>{"high.began-", "low.began-", "layer.began1", "layer.ended1"}));
}

// "high" claims without swallowing, so "low" is asked too and also claims. "low" does swallow,
// which is why the layer stays silent. Both claimants then hear the end, topmost first.
TEST_F(EventDispatcherTest, ClaimWithoutSwallowLetsOthersHearToo) {
    Scene* scene = runScene();
    addBox(scene, "low", 100, 100, 0);
    addBox(scene, "high", 100, 100, 1, /*swallow=*/false);
    addAllAtOnce(scene, "layer");
    tap(150, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"high.began+", "low.began+", "high.ended", "low.ended"}));
}

TEST_F(EventDispatcherTest, DisabledAndPausedListenersAreSkipped) {
    Scene* scene = runScene();
    Box low = addBox(scene, "low", 100, 100, 0);
    Box high = addBox(scene, "high", 100, 100, 1);
    high.listener->setEnabled(false);
    tap(150, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"low.began+", "low.ended"}));

    log.clear();
    high.listener->setEnabled(true);
    // Pausing the node silences its listener although the listener itself is enabled again, so
    // either switch alone is enough to skip it.
    high.node->pause();
    tap(150, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"low.began+", "low.ended"}));

    log.clear();
    high.node->resume();
    low.node->removeFromParent(); // off stage: its listener is quiet even though still registered
    tap(150, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"high.began+", "high.ended"}));

    // Registered before its node is on stage: silent until the node enters.
    log.clear();
    Node* holder = Node::create();
    addBox(holder, "late", 100, 100, 5);
    tap(150, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"high.began+", "high.ended"}));
    log.clear();
    // The holder's z-order of 2 is above the 1 of "high", so once on stage "late" is asked first
    // and swallows the tap.
    scene->addChild(holder, 2);
    tap(150, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"late.began+", "late.ended"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedByItsOwnHandlerStopsAtOnce) {
    Scene* scene = runScene();
    Box low = addBox(scene, "low", 100, 100, 0);
    Box high = addBox(scene, "high", 100, 100, 1, true, false);
    EventDispatcher* d = director()->getEventDispatcher();
    auto original = high.listener->onTouchBegan;
    EventListenerTouchOneByOne* highListener = high.listener;
    // Assigning a new handler replaces the old one, so the old one is copied into the lambda and
    // called from there. The logging of addBox therefore still happens before the listener is
    // removed.
    high.listener->onTouchBegan = [&, original, highListener](Touch* t, Event* e) {
        bool r = original(t, e);
        d->removeEventListener(highListener);
        low.node->removeFromParent(); // and the node below goes away in the same handler
        return r;
    };
    tap(150, 150);
    // "high" declined, so the touch would normally go on to "low". No "low" entry appears because
    // its node left the stage during the same dispatch.
    EXPECT_EQ(log, (std::vector<std::string>{"high.began-"}));
    EXPECT_FALSE(d->hasEventListener(high.listener));
    step();
}

TEST_F(EventDispatcherTest, NodeLeavingMidTouchDropsTheClaim) {
    Scene* scene = runScene();
    Box box = addBox(scene, "box", 100, 100);
    press(150, 150);
    // The extra reference keeps the node alive while it has no parent. It is given back only after
    // the scene holds the node again.
    box.node->retain();
    box.node->removeFromParent();
    move(160, 160);
    release();
    scene->addChild(box.node);
    box.node->release();
    tap(150, 150);
    // The first "began" has no move, end or cancel after it, because leaving the stage drops the
    // claim. The later pair shows that the listener works again once its node is back.
    EXPECT_EQ(log, (std::vector<std::string>{"box.began+", "box.began+", "box.ended"}));
}

TEST_F(EventDispatcherTest, MultiTouchClaimsAreIndependent) {
    Scene* scene = runScene();
    addBox(scene, "left", 0, 0);
    addBox(scene, "right", 300, 0);
    press(50, 50, 0);
    // Touch 1 hits "right", which is asked first and swallows it, so "left" logs no refusal this
    // time. Each release must then reach the box that claimed that touch id, even though the
    // fingers lift in reverse order.
    press(350, 50, 1);
    release(1);
    release(0);
    EXPECT_EQ(log, (std::vector<std::string>{"right.began-", "left.began+", "right.began+", "right.ended",
                                             "left.ended"}));
}

TEST_F(EventDispatcherTest, KeysReachKeyboardListenersTopFirst) {
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    std::vector<std::string> keys;
    auto add = [&](Node* n, const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        // The number added to the name is the integer value of the key code, so the entry shows
        // both who heard the key and which key it was.
        l->onKeyReleased = [&keys, name](KeyCode c, Event*) {
            keys.push_back(name + std::to_string(static_cast<int>(c)));
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return l;
    };
    add(a, "a");
    EventListenerKeyboard* lb = add(b, "b");
    back();
    // Both listeners hear the same key: unlike a swallowed touch, it goes on after the topmost
    // listener. "b" comes first because its node was added later.
    EXPECT_EQ(keys, (std::vector<std::string>{"b6", "a6"}));
    lb->setEnabled(false);
    back();
    EXPECT_EQ(keys.back(), "a6");
    EXPECT_EQ(keys.size(), 3u);
}

TEST_F(EventDispatcherTest, FixedPrioritiesWrapTheSceneGraphListeners) {
    Scene* scene = runScene();
    std::vector<std::string> keys;
    EventDispatcher* d = director()->getEventDispatcher();
    auto make = [&](const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyPressed = [&keys, name](KeyCode, Event*) { keys.push_back(name); };
        return l;
    };
    // Registration order is deliberately mixed. Negative priorities run before the scene graph
    // listeners and positive ones after them, lower numbers first, so -5 comes before -1, then the
    // graph, then 10.
    d->addEventListenerWithFixedPriority(make("late"), 10);
    d->addEventListenerWithSceneGraphPriority(make("graph"), scene);
    d->addEventListenerWithFixedPriority(make("early"), -1);
    d->addEventListenerWithFixedPriority(make("earliest"), -5);
    director()->keyPressed(KeyCode::ENTER);
    EXPECT_EQ(keys, (std::vector<std::string>{"earliest", "early", "graph", "late"}));
}
