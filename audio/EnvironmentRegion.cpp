/*
 * Chooses and plays the ambience sounds of the map regions. parseEnvironmentList builds the
 * regions with their rows; ensureLoop and updateOneShot then pick a row through pickSound and
 * start it into loops or oneShots. An instance in a list keeps that slot taken until removePlayer
 * or stopAll takes it out. New sounds begin at the stored volume, while setFactor and setPan reach
 * only the instances already in the lists.
 */
#include "audio/EnvironmentRegion.h"

#include "audio/AudioController.h"
#include "audio/AudioList.h"
#include "audio/SoundListRows.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/util/Random.h"

#include <cmath>
#include <cstdlib>

namespace audio {

int seasonIndex(const std::string& key)
{
    if (key == "summer") {
        return 2;
    }
    if (key == "autumn") {
        return 3;
    }
    if (key == "winter") {
        return 4;
    }
    return 1;
}

// Moving a region empties its lists, so a moved-from region, as left behind when a vector of
// regions grows, does not clear the callbacks of sounds that play on in the new one.
EnvironmentRegion::~EnvironmentRegion()
{
    // Running sounds must not call back into a region that is gone.
    for (auto* list : {&loops, &oneShots}) {
        for (SoundInstance& instance : *list) {
            if (qvutil::AudioPlayer* player = instance.getPlayer()) {
                player->setCompletionCallback(nullptr);
                player->setErrorCallback(nullptr);
            }
        }
    }
}

SoundInstance EnvironmentRegion::start(const EnvironmentSound& sound)
{
    const std::shared_ptr<AudioList> list = AudioList::getInstance();
    const SoundEntry* entry = list ? list->findEntry(sound.name) : nullptr;
    // The controller outlives the regions and finds the region by the player.
    return SoundInstance(volume, AudioController::EnvironmentChannel, entry, [](qvutil::AudioPlayer* player) {
        // getInstance would make a new controller, so a late callback first asks whether one
        // exists.
        if (AudioController::hasInstance()) {
            AudioController::getInstance().removeRegionPlayer(player);
        }
    });
}

void EnvironmentRegion::ensureLoop()
{
    // A loop already in the list stays even when ambienceKey has changed; the new season's loop
    // can start only after the old one is removed.
    if (!loops.empty()) {
        return;
    }
    const EnvironmentSound* sound = pickSound(EnvironmentSound::Loop, seasonIndex(ambienceKey));
    if (!sound) {
        return;
    }
    loops.push_back(start(*sound));
    if (qvutil::AudioPlayer* player = loops.back().getPlayer()) {
        player->setLoop(true);
    }
}

void EnvironmentRegion::updateOneShot(float dt)
{
    if (oneShots.empty() && share >= oneShotThreshold && oneShotTimer >= oneShotInterval) {
        // Reset before the pick, so that a pick that finds nothing also waits a full interval
        // instead of drawing again on the next frame.
        oneShotTimer = 0.0f;
        if (const EnvironmentSound* sound = pickSound(EnvironmentSound::OneShot, seasonIndex(ambienceKey))) {
            oneShots.push_back(start(*sound));
        }
        return;
    }
    // For draws from 0 to 1 this adds between half of dt and all of it, so an interval of 1.5 is
    // reached after a summed dt of 1.5 to 3. The timer also runs while a one-shot plays or the
    // share is too low.
    oneShotTimer += dt * 0.5f + dt * 0.5f * qvutil::globalRandom.nextFloat();
}

void EnvironmentRegion::setVolume(float value)
{
    volume = value;
    for (auto* list : {&loops, &oneShots}) {
        for (SoundInstance& instance : *list) {
            if (instance.getVolume() != value) {
                instance.setVolume(value);
            }
        }
    }
}

void EnvironmentRegion::setFactor(float value)
{
    for (auto* list : {&loops, &oneShots}) {
        for (SoundInstance& instance : *list) {
            instance.setFactor(value);
        }
    }
}

void EnvironmentRegion::setPan(float value)
{
    pan = value;
    for (auto* list : {&loops, &oneShots}) {
        for (SoundInstance& instance : *list) {
            if (qvutil::AudioPlayer* player = instance.getPlayer()) {
                player->setPan(value);
            }
        }
    }
}

void EnvironmentRegion::stopAll()
{
    for (auto* list : {&loops, &oneShots}) {
        // Stopping reports through the callback, which must not find the instance again.
        std::vector<SoundInstance> stopped;
        stopped.swap(*list);
        for (SoundInstance& instance : stopped) {
            instance.stop();
        }
    }
}

const EnvironmentSound* EnvironmentRegion::pickSound(int kind, int season) const
{
    // One draw serves all rows of the pass, so the chances are not independent: with chances 0.2
    // and 0.5, a draw of 0.6 admits only the second, 0.9 admits both and 0.3 neither.
    const float x = qvutil::globalRandom.nextFloat();
    std::vector<const EnvironmentSound*> candidates;
    for (const EnvironmentSound& sound : sounds) {
        if (sound.kind == kind && sound.seasons.count(season) != 0 &&
            (sound.loop || x > 1.0f - sound.chance)) {
            candidates.push_back(&sound);
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    return candidates[static_cast<size_t>(std::rand()) % candidates.size()];
}

void EnvironmentRegion::removePlayer(qvutil::AudioPlayer* player)
{
    for (auto* list : {&oneShots, &loops}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (it->getPlayer() == player) {
                list->erase(it);
                break;
            }
        }
    }
}

std::vector<EnvironmentRegion> parseEnvironmentList(const std::string& text)
{
    std::vector<EnvironmentRegion> regions;
    for (const char* name : EnvironmentRegion::Names) {
        regions.emplace_back(name);
    }
    for (const std::vector<std::string>& fields : soundListRows(text, 7)) {
        EnvironmentSound sound;
        sound.name = fields[0];
        for (int season = 1; season <= 4; ++season) {
            // Fields 2 to 5 hold the seasons 1 to 4; a field switches its season on unless it is
            // empty or "0".
            const std::string& field = fields[static_cast<size_t>(season) + 1];
            if (!field.empty() && field != "0") {
                sound.seasons.insert(season);
            }
        }
        float value = 0.0f;
        if (fields[6] == "loop") {
            value = -1.0f;
        } else if (!fields[6].empty()) {
            value = std::strtof(fields[6].c_str(), nullptr);
            if (!std::isfinite(value)) {
                value = 0.0f;
            }
        }
        // Any negative value means a loop, not just the word: "-2" loops, "0.25" is a one-shot
        // with that chance, and an empty field gives a one-shot of chance 0.
        if (value < 0.0f) {
            sound.kind = EnvironmentSound::Loop;
            sound.loop = true;
        } else {
            sound.kind = EnvironmentSound::OneShot;
            sound.chance = value;
        }
        for (EnvironmentRegion& region : regions) {
            if (region.name == fields[1]) {
                region.sounds.push_back(std::move(sound));
                break;
            }
        }
    }
    return regions;
}

} // namespace audio
