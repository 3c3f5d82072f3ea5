/*
 * Keeps observers in one list, in the order they were added, and calls those that match a post's
 * name and object. Entries are shared pointers, so a post can work from its own copy of the
 * matches while callbacks change the list. Removal both drops an entry and marks it, and the post
 * checks that mark just before each call.
 */
#include "engine/support/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter* center = new NotificationCenter();  // usable from static destructors
    return *center;
}

void NotificationCenter::add(std::shared_ptr<Observer> observer) {
    for (const auto& o : observers_) {
        // The function is not compared: registering another selector or callback under the same
        // three keys keeps the first one.
        if (o->target == observer->target && o->name == observer->name && o->sender == observer->sender)
            return;
    }
    observers_.push_back(std::move(observer));
}

void NotificationCenter::addObserver(Object* target, ObjectSelector selector, const std::string& name,
                                     Object* sender) {
    if (!target || !selector) return;
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->selector = selector;
    o->name = name;
    o->sender = sender;
    add(std::move(o));
}

void NotificationCenter::addObserver(Object* target, const std::string& name, Callback callback,
                                     Object* sender) {
    if (!target || !callback) return;
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->callback = std::move(callback);
    o->name = name;
    o->sender = sender;
    add(std::move(o));
}

template <class Pred>
int NotificationCenter::removeIf(Pred pred) {
    int count = 0;
    // A post in progress holds its own references; the flag keeps it from
    // calling what was removed here.
    auto it = std::remove_if(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& o) {
        if (!pred(*o)) return false;
        // remove_if tests each entry exactly once, so marking and counting inside the predicate is
        // reliable.
        o->removed = true;
        ++count;
        return true;
    });
    observers_.erase(it, observers_.end());
    return count;
}

void NotificationCenter::removeObserver(Object* target, const std::string& name) {
    removeIf([&](const Observer& o) { return o.target == target && o.name == name; });
}

int NotificationCenter::removeAllObservers(Object* target) {
    return removeIf([&](const Observer& o) { return o.target == target; });
}

void NotificationCenter::postNotification(const std::string& name, Object* object) {
    std::vector<std::shared_ptr<Observer>> matching;
    for (const auto& o : observers_) {
        // An observer without a sender accepts any object, null included.
        if (o->name == name && (!o->sender || o->sender == object)) matching.push_back(o);
    }
    for (const auto& o : matching) {
        if (o->removed) continue;
        // Holds the target until this round of the loop ends, even if its callback gives up the
        // last other reference.
        RetainGuard<Object> keep(o->target);
        if (o->callback) {
            Callback fn = o->callback;  // the observer may be removed while it runs
            fn(object);
        } else {
            (o->target->*(o->selector))(object);
        }
    }
}

}  // namespace engine
