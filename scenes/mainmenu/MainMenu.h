// The main menu: a column of large buttons at the bottom left over the landscape, the version at
// the top right. Continue loads the last played save (named in the save folder's "last" file),
// load and start open the load and new-game windows, then options, credits and quit. Continue
// and load exist only when there are saves. Entering the menu sets the engine's time scale back
// to 1, as a game may have left it at another value; the buttons come in one after another.
#pragma once

#include "ui/framework/ButtonWidget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/UiState.h"

#include <memory>
#include <string>
#include <vector>

namespace game {
class SaveGame;
}

namespace glimmerix::ui {
class LinearLayoutWidget;
class TextWidget;
class FrameWidget;
} // namespace glimmerix::ui

namespace varnholt {

class MainMenuBackground;
class OverlayMainMenu;

class MainMenu : public glimmerix::ui::UiState {
public:
    static constexpr const char* ContinueText = "T_MENU_CONTINUE";
    static constexpr const char* LoadText = "T_MAIN_MENU_LOADGAME";
    static constexpr const char* StartText = "T_MENU_START";
    static constexpr const char* OptionsText = "T_MENU_OPTIONS";
    static constexpr const char* CreditsText = "T_MENU_CREDITS";
    static constexpr const char* CloseText = "T_GAME_MENU_CLOSE";
    static constexpr float FadeDuration = 1.0f;

    class MenuButtonWidget : public glimmerix::ui::ButtonWidget {
    public:
        static MenuButtonWidget* create(const std::string& titleKey, std::function<void()> action);
        void setTitle(const std::string& title);
        void setText(const std::string& text);
        const std::string& getTitle() const { return title; }
        const std::string& getText() const { return text; }
        void onStateChanged(int state) override;
        int getVisualState() const { return visualState; }
        bool isTextShown() const;

    protected:
        friend class glimmerix::ui::Widget;
        MenuButtonWidget() = default;

    private:
        void buildContent(const std::string& titleKey);
        void highlight(bool on);

        std::string title;
        std::string text;
        glimmerix::ui::TextWidget* titleLabel = nullptr;
        glimmerix::ui::TextWidget* textLabel = nullptr;
        glimmerix::ui::FrameWidget* textFrame = nullptr;
        glimmerix::ui::FrameWidget* contentFrame = nullptr;
        int visualState = 0;
    };

    static MainMenu* create(MainMenuBackground* background);
    ~MainMenu() override;

    void updateContinueSave();
    void refreshSaveButtons();
    // Loads the continue save; without one, or when its loading scene cannot be made, the menu
    // stays (a save that does not open tells why).
    void continueGame();

    void onEnter() override;
    void onExit() override;
    void onLayout(const cocos2d::Rect& rect) override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    glimmerix::ui::Widget* findEntryFocus(int direction) override;
    void onCovered() override;
    void onUncovered() override;

    MainMenuBackground* getBackground() const { return background; }
    OverlayMainMenu* getOverlay() const { return overlay; }
    bool hasSaves() const { return saves; }
    MenuButtonWidget* getContinueButton() const { return continueButton; }
    MenuButtonWidget* getLoadButton() const { return loadButton; }
    const std::shared_ptr<game::SaveGame>& getContinueSave() const { return continueSave; }
    const std::vector<MenuButtonWidget*>& getButtons() const { return buttons; }
    // The button of a title key, or null.
    MenuButtonWidget* findButton(const std::string& titleKey) const;

protected:
    friend class glimmerix::ui::Widget;
    MainMenu() = default;

private:
    bool buildContent(MainMenuBackground* background);
    void stopBackgroundActions();

    MainMenuBackground* background = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> menuPanel;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> versionPanel;
    bool saves = false;
    OverlayMainMenu* overlay = nullptr;
    glimmerix::ui::LinearLayoutWidget* buttonList = nullptr;
    MenuButtonWidget* continueButton = nullptr;
    MenuButtonWidget* loadButton = nullptr;
    std::shared_ptr<game::SaveGame> continueSave;
    std::vector<MenuButtonWidget*> buttons;
};

} // namespace varnholt
