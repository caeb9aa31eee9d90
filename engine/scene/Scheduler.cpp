/*
 * Keeps one entry per target with its timers and optional per-frame update, and drives them from
 * update(), which callers feed with frame times. The map owns the entries, while two vectors of
 * raw pointers give the running order: one for updates by priority, one for timers by first use.
 * Call-backs may change the schedule while those vectors are being walked, so removals are only
 * flagged then and updates wait to be placed. sweep() applies those changes once the outermost
 * update() ends, or straight away when a removal is made outside one.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Float sums of frame times fall a hair short of round intervals (3 x 1/60 vs 0.05).
constexpr float kTimeEpsilon = 1e-5f;
} // namespace

struct Scheduler::Timer {
    std::string key;
    Callback cb;
    float interval = 0;
    float delay = 0;
    float elapsed = 0;
    unsigned repeat = 0;
    // Calls made so far, counting the one that ends the delay; compared with repeat to end the
    // timer.
    unsigned fired = 0;
    bool waitingDelay = false;
    bool removed = false;
    bool followsFrames = false;
    unsigned long long bornInUpdate = 0; // the update() it was scheduled from, 0 outside one
};

struct Scheduler::Entry {
    void* target = nullptr;
    bool paused = false;
    bool removed = false;
    std::vector<std::unique_ptr<Timer>> timers;
    Callback update;
    int priority = 0;
    unsigned long long updateArrival = 0;
    bool hasUpdate = false;
    bool updateFollowsFrames = false;
    QuietFor updateQuietFor;
    bool pendingInsert = false; // waits for the sweep to take its place among the updates

    // Flagged timers don't count, so an entry emptied during an update is idle before the sweep
    // frees it.
    bool idle() const {
        if (hasUpdate) return false;
        for (auto& t : timers)
            if (!t->removed) return false;
        return true;
    }
};

// Defined here because the map's unique_ptr needs the complete Entry type to destroy its entries.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Entry* Scheduler::entryFor(const void* target) const {
    auto it = m_entries.find(target);
    return it == m_entries.end() || it->second->removed ? nullptr : it->second.get();
}

// An idle entry still waiting for the sweep is reused in place, keeping its position in m_order
// but losing the frame settings of its former update. Entries live on the heap, so the raw
// pointers stay good when the map rehashes.
Scheduler::Entry& Scheduler::obtainEntry(void* target, bool paused) {
    auto it = m_entries.find(target);
    if (it != m_entries.end()) {
        Entry& e = *it->second;
        // A target with nothing scheduled takes the caller's pause state; one with live timers
        // keeps its own, so pausing a target stays consistent for all of its timers.
        if (e.removed || e.idle()) {
            e.removed = false;
            e.paused = paused;
            e.updateFollowsFrames = false;
            e.updateQuietFor = nullptr;
        }
        return e;
    }
    auto e = std::make_unique<Entry>();
    e->target = target;
    e->paused = paused;
    Entry* raw = e.get();
    m_entries.emplace(target, std::move(e));
    m_order.push_back(raw);
    return *raw;
}

void Scheduler::schedule(Callback cb, void* target, std::string_view key, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (!cb || !target) return;
    Entry& e = obtainEntry(target, paused);
    for (auto& t : e.timers) {
        // A live key takes the new interval and nothing else: its call-back, repeat count, delay
        // and collected time stay. A flagged timer doesn't match, so unscheduling and rescheduling
        // a key within one call-back starts a fresh timer.
        if (!t->removed && t->key == key) {
            t->interval = std::max(0.0f, interval);
            return;
        }
    }
    auto t = std::make_unique<Timer>();
    t->key = std::string(key);
    t->cb = std::move(cb);
    t->interval = std::max(0.0f, interval);
    t->repeat = repeat;
    t->delay = std::max(0.0f, delay);
    t->waitingDelay = delay > 0;
    // Serials seen inside update() start at 1, so the default 0 never holds back a timer scheduled
    // outside one.
    if (m_updating) t->bornInUpdate = m_updateSerial;
    e.timers.push_back(std::move(t));
}

void Scheduler::unschedule(std::string_view key, void* target) {
    Entry* e = entryFor(target);
    if (!e) return;
    for (auto& t : e->timers) {
        if (!t->removed && t->key == key) {
            t->removed = true;
            m_dirty = true;
        }
    }
    if (!m_updating) sweep();
}

bool Scheduler::isScheduled(std::string_view key, const void* target) const {
    Entry* e = entryFor(target);
    if (!e) return false;
    for (auto& t : e->timers)
        if (!t->removed && t->key == key) return true;
    return false;
}

void Scheduler::scheduleUpdate(Callback cb, void* target, int priority, bool paused) {
    if (!cb || !target) return;
    Entry& e = obtainEntry(target, paused);
    e.update = std::move(cb);
    // The same priority keeps its place in the list and only the call-back changes, which is
    // allowed even while the list is being walked.
    if (e.hasUpdate && e.priority == priority && !e.pendingInsert) return;
    bool listed = std::find(m_updates.begin(), m_updates.end(), &e) != m_updates.end();
    e.hasUpdate = true;
    e.priority = priority;
    e.updateArrival = ++m_arrival;
    // Outside an update the entry leaves its old place first, because insertUpdate() searches by
    // halves and needs the rest of the list sorted.
    if (listed && !e.pendingInsert && !m_updating) {
        m_updates.erase(std::remove(m_updates.begin(), m_updates.end(), &e), m_updates.end());
        listed = false;
    }
    if (m_updating) {
        // Inserting now would shift the list under the running loop; the sweep places it.
        e.pendingInsert = true;
        m_dirty = true;
    } else if (!listed) {
        insertUpdate(&e);
    }
}

void Scheduler::insertUpdate(Entry* e) {
    // Equal priorities run in order of arrival: with priorities 0, 0 and 5 listed, a new 0 goes
    // third.
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), e, [](Entry* a, Entry* b) {
        return a->priority != b->priority ? a->priority < b->priority : a->updateArrival < b->updateArrival;
    });
    m_updates.insert(pos, e);
}

void Scheduler::unscheduleUpdate(void* target) {
    Entry* e = entryFor(target);
    if (!e || !e->hasUpdate) return;
    e->hasUpdate = false;
    m_dirty = true;
    if (!m_updating) sweep();
}

bool Scheduler::hasUpdate(const void* target) const {
    Entry* e = entryFor(target);
    return e && e->hasUpdate;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    Entry* e = entryFor(target);
    if (!e) return;
    for (auto& t : e->timers)
        t->removed = true;
    e->hasUpdate = false;
    m_dirty = true;
    if (!m_updating) sweep();
}

void Scheduler::unscheduleAll() {
    for (Entry* e : m_order) {
        for (auto& t : e->timers)
            t->removed = true;
        e->hasUpdate = false;
    }
    m_dirty = true;
    if (!m_updating) sweep();
}

float Scheduler::timeToNextDue() const {
    constexpr float kNever = 1e30f;
    if (m_timeScale <= 0) return kNever;
    float next = kNever;
    for (const Entry* e : m_updates) {
        // Paused updates can't run, and those that follow frames or have system priority don't ask
        // for a frame themselves.
        if (!e->hasUpdate || e->paused || e->removed || e->updateFollowsFrames ||
            e->priority == kSystemPriority)
            continue;
        if (!e->updateQuietFor) return 0;
        next = std::min(next, std::max(0.0f, e->updateQuietFor()));
    }
    for (const Entry* e : m_order) {
        if (e->paused || e->removed) continue;
        for (const auto& t : e->timers) {
            if (t->removed || t->followsFrames) continue;
            const float due = t->waitingDelay ? t->delay : t->interval;
            next = std::min(next, std::max(0.0f, due - t->elapsed));
        }
    }
    // Timers count scaled time and the caller sleeps in real time: an interval of 1 with 0.4
    // collected at scale 2 is due in 0.3 seconds.
    return next / m_timeScale;
}

// Reaches only a timer that is already scheduled, so call it after schedule(); for an unknown key
// it does nothing. The two setters below likewise need an existing entry.
void Scheduler::setFollowsFrames(std::string_view key, void* target, bool follows) {
    if (Entry* e = entryFor(target))
        for (auto& t : e->timers)
            if (!t->removed && t->key == key) t->followsFrames = follows;
}

void Scheduler::setUpdateFollowsFrames(void* target, bool follows) {
    if (Entry* e = entryFor(target)) e->updateFollowsFrames = follows;
}

void Scheduler::setUpdateQuietFor(void* target, QuietFor quietFor) {
    if (Entry* e = entryFor(target)) e->updateQuietFor = std::move(quietFor);
}

// Has no effect on a target without an entry. Paused timers collect no time and resume with what
// they had.
void Scheduler::pauseTarget(void* target) {
    if (Entry* e = entryFor(target)) e->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (Entry* e = entryFor(target)) e->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    Entry* e = entryFor(target);
    return e && e->paused;
}

void Scheduler::update(float dt) {
    dt *= m_timeScale;
    // A call-back may call update() again; the nested run shares the serial and leaves the sweep
    // to the outermost one.
    if (!m_updating) ++m_updateSerial;
    ++m_updating;

    // Entries added during this update are not run until the next one.
    const std::size_t updateCount = m_updates.size();
    for (std::size_t i = 0; i < updateCount && i < m_updates.size(); ++i) {
        Entry* e = m_updates[i];
        if (!e->hasUpdate || e->pendingInsert || e->paused || e->removed) continue;
        // Copy: the call-back may replace or drop the update of its own target.
        Callback cb = e->update;
        cb(dt);
    }

    // Call-backs may append entries and timers, so both loops use indexes and counts taken
    // beforehand; an iterator could dangle when a vector grows.
    const std::size_t entryCount = m_order.size();
    for (std::size_t i = 0; i < entryCount; ++i) {
        Entry* e = m_order[i];
        const std::size_t timerCount = e->timers.size();
        for (std::size_t j = 0; j < timerCount; ++j) {
            if (e->paused || e->removed) break;
            Timer* t = e->timers[j].get();
            // A timer scheduled during this update counts from the next one, whichever target it
            // belongs to: timers started by one call stay in step.
            if (t->removed || t->bornInUpdate == m_updateSerial) continue;
            t->elapsed += dt;
            float due = t->waitingDelay ? t->delay : t->interval;
            // At most one call per update, with no remainder carried over: an interval of 0.05 fed
            // frames of 0.03 fires on the second with 0.06, then starts from 0. An interval of 0
            // fires on every update.
            if (t->elapsed + kTimeEpsilon < due) continue;
            float collected = t->elapsed;
            t->elapsed = 0;
            t->waitingDelay = false;
            ++t->fired;
            // Timer objects stay alive until the sweep, so the call-back may unschedule itself.
            t->cb(collected);
            // With repeat = 2 the third call makes fired 3, which exceeds 2 and ends the timer.
            if (!t->removed && t->repeat != kRepeatForever && t->fired > t->repeat) {
                t->removed = true;
                m_dirty = true;
            }
        }
    }

    --m_updating;
    if (!m_updating) sweep();
}

void Scheduler::sweep() {
    if (!m_dirty) return;
    m_dirty = false;
    // Entries without an update must leave this list before the loop below frees them, or it would
    // keep dangling pointers. Those waiting for a place leave too, since their old position may
    // not fit their new priority.
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(),
                                   [](Entry* e) { return !e->hasUpdate || e->pendingInsert; }),
                    m_updates.end());
    for (Entry* e : m_order) {
        if (e->pendingInsert) {
            e->pendingInsert = false;
            if (e->hasUpdate) insertUpdate(e);
        }
    }
    std::vector<Entry*> keep;
    keep.reserve(m_order.size());
    for (Entry* e : m_order) {
        auto& timers = e->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](auto& t) { return t->removed; }),
                     timers.end());
        if (timers.empty() && !e->hasUpdate) {
            // Destroys the entry, so e must not be used afterwards; the surviving pointers are
            // gathered in keep, which then replaces m_order.
            m_entries.erase(e->target);
            continue;
        }
        keep.push_back(e);
    }
    m_order.swap(keep);
}

} // namespace engine
