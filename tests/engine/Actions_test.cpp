#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {
// A node that shows "frames" the way a sprite does, so frame animation can be watched.
struct FrameNode : Node {
    static FrameNode* make() { return autoreleased(new FrameNode()); }
    void setDisplayFrame(Ref* f) override { m_frame = f; }
    Ref* getDisplayFrame() const override { return m_frame; }
    RefPtr<Ref> m_frame;
};
struct Tag : Ref {
    static Tag* make() { return autoreleased(new Tag()); }
};
} // namespace

class ActionsTest : public testsupport::HeadlessFixture {
protected:
    Node* node = nullptr;
    void SetUp() override {
        HeadlessFixture::SetUp();
        Scene* scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    // Frames until the node has no action left, at most limit.
    int framesUntilIdle(int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (node->getNumberOfRunningActions() == 0) return i;
        }
        return -1;
    }
};

TEST_F(ActionsTest, SequenceKeepsExactDurationsAtSixtyFrames) {
    bool done = false;
    node->runAction(
        Sequence::create({MoveBy::create(0.02f, Vec2(10, 0)), DelayTime::create(0.01f),
                          MoveBy::create(0.02f, Vec2(0, 10)), CallFunc::create([&] { done = true; })}));
    step();
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(8.3333f, 0), 1e-3f));
    step();
    EXPECT_FALSE(done);
    // 2/60 s: the first move and the wait are over and the second move has had 0.0033 s.
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(10, 1.6667f), 1e-3f));
    step();
    EXPECT_TRUE(done); // 0.05 s after three frames, not one frame per part
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(10, 10), 1e-4f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ChainsEndOnTheFirstFrameAtOrAfterTheirTotal) {
    struct Case {
        const char* what;
        std::function<FiniteTimeAction*()> make;
        int frames;
    };
    const Case cases[] = {
        // the mismatch blink: 0.24 s -> 15 frames (0.25 s), not 14
        {"blink",
         [] {
             return Sequence::create({FadeTo::create(0.05f, 255), DelayTime::create(0.02f),
                                      FadeTo::create(0.05f, 0), FadeTo::create(0.05f, 255),
                                      DelayTime::create(0.02f), FadeTo::create(0.05f, 0)});
         },
         15},
        {"spawn lasts as long as its longest part",
         [] {
             return Spawn::create({MoveBy::create(0.1f, Vec2(1, 0)), DelayTime::create(0.5f)});
         },
         30},
        {"repeat three rounds of 0.1 s", [] { return Repeat::create(MoveBy::create(0.1f, Vec2(1, 0)), 3); },
         18},
        {"instant parts take no time",
         [] {
             return Sequence::create({Show::create(), Hide::create(), DelayTime::create(0.1f)});
         },
         6},
        {"empty sequence", [] { return Sequence::create({}); }, 1},
    };
    for (const Case& c : cases) {
        node->stopAllActions();
        node->runAction(c.make());
        EXPECT_EQ(framesUntilIdle(), c.frames) << c.what;
    }
}

TEST_F(ActionsTest, CompositesApplyEveryPart) {
    node->setPosition(0, 0);
    node->setOpacity(0);
    node->runAction(Spawn::create(
        {MoveTo::create(0.2f, Vec2(100, 50)), FadeIn::create(0.1f), ScaleTo::create(0.2f, 2, 3)}));
    step(6); // 0.1 s
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(50, 25), 1e-3f));
    step(6);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(100, 50), 1e-4f));
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3);

    node->runAction(Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3));
    step(100);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(130, 50), 1e-3f));

    node->setRotation(350);
    node->runAction(RotateTo::create(0.1f, 10)); // the short way: +20
    step(3);
    EXPECT_NEAR(node->getRotation(), 360, 1e-3);
    step(3);
    EXPECT_FLOAT_EQ(node->getRotation(), 10);
    node->runAction(RotateBy::create(0.1f, -30));
    step(6);
    EXPECT_NEAR(node->getRotation(), -20, 1e-3);
}

