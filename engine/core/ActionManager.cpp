/*
 * Keeps one entry per target with the actions running on it, reachable through an ordered list and
 * a map that share the same pointers. addAction() fills entries, and update() steps the live slots
 * and removes those that report done. A step may call back into the manager, so removal during an
 * update only stops the action and marks its slot or entry; purge() erases the marked ones when
 * the outermost update() ends. Outside an update, compact() erases them at once.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // An action removed earlier in the same update already counts 0 here and may be added again;
    // its old slot keeps its own reference until the purge.
    if (action->managed_ > 0) {
        logWarn("action %u is already running", action->getObjectId());
        return;
    }
    Entry* e = find(target);
    if (!e) {
        e = new Entry{target, paused, false, {}};
        target->retain();
        entries_.push_back(e);
        byTarget_[target] = e;
    } else if (e->removed) {
        e->removed = false;  // waiting for the purge: take it back
        e->paused = paused;
    }
    action->retain();
    ++action->managed_;
    e->actions.push_back({action, false, updating_ > 0});
    // update() skips a fresh slot until purge() clears the flag, so the purge has to run even if
    // nothing was removed.
    if (updating_) dirty_ = true;
    // Called last, when the slot is already recorded, so code reached from here finds the action
    // and can remove it.
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Entry* e, std::size_t index) {
    Slot& s = e->actions[index];
    if (s.removed) return;
    // Marked before stop(), so a removal requested from inside it returns at the check above
    // instead of lowering managed_ twice.
    s.removed = true;
    Action* a = s.action;
    --a->managed_;
    if (a->getTarget()) a->stop();
    if (updating_) {
        dirty_ = true;
        return;
    }
    compact(e);
}

void ActionManager::removeEntry(Entry* e) {
    e->removed = true;
    for (Slot& s : e->actions) {
        if (s.removed) continue;
        s.removed = true;
        --s.action->managed_;
        if (s.action->getTarget()) s.action->stop();
    }
    if (updating_) {
        dirty_ = true;
        return;
    }
    compact(e);
}

// Drops removed slots of an entry, and the entry once empty (not while
// updating). References are released last: destructors may call back.
void ActionManager::compact(Entry* e) {
    std::vector<Object*> released;
    auto& v = e->actions;
    for (const Slot& s : v)
        if (s.removed) released.push_back(s.action);
    v.erase(std::remove_if(v.begin(), v.end(), [](const Slot& s) { return s.removed; }), v.end());
    if (v.empty()) {
        entries_.erase(std::find(entries_.begin(), entries_.end(), e));
        byTarget_.erase(e->target);
        released.push_back(e->target);
        delete e;
    }
    for (Object* o : released) o->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action || action->managed_ == 0) return;
    Entry* e = find(action->getOriginalTarget());
    if (!e) return;
    // The removed check passes over an older slot of the same action that still waits for the
    // purge.
    for (std::size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i].action == action && !e->actions[i].removed) {
            removeSlot(e, i);
            return;
        }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e || e->removed) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i)
        if (!e->actions[i].removed && e->actions[i].action->getTag() == tag) {
            removeSlot(e, i);
            return;
        }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (e && !e->removed) removeEntry(e);
}

void ActionManager::removeAllActions() {
    // A running update() holds an index into entries_, so entries are only marked here and purge()
    // deletes them later.
    if (updating_) {
        for (Entry* e : entries_)
            if (!e->removed) removeEntry(e);
        return;
    }
    // Outside update() every entry is live and goes away at once.
    while (!entries_.empty()) removeEntry(entries_.back());
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e || e->removed) return nullptr;
    for (const Slot& s : e->actions)
        if (!s.removed && s.action->getTag() == tag) return s.action;
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    if (!e || e->removed) return 0;
    unsigned n = 0;
    for (const Slot& s : e->actions)
        if (!s.removed) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Entry* e = find(target);
    return e && !e->removed && e->paused;
}

void ActionManager::update(float dt) {
    // A counter, not a flag: a nested update() must not purge while the outer loop still uses its
    // indexes and entry pointer.
    ++updating_;
    // The length is read once, so entries appended by a step wait for the next update. The inner
    // loop treats slots the same way.
    for (std::size_t i = 0, n = entries_.size(); i < n; ++i) {
        Entry* e = entries_[i];
        if (e->removed || e->paused) continue;
        RetainGuard<Node> keepTarget(e->target);
        for (std::size_t j = 0, m = e->actions.size(); j < m; ++j) {
            if (e->removed || e->paused) break;
            Slot s = e->actions[j];  // the vector may grow during the step
            if (s.removed || s.fresh) continue;
            RetainGuard<Action> keepAction(s.action);
            s.action->step(dt);
            // Read again from the vector: s was copied before the step, which may have removed
            // this very slot.
            if (!e->actions[j].removed && s.action->isDone()) removeSlot(e, j);
        }
    }
    --updating_;
    if (updating_ == 0 && dirty_) purge();
}

void ActionManager::purge() {
    dirty_ = false;
    // Released only after the loop, because a destructor may call back and change entries_ under
    // the iterator.
    std::vector<Object*> released;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry* e = *it;
        auto& v = e->actions;
        for (Slot& s : v) {
            s.fresh = false;
            if (s.removed) released.push_back(s.action);
        }
        v.erase(std::remove_if(v.begin(), v.end(), [](const Slot& s) { return s.removed; }), v.end());
        if (v.empty()) {
            byTarget_.erase(e->target);
            released.push_back(e->target);
            delete e;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    for (Object* o : released) o->release();
}

}  // namespace engine
