#pragma once
#include "engine/base/Object.h"
#include "engine/base/Selector.h"
#include "engine/core/Node.h"

namespace engine {
class Array;
class Node;
}  // namespace engine

// One countdown: the owner (target) is called back with its node and a
// pointer to the remaining count.
class TimerStruct : public engine::Object {
public:
    // Autoreleased; retains node (may be null).
    static TimerStruct* CCTimerStruct(int id, int count, engine::Object* target, engine::NodeDataSelector selector,
                                      engine::Node* node, bool secondsMode = true);
    ~TimerStruct() override;

    bool active = false;  // registered and not being removed
    int id = 0;           // with the target, identifies the timer
    int count = 0;        // seconds in seconds mode, ticks otherwise
    float accumulator = 0;
    bool secondsMode = true;
    engine::Object* target = nullptr;  // not retained
    engine::NodeDataSelector selector = nullptr;
    engine::Node* node = nullptr;  // retained
};

// The process-wide countdown service, ticked every frame by the director's
// scheduler once startSchedule() ran.
class TimerManager : public engine::Node {
public:
    static TimerManager* Instance();
    static void purgeInstance();

    void startSchedule();
    void stopSchedule();

    // Ignored when a timer of the same target and id is listed already.
    void addTimer(TimerStruct* timer);
    // The timer stops at once and leaves the list at the end of the tick (or
    // at the next addTimer).
    void removeTimer(int id, engine::Object* target);
    void handleRemoveAll();
    void handleLoop(float dt);

    unsigned timerCount() const;

private:
    TimerManager();
    ~TimerManager() override;
    void dropRemoved();
    bool removing(const engine::Object* target) const;

    engine::Array* timers_;
    engine::Array* removals_;
};
