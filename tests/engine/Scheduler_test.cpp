#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

struct SchedulerTest : ::testing::Test {
    Scheduler* s = new Scheduler();
    int targetA = 0, targetB = 0; // any address serves as a target
    ~SchedulerTest() override { s->release(); }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i)
            s->update(dt);
    }
};
} // namespace

TEST_F(SchedulerTest, IntervalFiresWithTheCollectedTime) {
    std::vector<float> got;
    s->schedule([&](float dt) { got.push_back(dt); }, &targetA, "t", 0.05f, false);
    frames(2);
    EXPECT_TRUE(got.empty());
    frames(1); // 3 frames of 1/60 s reach 0.05 s despite float rounding
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0], 0.05f, 1e-6);
    s->update(0.2f); // one long frame fires once, with everything it collected
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FLOAT_EQ(got[1], 0.2f);
}

TEST_F(SchedulerTest, RepeatDelayAndOnceCounts) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        int expected;
    };
    const Case cases[] = {
        {0.0f, 0, 0.0f, 5, 1},  // once, next frame
        {0.0f, 2, 0.0f, 5, 3},  // repeat 2 = three calls
        {0.1f, 0, 0.5f, 29, 0}, // once after a delay: not yet at 29 frames
        {0.1f, 0, 0.5f, 30, 1}, // ... due at 30
        {0.1f, 1, 0.5f, 36, 2}, // then the interval: 0.5 + 0.1
        {0.0f, Scheduler::kRepeatForever, 0.0f, 7, 7},
    };
    for (const Case& c : cases) {
        int calls = 0;
        Scheduler* local = new Scheduler();
        local->schedule([&](float) { ++calls; }, &targetA, "t", c.interval, c.repeat, c.delay, false);
        for (int i = 0; i < c.frames; ++i)
            local->update(kFrame);
        EXPECT_EQ(calls, c.expected) << "interval " << c.interval << " repeat " << c.repeat << " delay "
                                     << c.delay << " frames " << c.frames;
        local->release();
    }
}

TEST_F(SchedulerTest, SchedulingAgainOnlyRefreshesTheInterval) {
    int calls = 0;
    s->schedule([&](float) { ++calls; }, &targetA, "t", 0.1f, false);
    frames(3);
    int otherCalls = 0;
    s->schedule([&](float) { ++otherCalls; }, &targetA, "t", 0.05f, false); // same key
    EXPECT_EQ(calls, 0);
    frames(1); // the 3 frames collected so far still count: 4/60 > 0.05
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(otherCalls, 0);
}

TEST_F(SchedulerTest, CallbackCancelsItselfAndOthersAndAddsNew) {
    int self = 0, victim = 0, added = 0;
    s->schedule([&](float) { ++victim; }, &targetB, "victim", 0, false);
    s->schedule(
        [&](float) {
            ++self;
            s->unschedule("self", &targetA); // a one-shot step cancels itself first
            s->unschedule("victim", &targetB);
            s->schedule([&](float) { ++added; }, &targetA, "added", 0, false);
        },
        &targetA, "self", 0, false);
    frames(1);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(victim, 1); // ran before it was cancelled (targetB was scheduled first)
    EXPECT_EQ(added, 0);  // new timers start on the next update
    frames(2);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(victim, 1);
    EXPECT_EQ(added, 2);
    EXPECT_FALSE(s->isScheduled("self", &targetA));
}

