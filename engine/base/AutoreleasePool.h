#pragma once
// Pools of deferred releases. The engine keeps one default pool that the Director drains at the
// end of every frame; a pool made on the stack becomes the current one until it goes out of scope
// (handy in tests and tools that run outside the frame loop).
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* obj);
    // Releases every object once per time it was added. Objects released during the drain may
    // autorelease others; those are released in the same call.
    void clear();
    bool contains(const Ref* obj) const;
    std::size_t size() const { return m_objects.size(); }

    // The innermost live pool (the default pool when no scoped pool exists).
    static AutoreleasePool& current();
    // The process-wide pool the frame loop drains.
    static AutoreleasePool& defaultPool();

private:
    struct DefaultTag {};
    explicit AutoreleasePool(DefaultTag);

    std::vector<Ref*> m_objects;
    bool m_clearing = false;
};

} // namespace engine
