// The first scene: it shows the autosave disclaimer from its first frame and meanwhile brings up
// the rest of the game, one step per frame: the menu's textures start decoding and the texts
// load and the gamepad input starts, the audio engine gets its seven pools and the player's
// volumes, the sound list's files are registered, the menu's textures finish uploading, the
// social-gaming service and the achievements start, and the ambient-sound script commands are
// registered; then the disclaimer takes input.
// A key or click fades to black in 1 s, the maker's logo plays (about 5 s), and the intro
// replaces itself with the main menu. While no main menu can be made the intro stays.
#pragma once

#include "scenes/LoadingScene.h"

namespace cocos2d {
class LayerColor;
}

namespace game::scenes {

class IntroScene : public LoadingScene {
public:
    static constexpr float FadeDuration = 1.0f;

    // Steps of the start-up machine.
    enum Step : int {
        StartPreload = 0,
        StartAudio = 1,
        RegisterSounds = 2,
        WaitForTextures = 3,
        StartPlatform = 4,
        RegisterCommands = 5,
        WaitForLogo = 6,
        CreateMenu = 7,
        ReplaceScene = 8,
        Done = 9,
    };

    static IntroScene* create();
    ~IntroScene() override;

    bool init() override;
    void update(float dt) override;
    void fillPreloadList() override;

    bool isContinuePressed() const { return continuePressed; }
    bool isFadeStarted() const { return fadeStarted; }
    bool isLogoFinished() const { return logoFinished; }
    cocos2d::Scene* getNextScene() const { return nextScene; }

    // The end of the fade: the logo takes the disclaimer's place.
    void showLogo();

protected:
    IntroScene() = default;

private:
    void runStep();

    float fadeDuration = FadeDuration;
    bool continuePressed = false;
    bool fadeStarted = false;
    bool logoFinished = false;
    cocos2d::Scene* nextScene = nullptr;
    cocos2d::LayerColor* fadeLayer = nullptr;
};

} // namespace game::scenes
