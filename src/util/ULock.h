#pragma once

// What the owners of a lock call; the concrete lock is chosen where it is created.
class ULock {
public:
    virtual int Lock() = 0;
    virtual int Unlock() = 0;
    virtual ~ULock() = default;
};
