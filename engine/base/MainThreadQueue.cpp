/*
 * Passes functions from posting threads to the thread that calls drain(). The lock covers only
 * access to items_; drain() swaps the batch out and runs it unlocked in posting order, so a
 * function may call post() without deadlock.
 */
#include "engine/base/MainThreadQueue.h"

namespace engine {

MainThreadQueue& MainThreadQueue::shared() {
    static MainThreadQueue* q = new MainThreadQueue();  // outlives worker threads at exit
    return *q;
}

void MainThreadQueue::post(std::function<void()> fn) {
    // Calling an empty std::function would throw in drain().
    if (!fn) return;
    std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back(std::move(fn));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(items_);
    }
    for (auto& fn : batch) fn();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.size();
}

}  // namespace engine
