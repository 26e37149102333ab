// Runs the actions of every node. Scheduled by the director at the system priority, so actions
// step before any other update of the tick. Adding an action starts it at once; its first step
// comes with the next update of the manager. Finished actions are stopped and dropped after
// their step. Targets are retained while they have actions.
#pragma once

#include "engine/base/Ref.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace cocos2d {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // `paused` only applies when the target has no running action yet.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeActionsByFlags(unsigned int flags, Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    // The nodes that have actions now, in the order they got their first; not retained for the
    // caller.
    std::vector<Node*> getTargets() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions;
        int actionIndex = -1;
        bool paused = false;
    };

    Element* find(const Node* target) const;
    void removeActionAtIndex(Element* element, size_t index);
    void deleteIfEmpty(Element* element);
    void purgeEmpty();

    std::vector<std::shared_ptr<Element>> _targets;
    std::unordered_map<const Node*, std::shared_ptr<Element>> _index;
    bool _updating = false;
};

} // namespace cocos2d
