/*
 * Holds a non-blocking flock on a file in the data folder for as long as the descriptor in m_fd
 * stays open. tryAcquire opens and locks the file, then writes the process id into it; a second
 * process that finds the lock taken reads that id through holderOf for its message. The id is only
 * information: the lock itself decides who may run.
 */
#include "util/InstanceLock.h"

#include "util/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// dir must not be empty; both callers test that before.
std::string lockPath(const std::string& dir) {
    return (dir.back() == '/' ? dir : dir + '/') + InstanceLock::kFileName;
}
} // namespace

InstanceLock::~InstanceLock() {
    release();
}

InstanceLock::Result InstanceLock::tryAcquire(const std::string& dir) {
    // Lets go of an earlier lock first: flock belongs to the open file, so a second open in this
    // process would clash with our own lock.
    release();
    m_message.clear();
    if (dir.empty()) {
        m_message = "no data folder to lock";
        return Result::Failed;
    }
    const std::string path = lockPath(dir);
    // Never through a planted link; the file itself stays between runs, only the lock matters.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_message = "cannot create " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because close may change errno.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            const long pid = holderOf(dir);
            m_message = "another Velumi is already running with the data folder " + dir +
                        (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string());
            return Result::HeldByAnother;
        }
        m_message = "cannot lock " + path + ": " + std::strerror(err);
        return Result::Failed;
    }
    // The holder's process id, for the message a second start prints.
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%ld\n", static_cast<long>(::getpid()));
    // Emptying the file first matters when the new number is shorter: "42" written over "98765"
    // would leave digits of the old one behind. A failure here only costs the message its number;
    // the lock is held regardless.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text, static_cast<size_t>(n), 0) != n)
        Log::warn("lock", "could not write the process id into %s", path.c_str());
    m_fd = fd;
    return Result::Acquired;
}

void InstanceLock::release() {
    // Makes a repeated call harmless, such as the destructor's after an explicit release.
    if (m_fd < 0) return;
    ::close(m_fd); // closing the only descriptor drops the lock
    m_fd = -1;
}

// Reads the file without testing the lock. The number stays there after a release, so it does not
// by itself show that a holder is running.
long InstanceLock::holderOf(const std::string& dir) {
    if (dir.empty()) return 0;
    const int fd = ::open(lockPath(dir).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[32] = {};
    // One byte is left unread, so the zero-filled buffer always ends the text for strtol.
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    const long pid = std::strtol(text, nullptr, 10);
    return pid > 0 ? pid : 0;
}
