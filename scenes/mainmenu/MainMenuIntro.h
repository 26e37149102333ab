// The press-start view of the main menu scene: the landscape plays its intro, then a prompt
// pulses ("T_MAIN_MENU_START" with the action button for a gamepad, else
// "T_AUTOSAVE_DISCLAIMER_CONTINUE"). The first command, or a click, leaves for the main menu: the
// prompt fades out over 0.5 s while the logo moves to its corner, and the landscape goes on in the
// menu. Every command is consumed while the intro shows.
#pragma once

#include "ui/framework/UiState.h"

namespace cocos2d {
class Action;
}

namespace glimmerix::ui {
class WidgetNode;
}

namespace varnholt {

class MainMenuBackground;
class MainMenuScene;

class MainMenuIntro : public glimmerix::ui::UiState {
public:
    static constexpr const char* StartText = "T_MAIN_MENU_START";
    static constexpr const char* ContinueText = "T_AUTOSAVE_DISCLAIMER_CONTINUE";
    static constexpr float ExitDuration = 0.5f;
    static constexpr float PromptHeight = 100.0f;

    static MainMenuIntro* create(MainMenuScene* owner);
    ~MainMenuIntro() override;

    // Runs once the view has been shown.
    void startIntro();
    void onShown() override;
    glimmerix::ui::Command::Result handleCommand(const std::string& command,
                                                 glimmerix::ui::Event& event) override;
    glimmerix::ui::Command::Result onBackCommand(const std::string& command) override;
    glimmerix::ui::Command::Result onActionCommand(const std::string& command) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;
    void onLayout(const cocos2d::Rect& rect) override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;

    // Leaves for the main menu; a second call does nothing.
    void startExit();

    MainMenuBackground* getBackground() const { return background; }
    glimmerix::ui::WidgetNode* getPromptNode() const { return promptNode; }
    bool isExiting() const { return exitAction != nullptr; }

protected:
    friend class glimmerix::ui::Widget;
    MainMenuIntro() = default;

private:
    bool buildContent(MainMenuScene* owner);
    void switchToMenu();

    MainMenuScene* owner = nullptr;
    MainMenuBackground* background = nullptr;
    glimmerix::ui::WidgetNode* promptNode = nullptr;
    cocos2d::Action* exitAction = nullptr;
};

} // namespace varnholt
