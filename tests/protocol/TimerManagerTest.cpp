// Countdowns of the timer manager, ticked by hand and by the director.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "framework/TimerManager.h"

namespace {

// Records the count handed over at each call. onTick runs inside the callback, so a test can
// change the manager in the middle of its own loop.
class Owner : public engine::Object {
public:
    void tick(engine::Node*, void* count) {
        // The number is copied, so later changes to the timer's counter do not alter the record.
        counts.push_back(*static_cast<int*>(count));
        if (onTick) onTick();
    }
    // With secondsMode true the timer counts elapsed seconds, with false it counts calls of
    // handleLoop.
    TimerStruct* timer(int id, int count, bool secondsMode = true) {
        return TimerStruct::CCTimerStruct(id, count, this, static_cast<engine::NodeDataSelector>(&Owner::tick),
                                          nullptr, secondsMode);
    }
    std::vector<int> counts;
    std::function<void()> onTick;
};

class TimerManagerTest : public ::testing::Test {
protected:
    // Runs while a and b still exist, so no timer is left with a destroyed owner.
    void TearDown() override { TimerManager::purgeInstance(); }
    TimerManager& timers() { return *TimerManager::Instance(); }

    Owner a, b;
};

TEST_F(TimerManagerTest, OneSecondCallsBackOnceWithZeroJustAfterASecondAndLeaves) {
    timers().addTimer(a.timer(1, 1));
    timers().handleLoop(0.5f);
    timers().handleLoop(0.5f);
    EXPECT_TRUE(a.counts.empty());  // exactly one second is not past it yet
    // The sum is now 1.05 s, past the full second: the count goes from 1 to 0, which is both the
    // first and the last call.
    timers().handleLoop(0.05f);
    EXPECT_EQ(a.counts, std::vector<int>{0});
    EXPECT_EQ(timers().timerCount(), 0u);
    timers().handleLoop(2.0f);
    EXPECT_EQ(a.counts.size(), 1u);
}

TEST_F(TimerManagerTest, CountsDownOncePerElapsedSecond) {
    timers().addTimer(a.timer(1, 3));
    // 1.01 rather than 1, because a second counts only once it has been passed.
    for (int i = 0; i < 3; ++i) timers().handleLoop(1.01f);
    EXPECT_EQ(a.counts, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(timers().timerCount(), 0u);
}

TEST_F(TimerManagerTest, TickModeCountsFrames) {
    timers().addTimer(a.timer(1, 3, false));
    // Four frames of 1/60 s are far less than a second, so the calls can only come from counting
    // frames.
    for (int i = 0; i < 4; ++i) timers().handleLoop(1.0f / 60);
    EXPECT_EQ(a.counts, (std::vector<int>{2, 1, 0}));
}

TEST_F(TimerManagerTest, TimerRemovedInsideItsOwnCallback) {
    timers().addTimer(a.timer(1, 5));
    timers().addTimer(b.timer(1, 5));
    // Both owners use id 1. Removal goes by id and owner together, so b's timer runs on.
    a.onTick = [this] { timers().removeTimer(1, &a); };
    timers().handleLoop(1.1f);
    EXPECT_EQ(a.counts, std::vector<int>{4});
    EXPECT_EQ(b.counts, std::vector<int>{4});
    EXPECT_EQ(timers().timerCount(), 1u);
    timers().handleLoop(1.1f);
    EXPECT_EQ(a.counts.size(), 1u);
    EXPECT_EQ(b.counts, (std::vector<int>{4, 3}));
}

TEST_F(TimerManagerTest, RemoveAllInsideACallbackStopsTheRestOfTheTick) {
    timers().addTimer(a.timer(1, 5));
    timers().addTimer(b.timer(1, 5));
    a.onTick = [this] { timers().handleRemoveAll(); };
    timers().handleLoop(1.1f);
    EXPECT_EQ(a.counts, std::vector<int>{4});
    EXPECT_TRUE(b.counts.empty()) << "a later timer of the same tick is not called back";
    EXPECT_EQ(timers().timerCount(), 0u);
    timers().handleLoop(1.1f);
    EXPECT_EQ(a.counts.size(), 1u);
    EXPECT_TRUE(b.counts.empty());
}

TEST_F(TimerManagerTest, SecondTimerWithTheSameOwnerAndIdIsNotAdded) {
    timers().addTimer(a.timer(1, 5));
    timers().addTimer(a.timer(1, 9));
    timers().addTimer(a.timer(2, 9));
    EXPECT_EQ(timers().timerCount(), 2u);
    timers().handleLoop(1.1f);
    // One loop reaches both timers in the order they were added: 5 becomes 4 and 9 becomes 8. The
    // refused timer would have added another 8.
    EXPECT_EQ(a.counts, (std::vector<int>{4, 8}));
}

TEST_F(TimerManagerTest, RemovingOneTimerPausesTheOwnersOthersForThatTick) {
    timers().addTimer(a.timer(1, 5));
    timers().addTimer(a.timer(2, 5));
    timers().addTimer(b.timer(1, 5));
    timers().removeTimer(1, &a);
    timers().removeTimer(1, nullptr);  // nothing
    timers().handleLoop(1.1f);
    // Timer 2 of a is still registered but gets no call in this tick, while b is not affected; the
    // next tick calls a again.
    EXPECT_TRUE(a.counts.empty());
    EXPECT_EQ(b.counts, std::vector<int>{4});
    timers().handleLoop(1.1f);
    EXPECT_EQ(a.counts, std::vector<int>{4});
    // What remains is timer 2 of a and timer 1 of b.
    EXPECT_EQ(timers().timerCount(), 2u);
}

TEST_F(TimerManagerTest, AddingAfterARemovalDropsTheRemovedTimer) {
    timers().addTimer(a.timer(1, 5));
    timers().removeTimer(1, &a);
    timers().addTimer(a.timer(1, 7));  // the same owner and id again, now allowed
    // The count would be 2 if the removed timer were still waiting to be taken out.
    EXPECT_EQ(timers().timerCount(), 1u);
    timers().handleLoop(1.1f);
    // 7 becomes 6 in the very next tick, so the earlier removal does not pause the new timer.
    EXPECT_EQ(a.counts, std::vector<int>{6});
}

TEST_F(TimerManagerTest, DirectorSchedulerTicksTheManager) {
    timers().startSchedule();
    timers().addTimer(a.timer(1, 2));
    engine::Director::instance()->getScheduler()->update(1.1f);
    EXPECT_EQ(a.counts, std::vector<int>{1});
    timers().stopSchedule();
    // The same 1.1 s as before, but after stopSchedule the scheduler no longer passes it on, so
    // the record stays at one call.
    engine::Director::instance()->getScheduler()->update(1.1f);
    EXPECT_EQ(a.counts.size(), 1u);
}

}  // namespace