TEST_F(ActionsTest, RepeatForeverCarriesOvershootIntoTheNextRound) {
    node->setScale(1);
    node->runAction(RepeatForever::create(Sequence::create(
        {ScaleTo::create(0.35f, 1.05f), DelayTime::create(0.01f), ScaleTo::create(0.35f, 1.0f)})));
    for (int i = 0; i < 8; ++i)
        step(1, 0.1f); // 0.8 s = one round of 0.71 s and 0.09 s of the next
    EXPECT_NEAR(node->getScale(), 1.0f + 0.05f * 0.09f / 0.35f, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, ActionsPauseWithTheirNode) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
    step(3);
    node->pause();
    step(10);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(30, 0), 1e-3f));
    node->resume();
    step(3);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(60, 0), 1e-3f));

    // Off stage, an action waits like a timer does.
    RefPtr<Node> off = Node::create();
    off->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
    step(10);
    EXPECT_EQ(off->getPosition(), Vec2(0, 0));
}

TEST_F(ActionsTest, RemoveSelfThenCallbackBothRunAndLaterTimedPartsDoNot) {
    std::vector<std::string> log;
    RefPtr<Node> keep = node; // removal releases the scene's reference at the end of the frame
    node->runAction(
        Sequence::create({DelayTime::create(0.01f), RemoveSelf::create(),
                          CallFunc::create([&] { log.push_back("owner told"); }), DelayTime::create(0.5f),
                          CallFunc::create([&] { log.push_back("too late"); })}));
    step();
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"owner told"}));
    step(60);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(ActionsTest, CallbackThatStopsItsNodeEndsTheSequence) {
    int after = 0;
    node->runAction(Sequence::create({CallFunc::create([&] { node->stopAllActions(); }),
                                      DelayTime::create(0.1f), CallFunc::create([&] { ++after; })}));
    node->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.05f)})));
    step(20);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverStoppedByItsOwnRoundStartsNoNewRound) {
    int rounds = 0;
    // The frame that ends the round overshoots it, which would carry into a next round.
    node->runAction(
        RepeatForever::create(Sequence::create({CallFunc::create([&] { ++rounds; }), DelayTime::create(0.05f),
                                                CallFunc::create([&] { node->stopAllActions(); })})));
    step(10);
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, TaggedActionsCanBeFoundAndStopped) {
    Action* a = node->runAction(DelayTime::create(1));
    a->setTag(7);
    node->runAction(DelayTime::create(1))->setTag(7);
    EXPECT_EQ(node->getActionByTag(7), a);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, FrameAnimationKeepsLastOrRestoresOriginal) {
    FrameNode* sprite = FrameNode::make();
    director()->getRunningScene()->addChild(sprite);
    RefPtr<Tag> originalHolder = Tag::make();
    Tag* original = originalHolder.get();
    sprite->setDisplayFrame(original);
    std::vector<RefPtr<Ref>> holders; // the test keeps the frames across both animations
    std::vector<Ref*> frames;
    for (int i = 0; i < 10; ++i) {
        holders.emplace_back(Tag::make());
        frames.push_back(holders.back().get());
    }

    Animation* keep = Animation::create(frames, 0.05f);
    sprite->runAction(Animate::create(keep));
    EXPECT_EQ(sprite->getDisplayFrame(), original); // nothing shows before the first step
    step();
    EXPECT_EQ(sprite->getDisplayFrame(), frames[0]);
    step(2); // 0.05 s
    EXPECT_EQ(sprite->getDisplayFrame(), frames[1]);
    step(27); // 0.5 s: done, the last frame stays
    EXPECT_EQ(sprite->getDisplayFrame(), frames[9]);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);

    Animation* restore = Animation::create(frames, 0.1f, 5);
    restore->setRestoreOriginalFrame(true);
    sprite->setDisplayFrame(original);
    sprite->runAction(Animate::create(restore));
    step(31); // 0.5 s into five rounds of 1 s: frame 5 of the first round
    EXPECT_EQ(sprite->getDisplayFrame(), frames[5]);
    step(300);
    EXPECT_EQ(sprite->getDisplayFrame(), original);
}

