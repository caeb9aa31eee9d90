#pragma once
// The tail of every create(): an object whose initialisation failed is deleted and null is
// returned; otherwise its first reference goes to the autorelease pool.
#include "engine/base/Ref.h"

template <class T> T* finishCreate(T* obj, bool initialised) {
    if (!initialised) {
        delete obj;
        return nullptr;
    }
    return engine::autoreleased(obj);
}
