// The first scene of the game until the intro scene takes its place: a small title screen on the
// widget framework. It stands in for the intro's start-up steps (texts, sound, controllers) so that
// those services run in the game. A root layer (designed for 1152 x 720, with the keyboard and the
// controller schemes) hosts a UI stack whose base state is the title (TitleState). Behind a state
// that covers the title, the stack draws the title blurred: it draws it into a post-process
// renderer (the horizontal pass of "background_blur"), which a post-process widget in the
// dimmer's place shows through the vertical pass. Escape, or the controller's back button, leaves
// the scene, and leaving the last scene closes the window.
// The launch starts it from the more-games manager's closed callback, one frame after the launch.
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Scene.h"
#include "framework/l10n/Locale.h"
#include "platform/input/InputEvent.h"

namespace cocos2d {
class GLProgramState;
}

namespace glimmerix::ui {
class PostProcessRendererWidget;
class PostProcessWidget;
class RootLayer;
class UiStack;
} // namespace glimmerix::ui

namespace varnholt {

class TitleState;

// Hands the controller's buttons to a root layer as key bindings of its controller scheme. The
// input manager keeps its delegates until it goes, so the scene clears the target when it leaves
// the stage instead of removing the forwarder.
class ControllerForwarder : public cocos2d::Ref, public qvutil::InputDelegate {
public:
    // An autoreleased forwarder without a target.
    static ControllerForwarder* create();

    void setTarget(glimmerix::ui::RootLayer* layer) { target = layer; }
    glimmerix::ui::RootLayer* getTarget() const { return target; }

    void onDeviceConnected(const std::string&, qvutil::InputDevice*) override {}
    void onDeviceDisconnected(const std::string&, qvutil::InputDevice*) override {}
    void onDeviceUpdated(const std::string&, qvutil::InputDevice*) override {}
    void onButtonPressed(const std::string& moduleName, qvutil::InputDevice* device, int button) override;
    void onButtonReleased(const std::string& moduleName, qvutil::InputDevice* device, int button) override;
    void onAxisChanged(const std::string&, qvutil::InputDevice*, int, float, float) override {}

private:
    ControllerForwarder() = default;

    glimmerix::ui::RootLayer* target = nullptr;
};

class LaunchScene : public cocos2d::Scene {
public:
    // The size the title screen is designed for.
    static constexpr float DesignWidth = 1152.0f;
    static constexpr float DesignHeight = 720.0f;
    static constexpr const char* KeyboardScheme = "control_scheme_pc_keyboard";
    static constexpr const char* ControllerScheme = "control_scheme_pc_controller";
    static constexpr const char* BlurShader = "background_blur";
    static constexpr const char* BlurShiftUniform = "u_shift";

    static LaunchScene* create();
    ~LaunchScene() override;

    bool init() override;
    // Also sets the blur passes' shift to one point of the new size.
    void setContentSize(const cocos2d::Size& size) override;
    // Starts the menu music and forwards the controllers' buttons.
    void onEnter() override;
    void onExit() override;

    // Leaves the scene; as the last scene this asks the window to close.
    void leave();

    glimmerix::ui::RootLayer* getRootLayer() const { return rootLayer; }
    glimmerix::ui::UiStack* getUiStack() const { return uiStack; }
    TitleState* getTitleState() const { return titleState; }
    ControllerForwarder* getControllerForwarder() const { return controller; }
    // Null when the blur shader is missing; covering states then dim the title instead.
    cocos2d::GLProgramState* getHorizontalBlur() const { return blurPass1; }
    cocos2d::GLProgramState* getVerticalBlur() const { return blurPass2; }
    glimmerix::ui::PostProcessRendererWidget* getBlurRenderer() const { return blurRenderer; }
    glimmerix::ui::PostProcessWidget* getBlurWidget() const { return blurWidget; }

private:
    LaunchScene() = default;

    // The two blur passes, the renderer the stack draws the covered title into and the widget
    // that shows it in the dimmer's place; nothing when the shader cannot be built.
    void createBackgroundBlur();

    glimmerix::ui::RootLayer* rootLayer = nullptr;
    glimmerix::ui::UiStack* uiStack = nullptr;
    TitleState* titleState = nullptr;
    ControllerForwarder* controller = nullptr;
    cocos2d::GLProgramState* blurPass1 = nullptr;
    cocos2d::GLProgramState* blurPass2 = nullptr;
    // Held by the stack (the widget) and by the widget (the renderer, its content).
    glimmerix::ui::PostProcessRendererWidget* blurRenderer = nullptr;
    glimmerix::ui::PostProcessWidget* blurWidget = nullptr;
};

// What the intro scene's first step does before it shows anything: loads the localised texts of
// the selected language and the number separators that depend on them.
void loadLocalisedTexts();

// Stores the player's language in the profile and saves it, loads the texts and separators of
// that language and replaces the running scene with a new title screen.
void restartInLanguage(const qvutil::Locale& locale);

// The intro's start-up steps (texts, sound, controllers), then the scene the director runs first.
cocos2d::Scene* createFirstScene();

} // namespace varnholt
