/*
 * Pins the reference counting rules: an object starts with one reference, each autorelease hands
 * one reference to the current pool, and the object is deleted when the last one goes. Deletions
 * are observed through a counter that a probe's destructor increments, since the object itself
 * can't be read afterwards.
 */
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "support/HeadlessFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// The counter is borrowed and has to outlive the probe.
struct Probe : Ref {
    explicit Probe(int* deaths) : m_deaths(deaths) {}
    ~Probe() override { ++*m_deaths; }
    int* m_deaths;
};
} // namespace

TEST(RefTest, ReleaseDeletesAtZeroAndRetainKeepsAlive) {
    int deaths = 0;
    auto* p = new Probe(&deaths);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->retain();
    p->release();
    EXPECT_EQ(deaths, 0);
    p->release();
    EXPECT_EQ(deaths, 1);
}

TEST(RefTest, PoolDropsOneReferencePerAutorelease) {
    int deaths = 0;
    auto* p = new Probe(&deaths);
    {
        // While it lives, this pool takes the autoreleased objects in place of the default one.
        // The same object may be in it twice, and each entry costs one reference when the scope
        // ends.
        AutoreleasePool pool;
        p->retain();
        p->autorelease();
        p->autorelease();
        EXPECT_TRUE(pool.contains(p));
        EXPECT_FALSE(AutoreleasePool::defaultPool().contains(p));
    }
    EXPECT_EQ(deaths, 1); // two references, both handed to the pool
}

TEST(RefTest, ObjectsAutoreleasedDuringDrainAreReleasedToo) {
    int deaths = 0;
    struct Chain : Probe {
        Chain(int* d, Ref* next) : Probe(d), m_next(next) {}
        // Runs in the middle of the drain and adds to the pool being emptied. clear() has to go on
        // until nothing is left, or tail would stay behind with deaths at 1.
        ~Chain() override { m_next->autorelease(); }
        Ref* m_next;
    };
    AutoreleasePool pool;
    auto* tail = new Probe(&deaths);
    (new Chain(&deaths, tail))->autorelease();
    pool.clear();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(pool.size(), 0u);
}

TEST(RefTest, RefPtrRetainsReleasesAndSurvivesSelfAssignment) {
    int deaths = 0;
    auto* p = new Probe(&deaths);
    {
        RefPtr<Probe> a(p);
        p->release(); // a holds the only reference now
        EXPECT_EQ(p->getReferenceCount(), 1u);
        RefPtr<Probe> b = a;
        EXPECT_EQ(p->getReferenceCount(), 2u);
        b = b.get(); // resetting to the object already held must not free it
        a.reset(p);
        EXPECT_EQ(deaths, 0);
        // The move hands over a's reference and leaves a null. At the closing brace b and c drop
        // the last two, giving exactly one deletion.
        RefPtr<Probe> c = std::move(a);
        EXPECT_FALSE(a);
    }
    EXPECT_EQ(deaths, 1);
}

class FramePoolTest : public testsupport::HeadlessFixture {};

TEST_F(FramePoolTest, FrameEndDrainsCreatedObjects) {
    int deaths = 0;
    (new Probe(&deaths))->autorelease();
    auto* kept = new Probe(&deaths);
    kept->autorelease();
    // The count is 2 before the step; the pool takes one, and this reference carries the object
    // into the next frame.
    kept->retain();
    step();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}
