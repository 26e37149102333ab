// The title screen's user interface: the base state of the launch scene's UI stack. Sky and grass
// are colour areas; the menu logo, the game's title, the vendor and version, the hint on how to
// quit and a sparkle are engine nodes that its layout places. A click plays the interface click;
// "command.back" (Escape, the controller's back button) calls the back handler.
#pragma once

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
class ColorAreaWidget;
}

namespace varnholt {

class TitleState : public glimmerix::ui::UiState {
public:
    // Resources the title screen shows.
    static constexpr const char* FontFile = "fonts/NotoSerif.fnt";
    static constexpr const char* LogoSkeleton = "menu/menu_logo.json";
    static constexpr const char* SparkleSheet = "images/fx/sparkle";
    static constexpr const char* SparkleScript = "ani_sparkle";
    static constexpr const char* QuitHintKey = "T_TITLE_QUIT_HINT";
    // The share of the screen's height the grass covers.
    static constexpr float GrassShare = 0.28f;

    static TitleState* create();

    void setOnBack(std::function<void()> handler) { onBack = std::move(handler); }

    void build() override;
    void onLayout(const cocos2d::Rect& rect) override;
    glimmerix::ui::Command::Result onBackCommand(const std::string& command) override;
    Result onClickInside(glimmerix::ui::PointerEvent& event) override;

    glimmerix::ui::ColorAreaWidget* getSky() const { return sky; }
    glimmerix::ui::ColorAreaWidget* getGrass() const { return grass; }
    cocos2d::BitmapLabel* getTitleLabel() const { return title; }
    cocos2d::BitmapLabel* getVersionLabel() const { return version; }
    cocos2d::BitmapLabel* getQuitHint() const { return quitHint; }
    // Null when a resource is missing; the screen then shows what it has.
    spine::CCSpineSkeletonNode* getLogo() const { return logo; }
    cocos2d::Sprite* getSparkle() const { return sparkle; }

protected:
    friend class glimmerix::ui::Widget;
    TitleState() = default;

private:
    void addLogo();
    void addSparkle();

    glimmerix::ui::ColorAreaWidget* sky = nullptr;
    glimmerix::ui::ColorAreaWidget* grass = nullptr;
    spine::CCSpineSkeletonNode* logo = nullptr;
    cocos2d::BitmapLabel* title = nullptr;
    cocos2d::BitmapLabel* version = nullptr;
    cocos2d::BitmapLabel* quitHint = nullptr;
    cocos2d::Sprite* sparkle = nullptr;
    std::function<void()> onBack;
};

} // namespace varnholt
