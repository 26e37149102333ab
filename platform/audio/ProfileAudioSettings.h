// Reads the sound settings out of the user profile. Header-only, so that the audio library does
// not depend on the profile: the code that applies the settings at start-up (and the options
// page after a change) includes it and links the profile itself.
#pragma once

#include "platform/audio/AudioCategories.h"
#include "platform/profile/UserProfile.h"

namespace qvutil {

inline AudioVolumeSettings audioVolumeSettingsFromProfile(const game::UserProfile& profile)
{
    AudioVolumeSettings settings;
    settings.audioEnabled = profile.isAudioEnabled();
    settings.music = profile.getVolumeMusic();
    settings.ui = profile.getVolumeUi();
    settings.vocals = profile.getVolumeVocals();
    settings.environment = profile.getVolumeEnvironment();
    settings.weather = profile.getVolumeWeather();
    settings.objects = profile.getVolumeObjects();
    return settings;
}

} // namespace qvutil
