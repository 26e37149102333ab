/*
 * Parses animation scripts and plays them. A script's text is split into lines, and one cursor
 * runs through them: the script hands it to each new sequence, the sequence to its items, and each
 * moves it past what it has read. At play time the runner's step asks the current item for an
 * engine action, lets the item act on the runner, and advances that action until it is done. A
 * script owns its sequences and these own their items, so cached scripts count their runners and
 * are deleted only when none is left.
 */
#include "framework/animation/AnimationScript.h"

#include "engine/2d/Animation.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "framework/animation/AnimationScriptCache.h"
#include "framework/core/StringUtils.h"

#include <algorithm>
#include <ctime>
#include <sstream>

namespace util {

namespace {

const float kDefaultFrameDelay = 0.05f;
// The colon keeps the two frame keywords apart: "frame-delay:0.1" does not begin with "frame:".
const std::string kFrameKeyword = "frame:";
const std::string kFrameDelayKeyword = "frame-delay:";
const std::string kNextKeyword = "next:";
// The most times one frame line repeats its frame (over eight minutes at the default delay).
const int kMaxRepeats = 10000;

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The first keyword of the command table that the line begins with, or null.
const std::string* findKeyword(const std::string& line)
{
    for (const auto& command : AnimationScriptCache::getCommands()) {
        if (startsWith(line, command.first)) {
            return &command.first;
        }
    }
    return nullptr;
}

// A line without a keyword whose first word names a ".png" frame.
bool isBareFrameLine(const std::string& line)
{
    if (findKeyword(line)) {
        return false;
    }
    // Only the first word is tested, so "walk.png 0.3" counts, with its duration left for the
    // frame parser.
    std::istringstream in(line);
    std::string word;
    in >> word;
    return word.size() >= 4 && word.compare(word.size() - 4, 4, ".png") == 0;
}

// Call this only once the keyword is known to match: substr throws when the line is shorter than
// the keyword.
std::string argumentOf(const std::string& line, const std::string& keyword)
{
    return line.substr(keyword.size());
}

// The item of the line at `cursor`: its command's item, or a frame run for a bare frame line;
// null for a line that is no item (the cursor is then left where it was).
AnimationScriptItem* parseItem(AnimationScriptSequence* sequence, LineCursor& cursor, LineCursor end)
{
    const std::string& line = *cursor;
    AnimationScriptItem* item = nullptr;
    if (const std::string* keyword = findKeyword(line)) {
        item = AnimationScriptCache::getCommands().at(*keyword)(sequence);
    } else if (isBareFrameLine(line)) {
        item = new AnimationScript_Animation(sequence);
    } else {
        return nullptr;
    }
    // An item can read lines and still turn out unusable, as a frame run without a known frame
    // does. It is deleted here, but the cursor stays past its lines, so they are not read again.
    AnimationScriptItem* result = item->parse(cursor, end);
    if (!result) {
        delete item;
    }
    return result;
}

// "flip_x 0" gives false. A missing or unreadable number gives true, so a bare "flip_x" flips.
bool readFlag(const std::string& argument)
{
    std::istringstream in(argument);
    int value = 1;
    if (in >> value) {
        return value != 0;
    }
    return true;
}

} // namespace

// Items

AnimationScriptItem* AnimationScriptItem::parse(LineCursor& cursor, LineCursor end)
{
    if (cursor == end) {
        return nullptr;
    }
    // An item class in the command table must override parse; with this base version it would look
    // up the same line again without end.
    return parseItem(sequence, cursor, end);
}

AnimationScript_Animation::AnimationScript_Animation(AnimationScriptSequence* sequence)
    : AnimationScriptItem(sequence), animation(cocos2d::Animation::create())
{
    // create returns an autoreleased object, so the item takes its own reference, which the
    // destructor gives back.
    animation->retain();
    animation->setDelayPerUnit(kDefaultFrameDelay);
}

AnimationScript_Animation::~AnimationScript_Animation()
{
    animation->release();
}

// Gathers consecutive frame and delay lines into one animation. The animation has a single delay
// for the whole run, the last one read.
AnimationScriptItem* AnimationScript_Animation::parse(LineCursor& cursor, LineCursor end)
{
    float delay = kDefaultFrameDelay;
    cocos2d::SpriteFrameCache* frames = cocos2d::SpriteFrameCache::getInstance();
    while (cursor != end) {
        const std::string& line = *cursor;
        std::string argument;
        if (startsWith(line, kFrameDelayKeyword)) {
            std::istringstream in(argumentOf(line, kFrameDelayKeyword));
            float value = 0.0f;
            // A missing or unreadable delay keeps the one in force.
            if (in >> value && value > 0.0f) {
                delay = value;
                animation->setDelayPerUnit(delay);
            }
            ++cursor;
            continue;
        }
        if (startsWith(line, kFrameKeyword)) {
            argument = argumentOf(line, kFrameKeyword);
        } else if (isBareFrameLine(line)) {
            argument = line;
        } else {
            // The cursor stays on the first line that does not belong to the run, where the next
            // item starts.
            break;
        }
        ++cursor;
        std::istringstream in(argument);
        std::string name;
        if (!(in >> name)) {
            continue;
        }
        int count = 1;
        float seconds = 0.0f;
        if (in >> seconds) {
            // The small allowance keeps 0.3 s at 0.1 s per frame at three frames despite rounding.
            // A broken value must not build a list of millions of frames (nor overflow the count).
            const double repeats = double(seconds) / double(delay) + 1e-4;
            // The limits are tested before the cast, so the conversion to int stays in range. At
            // 0.05 s per frame, 0.12 s gives 2.4 and so 2 frames, 0.02 s gives 1, and 600 s would
            // give 12000 and is cut to 10000.
            count = repeats >= double(kMaxRepeats) ? kMaxRepeats : repeats < 1.0 ? 1 : int(repeats);
        }
        // Frames are looked up during parsing, not during play, so they must be in the cache by
        // then. A name not found is left out of the animation for good.
        cocos2d::SpriteFrame* frame = frames->findSpriteFrame(name);
        if (!frame) {
            continue;
        }
        for (int i = 0; i < count; ++i) {
            animation->addSpriteFrame(frame);
        }
    }
    // Null makes parseItem delete this item, so a kept animation has at least one frame.
    return animation->getFrames().empty() ? nullptr : this;
}

cocos2d::Action* AnimationScript_Animation::createAction(AnimationScriptDelegateAction*)
{
    return cocos2d::Animate::create(animation);
}

AnimationScriptItem* AnimationScript_Delay::parse(LineCursor& cursor, LineCursor end)
{
    // "delay:1 3" pauses between 1 and 3 seconds, "delay:2" exactly 2. If the first number is
    // unreadable the stream stays failed, so the second read fails too and both become 0.
    std::istringstream in(argumentOf(*cursor, "delay:"));
    ++cursor;
    if (!(in >> minimum)) {
        minimum = 0.0f;
    }
    if (!(in >> maximum)) {
        maximum = minimum;
    }
    return this;
}

cocos2d::Action* AnimationScript_Delay::createAction(AnimationScriptDelegateAction* runner)
{
    const float u = runner->getRandom().nextFloat();
    // With limits 1 and 3, a draw of 0.25 pauses for 1.5 seconds. The draw is made for each
    // action, so a repeated sequence varies its pauses.
    return cocos2d::DelayTime::create(minimum + (maximum - minimum) * u);
}

AnimationScriptItem* AnimationScript_FlipX::parse(LineCursor& cursor, LineCursor end)
{
    flag = readFlag(argumentOf(*cursor, "flip_x"));
    ++cursor;
    return this;
}

cocos2d::Action* AnimationScript_FlipX::createAction(AnimationScriptDelegateAction*)
{
    return cocos2d::FlipX::create(flag);
}

AnimationScriptItem* AnimationScript_FlipY::parse(LineCursor& cursor, LineCursor end)
{
    flag = readFlag(argumentOf(*cursor, "flip_y"));
    ++cursor;
    return this;
}

cocos2d::Action* AnimationScript_FlipY::createAction(AnimationScriptDelegateAction*)
{
    return cocos2d::FlipY::create(flag);
}

AnimationScriptItem* AnimationScript_Next::parse(LineCursor& cursor, LineCursor end)
{
    // Adjacent "next:" lines become the candidates of one draw. Any other item between them would
    // start a second, separate draw.
    while (cursor != end && startsWith(*cursor, kNextKeyword)) {
        std::istringstream in(argumentOf(*cursor, kNextKeyword));
        ++cursor;
        std::string name;
        if (!(in >> name)) {
            continue;
        }
        float weight = 1.0f;
        if (!(in >> weight)) {
            // A failed read may have stored 0 in the weight, so the default is set again.
            weight = 1.0f;
        }
        candidates.emplace_back(name, weight);
    }
    return candidates.empty() ? nullptr : this;
}

void AnimationScript_Next::execute(AnimationScriptDelegateAction* runner)
{
    float sum = 0.0f;
    for (const auto& candidate : candidates) {
        sum += candidate.second;
    }
    // Walks the weights until the draw falls inside one. With weights 1 and 3, a draw of 0.5 gives
    // 2: the first weight is less, leaving 1, and the second covers it.
    float r = runner->getRandom().nextFloat() * sum;
    const std::string* chosen = nullptr;
    for (const auto& candidate : candidates) {
        if (candidate.second < r) {
            r -= candidate.second;
            continue;
        }
        chosen = &candidate.first;
        break;
    }
    // Rounding can carry the draw past the last weight. Then, as with an unknown sequence name,
    // there is no jump and the runner goes on to the next item.
    if (!chosen) {
        return;
    }
    AnimationScriptSequence* target = sequence->getScript()->getSequence(*chosen);
    if (target) {
        runner->switchTo(target);
    }
}

// The text is only stored. With no action to play, the item just ends the runner's current step.
AnimationScriptItem* AnimationScript_Echo::parse(LineCursor& cursor, LineCursor end)
{
    text = qvutil::trim(argumentOf(*cursor, "echo:"));
    ++cursor;
    return this;
}

AnimationScriptItem* AnimationScript_End::parse(LineCursor& cursor, LineCursor end)
{
    ++cursor;
    return this;
}

// Ends the runner even when it repeats, since step does nothing once done is set.
void AnimationScript_End::execute(AnimationScriptDelegateAction* runner)
{
    runner->setDone();
}

// Sequences and scripts

AnimationScriptSequence::AnimationScriptSequence(AnimationScript* script)
    : AnimationScriptItem(nullptr), script(script)
{
    // The base constructor received null; a sequence counts as its own sequence.
    sequence = this;
}

AnimationScriptSequence::~AnimationScriptSequence()
{
    for (AnimationScriptItem* item : items) {
        delete item;
    }
}

AnimationScriptItem* AnimationScriptSequence::parse(LineCursor& cursor, LineCursor end)
{
    bool named = false;
    while (cursor != end) {
        const std::string& line = *cursor;
        if (AnimationScript::isHeader(line)) {
            // A second header is left unread for the next sequence. The flag is needed besides the
            // name because a header such as "[]" gives an empty name.
            if (named || !name.empty()) {
                break;
            }
            // Drops the first and last characters, so "[ walk ]" becomes "walk".
            name = line.size() >= 2 ? qvutil::trim(line.substr(1, line.size() - 2)) : std::string();
            named = true;
            ++cursor;
            continue;
        }
        const LineCursor before = cursor;
        if (AnimationScriptItem* item = parseItem(this, cursor, end)) {
            items.push_back(item);
        }
        // A line that is no item leaves the cursor in place; without this step the loop would
        // never end.
        if (cursor == before) {
            ++cursor;
        }
    }
    return this;
}

// The runner is autoreleased, so whoever keeps it must retain it.
AnimationScriptDelegateAction* AnimationScriptSequence::createRunner(bool repeat)
{
    auto* runner = new AnimationScriptDelegateAction(this, repeat);
    runner->autorelease();
    return runner;
}

namespace {
int liveScripts = 0;
} // namespace

AnimationScript::AnimationScript(const std::string& name) : name(name)
{
    ++liveScripts;
}

AnimationScript::~AnimationScript()
{
    for (auto& entry : sequences) {
        delete entry.second;
    }
    --liveScripts;
}

int AnimationScript::getLiveCount()
{
    return liveScripts;
}

// Only cached scripts are counted. For any other script the result is null, and its owner must
// keep it alive as long as the runner.
AnimationScript* AnimationScript::hold(AnimationScriptSequence* sequence)
{
    AnimationScript* script = sequence ? sequence->getScript() : nullptr;
    if (!script || !script->cached) {
        return nullptr;
    }
    ++script->runners;
    return script;
}

void AnimationScript::letGo(AnimationScript* held)
{
    // The order matters: the count drops for any held script, but deletion also needs the cache to
    // have disposed of it. The pointer must not be used after this call.
    if (held && --held->runners == 0 && held->disposed) {
        delete held;
    }
}

void AnimationScript::dispose(AnimationScript* script)
{
    if (!script) {
        return;
    }
    if (script->runners > 0) {
        script->disposed = true;
    } else {
        delete script;
    }
}

ScriptLines AnimationScript::splitLines(const std::string& text)
{
    ScriptLines lines;
    size_t start = 0;
    // An empty last piece after a closing line break is allowed. CR LF yields an empty piece
    // between the two characters, which is dropped with the other blanks.
    while (start <= text.size()) {
        size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string::npos) {
            stop = text.size();
        }
        const std::string line = qvutil::trim(text.substr(start, stop - start));
        // Only whole lines are comments; a "#" or "//" after other text stays in the line.
        const bool comment =
            (!line.empty() && line[0] == '#') || (line.size() >= 2 && startsWith(line, "//"));
        if (!line.empty() && !comment) {
            lines.push_back(line);
        }
        start = stop + 1;
    }
    return lines;
}

