/*
 * Runs per-frame updates and timers, with lists that give the running order and maps that find a
 * target's entry. Inside update(), removal only marks things and sets dirty_, new updates wait in
 * pendingUpdates_ and new timers are marked fresh, so the list being walked and the Timer objects
 * stay valid while callbacks run. When the outermost update() ends, purge() deletes what is marked
 * and merges what waits. Outside update() the same calls take effect at once. An entry holds one
 * reference to its target, given back after the entry has left the lists.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

struct Scheduler::Timer {
    UpdateSelector selector;
    float interval = 0;
    unsigned repeat = kRepeatForever;
    float delay = 0;
    float elapsed = 0;
    unsigned timesExecuted = 0;
    // While set, elapsed is compared with delay instead of interval; fire() clears it. With delay
    // 1, interval 0.5 and frames of 0.25, calls come on frames 4, 6, 8.
    bool useDelay = false;
    bool removed = false;
    bool fresh = false;  // scheduled during this update: waits for the next

    void reset(float i, unsigned r, float d) {
        interval = i;
        repeat = r;
        delay = d;
        useDelay = d > 0;
        elapsed = 0;
        timesExecuted = 0;
    }
};

struct Scheduler::TimerEntry {
    Object* target;
    bool paused;
    bool removed = false;
    std::vector<std::unique_ptr<Timer>> timers;
};

struct Scheduler::UpdateEntry {
    Node* target;
    int priority;
    bool paused;
    bool removed = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() { unscheduleAll(); }

Scheduler::TimerEntry* Scheduler::findTimers(const Object* target) const {
    auto it = timersByTarget_.find(target);
    return it == timersByTarget_.end() ? nullptr : it->second;
}

Scheduler::UpdateEntry* Scheduler::findUpdate(const Object* target) const {
    auto it = updatesByTarget_.find(target);
    return it == updatesByTarget_.end() ? nullptr : it->second;
}

void Scheduler::scheduleSelector(UpdateSelector selector, Object* target, float interval, unsigned repeat,
                                 float delay, bool paused) {
    if (!selector || !target) return;
    if (interval < 0) interval = 0;
    if (delay < 0) delay = 0;
    TimerEntry* e = findTimers(target);
    if (!e) {
        e = new TimerEntry{target, paused, false, {}};
        // Timers and update of one target share a paused state, so an existing update entry
        // overrides the argument.
        if (UpdateEntry* u = findUpdate(target)) e->paused = u->paused;
        target->retain();
        timerEntries_.push_back(e);
        timersByTarget_[target] = e;
    } else if (e->removed) {
        e->removed = false;  // still waiting for the purge: take it back
        e->paused = paused;
    }
    Timer* t = nullptr;
    for (auto& p : e->timers)
        if (!p->removed && p->selector == selector) t = p.get();
    if (!t) {
        e->timers.push_back(std::make_unique<Timer>());
        t = e->timers.back().get();
        t->selector = selector;
    }
    t->reset(interval, repeat, delay);
    // A timer enters freshTimers_ once even if scheduled several times in one update; an existing
    // timer that is rescheduled is held back until the next update too.
    if (updating_ && !t->fresh) {
        t->fresh = true;
        freshTimers_.push_back(t);
    }
}

void Scheduler::unscheduleSelector(UpdateSelector selector, Object* target) {
    TimerEntry* e = findTimers(target);
    if (!e || e->removed) return;
    for (auto& p : e->timers)
        if (!p->removed && p->selector == selector) {
            // Leave the loop at once: outside update(), removeTimer erases from this vector or
            // deletes the whole entry.
            removeTimer(e, p.get());
            return;
        }
}

bool Scheduler::isScheduled(UpdateSelector selector, const Object* target) const {
    TimerEntry* e = findTimers(target);
    if (!e || e->removed) return false;
    for (auto& p : e->timers)
        if (!p->removed && p->selector == selector) return true;
    return false;
}

void Scheduler::removeTimer(TimerEntry* e, Timer* t) {
    t->removed = true;
    bool anyLeft = false;
    for (auto& p : e->timers)
        if (!p->removed) anyLeft = true;
    // An entry lives only while it has a live timer; removing the last one drops the entry and its
    // reference to the target.
    if (!anyLeft) {
        removeTimerEntry(e);
        return;
    }
    if (updating_) {
        dirty_ = true;
        return;
    }
    auto& v = e->timers;
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& p) { return p->removed; }), v.end());
}

void Scheduler::removeTimerEntry(TimerEntry* e) {
    e->removed = true;
    // Marks the timers too: scheduleSelector can take this entry back before the purge, and the
    // old timers must not come back with it.
    for (auto& p : e->timers) p->removed = true;
    if (updating_) {
        dirty_ = true;
        return;
    }
    timerEntries_.erase(std::find(timerEntries_.begin(), timerEntries_.end(), e));
    timersByTarget_.erase(e->target);
    Object* target = e->target;
    delete e;
    target->release();  // last: a destructor may call back into the scheduler
}

void Scheduler::insertUpdate(UpdateEntry* u) {
    // upper_bound lands after equal priorities: adding 0 to 0, 0, 5 puts it third, behind the
    // earlier zeros.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), u->priority,
                                [](int p, const UpdateEntry* x) { return p < x->priority; });
    updates_.insert(pos, u);
}

void Scheduler::scheduleUpdateForTarget(Node* target, int priority, bool paused) {
    if (!target) return;
    if (UpdateEntry* u = findUpdate(target)) {
        if (!u->removed) return;
        updatesByTarget_.erase(target);  // the old entry stays until the purge
    }
    auto* u = new UpdateEntry{target, priority, paused, false};
    if (TimerEntry* e = findTimers(target); e && !e->removed) u->paused = e->paused;
    target->retain();
    updatesByTarget_[target] = u;
    if (updating_) {
        pendingUpdates_.push_back(u);
        // Set for additions as well, since purge() is what moves pending entries into updates_.
        dirty_ = true;
    } else {
        insertUpdate(u);
    }
}

void Scheduler::unscheduleUpdateForTarget(const Object* target) {
    if (UpdateEntry* u = findUpdate(target)) removeUpdate(u);
}

bool Scheduler::isUpdateScheduled(const Object* target) const {
    UpdateEntry* u = findUpdate(target);
    return u && !u->removed;
}

void Scheduler::removeUpdate(UpdateEntry* u) {
    if (u->removed) return;
    u->removed = true;
    updatesByTarget_.erase(u->target);
    if (updating_) {
        dirty_ = true;
        return;
    }
    auto it = std::find(updates_.begin(), updates_.end(), u);
    if (it != updates_.end()) updates_.erase(it);
    Node* target = u->target;
    delete u;
    target->release();
}

void Scheduler::unscheduleAllForTarget(Object* target) {
    if (!target) return;
    // Removing the update entry may release the last reference; the guard keeps target valid for
    // the timer lookup.
    RetainGuard<Object> keep(target);
    unscheduleUpdateForTarget(target);
    if (TimerEntry* e = findTimers(target); e && !e->removed) removeTimerEntry(e);
}

void Scheduler::unscheduleAll() {
    std::vector<Object*> targets;
    for (TimerEntry* e : timerEntries_)
        if (!e->removed) targets.push_back(e->target);
    for (UpdateEntry* u : updates_)
        if (!u->removed) targets.push_back(u->target);
    for (UpdateEntry* u : pendingUpdates_)
        if (!u->removed) targets.push_back(u->target);
    // A target with both kinds of entry is listed and retained twice; its second pass finds
    // nothing. Holding them all first keeps the pointers valid when one target's destructor
    // releases another.
    for (Object* t : targets) t->retain();
    for (Object* t : targets) unscheduleAllForTarget(t);
    for (Object* t : targets) t->release();
}

void Scheduler::pauseTarget(Object* target) {
    if (TimerEntry* e = findTimers(target)) e->paused = true;
    if (UpdateEntry* u = findUpdate(target)) u->paused = true;
}

void Scheduler::resumeTarget(Object* target) {
    if (TimerEntry* e = findTimers(target)) e->paused = false;
    if (UpdateEntry* u = findUpdate(target)) u->paused = false;
}

bool Scheduler::isTargetPaused(const Object* target) const {
    if (TimerEntry* e = findTimers(target); e && !e->removed) return e->paused;
    if (UpdateEntry* u = findUpdate(target)) return u->paused;
    return false;
}

void Scheduler::fire(TimerEntry* e, Timer* t) {
    float dt = t->elapsed;
    // State is settled before the call, so a callback that schedules the same timer again keeps
    // its new values. With repeat 0, timesExecuted is 1 afterwards and the timer is removed; if
    // rescheduled inside the callback it is 0 and the timer stays.
    t->elapsed = 0;
    t->useDelay = false;
    ++t->timesExecuted;
    Object* target = e->target;
    UpdateSelector f = t->selector;
    (target->*f)(dt);
    // The callback may have unscheduled or re-scheduled the timer.
    if (!t->removed && t->repeat != kRepeatForever && t->timesExecuted > t->repeat) removeTimer(e, t);
}

void Scheduler::update(float dt) {
    ++updating_;
    // Entries added meanwhile go to pendingUpdates_, so the vector is stable.
    for (UpdateEntry* u : updates_) {
        if (u->removed || u->paused) continue;
        RetainGuard<Node> keep(u->target);
        u->target->update(dt);
    }
    // n is taken up front, so entries appended by callbacks are not visited; a timer added to an
    // entry not yet reached falls within m but is skipped as fresh.
    for (std::size_t i = 0, n = timerEntries_.size(); i < n; ++i) {
        TimerEntry* e = timerEntries_[i];
        if (e->removed || e->paused) continue;
        RetainGuard<Object> keep(e->target);
        for (std::size_t j = 0, m = e->timers.size(); j < m; ++j) {
            // Checked before each timer, as the previous callback may have removed or paused the
            // target.
            if (e->removed || e->paused) break;
            Timer* t = e->timers[j].get();
            if (t->removed || t->fresh) continue;
            t->elapsed += dt;
            if (t->useDelay ? t->elapsed >= t->delay : t->elapsed >= t->interval) fire(e, t);
        }
    }
    --updating_;
    if (updating_ == 0) {
        // Must precede purge(), which can delete timers that freshTimers_ points to.
        for (Timer* t : freshTimers_) t->fresh = false;
        freshTimers_.clear();
        if (dirty_) purge();
    }
}

void Scheduler::purge() {
    dirty_ = false;
    std::vector<Object*> released;
    // Timers and entries marked removed while updating.
    for (auto it = timerEntries_.begin(); it != timerEntries_.end();) {
        TimerEntry* e = *it;
        auto& v = e->timers;
        v.erase(std::remove_if(v.begin(), v.end(), [](const auto& p) { return p->removed; }), v.end());
        if (e->removed || v.empty()) {
            if (timersByTarget_[e->target] == e) timersByTarget_.erase(e->target);
            released.push_back(e->target);
            delete e;
            it = timerEntries_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = updates_.begin(); it != updates_.end();) {
        if ((*it)->removed) {
            released.push_back((*it)->target);
            delete *it;
            it = updates_.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<UpdateEntry*> pending;
    pending.swap(pendingUpdates_);
    for (UpdateEntry* u : pending) {
        if (u->removed) {
            released.push_back(u->target);
            delete u;
        } else {
            insertUpdate(u);
        }
    }
    // Released last, with lists and maps settled: a destructor run here may call the scheduler
    // again, and as updating_ is 0 that acts at once.
    for (Object* o : released) o->release();
}

}  // namespace engine
