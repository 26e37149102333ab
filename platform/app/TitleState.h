// The title screen's user interface: the base state of the launch scene's UI stack, composed as
// one builder expression. Sky and grass are colour areas; the menu logo is a skeleton widget, the
// game's title, the vendor and version and the hint on how to quit are text widgets, and a
// sparkle image runs its animation script. A column of buttons sits in a selector that frames the
// focused one: the language button opens the list of languages, the close button leaves. Focus
// moves with the arrows and the controller's d-pad; the pointer hovers and clicks. A click
// elsewhere plays the interface click; "command.back" (Escape, the controller's back button)
// calls the back handler.
#pragma once

#include "framework/l10n/Locale.h"
#include "ui/framework/UiState.h"

#include <functional>

namespace cocos2d {
class BitmapLabel;
class Sprite;
} // namespace cocos2d

namespace spine {
class CCSpineSkeletonNode;
}

namespace glimmerix::ui {
class ButtonWidget;
class ColorAreaWidget;
class FrameWidget;
class TextWidget;
} // namespace glimmerix::ui

namespace varnholt {

class TitleMenuSelector;

class TitleState : public glimmerix::ui::UiState {
public:
    // Resources the title screen shows.
    static constexpr const char* FontFile = "fonts/NotoSerif.fnt";
    static constexpr const char* LogoSkeleton = "menu/menu_logo.json";
    static constexpr const char* SparkleSheet = "images/fx/sparkle";
    static constexpr const char* SparkleScript = "ani_sparkle";
    static constexpr const char* QuitHintKey = "T_TITLE_QUIT_HINT";
    static constexpr const char* LanguageButtonKey = "T_OPTIONS_LANGUAGE";
    static constexpr const char* CloseButtonKey = "T_GAME_MENU_CLOSE";
    // The interface sound of a click on the title.
    static constexpr const char* ClickSound = "sfx_ui_button_click";
    // The share of the screen's height the grass covers.
    static constexpr float GrassShare = 0.28f;

    static TitleState* create();

    // Escape and the close button.
    void setOnBack(std::function<void()> handler) { onBack = std::move(handler); }
    // A language was chosen in the list.
    void setOnLanguageChosen(std::function<void(const qvutil::Locale&)> handler)
    {
        onLanguageChosen = std::move(handler);
    }

    void build() override;
    void onLayout(const cocos2d::Rect& rect) override;
    glimmerix::ui::Widget* findEntryFocus(int direction) override;
    glimmerix::ui::Command::Result onBackCommand(const std::string& command) override;
    Result onClickInside(glimmerix::ui::PointerEvent& event) override;

    // Pushes the covering list of languages.
    void openLanguageList();

    glimmerix::ui::ColorAreaWidget* getSky() const { return sky; }
    glimmerix::ui::ColorAreaWidget* getGrass() const { return grass; }
    glimmerix::ui::TextWidget* getTitleText() const { return titleText; }
    glimmerix::ui::TextWidget* getVersionText() const { return versionText; }
    // The labels exist from the first layout on; null before, or when the font is missing.
    cocos2d::BitmapLabel* getTitleLabel() const;
    cocos2d::BitmapLabel* getVersionLabel() const;
    cocos2d::BitmapLabel* getQuitHint() const;
    // Null when a resource is missing; the screen then shows what it has.
    spine::CCSpineSkeletonNode* getLogo() const;
    cocos2d::Sprite* getSparkle() const { return sparkle; }
    TitleMenuSelector* getMenu() const { return menu; }
    glimmerix::ui::ButtonWidget* getLanguageButton() const { return languageButton; }
    glimmerix::ui::ButtonWidget* getCloseButton() const { return closeButton; }

protected:
    friend class glimmerix::ui::Widget;
    TitleState() = default;

private:
    void leave();

    glimmerix::ui::RefPtr<glimmerix::ui::Widget> root;
    glimmerix::ui::ColorAreaWidget* sky = nullptr;
    glimmerix::ui::ColorAreaWidget* grass = nullptr;
    glimmerix::ui::FrameWidget* grassFrame = nullptr;
    glimmerix::ui::Widget* logo = nullptr;
    glimmerix::ui::TextWidget* titleText = nullptr;
    glimmerix::ui::TextWidget* versionText = nullptr;
    glimmerix::ui::TextWidget* quitHint = nullptr;
    cocos2d::Sprite* sparkle = nullptr;
    TitleMenuSelector* menu = nullptr;
    glimmerix::ui::ButtonWidget* languageButton = nullptr;
    glimmerix::ui::ButtonWidget* closeButton = nullptr;
    std::function<void()> onBack;
    std::function<void(const qvutil::Locale&)> onLanguageChosen;
};

} // namespace varnholt