bool AnimationScript::isHeader(const std::string& line)
{
    return !line.empty() && (line.front() == '[' || line.back() == ']');
}

void AnimationScript::parse(const std::string& text)
{
    const ScriptLines lines = splitLines(text);
    LineCursor cursor = lines.begin();
    // A fresh sequence reads at least one line, header or not, so the loop always moves on.
    while (cursor != lines.end()) {
        auto* next = new AnimationScriptSequence(this);
        next->parse(cursor, lines.end());
        // A sequence without items is dropped unless it is the first. A text with at least one
        // usable line therefore has a first sequence, though possibly an empty one.
        if (next->getItems().empty() && !sequences.empty()) {
            delete next;
            continue;
        }
        if (next->getName().empty()) {
            next->setName("_default");
        }
        // The first sequence of a name wins. Overwriting the entry would lose the old object,
        // which firstSequence may point to.
        if (sequences.count(next->getName())) {
            delete next;
            continue;
        }
        sequences[next->getName()] = next;
        if (!firstSequence) {
            firstSequence = next;
        }
    }
}

AnimationScriptSequence* AnimationScript::getSequence(const std::string& sequenceName) const
{
    const auto found = sequences.find(sequenceName);
    return found == sequences.end() ? nullptr : found->second;
}

// The runner

