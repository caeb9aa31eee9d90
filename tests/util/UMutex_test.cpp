#include "util/UMutex.h"

#include <gtest/gtest.h>

#include <memory>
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