TEST_F(SchedulerTest, UnscheduleThenScheduleSameKeyInsideCallbackRestarts) {
    int first = 0, second = 0;
    s->schedule(
        [&](float) {
            ++first;
            s->unschedule("t", &targetA);
            s->schedule([&](float) { ++second; }, &targetA, "t", 0.1f, false);
        },
        &targetA, "t", 0, false);
    frames(1);
    frames(5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    frames(1);
    EXPECT_EQ(second, 1);
}

TEST_F(SchedulerTest, PauseTargetHoldsTimersAndUpdateOfThatTargetOnly) {
    int a = 0, b = 0, upd = 0;
    s->schedule([&](float) { ++a; }, &targetA, "t", 0, false);
    s->scheduleUpdate([&](float) { ++upd; }, &targetA, 0, false);
    s->schedule([&](float) { ++b; }, &targetB, "t", 0, false);
    s->pauseTarget(&targetA);
    frames(2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(upd, 0);
    EXPECT_EQ(b, 2);
    EXPECT_TRUE(s->isTargetPaused(&targetA));
    s->resumeTarget(&targetA);
    frames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(upd, 1);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
    std::vector<char> order;
    s->schedule([&](float) { order.push_back('t'); }, &targetA, "t", 0, false);
    s->scheduleUpdate([&](float) { order.push_back('b'); }, &targetB, 5, false);
    s->scheduleUpdate([&](float) { order.push_back('a'); }, &targetA, -1, false);
    frames(1);
    EXPECT_EQ(order, (std::vector<char>{'a', 'b', 't'}));
}

TEST_F(SchedulerTest, UpdateAddedFromAnUpdateStartsNextFrameWithoutRepeats) {
    int low = 0, added = 0;
    s->scheduleUpdate(
        [&](float) {
            ++low;
            if (low == 1) s->scheduleUpdate([&](float) { ++added; }, &targetB, -100, false);
        },
        &targetA, 0, false);
    frames(1);
    EXPECT_EQ(low, 1); // the insertion ahead of the running update did not run it twice
    EXPECT_EQ(added, 0);
    frames(1);
    EXPECT_EQ(low, 2);
    EXPECT_EQ(added, 1);
}

TEST_F(SchedulerTest, MemberFunctionKeysIdentifyTheFunction) {
    struct Obj {
        int a = 0, b = 0;
        void stepA(float) { ++a; }
        void stepB(float) { ++b; }
    } obj;
    s->schedule(&Obj::stepA, &obj, 0, false);
    s->schedule(&Obj::stepB, &obj, 0, false);
    frames(1);
    s->unschedule(&Obj::stepA, &obj);
    frames(1);
    EXPECT_EQ(obj.a, 1);
    EXPECT_EQ(obj.b, 2);
    EXPECT_TRUE(s->isScheduled(&Obj::stepB, &obj));
    EXPECT_FALSE(s->isScheduled(&Obj::stepA, &obj));
}

// One call-back starting 0.05 s timers on several targets: every one of them fires on the same
// frame, whether its target comes later in the list with live timers, is new, or is the caller.
TEST_F(SchedulerTest, TimersStartedByOneCallbackFireOnTheSameFrame) {
    int busy = 0, fresh = 0, starter = 0;
    std::vector<int> firedOn(3, 0);
    int frame = 0;
    s->schedule([](float) {}, &starter, "live", 0.5f, false);
    s->schedule(
        [&](float) {
            for (void* target :
                 {static_cast<void*>(&starter), static_cast<void*>(&busy), static_cast<void*>(&fresh)}) {
                const int slot = target == &starter ? 0 : target == &busy ? 1 : 2;
                s->schedule([&, slot](float) { firedOn[slot] = frame; }, target, "turn", 0.05f, 0, 0, false);
            }
        },
        &targetA, "start", 0, 0, 0, false);
    s->schedule([](float) {}, &busy, "live", 0.5f, false); // listed after targetA, with a live timer
    for (frame = 1; frame <= 6; ++frame)
        s->update(kFrame);
    // Started during frame 1, three frames of 1/60 s reach 0.05 s on frame 4.
    EXPECT_EQ(firedOn, (std::vector<int>{4, 4, 4}));
}

// What a loop that sleeps until the next due moment is told: timers count down with the frame
// time, per-frame updates and frame-following work are told apart, paused targets wait.
TEST_F(SchedulerTest, TheNextDueMomentComesFromTimersAndUpdates) {
    EXPECT_GT(s->timeToNextDue(), 1e6f) << "nothing scheduled: nothing due";
    s->schedule([](float) {}, &targetA, "slow", 0.5f, false);
    s->schedule([](float) {}, &targetA, "once", 0.0f, 0, 0.2f, false);
    EXPECT_NEAR(s->timeToNextDue(), 0.2f, 1e-6);
    frames(6); // 0.1 s
    EXPECT_NEAR(s->timeToNextDue(), 0.1f, 1e-5);
    frames(6); // the one-shot fired and went
    EXPECT_NEAR(s->timeToNextDue(), 0.3f, 1e-5);

    s->schedule([](float) {}, &targetB, "clock", kFrame, false);
    EXPECT_NEAR(s->timeToNextDue(), kFrame, 1e-6);
    s->setFollowsFrames("clock", &targetB, true);
    EXPECT_NEAR(s->timeToNextDue(), 0.3f, 1e-5) << "a frame-following timer asks for no frame";
    s->pauseTarget(&targetA);
    EXPECT_GT(s->timeToNextDue(), 1e6f) << "a paused target's timers are not due";
    s->resumeTarget(&targetA);

    s->scheduleUpdate([](float) {}, &targetB, 0, false);
    EXPECT_EQ(s->timeToNextDue(), 0.0f) << "a per-frame update wants every frame";
    s->setUpdateFollowsFrames(&targetB, true);
    EXPECT_NEAR(s->timeToNextDue(), 0.3f, 1e-5);
    s->scheduleUpdate([](float) {}, &targetA, Scheduler::kSystemPriority, false);
    EXPECT_NEAR(s->timeToNextDue(), 0.3f, 1e-5) << "the system's update (the actions) speaks for itself";

    // Sleeping the whole time and stepping once fires the timer on time, with the time collected.
    std::vector<float> got;
    s->schedule([&](float dt) { got.push_back(dt); }, &targetB, "late", 0.25f, false);
    s->update(0.25f);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FLOAT_EQ(got[0], 0.25f);
}
