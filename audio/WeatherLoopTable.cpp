/*
 * Fades looping sounds towards the set of wanted names, one step per update(). The first pass
 * raises or starts the wanted loops, the second lowers the others and drops the silent ones. A
 * full fade takes about 500 updates (1 / 0.002), and a name wanted again during its fall rises
 * from the volume it had reached.
 */
#include "audio/WeatherLoopTable.h"

#include "audio/AudioController.h"
#include "audio/AudioList.h"

#include <algorithm>

namespace audio {

void WeatherLoopTable::update()
{
    for (const std::string& name : wanted) {
        auto it = playing.find(name);
        if (it != playing.end()) {
            SoundInstance& loop = it->second;
            if (loop.getVolume() < 1.0f) {
                loop.setVolume(std::min(1.0f, loop.getVolume() + FadeStep));
            } else if (loop.getVolume() > 1.0f) {
                loop.setVolume(1.0f);
            }
            continue;
        }
        const std::shared_ptr<AudioList> list = AudioList::getInstance();
        // A name without an entry adds nothing to the map, so it is looked up again on the next
        // update.
        if (const SoundEntry* entry = list ? list->findEntry(name) : nullptr) {
            SoundInstance loop = SoundInstance::looping(0.0f, AudioController::WeatherChannel, entry);
            // A new loop takes the stored factor, so one started while the sound is dimmed is
            // dimmed too.
            loop.setFactor(factor);
            playing.emplace(name, loop);
        }
    }
    for (auto it = playing.begin(); it != playing.end();) {
        if (wanted.count(it->first) != 0) {
            ++it;
            continue;
        }
        SoundInstance& loop = it->second;
        const float volume = std::max(0.0f, loop.getVolume() - FadeStep);
        if (volume > 0.0f) {
            loop.setVolume(volume);
            ++it;
            continue;
        }
        // Silent: the voice goes back to the channel.
        loop.setVolume(0.0f);
        loop.stop();
        it = playing.erase(it);
    }
}

void WeatherLoopTable::stopAll()
{
    // Cleared as well, or the next update() would start the same loops again.
    wanted.clear();
    std::map<std::string, SoundInstance> stopped;
    stopped.swap(playing);
    for (auto& [name, loop] : stopped) {
        loop.stop();
    }
}

void WeatherLoopTable::setFactor(float value)
{
    factor = value;
    for (auto& [name, loop] : playing) {
        loop.setFactor(value);
    }
}

} // namespace audio
