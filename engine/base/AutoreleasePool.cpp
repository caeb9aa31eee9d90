#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<AutoreleasePool*>& poolStack() {
    static std::vector<AutoreleasePool*> stack;
    return stack;
}
} // namespace

AutoreleasePool::AutoreleasePool() {
    defaultPool(); // the default pool always sits at the bottom of the stack
    poolStack().push_back(this);
}

AutoreleasePool::AutoreleasePool(DefaultTag) {
    poolStack().insert(poolStack().begin(), this);
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    auto& stack = poolStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

void AutoreleasePool::addObject(Ref* obj) {
    if (obj) m_objects.push_back(obj);
}

void AutoreleasePool::clear() {
    if (m_clearing) return;
    m_clearing = true;
    while (!m_objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(m_objects);
        for (Ref* obj : batch)
            obj->release();
    }
    m_clearing = false;
}

bool AutoreleasePool::contains(const Ref* obj) const {
    return std::find(m_objects.begin(), m_objects.end(), obj) != m_objects.end();
}

AutoreleasePool& AutoreleasePool::current() {
    defaultPool();
    return *poolStack().back();
}

AutoreleasePool& AutoreleasePool::defaultPool() {
    // Never destroyed: objects may still be autoreleased while static data is torn down.
    static AutoreleasePool* pool = new AutoreleasePool(DefaultTag{});
    return *pool;
}

} // namespace engine
