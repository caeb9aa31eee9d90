/*
 * Runs a number animator on a headless scene and compares the values it reports with the values a
 * label should show. The fixture gives each test one animator, a bare node as the display target
 * and a counter that keeps step and end values in separate lists. A test queues timers, moves time
 * forward, then reads the lists and the animator's entry count. The counter also checks the node
 * it is handed, so a report for the wrong node fails even where a test looks only at values.
 */
#include "ui/ProgressTimerProc.h"

#include "engine/scene/Node.h"
#include "support/HeadlessFixture.h"

#include <vector>

namespace {

// Collects what the animator reports, as a play screen's label would.
class Counter : public engine::Ref {
public:
    void onStep(engine::Node* node, std::int64_t* v) {
        EXPECT_EQ(node, expectedNode);
        steps.push_back(*v);
    }
    void onEnd(engine::Node* node, std::int64_t* v) {
        EXPECT_EQ(node, expectedNode);
        ends.push_back(*v);
    }
    engine::Node* expectedNode = nullptr;
    std::vector<std::int64_t> steps, ends;
};

class ProgressTimerProcTest : public testsupport::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        runScene();
        proc = ProgressTimerProc::create();
        label = engine::Node::create();
        counter.expectedNode = label;
    }
    void TearDown() override {
        // Tests that destroy the animator themselves set proc to null, which keeps destroy from
        // being called a second time here.
        if (proc) proc->destroy();
        HeadlessFixture::TearDown();
    }
    void add(float duration, std::int64_t from, std::int64_t to) {
        // The end pair goes before the step pair. Both callbacks have the same signature, so
        // swapping them would still compile.
        proc->addProgressTimer(duration, from, to, label, &counter, &Counter::onEnd, &counter,
                               &Counter::onStep);
    }
    ProgressTimerProc* proc = nullptr;
    engine::Node* label = nullptr;
    Counter counter;
};

TEST_F(ProgressTimerProcTest, CountsEachChangeOnceAndEndsWithTheTarget) {
    struct Case {
        float duration;
        std::int64_t from, to;
        std::vector<std::int64_t> steps;
    };
    // Neither start nor target shows up as a step: 0 to 3 reports 1 and 2, and 3 comes once
    // through the end callback. Equal ends, or a duration of zero or less, give the end call
    // alone.
    const Case cases[] = {
        {1.0f, 0, 3, {1, 2}}, {1.0f, 3, 0, {2, 1}}, {1.0f, 5, 5, {}}, {0.0f, 0, 100, {}}, {-1.0f, 0, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " over " << c.duration);
        counter.steps.clear();
        counter.ends.clear();
        add(c.duration, c.from, c.to);
        // The extra 0.1 s carries the clock past the end, and the clamp turns the -1 case into a
        // plain 0.1 s wait.
        advance(std::max(c.duration, 0.0f) + 0.1f);
        EXPECT_EQ(counter.steps, c.steps);
        EXPECT_EQ(counter.ends, std::vector<std::int64_t>{c.to});
        EXPECT_EQ(proc->getEntryCount(), 0u);
    }
}

TEST_F(ProgressTimerProcTest, ZeroDurationEndsAtTheFirstStep) {
    add(0, 0, 7);
    step();
    EXPECT_TRUE(counter.steps.empty());
    EXPECT_EQ(counter.ends, std::vector<std::int64_t>{7});
}

TEST_F(ProgressTimerProcTest, ScoreCountUpStepsEveryFrameAndNeverRepeatsAValue) {
    add(0.3f, 0, 4999);
    advance(0.4f);
    // There are far more values than frames, so the test asks for enough rising steps, not for
    // particular numbers. Stopping here on a short list also protects the back() call below.
    ASSERT_GE(counter.steps.size(), 15u);
    for (std::size_t i = 1; i < counter.steps.size(); ++i)
        EXPECT_LT(counter.steps[i - 1], counter.steps[i]);
    EXPECT_LT(counter.steps.back(), 4999);
    EXPECT_EQ(counter.ends, std::vector<std::int64_t>{4999});
}

TEST_F(ProgressTimerProcTest, DestroyStopsPendingValuesAndFreesTheAnimator) {
    add(1.0f, 0, 100);
    advance(0.5f);
    ASSERT_FALSE(counter.steps.empty());
    const auto stepsSoFar = counter.steps.size();

    // This reference keeps the object alive past destroy, so that its count can still be read.
    engine::RefPtr<ProgressTimerProc> watch(proc);
    proc->destroy();
    proc = nullptr;
    EXPECT_EQ(watch->getReferenceCount(), 1u); // only ours is left
    advance(1.0f);
    EXPECT_EQ(counter.steps.size(), stepsSoFar);
    EXPECT_TRUE(counter.ends.empty());
}

TEST_F(ProgressTimerProcTest, EndCallbackMayDestroyTheAnimator) {
    struct Stopper : engine::Ref {
        void onEnd(engine::Node*, std::int64_t*) {
            ++ends;
            proc->destroy();
        }
        ProgressTimerProc* proc = nullptr;
        int ends = 0;
    } stopper;
    stopper.proc = proc;
    // With zero duration the end call comes while the second timer is still queued behind this
    // one.
    proc->addProgressTimer(0, 0, 1, label, &stopper, &Stopper::onEnd, &counter, &Counter::onStep);
    add(0, 0, 2); // after the stopper: never ends
    proc = nullptr;
    advance(0.1f);
    EXPECT_EQ(stopper.ends, 1);
    EXPECT_TRUE(counter.ends.empty());
}

TEST_F(ProgressTimerProcTest, NullTargetsAreNotCalled) {
    proc->addProgressTimer(0, 0, 1, label, static_cast<Counter*>(nullptr), &Counter::onEnd,
                           static_cast<Counter*>(nullptr), &Counter::onStep);
    advance(0.1f);
    EXPECT_EQ(proc->getEntryCount(), 0u);
}

} // namespace
