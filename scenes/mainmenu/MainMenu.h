// The main menu: a column of large buttons at the bottom left over the landscape, the version at
// the top right. Continue loads the newest save that opens (of equal times, the one the save
// folder's "last" files name), passing over newer ones that are damaged and saying so once; load
// and start open the load and new-game windows, then options, credits and quit. Continue and load
// exist only when there are saves. Entering the menu sets the engine's time scale back
// to 1, as a game may have left it at another value.
//
// The buttons sit in the main menu's selector, which glides to the focused one: the arrow keys,
// the d-pad and the pointer move the focus, Enter, the action button and a click press. They come
// in one after another: switched off and unfocusable at first, each fades in 0.1 s after the one
// above it (the first takes the focus), and all are switched on once the last is in; the panel
// fades in over 0.6 s meanwhile.
//
// A game that cannot use its data folder saves nothing: a notice in the bottom right corner names the
// folder and why, for as long as the menu shows.
#pragma once

#include "ui/framework/Properties.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/UiState.h"
#include "ui/menus/saves/SaveGamesOwner.h"
#include "ui/toolkit/ButtonWidgets.h"

#include <functional>

#include <memory>
#include <string>
#include <vector>

namespace game {
class SaveGame;
}

namespace glimmerix::ui {
class AnimatedFrameWidget;
class LinearLayoutWidget;
class TextWidget;
} // namespace glimmerix::ui

namespace vhui {
class MainMenuSelectorWidget;
}

namespace varnholt {

class MainMenuBackground;
class OverlayMainMenu;

class MainMenu : public glimmerix::ui::UiState, public vhui::SaveGamesOwner {
public:
    static constexpr const char* ContinueText = "T_MENU_CONTINUE";
    static constexpr const char* LoadText = "T_MAIN_MENU_LOADGAME";
    static constexpr const char* StartText = "T_MENU_START";
    static constexpr const char* OptionsText = "T_MENU_OPTIONS";
    static constexpr const char* CreditsText = "T_MENU_CREDITS";
    static constexpr const char* CloseText = "T_GAME_MENU_CLOSE";
    static constexpr float FadeDuration = 1.0f;

    // The panel's fade-in and the step between two buttons coming in, in seconds.
    static constexpr float PanelFade = 0.6f;
    static constexpr float ButtonStep = 0.1f;
    static constexpr float ButtonFade = 0.2f;

    // A menu button: the game's push button (its press sound and select hint) showing a title and,
    // beside it, a text that fades in while the button is highlighted (focused, or under or
    // pressed by the pointer). The main menu's selector draws the focus frame, so the button's own
    // background and frame stay hidden.
    class MenuButtonWidget : public vhui::UiButtonWidget, public glimmerix::ui::ITitleProperty {
    public:
        static MenuButtonWidget* create(const std::string& titleKey, std::function<void()> action);
        void onStateChanged(int state) override;
        Result onTouchDown(glimmerix::ui::PointerEvent& event) override;
        Result onDragBegin(glimmerix::ui::PointerEvent& event) override;
        Result onClick(glimmerix::ui::PointerEvent& event) override;

        // The last state given to the state hook.
        int getMenuState() const { return menuState; }
        bool isHighlighted() const { return highlighted; }
        glimmerix::ui::TextWidget* getTitleLabel() const { return titleLabel; }
        glimmerix::ui::TextWidget* getTextLabel() const { return textLabel; }
        glimmerix::ui::AnimatedFrameWidget* getTextFrame() const { return textFrame; }
        glimmerix::ui::AnimatedFrameWidget* getContentFrame() const { return contentFrame; }

        using vhui::UiButtonWidget::getText;
        using vhui::UiButtonWidget::setText;

    protected:
        friend class glimmerix::ui::Widget;
        MenuButtonWidget() = default;

        void onPropertyChanged(glimmerix::ui::ITitleProperty*, const std::string* value) override;
        void onPropertyChanged(glimmerix::ui::ITextProperty*, const std::string* value) override;
        using vhui::UiButtonWidget::onPropertyChanged;

    private:
        void buildContent(const std::string& titleKey);
        void highlight(bool on);

        glimmerix::ui::TextWidget* titleLabel = nullptr;
        glimmerix::ui::TextWidget* textLabel = nullptr;
        glimmerix::ui::AnimatedFrameWidget* textFrame = nullptr;
        glimmerix::ui::AnimatedFrameWidget* contentFrame = nullptr;
        int menuState = 0;
        bool highlighted = false;
    };

    static MainMenu* create(MainMenuBackground* background);
    ~MainMenu() override;

    void updateContinueSave();
    void refreshSaveButtons();
    // What the load window reports after deleting save groups.
    void refreshSaveEntries() override { refreshSaveButtons(); }
    void refreshContinueEntry() override { updateContinueSave(); }
    // Loads the newest save that opens. A newer one passed over is named, with why, in a notice
    // whose OK goes on (once per save in a run; closing the notice stays in the menu). When no
    // save opens the menu stays, tells why the newest did not, and Continue goes. Once the game
    // starts, Continue does nothing more.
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
    vhui::MainMenuSelectorWidget* getSelector() const { return selector; }
    glimmerix::ui::AnimatedFrameWidget* getMenuPanel() const;
    glimmerix::ui::AnimatedFrameWidget* getVersionPanel() const;
    glimmerix::ui::LinearLayoutWidget* getButtonList() const { return buttonList; }
    // The notice that the data folder cannot be used, so that nothing is saved, or else that a
    // file the game keeps there cannot be written; null while neither is so.
    glimmerix::ui::TextWidget* getNoDataFolderNotice() const { return noDataFolderNotice; }

protected:
    friend class glimmerix::ui::Widget;
    MainMenu() = default;

private:
    bool buildContent(MainMenuBackground* background);
    // Shows, hides or changes the notice in the bottom right corner as the data folder's state
    // asks.
    void updateDataFolderNotice();
    // The buttons come in one after another and the panel fades in.
    void runEntrance();
    // Whether no window or message stands above the menu.
    bool isOnTop() const;
    void stopBackgroundActions();

    MainMenuBackground* background = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> menuPanel;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> versionPanel;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> noticePanel;
    glimmerix::ui::TextWidget* noDataFolderNotice = nullptr;
    std::string noticeText;
    bool saves = false;
    OverlayMainMenu* overlay = nullptr;
    glimmerix::ui::LinearLayoutWidget* buttonList = nullptr;
    vhui::MainMenuSelectorWidget* selector = nullptr;
    MenuButtonWidget* continueButton = nullptr;
    MenuButtonWidget* loadButton = nullptr;
    std::shared_ptr<game::SaveGame> continueSave;
    std::vector<MenuButtonWidget*> buttons;
    // A game is on its way in: another press before the scene changes would read its save again.
    bool gameStarting = false;
};

} // namespace varnholt
