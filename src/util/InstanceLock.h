#pragma once
// One game process per data folder. Two processes on one folder would each replace the other's
// save and settings mid-write; the first to start holds an advisory lock on "velumi.lock" in the
// writable folder until it exits (the kernel drops it when the process dies, however it ends).
//
//   InstanceLock lock;
//   if (!lock.acquire(writableDir)) { print lock.message(); exit non-zero; }
//   ... run the game; `lock` lives until the end of main ...
#include <string>

class InstanceLock {
public:
    static constexpr const char* kFileName = "velumi.lock";

    enum class Result {
        Acquired,
        HeldByAnother, // another running game uses the folder
        Failed,        // the lock file could not be created or locked
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock of `dir` (a folder path, with or without the trailing '/'), never waiting.
    Result tryAcquire(const std::string& dir);
    bool acquire(const std::string& dir) { return tryAcquire(dir) == Result::Acquired; }
    void release();
    bool held() const { return m_fd >= 0; }

    // What to tell the player after a failed tryAcquire; empty after success.
    const std::string& message() const { return m_message; }
    // The process id written by the holder of `dir`'s lock, 0 when unknown.
    static long holderOf(const std::string& dir);

private:
    int m_fd = -1;
    std::string m_message;
};
