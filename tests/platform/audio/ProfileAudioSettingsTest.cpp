/*
 * Follows volume settings from the user profile into the audio engine. The profile is turned into
 * a settings value, which is then applied to the engine's categories, so a change in the profile
 * needs both calls before the engine shows it.
 */
#include "platform/audio/ProfileAudioSettings.h"
#include "platform/audio/AudioEngine.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

namespace {

TEST(ProfileAudioSettings, CategoriesFollowTheProfile)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::initPlatformDirectories();
    // Drops a profile left by an earlier test, so that the defaults are read from a new one.
    game::UserProfile::destroyInstance();
    game::UserProfile* profile = game::UserProfile::getInstance();

    qvutil::AudioVolumeSettings defaults = qvutil::audioVolumeSettingsFromProfile(*profile);
    EXPECT_TRUE(defaults.audioEnabled);
    EXPECT_EQ(1.0f, defaults.music);
    EXPECT_EQ(1.0f, defaults.objects);

    profile->setVolumeMusic(0.25f);
    // Volume 0 reaches the engine as a muted category.
    profile->setVolumeWeather(0.0f);
    profile->setVolumeObjects(0.5f);
    qvutil::applyAudioVolumes(qvutil::audioVolumeSettingsFromProfile(*profile));
    qvutil::AudioEngine* engine = qvutil::AudioEngine::getInstance();
    EXPECT_EQ(0.25f, engine->getCategoryVolume(qvutil::MusicCategory));
    EXPECT_FALSE(engine->isCategoryMuted(qvutil::MusicCategory));
    EXPECT_TRUE(engine->isCategoryMuted(qvutil::WeatherCategory));
    EXPECT_EQ(0.5f, engine->getCategoryVolume(qvutil::MapObjectEventsCategory));

    profile->setAudioEnabled(false);
    qvutil::applyAudioVolumes(qvutil::audioVolumeSettingsFromProfile(*profile));
    // Music still has volume 0.25, so this mute comes from the audio switch alone.
    EXPECT_TRUE(engine->isCategoryMuted(qvutil::MusicCategory));
    EXPECT_TRUE(engine->isCategoryMuted(qvutil::InterfaceCategory));
    game::UserProfile::destroyInstance();
}

} // namespace
