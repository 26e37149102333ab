// Frame-animation scripts: small text files ("animations/<name>.animation") of named sequences
// of sprite-frame animation, random pauses, flips and weighted random jumps between sequences.
// A script is parsed once into sequences of items; a sequence is played on a node by a runner
// action (AnimationScriptDelegateAction).
#pragma once

#include "engine/actions/Action.h"
#include "platform/util/Random.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace cocos2d {
class Animation;
}

namespace util {

class AnimationScript;
class AnimationScriptSequence;
class AnimationScriptDelegateAction;

// The script's lines after splitting, trimming and dropping blanks and comments.
using ScriptLines = std::vector<std::string>;
using LineCursor = ScriptLines::const_iterator;

class AnimationScriptItem {
public:
    explicit AnimationScriptItem(AnimationScriptSequence* sequence) : sequence(sequence) {}
    virtual ~AnimationScriptItem() = default;

    // Reads the item's line or lines and moves `cursor` past them; null when the item is not
    // usable. The base finds the command of the line at `cursor` and lets it parse.
    virtual AnimationScriptItem* parse(LineCursor& cursor, LineCursor end);
    // The effect on the runner when the item is reached.
    virtual void execute(AnimationScriptDelegateAction* runner) {}
    // The engine action the item plays (autoreleased), or null.
    virtual cocos2d::Action* createAction(AnimationScriptDelegateAction* runner) { return nullptr; }

    AnimationScriptSequence* getSequence() const { return sequence; }

protected:
    AnimationScriptSequence* sequence;
};

class AnimationScriptSequence : public AnimationScriptItem {
public:
    AnimationScriptSequence(AnimationScript* script);
    ~AnimationScriptSequence() override;

    // Reads items up to the next header (a header at `cursor` names the sequence when it has no
    // name yet); always returns this sequence.
    AnimationScriptItem* parse(LineCursor& cursor, LineCursor end) override;

    // A new autoreleased runner at the first item.
    virtual AnimationScriptDelegateAction* createRunner(bool repeat);
    virtual AnimationScriptDelegateAction* createRunner() { return createRunner(false); }

    AnimationScript* getScript() const { return script; }
    const std::string& getName() const { return name; }
    void setName(const std::string& newName) { name = newName; }
    const std::vector<AnimationScriptItem*>& getItems() const { return items; }

private:
    AnimationScript* script;
    std::string name;
    std::vector<AnimationScriptItem*> items;
};

class AnimationScript {
public:
    explicit AnimationScript(const std::string& name);
    ~AnimationScript();
    AnimationScript(const AnimationScript&) = delete;
    AnimationScript& operator=(const AnimationScript&) = delete;

    // Splits the text into lines and reads its sequences.
    void parse(const std::string& text);

    AnimationScriptSequence* getSequence(const std::string& sequenceName) const;
    AnimationScriptSequence* getFirstSequence() const { return firstSequence; }
    const std::string& getName() const { return name; }
    const std::map<std::string, AnimationScriptSequence*>& getSequences() const { return sequences; }

    // Lines as the parser sees them: split at CR and LF, trimmed, without blanks and comments.
    static ScriptLines splitLines(const std::string& text);
    static bool isHeader(const std::string& line);

    // Scripts alive now, cached or cleared but still played.
    static int getLiveCount();

private:
    friend class AnimationScriptCache;
    friend class AnimationScriptDelegateAction;

    // A runner holds the cached script it plays (and gets it back, or null for a script the cache
    // does not own); the cache deletes a cleared script only when no runner plays it any more,
    // else the last runner to let go does.
    static AnimationScript* hold(AnimationScriptSequence* sequence);
    static void letGo(AnimationScript* held);
    // Deletes a cached script now, or leaves that to its last runner.
    static void dispose(AnimationScript* script);

