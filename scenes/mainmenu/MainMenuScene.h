// The scene of the main menu. Made after start-up (flag 0) it opens on the press-start intro;
// made after a game (any other flag) directly on the main menu. Both show the same landscape: the
// intro hands its background over to the menu. A game that could not be loaded comes back here
// with the reason, which the menu shows.
#pragma once

#include "scenes/core/IActiveStateChanged.h"
#include "scenes/core/SceneBase.h"

#include <functional>
#include <string>

namespace varnholt {

class MainMenu;
class MainMenuBackground;
class MainMenuIntro;

class MainMenuScene : public game::scenes::SceneBase, public IActiveStateChanged {
public:
    // Autoreleased, or null.
    static MainMenuScene* create(int flag);

    // The start-up trace's phases from the end of the maker's logo to the main menu.
    static constexpr const char* StartUpPhase = "main menu: made, until its first frame";
    static constexpr const char* LandscapePhase = "main menu: landscape intro (until a key)";
    static constexpr const char* ExitPhase = "main menu: intro's exit fade";
    static constexpr const char* ButtonsPhase = "main menu: buttons come in";
    static constexpr const char* ChoicePhase = "main menu: choice (player)";
    static constexpr const char* NewGameChoicePhase = "new-game window: scenario choice (player)";
    ~MainMenuScene() override;

    // The main menu the intro and the loading scenes go on to: the installed factory's when one
    // is installed (tests), else a new main menu scene; null when it cannot be made.
    using Factory = std::function<cocos2d::Scene*(int flag)>;
    static void setFactory(Factory factory);
    static cocos2d::Scene* createScene(int flag);

    // Shows the main menu on the background (which it takes over).
    void showMainMenu(MainMenuBackground* background);
    // Shows "T_WARNING_FAILED_LOADING" with the reason over the menu.
    void showLoadingFailure(const std::string& reason);

    void onActionsChanged(const ActionSet& actions) override;
    void onActiveStateChanged(bool active) override {}

    MainMenu* getMainMenu() const { return mainMenu; }
    MainMenuIntro* getIntro() const { return intro; }

protected:
    MainMenuScene() = default;
    bool initWithFlag(int flag);

private:
    MainMenu* mainMenu = nullptr;
    MainMenuIntro* intro = nullptr;
};

} // namespace varnholt
