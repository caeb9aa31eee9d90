#include "util/InstanceLock.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The lock is per process: a second process on the same folder is told who holds it, and gets
// it once the first is gone, however the first ended.
TEST(InstanceLock, OneProcessPerFolder) {
    testsupport::TempDir dir;
    InstanceLock first;
    ASSERT_EQ(first.tryAcquire(dir.str()), InstanceLock::Result::Acquired);
    EXPECT_TRUE(first.message().empty());
    EXPECT_EQ(InstanceLock::holderOf(dir.str()), static_cast<long>(::getpid()));

    auto inChild = [&](bool expectAcquired) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // A fresh descriptor in another process: flock does not share it with the parent's.
            InstanceLock second;
            const auto r = second.tryAcquire(dir.str());
            const bool saysWho = second.message().find("already running") != std::string::npos &&
                                 second.message().find(std::to_string(::getppid())) != std::string::npos;
            ::_exit(expectAcquired ? (r == InstanceLock::Result::Acquired ? 0 : 1)
                                   : (r == InstanceLock::Result::HeldByAnother && saysWho ? 0 : 1));
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_TRUE(inChild(false));
    first.release();
    EXPECT_FALSE(first.held());
    EXPECT_TRUE(inChild(true));

    // Another folder is another game.
    testsupport::TempDir other;
    InstanceLock elsewhere;
    EXPECT_TRUE(elsewhere.acquire(other.str()));
}

TEST(InstanceLock, NoFolderOrAPlantedLinkIsAFailureNotALock) {
    InstanceLock lock;
    EXPECT_EQ(lock.tryAcquire(""), InstanceLock::Result::Failed);
    EXPECT_FALSE(lock.message().empty());
    testsupport::TempDir dir;
    testsupport::TempDir outside;
    ASSERT_EQ(::symlink(outside.file("target").c_str(), dir.file(InstanceLock::kFileName).c_str()), 0);
    EXPECT_EQ(lock.tryAcquire(dir.str()), InstanceLock::Result::Failed);
    EXPECT_FALSE(lock.held());
    EXPECT_NE(::access(outside.file("target").c_str(), F_OK), 0);
}

} // namespace