// A call-back that starts moves on several nodes: each takes its first step on the next frame,
// so nodes listed after the caller (with or without running actions) stay in step with it.
TEST_F(ActionsTest, ActionsStartedFromACallbackStartOnTheNextFrameForEveryNode) {
    Node* busy = Node::create();
    Node* idle = Node::create();
    node->getParent()->addChild(busy);
    node->getParent()->addChild(idle);
    std::vector<Node*> movers = {node, busy, idle};
    node->runAction(CallFunc::create([&] {
        for (Node* n : movers)
            n->runAction(MoveBy::create(0.05f, Vec2(30, 0)));
    }));
    busy->runAction(DelayTime::create(1)); // already listed when the call-back runs
    step();                                // the call-back runs; nothing has moved yet
    for (Node* n : movers)
        EXPECT_FLOAT_EQ(n->getPosition().x, 0);
    step();
    for (Node* n : movers)
        EXPECT_NEAR(n->getPosition().x, 10, 1e-3f);
    step(2);
    for (Node* n : movers)
        EXPECT_NEAR(n->getPosition().x, 30, 1e-3f);
}

// A wait inside a running chain tells how long nothing will change; a move says "now".
TEST_F(ActionsTest, WaitsTellHowLongNothingChanges) {
    ActionManager* manager = Director::getInstance()->getActionManager();
    EXPECT_GT(manager->timeToNextChange(), 1e6f) << "no action: nothing changes";
    node->runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(0.1f, Vec2(10, 0)), DelayTime::create(0.5f), MoveBy::create(0.1f, Vec2(-10, 0))})));
    step(); // moving
    EXPECT_EQ(manager->timeToNextChange(), 0.0f);
    for (int i = 0; i < 6; ++i) // past the move, into the wait
        step();
    const float quiet = manager->timeToNextChange();
    EXPECT_GT(quiet, 0.35f);
    EXPECT_LT(quiet, 0.5f);
    // Stepping the whole wait at once reaches the next move exactly as small steps would.
    Director::getInstance()->stepFrames(1, quiet);
    EXPECT_EQ(manager->timeToNextChange(), 0.0f);
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-4);
    step();
    EXPECT_LT(node->getPositionX(), 10.0f) << "the way back has begun";
}

// On a whole-pixel grid a slow move says when it lands on the next pixel, also inside a repeated
// chain; what only changes the looks of a hidden node is not waited for, a call-back on it is.
TEST_F(ActionsTest, MovesTellWhenTheyReachTheNextPixel) {
    ActionManager* manager = Director::getInstance()->getActionManager();
    const AffineTransform grid = AffineTransform::scaling(0.5f, 0.5f); // two design pixels a pixel
    node->runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(2.0f, Vec2(4, 0)), DelayTime::create(0.5f), MoveBy::create(2.0f, Vec2(-4, 0))})));
    step(1, 0.0f); // the chain starts its first move: one pixel a second
    EXPECT_EQ(manager->timeToNextChange(), 0.0f) << "without a grid every step counts";
    EXPECT_NEAR(manager->timeToNextChange(&grid), 0.5f, 1e-4f) << "pixel 0 rounds to 1 at 0.5";
    Director::getInstance()->stepFrames(1, 0.5f);
    EXPECT_NEAR(manager->timeToNextChange(&grid), 1.0f, 1e-4f) << "the next edge, 1.5, a second on";
    Director::getInstance()->stepFrames(1, 1.25f);
    EXPECT_NEAR(manager->timeToNextChange(&grid), 0.25f, 1e-4f) << "the move ends before the next edge";
    Director::getInstance()->stepFrames(1, 0.5f); // into the way back
    EXPECT_NEAR(manager->timeToNextChange(&grid), 0.25f, 1e-4f) << "going left, pixel 1.75 rounds at 1.5";

    node->setVisible(false);
    EXPECT_GT(manager->timeToNextChange(&grid), 1e6f) << "a hidden node's moves are not waited for";
    EXPECT_GT(manager->timeToNextChange(), 1e6f);
    node->runAction(Sequence::create({DelayTime::create(0.3f), CallFunc::create([] {})}));
    step(1, 0.1f);
    EXPECT_NEAR(manager->timeToNextChange(&grid), 0.2f, 1e-4f) << "a call-back comes on time, hidden or not";
}
