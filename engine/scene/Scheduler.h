#pragma once
// Per-target timers and per-frame updates.
//
// An interval timer collects the frame times it is given; when the collected time reaches the
// interval it fires with that collected time and starts collecting again from zero. A timer with
// a delay first waits for the delay and fires once, then keeps its interval. repeat = n fires the
// timer n + 1 times in all; kRepeatForever never stops by itself.
//
// Timers are identified by (target, key). Scheduling a key that already runs only refreshes its
// interval. A call-back may schedule, unschedule (itself or others) and pause freely: removed
// timers are skipped at once and freed after the update, new ones start on the next update.
#include "engine/base/Ref.h"

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler : public Ref {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = UINT_MAX - 1;
    // Highest priority for per-frame updates; the action manager runs at it.
    static constexpr int kSystemPriority = INT_MIN;

    Scheduler();
    ~Scheduler() override;

    void schedule(Callback cb, void* target, std::string_view key, float interval, unsigned repeat,
                  float delay, bool paused);
    void schedule(Callback cb, void* target, std::string_view key, float interval, bool paused) {
        schedule(std::move(cb), target, key, interval, kRepeatForever, 0.0f, paused);
    }
    template <class T>
    void schedule(void (T::*fn)(float), T* target, float interval, unsigned repeat, float delay,
                  bool paused) {
        schedule([target, fn](float dt) { (target->*fn)(dt); }, target, keyOf(fn), interval, repeat, delay,
                 paused);
    }
    template <class T> void schedule(void (T::*fn)(float), T* target, float interval, bool paused) {
        schedule(fn, target, interval, kRepeatForever, 0.0f, paused);
    }

    void unschedule(std::string_view key, void* target);
    template <class T> void unschedule(void (T::*fn)(float), T* target) { unschedule(keyOf(fn), target); }
    bool isScheduled(std::string_view key, const void* target) const;
    template <class T> bool isScheduled(void (T::*fn)(float), const T* target) const {
        return isScheduled(keyOf(fn), target);
    }

    // Per-frame update, called every frame with the frame time; lower priority values run first.
    // Scheduling the update of a target that has one replaces its call-back and priority.
    void scheduleUpdate(Callback cb, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);
    bool hasUpdate(const void* target) const;

    // Removes every timer and the update of the target.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Runs the updates (by priority), then the timers (by target, in order of scheduling).
    void update(float dt);

    // Seconds until something scheduled wants to run: 0 while a per-frame update other than the
    // system's is scheduled, a huge value when nothing is. A loop may sleep that long and step
    // once with the time collected: the timer then fires on time, as it would have in small steps.
    float timeToNextDue() const;
    // The timer needs no frame of its own: it runs in the frames that come anyway, with the time
    // collected meanwhile (a clock that counts frame time, a queue whose producers wake the loop).
    void setFollowsFrames(std::string_view key, void* target, bool follows);
    template <class T> void setFollowsFrames(void (T::*fn)(float), T* target, bool follows) {
        setFollowsFrames(keyOf(fn), target, follows);
    }
    // The same for the target's per-frame update (one that only follows what others move).
    void setUpdateFollowsFrames(void* target, bool follows);
    // The target's per-frame update says how long it will change nothing seen (a clock showing
    // whole seconds): it then asks for a frame only when that time has passed. Null: every frame.
    using QuietFor = std::function<float()>;
    void setUpdateQuietFor(void* target, QuietFor quietFor);

    void setTimeScale(float s) { m_timeScale = s; }
    float getTimeScale() const { return m_timeScale; }

    // Stable key for a member function, so a member call-back can be unscheduled by itself.
    template <class F> static std::string keyOf(F memberFn) {
        std::string key = "\x01mf:";
        char bytes[sizeof(F)];
        std::memcpy(bytes, &memberFn, sizeof(F));
        key.append(bytes, sizeof(F));
        return key;
    }

private:
    struct Timer;
    struct Entry;
    Entry* entryFor(const void* target) const;
    Entry& obtainEntry(void* target, bool paused);
    void sweep();
    void insertUpdate(Entry* e);

    std::unordered_map<const void*, std::unique_ptr<Entry>> m_entries;
    std::vector<Entry*> m_order;   // entries in order of first use
    std::vector<Entry*> m_updates; // entries with an update, sorted by priority then arrival
    float m_timeScale = 1.0f;
    int m_updating = 0;
    bool m_dirty = false;
    unsigned long long m_arrival = 0;
    unsigned long long m_updateSerial = 0;
};

} // namespace engine
