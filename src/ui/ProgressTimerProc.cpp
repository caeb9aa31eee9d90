/*
 * Animates integer values from one scheduler call-back. init() registers step() with the
 * director's scheduler and takes a reference that destroy() gives back. addProgressTimer() appends
 * an entry and turns frame-following off. step() advances the entries by the elapsed time and
 * reports changes through their call-backs; once the list is empty, it turns frame-following on
 * again.
 */
#include "ui/ProgressTimerProc.h"

#include "engine/app/Director.h"
#include "ui/finishCreate.h"

#include <algorithm>
#include <cmath>

using namespace engine;

ProgressTimerProc* ProgressTimerProc::create() {
    auto* proc = new ProgressTimerProc();
    return finishCreate(proc, proc->init());
}

ProgressTimerProc::~ProgressTimerProc() {
    if (m_scheduler) m_scheduler->unschedule(&ProgressTimerProc::step, this);
}

bool ProgressTimerProc::init() {
    if (m_started) return true;
    m_started = true;
    m_list = std::make_unique<std::vector<std::unique_ptr<_ProgressTimerProcData>>>();
    m_scheduler = Director::getInstance()->getScheduler();
    m_scheduler->schedule(&ProgressTimerProc::step, this, kStepInterval, false);
    // With nothing to count the steps need no frames of their own (a board at rest).
    m_scheduler->setFollowsFrames(&ProgressTimerProc::step, this, true);
    // Balanced by the release() in destroy(); a second init() returns early, so the count goes up
    // only once.
    retain();
    return true;
}

void ProgressTimerProc::addProgressTimer(float duration, std::int64_t from, std::int64_t to, Node* node,
                                         ValueCallback endCallback, ValueCallback stepCallback) {
    if (!m_list) return;
    auto entry = std::make_unique<_ProgressTimerProcData>();
    // A negative or NaN duration ends at the first step like a zero one.
    entry->duration = duration > 0 ? duration : kMinDuration;
    entry->from = from;
    entry->to = to;
    entry->current = from;
    entry->rising = from < to;
    entry->endCallback = std::move(endCallback);
    entry->stepCallback = std::move(stepCallback);
    entry->node = node;
    m_list->push_back(std::move(entry));
    if (m_scheduler && !m_stop) m_scheduler->setFollowsFrames(&ProgressTimerProc::step, this, false);
}

void ProgressTimerProc::destroy() {
    // A second call must not reach release() again, as the self-reference is already gone.
    if (m_stop) return;
    m_stop = true;
    if (m_scheduler) m_scheduler->unschedule(&ProgressTimerProc::step, this);
    if (m_started) release();
}

void ProgressTimerProc::step(float dt) {
    if (!m_list || m_list->empty() || m_stop) return;
    // A call-back may destroy the animator; keep it alive until the walk is over.
    RefPtr<ProgressTimerProc> keep(this);
    std::vector<_ProgressTimerProcData*> ended;

    // Values added by a call-back get their first step next time.
    const std::size_t count = m_list->size();
    for (std::size_t i = 0; i < count && !m_stop; ++i) {
        // The list holds pointers, so this reference survives a call-back that adds a timer and
        // makes the vector grow.
        _ProgressTimerProcData& e = *(*m_list)[i];
        if (e.stopped) continue;
        e.elapsed += dt;
        bool ends = e.elapsed >= e.duration;
        if (!ends) {
            const double span = static_cast<double>(e.to) - static_cast<double>(e.from);
            // Truncation goes toward zero, so both directions lag behind the exact value: 0 to 10
            // over 2 s gives 2 at 0.5 s (from 2.5), and 10 to 0 gives 8.
            const auto value = e.from + static_cast<std::int64_t>(std::trunc(span / e.duration * e.elapsed));
            if (value == e.current) continue;
            e.current = value;
            ends = e.rising ? value >= e.to : value <= e.to;
            if (!ends) {
                e.stepCallback(e.node, &e.current);
                continue;
            }
        }
        e.current = e.to;
        e.stopped = true;
        // Only noted here, since erasing during the walk would shift the entries still to be
        // visited.
        ended.push_back(&e);
        e.endCallback(e.node, &e.current);
    }

    std::erase_if(*m_list, [&](const auto& e) {
        return std::find(ended.begin(), ended.end(), e.get()) != ended.end();
    });
    if (m_list->empty() && !m_stop) m_scheduler->setFollowsFrames(&ProgressTimerProc::step, this, true);
}
