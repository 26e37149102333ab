// The start-up steps the intro scene will take before it shows anything, gathered here until that
// scene exists: sound (engine, voice pools, the player's volumes, the menu music and the interface
// click) and game controllers (the input manager's frame hook and device scan, the social gaming
// service). Every step is safe to repeat. Main thread only.
#pragma once

namespace varnholt {

// Sound ids of the two sounds the title screen uses, until the game's sound list hands them out.
constexpr int MenuMusicSoundId = 1;
constexpr int ButtonClickSoundId = 2;
constexpr const char* MenuMusicFile = "sounds/music/bgm_menu.ogg";
constexpr const char* ButtonClickFile = "sounds/ui/sfx_ui_button_click.ogg";

// Starts the audio engine, creates the game's voice pools, applies the profile's sound settings
// and registers the menu music and the click. Without a sound device everything still runs and
// every sound fails to start quietly.
void startIntroAudio();

// Makes the menu music the background music and starts it unless the music volume is 0, audio is
// off or music is already playing.
void playMenuMusic();

// Plays the interface click once; nothing when it is not registered.
void playButtonClick();

// Starts the controller service (frame hook and device scan) and the social gaming service.
// The platform singletons' release at shut-down stops the scan again.
void startIntroInput();

} // namespace varnholt
