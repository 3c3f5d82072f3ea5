/*
 * Keeps a list of countdown timers and ticks them from the scheduler, calling each owner back with
 * its node and a pointer to the remaining count. Removal has two stages: removeTimer clears the
 * active flag and queues the timer, and dropRemoved later takes queued timers off the list. That
 * lets callbacks add and remove timers while a tick is walking its snapshot. Targets are not
 * retained, so an owner must have its timers removed before it is destroyed.
 */
#include "framework/TimerManager.h"

#include <vector>

#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace {

constexpr unsigned kCapacity = 22;
TimerManager* gInstance = nullptr;

}  // namespace

TimerStruct* TimerStruct::CCTimerStruct(int id, int count, engine::Object* target, engine::NodeDataSelector selector,
                                        engine::Node* node, bool secondsMode) {
    auto* t = new TimerStruct();
    t->id = id;
    t->count = count;
    t->target = target;
    t->selector = selector;
    t->node = node;
    t->secondsMode = secondsMode;
    if (node) node->retain();
    t->autorelease();
    return t;
}

TimerStruct::~TimerStruct() {
    if (node) node->release();
}

TimerManager* TimerManager::Instance() {
    if (!gInstance) gInstance = new TimerManager();
    return gInstance;
}

// Unscheduling comes first so that the scheduler no longer holds a callback into the released
// manager. The next Instance() builds an empty manager that needs its own startSchedule().
void TimerManager::purgeInstance() {
    if (!gInstance) return;
    gInstance->stopSchedule();
    gInstance->release();
    gInstance = nullptr;
}

TimerManager::TimerManager()
    : timers_(engine::Array::createWithCapacity(kCapacity)), removals_(engine::Array::createWithCapacity(kCapacity)) {
    timers_->retain();
    removals_->retain();
}

TimerManager::~TimerManager() {
    timers_->release();
    removals_->release();
}

void TimerManager::startSchedule() {
    engine::Director* d = engine::Director::instance();
    d->getScheduler()->scheduleSelector(static_cast<engine::UpdateSelector>(&TimerManager::handleLoop), this,
                                        static_cast<float>(d->getAnimationInterval()), false);
}

void TimerManager::stopSchedule() {
    engine::Director::instance()->getScheduler()->unscheduleSelector(
        static_cast<engine::UpdateSelector>(&TimerManager::handleLoop), this);
}

void TimerManager::addTimer(TimerStruct* timer) {
    if (!timer) return;
    // Queued removals are flushed first; otherwise a timer just removed would still be listed and
    // a new one with the same target and id would be refused as a duplicate.
    dropRemoved();
    for (auto* t : engine::each<TimerStruct>(timers_))
        if (t->target == timer->target && t->id == timer->id) return;
    timer->active = true;
    timers_->addObject(timer);
}

void TimerManager::removeTimer(int id, engine::Object* target) {
    if (!target) return;
    for (auto* t : engine::each<TimerStruct>(timers_)) {
        if (t->target != target || t->id != id) continue;
        if (removals_->containsObject(t)) return;
        t->active = false;
        removals_->addObject(t);
        return;
    }
}

void TimerManager::handleRemoveAll() {
    // Inside a tick the rest of its walk skips them.
    for (auto* t : engine::each<TimerStruct>(timers_)) t->active = false;
    timers_->removeAllObjects();
    removals_->removeAllObjects();
}

// Compares the target alone, so one queued removal also holds back the owner's other timers for
// the rest of the tick.
bool TimerManager::removing(const engine::Object* target) const {
    for (auto* t : engine::each<TimerStruct>(removals_))
        if (t->target == target) return true;
    return false;
}

void TimerManager::dropRemoved() {
    for (auto* t : engine::each<TimerStruct>(removals_)) timers_->removeObject(t);
    removals_->removeAllObjects();
}

// The snapshot's retains keep a timer alive even if a callback takes it off the list. Timers added
// by a callback are not in the snapshot and first run on the next tick.
void TimerManager::handleLoop(float dt) {
    // Callbacks may add and remove timers: walk a retained snapshot.
    std::vector<TimerStruct*> walk;
    for (auto* t : engine::each<TimerStruct>(timers_)) {
        t->retain();
        walk.push_back(t);
    }
    for (TimerStruct* t : walk) {
        // Both tests are needed: an addTimer inside a callback empties the removal queue, and then
        // only the cleared active flag still stops a removed timer.
        if (removing(t->target) || !t->active) continue;
        t->accumulator += dt;
        bool ended;
        if (t->secondsMode) {
            // At most one step per tick, with the rest carried over: a dt of 2.5 takes one off the
            // count and leaves 1.5, so the next tick takes off another.
            if (t->accumulator <= 1) continue;
            t->accumulator -= 1;
            t->count -= 1;
            ended = t->count < 1;
        } else {
            // The cast cuts the fraction off: 10 with a dt of 0.016 becomes 9.984 and then 9, so
            // it falls by one per tick.
            t->count = static_cast<int>(static_cast<float>(t->count) - dt);
            ended = t->count <= 0;
        }
        if (ended) t->count = 0;
        engine::Object* target = t->target;
        engine::NodeDataSelector callback = t->selector;
        // Runs on every step, the last one with a count of 0. Whether the timer ended is settled
        // already, so raising the count through the pointer here does not prolong it.
        if (target && callback) (target->*callback)(t->node, &t->count);
        if (ended) removeTimer(t->id, t->target);
    }
    for (TimerStruct* t : walk) t->release();
    dropRemoved();
}

unsigned TimerManager::timerCount() const { return timers_->count(); }
