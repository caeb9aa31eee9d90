#include "util/UMutex.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(UMutex, SerialisesWritersThroughTheInterface) {
    std::unique_ptr<ULock> lock = std::make_unique<UMutex>();
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                ASSERT_EQ(lock->Lock(), 0);
                // A read-modify-write that tears without the lock.
                const long seen = counter;
                counter = seen + 1;
                ASSERT_EQ(lock->Unlock(), 0);
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(counter, 4 * 20000);
}

} // namespace

namespace {
// Records what its owner did, so a scope's exits can be checked.
class RecordingLock : public ULock {
public:
    int Lock() override {
        ++held;
        return 0;
    }
    int Unlock() override {
        --held;
        return 0;
    }
    int held = 0;
};

int firstPositive(RecordingLock& lock, const std::vector<int>& values) {
    ULockGuard hold(lock);
    for (int v : values)
        if (v > 0) return v; // an early return must not leave the lock held
    throw std::runtime_error("none");
}
} // namespace

TEST(ULockGuard, EveryWayOutOfTheScopeUnlocks) {
    RecordingLock lock;
    EXPECT_EQ(firstPositive(lock, {-1, 3, 4}), 3);
    EXPECT_EQ(lock.held, 0);
    EXPECT_THROW(firstPositive(lock, {-1}), std::runtime_error);
    EXPECT_EQ(lock.held, 0);
}
