// The frame-animation command that plays a sound at the animated map object, in step with its
// frames: "play_ambient:<sound>" names the sound, "play_ambient_chance:<0..1>" the chance that it
// plays each time the script reaches it, "play_ambient_volume:<0..1>" a volume (read and kept, but
// the sound plays at the volume its distance from the view gives it). Consecutive lines of the
// three keys form one command, in any order; the last value of a key wins. Main thread only.
#pragma once

#include "framework/animation/AnimationScript.h"

#include <string>

namespace game::audio {

class PlayAmbientCommand : public util::AnimationScriptItem {
public:
    static constexpr const char* SoundKey = "play_ambient:";
    static constexpr const char* ChanceKey = "play_ambient_chance:";
    static constexpr const char* VolumeKey = "play_ambient_volume:";

    // The factory registered under the three keys.
    static util::AnimationScriptItem* create(util::AnimationScriptSequence* sequence);
    // Registers the factory in the script command table.
    static void registerCommands();

    explicit PlayAmbientCommand(util::AnimationScriptSequence* sequence) : util::AnimationScriptItem(sequence)
    {
    }

    util::AnimationScriptItem* parse(util::LineCursor& cursor, util::LineCursor end) override;
    // Plays the sound at the script's map object when its node is visible and the chance draw
    // allows it.
    void execute(util::AnimationScriptDelegateAction* runner) override;

    std::string soundName;
    float chance = 1.0f;
    float volume = 1.0f;
};

} // namespace game::audio
