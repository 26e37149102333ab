// The scene that stands in for the main menu until it is built: a small title screen on the
// widget framework, reached from the intro. On the scene base's UI stack its base state is the
// title (TitleState); behind a state that covers the title the stack shows it blurred. The
// gamepad's buttons reach it through the scene base. Escape, or the controller's back button,
// leaves the scene, and leaving the last scene closes the window.
#pragma once

#include "framework/l10n/Locale.h"
#include "scenes/SceneBase.h"

namespace glimmerix::ui {
class PostProcessRendererWidget;
class PostProcessWidget;
} // namespace glimmerix::ui

namespace varnholt {

class TitleState;

class LaunchScene : public game::scenes::SceneBase {
public:
    static LaunchScene* create();
    ~LaunchScene() override;

    bool init() override;
    // Starts the menu music.
    void onEnter() override;

    // Leaves the scene; as the last scene this asks the window to close.
    void leave();

    TitleState* getTitleState() const { return titleState; }
    // Null when the blur shader is missing; covering states then dim the title instead.
    cocos2d::GLProgramState* getHorizontalBlur() const { return getBlurPass1(); }
    cocos2d::GLProgramState* getVerticalBlur() const { return getBlurPass2(); }
    glimmerix::ui::PostProcessRendererWidget* getBlurRenderer() const;
    glimmerix::ui::PostProcessWidget* getBlurWidget() const;

private:
    LaunchScene() = default;

    TitleState* titleState = nullptr;
};

// Loads the localised texts of the selected language and the number separators that depend on
// them.
void loadLocalisedTexts();

// Stores the player's language in the profile and saves it, loads the texts and separators of
// that language and replaces the running scene with a new title screen.
void restartInLanguage(const qvutil::Locale& locale);

// Makes the menu music the background music and starts it unless the music volume is 0, audio is
// off or music is already playing.
void playMenuMusic();

// The intro, which goes on to the title screen; the title screen is installed as the main menu.
cocos2d::Scene* createFirstScene();

} // namespace varnholt
