/*
 * Exercises the node tree: child order, scene notifications, lifetime on removal, and the timers
 * tied to a node. Tests that need frames put nodes under a running scene and call step(), which
 * both advances the timers and drains the autorelease pool. That double role matters throughout: a
 * node with no parent and no reference of its own is gone after the next step.
 */
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {
// Records the scene notifications it and its children receive, in order.
struct Recorder : Node {
    static Recorder* make(std::vector<std::string>* log, std::string name) {
        // The new object's single reference goes to the pool on return, so a caller has to add the
        // node to a parent or retain it before the frame ends. The log is borrowed and has to
        // outlive every notification.
        auto* r = new Recorder();
        r->m_log = log;
        r->setName(std::move(name));
        return autoreleased(r);
    }
    void onEnter() override {
        // Logged before the base call, which passes the notification on to the children, so a
        // parent's line comes ahead of its children's. The other three overrides keep the same
        // order.
        m_log->push_back(getName() + ".enter");
        Node::onEnter();
    }
    void onEnterTransitionFinished() override {
        m_log->push_back(getName() + ".entered");
        Node::onEnterTransitionFinished();
    }
    void onExitTransitionStarted() override {
        m_log->push_back(getName() + ".leaving");
        Node::onExitTransitionStarted();
    }
    void onExit() override {
        m_log->push_back(getName() + ".exit");
        Node::onExit();
    }
    std::vector<std::string>* m_log = nullptr;
};

// Reads the order straight from getChildren() with no frame in between, so a change of z has to be
// visible there at once.
std::vector<int> tagsOf(const Node* n) {
    std::vector<int> tags;
    for (Node* c : n->getChildren())
        tags.push_back(c->getTag());
    return tags;
}
} // namespace

class NodeTest : public testsupport::HeadlessFixture {};

TEST_F(NodeTest, ChildrenSortByZThenArrivalAndAReorderIsANewArrival) {
    Node* parent = Node::create();
    parent->addChild(Node::create(), 0, 1);
    parent->addChild(Node::create(), -5, 2);
    parent->addChild(Node::create(), 3, 3);
    parent->addChild(Node::create(), 0, 4);
    parent->addChild(Node::create(), -5, 5);
    // Z order comes first, then arrival: -5 holds tags 2 and 5, 0 holds 1 and 4, and 3 holds tag
    // 3.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 1, 4, 3}));

    parent->getChildByTag(1)->setLocalZOrder(0); // unchanged: keeps its place
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 1, 4, 3}));
    // Two real changes of z. The return to 0 puts tag 1 behind tag 4, although tag 1 was added
    // first.
    parent->getChildByTag(1)->setLocalZOrder(1);
    parent->getChildByTag(1)->setLocalZOrder(0); // back to 0, now as the latest arrival
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 4, 1, 3}));
    parent->reorderChild(parent->getChildByTag(3), -10);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{3, 2, 5, 4, 1}));
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
}

TEST_F(NodeTest, NotificationsReachChildrenAndLateChildrenCatchUp) {
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    Recorder* a = Recorder::make(&log, "a");
    a->addChild(Recorder::make(&log, "a1"));
    scene->addChild(a);
    runScene(scene);
    // The enter pass covers the whole subtree before the first "entered" is sent, so a node
    // handling the second notification can rely on its descendants having entered.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a1.enter", "a.entered", "a1.entered"}));
    EXPECT_TRUE(a->isRunning());

    log.clear();
    // The parent is already past both stages, so the newcomer receives both inside addChild,
    // without waiting for a frame.
    a->addChild(Recorder::make(&log, "late"));
    EXPECT_EQ(log, (std::vector<std::string>{"late.enter", "late.entered"}));

    log.clear();
    // Removal mirrors entry: the whole subtree is told it is leaving before any node exits. It
    // also detaches the recorders while the local log still exists.
    a->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"a.leaving", "a1.leaving", "late.leaving", "a.exit", "a1.exit",
                                             "late.exit"}));
    EXPECT_FALSE(a->isRunning());
}

