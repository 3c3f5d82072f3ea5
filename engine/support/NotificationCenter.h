#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Selector.h"

namespace engine {

// Named notifications, delivered synchronously on the main thread.
//
// Observers are NOT retained: an observer must remove itself (removeObserver
// or removeAllObservers, at the latest in its destructor or onExit) before it
// goes away. During a post the observer being called is retained, so it may
// release itself inside the callback.
//
// Re-entrant: a callback may post, add or remove observers. An observer added
// during a post is first called by the next post; one removed during a post is
// not called later in that post.
class NotificationCenter {
public:
    using Callback = std::function<void(Object* object)>;

    static NotificationCenter& shared();

    // Calls (target->*selector)(object) for each post of name. A non-null
    // sender limits it to posts whose object is that sender. Adding the same
    // target, name and sender again is ignored.
    void addObserver(Object* target, ObjectSelector selector, const std::string& name,
                     Object* sender = nullptr);
    // The same with a function, keyed by target for removal.
    void addObserver(Object* target, const std::string& name, Callback callback, Object* sender = nullptr);

    // Removes every observer of target for name.
    void removeObserver(Object* target, const std::string& name);
    // Removes every observer of target; answers how many there were.
    int removeAllObservers(Object* target);

    void postNotification(const std::string& name, Object* object = nullptr);

private:
    NotificationCenter() = default;

    struct Observer {
        Object* target = nullptr;
        ObjectSelector selector = nullptr;
        Callback callback;
        std::string name;
        Object* sender = nullptr;
        bool removed = false;
    };

    void add(std::shared_ptr<Observer> observer);
    template <class Pred>
    int removeIf(Pred pred);

    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine
