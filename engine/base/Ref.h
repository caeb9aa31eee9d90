#pragma once
// Intrusive reference counting for every engine object.
// A new object starts with one reference owned by whoever created it; create() functions hand
// that reference to the autorelease pool, which drops it at the end of the frame unless someone
// retained the object in the meantime.

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object is deleted when none is left.
    void release();
    // Hands one reference to the current autorelease pool; returns this for chaining.
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_refCount; }

protected:
    Ref() = default;

private:
    unsigned m_refCount = 1;
};

// Typed autorelease for create() functions: returns the object, or null when obj is null.
template <class T> T* autoreleased(T* obj) {
    if (obj) obj->autorelease();
    return obj;
}

} // namespace engine

#include "engine/base/AutoreleasePool.h"
