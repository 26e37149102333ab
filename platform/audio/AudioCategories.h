// The game's seven sound categories, each with a voice pool of the same id, and how their volumes
// follow the user's sound settings. The settings arrive as a plain record so that the audio layer
// does not depend on where they are stored.
#pragma once

namespace qvutil {

enum SoundCategory : int {
    MusicCategory = 0,
    InterfaceCategory = 1,
    VoicesCategory = 2,
    EnvironmentCategory = 3,
    WeatherCategory = 4,
    MapObjectsCategory = 5,
    MapObjectEventsCategory = 6,
    SoundCategoryCount = 7,
};

// The user's sound settings ("enableAudio" and the six "volume..." entries of the profile).
struct AudioVolumeSettings {
    bool audioEnabled = true;
    float music = 1.0f;
    float ui = 1.0f;
    float vocals = 1.0f;
    float environment = 1.0f;
    float weather = 1.0f;
    float objects = 1.0f;
};

// The voice limit of a category's pool (3, 2, 2, 10, 2, 6, 4); 0 for an unknown category.
int soundPoolVoices(int category);
// The settings' volume for a category (objects serve both map-object categories).
float categoryVolumeSetting(const AudioVolumeSettings& settings, int category);

// Creates the seven pools, pool id = category. Pools that exist keep their limits.
void createGameSoundPools();
// Sets every category's volume, and mutes it unless its volume is above 0 with audio on.
void applyAudioVolumes(const AudioVolumeSettings& settings);

} // namespace qvutil
