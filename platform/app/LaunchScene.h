// The first scene of the game until the intro scene takes its place: a small title screen. It
// stands in for the intro's start-up steps (texts, sound, controllers) so that those services
// run in the game, and shows a valley sky over a strip of grass with the menu logo, the game's
// title, the vendor and version, and a sparkle. A click plays the interface click; Escape (or a
// controller's start or select) leaves the scene, and leaving the last scene closes the window.
// The launch starts it from the more-games manager's closed callback, one frame after the launch.
#pragma once

#include "engine/core/Scene.h"

namespace cocos2d {
class BitmapLabel;
class EventListenerCustom;
class LayerColor;
class Sprite;
} // namespace cocos2d

namespace spine {
class CCSpineSkeletonNode;
}

namespace varnholt {

class GamepadBackListener;

class LaunchScene : public cocos2d::Scene {
public:
    // Resources the title screen shows.
    static constexpr const char* FontFile = "fonts/NotoSerif.fnt";
    static constexpr const char* LogoSkeleton = "menu/menu_logo.json";
    static constexpr const char* SparkleSheet = "images/fx/sparkle";
    static constexpr const char* SparkleScript = "ani_sparkle";

    static LaunchScene* create();
    ~LaunchScene() override;

    bool init() override;
    // Starts the menu music and listens to window resizes and controller buttons.
    void onEnter() override;
    void onExit() override;

    // Places and sizes everything for the current window size.
    void layout();
    // Leaves the scene; as the last scene this asks the window to close.
    void leave();

    cocos2d::BitmapLabel* getTitleLabel() const { return m_title; }
    cocos2d::BitmapLabel* getVersionLabel() const { return m_version; }
    // Null when a resource is missing; the screen then shows what it has.
    spine::CCSpineSkeletonNode* getLogo() const { return m_logo; }
    cocos2d::Sprite* getSparkle() const { return m_sparkle; }

private:
    LaunchScene() = default;
    void addInputListeners();
    void addLogo();
    void addSparkle();

    cocos2d::LayerColor* m_sky = nullptr;
    cocos2d::LayerColor* m_grass = nullptr;
    spine::CCSpineSkeletonNode* m_logo = nullptr;
    cocos2d::BitmapLabel* m_title = nullptr;
    cocos2d::BitmapLabel* m_version = nullptr;
    cocos2d::Sprite* m_sparkle = nullptr;
    cocos2d::EventListenerCustom* m_resizedListener = nullptr;
    GamepadBackListener* m_gamepad = nullptr;
};

// What the intro scene's first step does before it shows anything: loads the localised texts of
// the selected language and the number separators that depend on them.
void loadLocalisedTexts();

// The intro's start-up steps (texts, sound, controllers), then the scene the director runs first.
cocos2d::Scene* createFirstScene();

} // namespace varnholt
