#pragma once
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs the actions of every target; targets and actions are retained while
// running. A step may remove its node, stop any action or release the
// object owning it: the action and its target live until the step returns.
// Actions added during update() start stepping on the next one.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target; an action already running is ignored.
    // `paused` applies when the target has no running actions yet.
    void addAction(Action* action, Node* target, bool paused);
    // Removal stops the action.
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);  // the first with the tag
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Slot {
        Action* action;
        bool removed;
        bool fresh;
    };
    struct Entry {
        Node* target;
        bool paused;
        bool removed = false;
        std::vector<Slot> actions;
    };

    Entry* find(const Node* target) const;
    void removeSlot(Entry* e, std::size_t index);
    void removeEntry(Entry* e);
    void compact(Entry* e);
    void purge();

    std::vector<Entry*> entries_;
    std::unordered_map<const Node*, Entry*> byTarget_;
    std::vector<Action*> freshActions_;
    int updating_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
