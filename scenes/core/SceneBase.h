// The base of every scene: a root layer (designed for 1152 x 720, turning keys and gamepad
// buttons into commands through the keyboard and the controller schemes) hosts a wrapper widget
// that watches the actions active along the focus chain, and inside it the scene's UI stack, into
// which the scene pushes its screens and dialogs. Behind a state that covers the states below it
// the stack shows them blurred through two one-dimensional passes of "background_blur". While the
// scene is on stage it hears the gamepad's buttons and sticks from the controller manager and
// hands them to the root layer as key bindings; a stick presses its direction when it crosses 0.7
// outwards and releases it when it falls back through 0.3. Main thread only.
#pragma once

#include "engine/core/Scene.h"
#include "framework/controller/KeyBinding.h"
#include "framework/controller/VHControllerManager.h"
#include "ui/framework/Action.h"
#include "ui/framework/ContentWidget.h"

#include <map>
#include <string>

namespace cocos2d {
class GLProgramState;
}

namespace glimmerix::ui {
class RootLayer;
class UiStack;
} // namespace glimmerix::ui

namespace game::scenes {

class SceneBase : public cocos2d::Scene, public vhui::VHControllerListener {
public:
    // The actions active along the focus chain, by id.
    using ActionSet = std::map<std::string, glimmerix::ui::Action>;

    static constexpr float DesignWidth = 1152.0f;
    static constexpr float DesignHeight = 720.0f;
    static constexpr const char* KeyboardScheme = "control_scheme_pc_keyboard";
    static constexpr const char* ControllerScheme = "control_scheme_pc_controller";
    static constexpr const char* BlurShader = "background_blur";
    static constexpr const char* BlurShiftUniform = "u_shift";
    // The blurred background is drawn and blurred at this fraction of the screen's resolution
    // (the shift stays one screen pixel, so the blur keeps its width on the screen).
    static constexpr float BlurResolutionScale = 0.5f;
    static constexpr float PressThreshold = 0.7f;
    static constexpr float ReleaseThreshold = 0.3f;

    class WrapperWidget : public glimmerix::ui::ContentWidget {
    public:
        explicit WrapperWidget(SceneBase* scene) : scene(scene) {}
        void onChildActionsChanged(glimmerix::ui::Widget* child) override;
        const ActionSet& getActiveActions() const { return activeActions; }

    private:
        SceneBase* scene;
        ActionSet activeActions;
    };

    ~SceneBase() override;

    bool init() override;
    void setContentSize(const cocos2d::Size& size) override;
    void onEnter() override;
    void onExit() override;

    // Called with the active actions on every enter and whenever they change.
    virtual void onActionsChanged(const ActionSet& actions) {}

    // The controller manager's gamepad buttons and axes (1 and 2 the left stick, 3 and 4 the
    // right one).
    void onControllerButtonDown(int button) override;
    void onControllerButtonUp(int button) override;
    void onControllerAxis(int axis, float value, float previous) override;

    // Releases the widget tree and the root layer before the scene's own teardown.
    void releaseUi();

    glimmerix::ui::RootLayer* getRootLayer() const { return rootLayer; }
    glimmerix::ui::UiStack* getUiStack() const { return uiStack; }
    WrapperWidget* getWrapperWidget() const { return wrapperWidget; }
    // Null when the blur shader could not be built.
    cocos2d::GLProgramState* getBlurPass1() const { return blurPass1; }
    cocos2d::GLProgramState* getBlurPass2() const { return blurPass2; }

    // The shared cursor bindings, made by the first scene's init and kept for the process.
    static glimmerix::ui::KeyBinding getCursorBinding(const std::string& command);

protected:
    SceneBase() = default;

    WrapperWidget* wrapperWidget = nullptr;
    glimmerix::ui::RootLayer* rootLayer = nullptr;
    glimmerix::ui::UiStack* uiStack = nullptr;
    cocos2d::GLProgramState* blurPass1 = nullptr;
    cocos2d::GLProgramState* blurPass2 = nullptr;

private:
    static void initSharedBindings();
};

} // namespace game::scenes