AnimationScriptDelegateAction::AnimationScriptDelegateAction(AnimationScriptSequence* sequence, bool repeat)
    : sequence(sequence), heldScript(AnimationScript::hold(sequence)),
      random(static_cast<uint32_t>(std::time(nullptr))), repeat(repeat)
{
}

AnimationScriptDelegateAction::~AnimationScriptDelegateAction()
{
    // The current action goes first, because letting go may delete the script it came from.
    dropCurrent();
    AnimationScript::letGo(heldScript);
}

void AnimationScriptDelegateAction::dropCurrent()
{
    if (current) {
        // The release balances the retain in step, and the null lets this be called again without
        // effect.
        current->stop();
        current->release();
        current = nullptr;
    }
}

void AnimationScriptDelegateAction::switchTo(AnimationScriptSequence* next)
{
    dropCurrent();
    // Take the new hold before giving up the old. In a jump within one cleared script, whose only
    // runner is this one, the reverse order would bring the count to 0 and delete the sequence
    // about to be played.
    AnimationScript* nextScript = AnimationScript::hold(next);
    AnimationScript::letGo(heldScript);
    heldScript = nextScript;
    sequence = next;
    cursor = 0;
}

void AnimationScriptDelegateAction::step(float dt)
{
    // A repeating sequence of items that all finish at once would loop for ever: one pass
    // through the sequence is the most a single step advances.
    size_t advanced = 0;
    while (!done) {
        // An action still running takes the whole step; the code below the loop advances it.
        if (current && !current->isDone()) {
            break;
        }
        dropCurrent();
        const auto& items = sequence->getItems();
        if (cursor >= items.size()) {
            if (!repeat || items.empty()) {
                done = true;
                break;
            }
            cursor = 0;
        }
        if (advanced++ > items.size()) {
            break;
        }
        // The cursor moves on before the item executes, so a jump, which sets it to 0, is not
        // undone.
        AnimationScriptItem* item = items[cursor++];
        cocos2d::Action* action = item->createAction(this);
        item->execute(this);
        // An item without an action ends the step. After a jump, the new sequence therefore starts
        // with the next step, and sequences that jump to each other cannot loop here for ever.
        if (!action) {
            break;
        }
        // createAction returns an autoreleased action; this reference keeps it alive between steps
        // until dropCurrent.
        action->retain();
        current = action;
        current->startWithTarget(getTarget());
        if (!current->isDone()) {
            break;
        }
        // An instant action (a flip) is done from the start: apply it and go on.
        current->step(0.0f);
    }
    if (current && !done) {
        current->step(dt);
    }
}

} // namespace util
