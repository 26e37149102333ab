/*
 * Reads a sound command out of an animation script and plays it at the animated object.
 * registerCommands puts the same factory behind each key, so any of the three lines can open a
 * command. parse then gathers the settings, and execute applies the name and the chance whenever
 * it is run.
 */
#include "audio/PlayAmbientCommand.h"

#include "audio/AudioController.h"
#include "engine/core/Node.h"
#include "framework/animation/AnimationScriptCache.h"
#include "platform/util/Random.h"

#include <algorithm>
#include <sstream>

namespace game::audio {

namespace {

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The number at the start of the text, clamped to 0..1; 0 when there is none.
float readFraction(const std::string& text)
{
    std::istringstream in(text);
    float value = 0.0f;
    // An overflowing number fails too but leaves the largest float behind; the reset makes it 0
    // instead of letting the clamp turn it into 1.
    if (!(in >> value)) {
        value = 0.0f;
    }
    return std::clamp(value, 0.0f, 1.0f);
}

} // namespace

util::AnimationScriptItem* PlayAmbientCommand::create(util::AnimationScriptSequence* sequence)
{
    return new PlayAmbientCommand(sequence);
}

void PlayAmbientCommand::registerCommands()
{
    for (const char* key : {SoundKey, ChanceKey, VolumeKey}) {
        util::AnimationScriptCache::registerCommand(key, &PlayAmbientCommand::create);
    }
}

util::AnimationScriptItem* PlayAmbientCommand::parse(util::LineCursor& cursor, util::LineCursor end)
{
    // Stops at the first line of another kind and leaves the caller's cursor on it. The colon in
    // each key keeps "play_ambient:" from matching the longer keys.
    for (; cursor != end; ++cursor) {
        const std::string& line = *cursor;
        if (startsWith(line, SoundKey)) {
            std::istringstream in(line.substr(std::string(SoundKey).size()));
            std::string word;
            if (in >> word) {
                soundName = word;
            }
        } else if (startsWith(line, ChanceKey)) {
            chance = readFraction(line.substr(std::string(ChanceKey).size()));
        } else if (startsWith(line, VolumeKey)) {
            volume = readFraction(line.substr(std::string(VolumeKey).size()));
        } else {
            break;
        }
    }
    return this;
}

void PlayAmbientCommand::execute(util::AnimationScriptDelegateAction* runner)
{
    cocos2d::Node* node = runner ? runner->getTarget() : nullptr;
    if (!node || !node->isVisible()) {
        return;
    }
    // With a chance of 0.3, a draw of 0.25 plays and one of 0.6 returns.
    if (chance < qvutil::globalRandom.nextFloat()) {
        return;
    }
    // The cast is unchecked, so the script variable must hold a MapObject or null.
    auto* object = static_cast<const game::map::MapObject*>(runner->getVariable("object"));
    if (!object) {
        return;
    }
    ::audio::AudioController::getInstance().playSoundAt(soundName, object);
}

} // namespace game::audio