TEST_F(NodeTest, RemovedChildLivesUntilFrameEnd) {
    Scene* scene = runScene();
    Node* child = Node::create();
    scene->addChild(child);
    // Drains the pool's reference from create(), leaving the parent's as the only one. Without
    // this step the counts below would be one higher.
    step();
    child->retain();
    EXPECT_EQ(child->getReferenceCount(), 2u); // parent + this test
    child->removeFromParent();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 2u); // the parent's reference is still in the pool
    // The count goes 2 to 1 as the pool drops the reference that removal handed to it. Code still
    // running in the frame of the removal can therefore go on using the child.
    step();
    EXPECT_EQ(child->getReferenceCount(), 1u);
    child->release();
}

TEST_F(NodeTest, RemovingSiblingsFromANotificationIsSafe) {
    // A child that removes all its siblings (and itself) while the parent is entering them.
    struct Remover : Node {
        void onEnter() override {
            Node::onEnter();
            getParent()->removeAllChildren();
        }
    };
    Scene* scene = runScene();
    Node* holder = Node::create();
    holder->addChild(autoreleased(new Remover()));
    holder->addChild(Node::create());
    holder->addChild(Node::create());
    // The scene is running, so this call enters holder and then its children. The first child
    // empties the list while the parent is still walking it, so the walk must not depend on the
    // live list or on the removed nodes still being children.
    scene->addChild(holder);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    // Ends the frame so that references left in the pool by the removal are dropped within the
    // test.
    step();
}

TEST_F(NodeTest, OpacityAndColourDoNotCascade) {
    ColorLayer* holder = ColorLayer::create(Color4B(10, 20, 30, 0));
    Node* child = Node::create();
    holder->addChild(child);
    holder->setOpacity(0);
    holder->setColor(Color3B(1, 2, 3));
    // The child was attached before the holder changed, so an inherited value would show up here
    // as opacity 0 or colour (1, 2, 3).
    EXPECT_EQ(child->getOpacity(), 255);
    EXPECT_EQ(child->getColor(), Color3B::white());
    EXPECT_EQ(holder->getContentSize(), Size(720, 1280));
}

TEST_F(NodeTest, PauseStopsOwnTimersAndActionsButNotChildren) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int parentTicks = 0, childTicks = 0;
    parent->schedule([&](float) { ++parentTicks; }, "t");
    child->schedule([&](float) { ++childTicks; }, "t");
    parent->pause();
    step(3);
    EXPECT_EQ(parentTicks, 0);
    EXPECT_EQ(childTicks, 3);
    parent->resume();
    step();
    // One tick for one frame: the three frames spent paused are not made up after resume().
    EXPECT_EQ(parentTicks, 1);
}

TEST_F(NodeTest, TimersOfANodeOffStageWaitUntilItEnters) {
    Scene* scene = runScene();
    RefPtr<Node> n = Node::create(); // kept across frames: the pool would free it otherwise
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "t");
    step(2);
    EXPECT_EQ(ticks, 0);
    scene->addChild(n);
    step(2);
    // Only the two frames after entering count. The two spent outside the scene are neither queued
    // nor delivered late.
    EXPECT_EQ(ticks, 2);
}

TEST_F(NodeTest, CleanupOnRemovalStopsTimersOfTheWholeSubtree) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "t");
    // A reference of the test's own keeps the parent valid through both removals, whatever the
    // pool does at the frame ends between them.
    parent->retain();
    parent->removeFromParent(false);
    scene->addChild(parent); // without clean-up the timer comes back with the node
    step();
    EXPECT_EQ(ticks, 1);
    // Clean-up is asked of the parent, yet the timer belongs to the child, so it has to reach
    // descendants. Re-adding the node afterwards brings no timer back, and the tick count stays at
    // 1.
    parent->removeFromParent(true);
    scene->addChild(parent);
    step();
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(child->isScheduled("t"));
    parent->release();
}
