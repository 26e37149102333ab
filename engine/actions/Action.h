// Base classes of node actions. The ActionManager calls `startWithTarget` when an action is
// added, then `step(dt)` once per tick until `isDone`, then `stop`. Game code may derive straight
// from Action (then clone and reverse may return null) or from ActionInterval / ActionInstant.
#pragma once

#include "engine/base/Ref.h"

namespace cocos2d {

class Node;

class Action : public Ref, public Clonable {
public:
    static const int INVALID_TAG = -1;

    // A copy, not yet started; null for actions that cannot be copied.
    Action* clone() const override;
    // The opposite action; null where there is none.
    virtual Action* reverse() const;

    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Called once when the action ends or is removed by its manager; clears the target.
    virtual void stop();
    // One tick of `dt` seconds.
    virtual void step(float dt);
    // Progress in [0, 1].
    virtual void update(float time);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    unsigned int getFlags() const { return _flags; }
    void setFlags(unsigned int flags) { _flags = flags; }

protected:
    Action() = default;

    Node* _originalTarget = nullptr;
    // Not retained: the ActionManager keeps the target alive while the action runs.
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
    unsigned int _flags = 0;
};

// An action with a duration.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;

protected:
    FiniteTimeAction() = default;

    float _duration = 0.0f;
};

} // namespace cocos2d
