/*
 * Keeps the running actions grouped by node and steps them on every update(). Each node with
 * actions has one Element, listed in _targets for ordered iteration and in _index for lookup, and
 * holding one reference to the node and one to each action. Removal may happen in the middle of a
 * tick, so emptied elements stay in place while _updating is set and are purged when the outermost
 * update() ends. Removing an action releases it without calling stop(); update() calls stop() just
 * for actions that are done.
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/core/Node.h"

#include <algorithm>

namespace cocos2d {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const
{
    auto it = _index.find(target);
    return it == _index.end() ? nullptr : it->second.get();
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) {
        return;
    }
    Element* element = find(target);
    // The paused argument counts only when the element is created here; a node that already has
    // one keeps its current pause state.
    if (!element) {
        auto created = std::make_shared<Element>();
        created->target = target;
        created->paused = paused;
        target->retain();
        _targets.push_back(created);
        _index[target] = created;
        element = created.get();
    }
    if (std::find(element->actions.begin(), element->actions.end(), action) != element->actions.end()) {
        return;
    }
    action->retain();
    element->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeActionAtIndex(Element* element, size_t index)
{
    Action* action = element->actions[index];
    element->actions.erase(element->actions.begin() + static_cast<ptrdiff_t>(index));
    // Keeps a running update() loop in place. At index 2 of a, b, c, d, removing b leaves a, c, d
    // and index 1, so the loop's increment lands on d.
    if (static_cast<int>(index) <= element->actionIndex) {
        element->actionIndex--;
    }
    action->release();
    deleteIfEmpty(element);
}

void ActionManager::deleteIfEmpty(Element* element)
{
    // Erasing from _targets during a tick would shift the entries update() is indexing, so that is
    // left to purgeEmpty().
    if (_updating || !element->actions.empty()) {
        return;
    }
    // Copied first because erasing both shared pointers can destroy the element.
    Node* target = element->target;
    auto it = std::find_if(_targets.begin(), _targets.end(),
                           [element](const std::shared_ptr<Element>& e) { return e.get() == element; });
    if (it != _targets.end()) {
        _targets.erase(it);
    }
    _index.erase(target);
    // Last: releasing the target can delete it, and its destructor calls back into this manager.
    target->release();
}

void ActionManager::purgeEmpty()
{
    std::vector<Node*> released;
    for (auto it = _targets.begin(); it != _targets.end();) {
        if ((*it)->actions.empty()) {
            released.push_back((*it)->target);
            _index.erase((*it)->target);
            it = _targets.erase(it);
        } else {
            ++it;
        }
    }
    // Releasing waits until both containers are consistent: a node's destructor may call back into
    // this manager, which would upset the iteration above.
    for (Node* target : released) {
        target->release();
    }
}

void ActionManager::removeAllActions()
{
    // A snapshot, because removal changes _targets. The pointers serve only as lookup keys, so a
    // node that has gone meanwhile is just not found.
    std::vector<Node*> targets;
    for (const auto& element : _targets) {
        targets.push_back(element->target);
    }
    for (Node* target : targets) {
        removeAllActionsFromTarget(target);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    Element* element = find(target);
    if (!element) {
        return;
    }
    std::vector<Action*> actions;
    // Emptying the list before any release means code triggered by a release sees no half-removed
    // actions.
    actions.swap(element->actions);
    element->actionIndex = -1;
    for (Action* action : actions) {
        action->release();
    }
    deleteIfEmpty(element);
}

void ActionManager::removeAction(Action* action)
{
    if (!action) {
        return;
    }
    Element* element = find(action->getOriginalTarget());
    if (!element) {
        return;
    }
    auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it != element->actions.end()) {
        removeActionAtIndex(element, static_cast<size_t>(it - element->actions.begin()));
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Element* element = find(target);
    if (!element) {
        return;
    }
    for (size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i];
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(element, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    Element* element = find(target);
    if (!element) {
        return;
    }
    // Keep the element alive while it empties.
    target->retain();
    for (size_t i = 0; i < element->actions.size();) {
        if (element->actions[i]->getTag() == tag) {
            // Outside a tick, removing the last action destroys the element, so the loop has to
            // leave without reading it again.
            const bool last = element->actions.size() == 1;
            removeActionAtIndex(element, i);
            if (last) {
                break;
            }
        } else {
            ++i;
        }
    }
    target->release();
}

void ActionManager::removeActionsByFlags(unsigned int flags, Node* target)
{
    if (flags == 0) {
        return;
    }
    Element* element = find(target);
    if (!element) {
        return;
    }
    target->retain();
    for (size_t i = 0; i < element->actions.size();) {
        // One shared bit is enough: flags 6 match an action with flags 4.
        if (element->actions[i]->getFlags() & flags) {
            const bool last = element->actions.size() == 1;
            removeActionAtIndex(element, i);
            if (last) {
                break;
            }
        } else {
            ++i;
        }
    }
    target->release();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    Element* element = find(target);
    if (!element) {
        return nullptr;
    }
    for (Action* action : element->actions) {
        if (action->getTag() == tag) {
            return action;
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    Element* element = find(target);
    return element ? element->actions.size() : 0;
}

size_t ActionManager::getNumberOfRunningActions() const
{
    size_t count = 0;
    for (const auto& element : _targets) {
        count += element->actions.size();
    }
    return count;
}

std::vector<Node*> ActionManager::getTargets() const
{
    std::vector<Node*> targets;
    targets.reserve(_targets.size());
    for (const auto& element : _targets) {
        // During a tick, emptied elements are still waiting for purgeEmpty().
        if (!element->actions.empty()) {
            targets.push_back(element->target);
        }
    }
    return targets;
}

// Does nothing for a node without an element. When called from an action's step, the node's
// remaining actions still run in that tick, since update() checks the flag once per element.
void ActionManager::pauseTarget(Node* target)
{
    if (Element* element = find(target)) {
        element->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* element = find(target)) {
        element->paused = false;
    }
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(float dt)
{
    // A nested call must not clear _updating or purge while the outer loop is still indexing
    // _targets.
    const bool outer = !_updating;
    _updating = true;
    // Targets and actions added during the tick are reached by the index loops and step at once,
    // as the engine always did; removed ones shift the indices back.
    for (size_t t = 0; t < _targets.size(); ++t) {
        // The copied shared pointer keeps the element valid even if _targets grows and
        // reallocates.
        std::shared_ptr<Element> element = _targets[t];
        if (element->paused) {
            continue;
        }
        for (element->actionIndex = 0; element->actionIndex < static_cast<int>(element->actions.size());
             ++element->actionIndex) {
            Action* action = element->actions[static_cast<size_t>(element->actionIndex)];
            action->retain();
            action->step(dt);
            // The step may have removed this action or others, so the index is read again and the
            // entry compared. If the action removed itself, the index now points before its old
            // place and the comparison fails.
            const int index = element->actionIndex;
            const bool stillListed = index >= 0 && index < static_cast<int>(element->actions.size()) &&
                                     element->actions[static_cast<size_t>(index)] == action;
            if (stillListed && action->isDone()) {
                action->stop();
                // stop() may have removed it already.
                const int again = element->actionIndex;
                if (again >= 0 && again < static_cast<int>(element->actions.size()) &&
                    element->actions[static_cast<size_t>(again)] == action) {
                    removeActionAtIndex(element.get(), static_cast<size_t>(again));
                }
            }
            action->release();
        }
        element->actionIndex = -1;
    }
    if (outer) {
        _updating = false;
        purgeEmpty();
    }
}

} // namespace cocos2d
