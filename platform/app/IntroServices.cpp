#include "platform/app/IntroServices.h"

#include "framework/audio/BackgroundAudioController.h"
#include "game/quests/store/StoreAchievementPlatform.h"
#include "platform/audio/AudioCategories.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/ProfileAudioSettings.h"
#include "platform/files/FilePath.h"
#include "platform/input/InputManager.h"
#include "platform/profile/UserProfile.h"
#include "platform/social/SocialGamingManager.h"
#include "ui/toolkit/VHControllerInput.h"

namespace varnholt {

void startIntroAudio()
{
    qvutil::AudioEngine* engine = qvutil::AudioEngine::getInstance();
    engine->init();
    qvutil::createGameSoundPools();
    qvutil::applyAudioVolumes(qvutil::audioVolumeSettingsFromProfile(*game::UserProfile::getInstance()));
    // The music streams: it is long and plays once at a time. The click is short and is decoded
    // now so that the first click is heard at once.
    engine->registerSound(MenuMusicSoundId, qvutil::MusicCategory,
                          qvutil::FilePath(MenuMusicFile, qvutil::Resources), true, false);
    engine->registerSound(ButtonClickSoundId, qvutil::InterfaceCategory,
                          qvutil::FilePath(ButtonClickFile, qvutil::Resources), false, false);
}

void playMenuMusic()
{
    std::shared_ptr<glimmerix::BackgroundAudioController> music =
        glimmerix::BackgroundAudioController::getInstance();
    music->poolId = qvutil::MusicCategory;
    music->setActiveStates({MenuMusicSoundId});
    const game::UserProfile* profile = game::UserProfile::getInstance();
    if (profile->getVolumeMusic() > 0.0f && profile->isAudioEnabled() && music->getPlaying().empty()) {
        music->refresh();
    }
}

void playButtonClick()
{
    if (qvutil::AudioPlayer* click =
            qvutil::AudioEngine::getInstance()->createPlayer(qvutil::InterfaceCategory, ButtonClickSoundId)) {
        // The engine holds the player while it plays; the autorelease pool takes the rest.
        click->play();
    }
}

void startIntroInput()
{
    qvutil::InputManager::getInstance()->init();
    // The input-mode manager follows the mouse, the keyboard and the gamepads from here on.
    vhui::VHControllerInput::getInstance();
    qvutil::SocialGamingManager::getInstance()->init();
    // Right after the manager: the platform's list sets the real targets as soon as it arrives.
    startAchievements();
}

} // namespace varnholt
