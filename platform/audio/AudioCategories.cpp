/*
 * Ties the sound categories to voice limits and user settings and hands both to the audio engine.
 * One function creates the pools and another applies the volumes. Both walk the category ids from
 * 0 up to SoundCategoryCount.
 */
#include "platform/audio/AudioCategories.h"

#include "platform/audio/AudioEngine.h"

namespace qvutil {

int soundPoolVoices(int category)
{
    // Indexed by category, so the order must follow the SoundCategory enum: entry 3 gives
    // EnvironmentCategory 10 voices.
    static const int voices[SoundCategoryCount] = {3, 2, 2, 10, 2, 6, 4};
    return category >= 0 && category < SoundCategoryCount ? voices[category] : 0;
}

float categoryVolumeSetting(const AudioVolumeSettings& settings, int category)
{
    switch (category) {
    case MusicCategory:
        return settings.music;
    case InterfaceCategory:
        return settings.ui;
    case VoicesCategory:
        return settings.vocals;
    case EnvironmentCategory:
        return settings.environment;
    case WeatherCategory:
        return settings.weather;
    case MapObjectsCategory:
    case MapObjectEventsCategory:
        return settings.objects;
    default:
        return 1.0f;
    }
}

void createGameSoundPools()
{
    AudioEngine* engine = AudioEngine::getInstance();
    for (int category = 0; category < SoundCategoryCount; ++category) {
        engine->createPool(category, soundPoolVoices(category), category);
    }
}

void applyAudioVolumes(const AudioVolumeSettings& settings)
{
    AudioEngine* engine = AudioEngine::getInstance();
    for (int category = 0; category < SoundCategoryCount; ++category) {
        float volume = categoryVolumeSetting(settings, category);
        engine->setCategoryVolume(category, volume);
        // The mute is kept apart from the volume: 0.5 with audio off stores 0.5 and mutes.
        engine->setCategoryMuted(category, !(volume > 0.0f && settings.audioEnabled));
    }
}

} // namespace qvutil
