#pragma once
// A plain (non-recursive) POSIX mutex behind the ULock interface.
#include "util/ULock.h"

#include <pthread.h>

class UMutex : public ULock {
public:
    UMutex();
    UMutex(const UMutex&) = delete;
    UMutex& operator=(const UMutex&) = delete;
    ~UMutex() override;

    // Both return the operating system's result code, 0 on success.
    int Lock() override;
    int Unlock() override;

private:
    pthread_mutex_t m_mutex;
};
