/*
 * Forwards each ULock call to one default-attribute pthread mutex that lives as long as the
 * object.
 */
#include "util/UMutex.h"

UMutex::UMutex() {
    pthread_mutex_init(&m_mutex, nullptr);
}

UMutex::~UMutex() {
    pthread_mutex_destroy(&m_mutex);
}

int UMutex::Lock() {
    return pthread_mutex_lock(&m_mutex);
}

int UMutex::Unlock() {
    return pthread_mutex_unlock(&m_mutex);
}
