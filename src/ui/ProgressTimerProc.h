#pragma once
// Counts 64-bit values from a start to a target over a duration, stepping 60 times a second.
// Each change of the integer value before the end goes to the step call-back, the final value to
// the end call-back, exactly once. The animator keeps itself alive from create() until destroy().
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scheduler.h"
#include "ui/MemberCallback.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Node;
}

// Gets the node the value belongs to and the value.
using ValueCallback = MemberCallback<void(engine::Node*, std::int64_t*)>;

struct _ProgressTimerProcData {
    float elapsed = 0;
    float duration = 0;
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::int64_t current = 0;
    bool stopped = false;
    bool rising = false;
    ValueCallback endCallback;
    ValueCallback stepCallback;
    engine::Node* node = nullptr; // not owned
};

class ProgressTimerProc : public engine::Ref {
public:
    static constexpr float kStepInterval = 1.0f / 60.0f;
    // Stands in for a zero duration so the first step ends the value.
    static constexpr float kMinDuration = 1.1920929e-7f;

    static ProgressTimerProc* create();
    ProgressTimerProc() = default;
    ~ProgressTimerProc() override;

    // For an animator constructed directly: starts the steps and takes the self-reference.
    bool init();

    template <class E, class EU, class S, class SU>
    void addProgressTimer(float duration, std::int64_t from, std::int64_t to, engine::Node* node,
                          E* endTarget, void (EU::*endFn)(engine::Node*, std::int64_t*), S* stepTarget,
                          void (SU::*stepFn)(engine::Node*, std::int64_t*)) {
        addProgressTimer(duration, from, to, node, ValueCallback(endTarget, endFn),
                         ValueCallback(stepTarget, stepFn));
    }
    void addProgressTimer(float duration, std::int64_t from, std::int64_t to, engine::Node* node,
                          ValueCallback endCallback, ValueCallback stepCallback);

    // Stops every value (no further call-backs) and drops the self-reference.
    void destroy();

    virtual void step(float dt);

    std::size_t getEntryCount() const { return m_list ? m_list->size() : 0; }

private:
    std::unique_ptr<std::vector<std::unique_ptr<_ProgressTimerProcData>>> m_list;
    bool m_stop = false;
    bool m_started = false;
    engine::RefPtr<engine::Scheduler> m_scheduler;
};