    bool cached = false;
    int runners = 0;
    bool disposed = false;
    std::string name;
    std::map<std::string, AnimationScriptSequence*> sequences;
    AnimationScriptSequence* firstSequence = nullptr;
};

// A run of frame lines: one engine animation.
class AnimationScript_Animation : public AnimationScriptItem {
public:
    explicit AnimationScript_Animation(AnimationScriptSequence* sequence);
    ~AnimationScript_Animation() override;
    AnimationScriptItem* parse(LineCursor& cursor, LineCursor end) override;
    cocos2d::Action* createAction(AnimationScriptDelegateAction* runner) override;
    cocos2d::Animation* getAnimation() const { return animation; }

private:
    cocos2d::Animation* animation;
};

class AnimationScript_Delay : public AnimationScriptItem {
public:
    using AnimationScriptItem::AnimationScriptItem;
    AnimationScriptItem* parse(LineCursor& cursor, LineCursor end) override;
    cocos2d::Action* createAction(AnimationScriptDelegateAction* runner) override;
    float minimum = 0.0f;
    float maximum = 0.0f;
};

class AnimationScript_FlipX : public AnimationScriptItem {
public:
    using AnimationScriptItem::AnimationScriptItem;
    AnimationScriptItem* parse(LineCursor& cursor, LineCursor end) override;
    cocos2d::Action* createAction(AnimationScriptDelegateAction* runner) override;
    bool flag = true;
};

class AnimationScript_FlipY : public AnimationScriptItem {
public:
    using AnimationScriptItem::AnimationScriptItem;
    AnimationScriptItem* parse(LineCursor& cursor, LineCursor end) override;
    cocos2d::Action* createAction(AnimationScriptDelegateAction* runner) override;
    bool flag = true;
};

class AnimationScript_Next : public AnimationScriptItem {
public:
    using AnimationScriptItem::AnimationScriptItem;
    AnimationScriptItem* parse(LineCursor& cursor, LineCursor end) override;
    void execute(AnimationScriptDelegateAction* runner) override;
    std::vector<std::pair<std::string, float>> candidates;
};

class AnimationScript_Echo : public AnimationScriptItem {
public:
    using AnimationScriptItem::AnimationScriptItem;
    AnimationScriptItem* parse(LineCursor& cursor, LineCursor end) override;
    std::string text;
};

class AnimationScript_End : public AnimationScriptItem {
public:
    using AnimationScriptItem::AnimationScriptItem;
    AnimationScriptItem* parse(LineCursor& cursor, LineCursor end) override;
    void execute(AnimationScriptDelegateAction* runner) override;
};

// Plays one sequence on the node that runs it. It holds its script: a script cleared from the cache
// (a loading scene does so while the scene it replaces still fades out) lives until its last runner
// ends.
class AnimationScriptDelegateAction : public cocos2d::Action {
public:
    AnimationScriptDelegateAction(AnimationScriptSequence* sequence, bool repeat);
    ~AnimationScriptDelegateAction() override;

    void step(float dt) override;
    bool isDone() const override { return done; }
    void update(float time) override {}
    AnimationScriptDelegateAction* clone() const override { return nullptr; }
    cocos2d::Action* reverse() const override { return nullptr; }

    // Continues with the first item of `next` (a jump between sequences).
    void switchTo(AnimationScriptSequence* next);
    void setDone() { done = true; }
    qvutil::Random& getRandom() { return random; }
    // Named script variables (a drawable stores its map object under "object"); null when unset.
    void setVariable(const std::string& name, void* value) { variables[name] = value; }
    void* getVariable(const std::string& name) const
    {
        auto it = variables.find(name);
        return it == variables.end() ? nullptr : it->second;
    }
    AnimationScriptSequence* getSequence() const { return sequence; }
    cocos2d::Action* getCurrentAction() const { return current; }

private:
    void dropCurrent();

    AnimationScriptSequence* sequence;
    AnimationScript* heldScript;
    size_t cursor = 0;
    cocos2d::Action* current = nullptr;
    qvutil::Random random;
    std::map<std::string, void*> variables;
    bool done = false;
    bool repeat;
};

} // namespace util
