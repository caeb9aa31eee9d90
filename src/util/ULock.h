#pragma once

// What the owners of a lock call; the concrete lock is chosen where it is created.
class ULock {
public:
    virtual int Lock() = 0;
    virtual int Unlock() = 0;
    virtual ~ULock() = default;
};

// Holds a ULock for the rest of a scope, so no early return can leave it locked.
class ULockGuard {
public:
    explicit ULockGuard(ULock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~ULockGuard() { m_lock.Unlock(); }
    ULockGuard(const ULockGuard&) = delete;
    ULockGuard& operator=(const ULockGuard&) = delete;

private:
    ULock& m_lock;
};
