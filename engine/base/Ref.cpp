#include "engine/base/Ref.h"
#include "util/Log.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    ++m_refCount;
}

void Ref::release() {
    if (m_refCount == 0) {
        // Over-release is a logic fault that would otherwise corrupt memory later.
        Log::error("engine", "release() of an object with no reference left");
        std::abort();
    }
    if (--m_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

} // namespace engine
