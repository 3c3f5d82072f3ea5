#pragma once
#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Selector.h"

namespace engine {

class Node;

// Timers (selectors with interval, repeat and delay) and per-frame updates
// of targets. Targets are retained while anything of theirs is scheduled.
//
// - interval 0 runs every frame; the first call comes after `delay` (or
//   after one interval without delay); repeat n means n + 1 calls;
// - a call receives the time since the previous call (or since scheduling);
//   the elapsed time then restarts at 0, so a timer fires at most once a
//   frame and never catches up;
// - scheduling a scheduled selector again changes its interval, repeat and
//   delay and restarts its elapsed time;
// - what is scheduled during update() waits for the next one; a callback
//   may unschedule anything or release its own target, which lives until
//   the callback returns.
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // `paused` applies when the target has nothing scheduled yet; otherwise
    // the target keeps its paused state.
    void scheduleSelector(UpdateSelector selector, Object* target, float interval, unsigned repeat, float delay,
                          bool paused);
    void scheduleSelector(UpdateSelector selector, Object* target, float interval, bool paused) {
        scheduleSelector(selector, target, interval, kRepeatForever, 0, paused);
    }
    void unscheduleSelector(UpdateSelector selector, Object* target);
    bool isScheduled(UpdateSelector selector, const Object* target) const;

    // target->update(dt) every frame; lower priority first, equal priorities
    // in scheduling order. Scheduling again is ignored.
    void scheduleUpdateForTarget(Node* target, int priority, bool paused);
    void unscheduleUpdateForTarget(const Object* target);
    bool isUpdateScheduled(const Object* target) const;

    // Timers and update of the target.
    void unscheduleAllForTarget(Object* target);
    void unscheduleAll();

    void pauseTarget(Object* target);
    void resumeTarget(Object* target);
    bool isTargetPaused(const Object* target) const;

    // One frame: updates, then timers.
    void update(float dt);

private:
    struct Timer;
    struct TimerEntry;
    struct UpdateEntry;

    TimerEntry* findTimers(const Object* target) const;
    UpdateEntry* findUpdate(const Object* target) const;
    void removeTimer(TimerEntry* e, Timer* t);
    void removeTimerEntry(TimerEntry* e);
    void removeUpdate(UpdateEntry* u);
    void insertUpdate(UpdateEntry* u);
    void purge();
    void fire(TimerEntry* e, Timer* t);

    std::vector<TimerEntry*> timerEntries_;  // scheduling order
    std::unordered_map<const Object*, TimerEntry*> timersByTarget_;
    std::vector<UpdateEntry*> updates_;  // by priority
    std::vector<UpdateEntry*> pendingUpdates_;
    std::unordered_map<const Object*, UpdateEntry*> updatesByTarget_;
    std::vector<Timer*> freshTimers_;
    int updating_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
