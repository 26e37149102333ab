/*
 * Builds a scene's widget tree, feeds gamepad input into it and tells the scene which actions are
 * active. The root layer holds the wrapper widget, which holds the UI stack; the scene retains
 * each of them itself, so each pointer needs its own release. Buttons are looked up through the
 * root layer, while stick movements use cursor bindings that are loaded once and shared by all
 * scenes. Handlers and teardown accept null pointers, because init can stop halfway and releaseUi
 * clears the tree early.
 */
#include "scenes/core/SceneBase.h"

#include "engine/gl/GLProgramState.h"
#include "framework/controller/ControlScheme.h"
#include "framework/resources/ResourceManager.h"
#include "ui/framework/PostProcessWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/RootLayer.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/KeyBindingTable.h"

#include <array>

namespace game::scenes {

namespace {

// Kept for the whole process: once done is set, a later change of the scheme file has no effect on
// the cursor bindings.
struct SharedBindings {
    bool done = false;
    glimmerix::ui::ControlScheme keyboard;
    std::map<std::string, glimmerix::ui::KeyBinding> cursor;
};

SharedBindings& sharedBindings()
{
    static SharedBindings bindings;
    return bindings;
}

constexpr std::array<const char*, 8> CursorCommands = {"cursor.l.up",    "cursor.l.left", "cursor.l.right",
                                                       "cursor.l.down",  "cursor.r.up",   "cursor.r.left",
                                                       "cursor.r.right", "cursor.r.down"};

// The scheme's binding of exactly this one command, or a repeatable binding of it.
glimmerix::ui::KeyBinding bindingOf(const glimmerix::ui::ControlScheme& scheme, const std::string& command)
{
    // A binding that carries the command along with others is passed over. When several match, the
    // first in the container's order is taken; the fallback gives each cursor command an entry
    // even if the scheme has none.
    for (const auto& entry : scheme.getData().activeBindings) {
        const auto& commands = entry.second.getCommands();
        if (commands.size() == 1 && commands.front().command == command) {
            return entry.second;
        }
    }
    return glimmerix::ui::KeyBinding::createRepeatable({command});
}

bool counts(const glimmerix::ui::KeyBinding& binding)
{
    return binding.hasCommands();
}

} // namespace

void SceneBase::initSharedBindings()
{
    SharedBindings& shared = sharedBindings();
    if (shared.done) {
        return;
    }
    shared.keyboard = glimmerix::ui::ControlScheme::load(KeyboardScheme);
    for (const char* command : CursorCommands) {
        shared.cursor[command] = bindingOf(shared.keyboard, command);
    }
    shared.done = true;
}

glimmerix::ui::KeyBinding SceneBase::getCursorBinding(const std::string& command)
{
    initSharedBindings();
    const auto& cursor = sharedBindings().cursor;
    const auto it = cursor.find(command);
    return it == cursor.end() ? glimmerix::ui::KeyBinding() : it->second;
}

SceneBase::~SceneBase()
{
    if (blurPass2) {
        blurPass2->release();
    }
    if (blurPass1) {
        blurPass1->release();
    }
    if (uiStack) {
        uiStack->release();
    }
    if (rootLayer) {
        rootLayer->release();
    }
    if (wrapperWidget) {
        wrapperWidget->release();
    }
}

bool SceneBase::init()
{
    if (!cocos2d::Scene::init()) {
        return false;
    }
    initSharedBindings();
    glimmerix::ui::UiManager* ui = glimmerix::ui::UiManager::getInstance();
    ui->setFlags(ui->getFlags() | glimmerix::ui::UiManager::SnapFlag);

    if (cocos2d::GLProgram* program =
            util::ResourceManager::getInstance()->getShader(BlurShader, util::SHADER_NO_MODELVIEW)) {
        blurPass1 = cocos2d::GLProgramState::create(program);
        blurPass2 = cocos2d::GLProgramState::create(program);
        // Blurring needs both passes. If either is missing, both pointers are cleared, so later
        // null checks see both or neither.
        if (blurPass1 && blurPass2) {
            blurPass1->retain();
            blurPass2->retain();
        } else {
            blurPass1 = blurPass2 = nullptr;
        }
    }
    // Earlier size changes found no blur passes, so the current size is applied again to give the
    // new ones their shift.
    setContentSize(getContentSize());

    namespace dk = glimmerix::ui::declarative;
    uiStack = glimmerix::ui::UiStack::create();
    if (!uiStack) {
        return false;
    }
    uiStack->retain();
    uiStack->setHorizontalAlignment(glimmerix::ui::AlignFill);
    uiStack->setVerticalAlignment(glimmerix::ui::AlignFill);
    if (blurPass1 && blurPass2) {
        // The renderer carries the horizontal pass, and the outer widget, which has the renderer
        // as its content, carries the vertical one.
        dk::WidgetBuilder<glimmerix::ui::PostProcessRendererWidget> renderer(dk::shader = blurPass1);
        dk::WidgetBuilder<glimmerix::ui::PostProcessWidget> blur(dk::shader = blurPass2,
                                                                 dk::content = renderer);
        if (renderer.widgetPtr() && blur.widgetPtr()) {
            renderer.widgetPtr()->setResolutionScale(BlurResolutionScale);
            blur.widgetPtr()->setResolutionScale(BlurResolutionScale);
            uiStack->setBackgroundRenderTarget(renderer.widgetPtr());
            uiStack->setBackgroundWidget(blur.widgetPtr());
        }
    }

    wrapperWidget = glimmerix::ui::Widget::create<WrapperWidget>(this);
    if (!wrapperWidget) {
        return false;
    }
    wrapperWidget->retain();
    wrapperWidget->setHorizontalAlignment(glimmerix::ui::AlignFill);
    wrapperWidget->setVerticalAlignment(glimmerix::ui::AlignFill);
    wrapperWidget->setContent(uiStack);

    rootLayer = glimmerix::ui::RootLayer::create();
    if (!rootLayer) {
        return false;
    }
    rootLayer->retain();
    rootLayer->setDesignSize(cocos2d::Size(DesignWidth, DesignHeight));
    rootLayer->updateScale();
    // Before the input adapter has given the manager its scheme, the scene reads the same file.
    const auto& gamepad = vhui::VHControllerManager::getInstance()->getControlScheme();
    rootLayer->setControlScheme(gamepad ? *gamepad : glimmerix::ui::ControlScheme::load(ControllerScheme));
    rootLayer->setKeyboardScheme(vhui::KeyBindingTable::getInstance()->getControlScheme());
    rootLayer->setAnchorPoint(cocos2d::Vec2::ZERO);
    rootLayer->setPosition(cocos2d::Vec2::ZERO);
    rootLayer->setWidget(wrapperWidget);
    addChild(rootLayer);
    return true;
}

void SceneBase::setContentSize(const cocos2d::Size& size)
{
    cocos2d::Scene::setContentSize(size);
    // Each pass shifts along one axis by one pixel: a width of 1600 gives a horizontal shift of
    // 0.000625. A zero size is skipped to avoid dividing by zero, and the old shift stays.
    if (blurPass1 && size.width > 0.0f) {
        blurPass1->setUniformVec2(BlurShiftUniform, cocos2d::Vec2(1.0f / size.width, 0.0f));
    }
    if (blurPass2 && size.height > 0.0f) {
        blurPass2->setUniformVec2(BlurShiftUniform, cocos2d::Vec2(0.0f, 1.0f / size.height));
    }
}

void SceneBase::onEnter()
{
    cocos2d::Scene::onEnter();
    vhui::VHControllerManager* manager = vhui::VHControllerManager::getInstance();
    if (!manager->hasListener(this)) {
        manager->addListener(this);
    }
    // Actions may have changed while the scene was off stage, so the current set is collected
    // afresh instead of taken from the wrapper's stored one.
    if (wrapperWidget) {
        onActionsChanged(wrapperWidget->collectActions());
    }
}

void SceneBase::onExit()
{
    // Unregistered before the base class leaves the stage, so the scene gets no gamepad events
    // while it is on its way out.
    vhui::VHControllerManager::getInstance()->removeListener(this);
    cocos2d::Scene::onExit();
}

void SceneBase::onControllerButtonDown(int button)
{
    if (!rootLayer) {
        return;
    }
    const glimmerix::ui::KeyBinding binding = rootLayer->getKeyBinding(button);
    if (counts(binding)) {
        rootLayer->pressKeyBinding(binding);
    }
}

void SceneBase::onControllerButtonUp(int button)
{
    if (!rootLayer) {
        return;
    }
    const glimmerix::ui::KeyBinding binding = rootLayer->getKeyBinding(button);
    if (counts(binding)) {
        rootLayer->releaseKeyBinding(binding);
    }
}

void SceneBase::onControllerAxis(int axis, float value, float previous)
{
    // Each axis names its positive direction first: a value above zero means right or up, below
    // zero left or down. Axes not listed are ignored.
    static const std::map<int, std::pair<const char*, const char*>> axes = {
        {1, {"cursor.l.right", "cursor.l.left"}},
        {2, {"cursor.l.up", "cursor.l.down"}},
        {3, {"cursor.r.right", "cursor.r.left"}},
        {4, {"cursor.r.up", "cursor.r.down"}},
    };
    const auto it = axes.find(axis);
    if (it == axes.end() || !rootLayer) {
        return;
    }
    const glimmerix::ui::KeyBinding positive = getCursorBinding(it->second.first);
    const glimmerix::ui::KeyBinding negative = getCursorBinding(it->second.second);
    // The positive side first, then the negative one: a stick thrown from one end to the other in
    // one event releases the far side twice.
    if (counts(positive)) {
        // Only crossings count, so a held stick is not pressed again. Moving from 0.6 to 0.75
        // presses, falling to 0.5 does nothing, and going on to 0.25 releases; the gap between the
        // thresholds keeps a trembling stick from firing repeatedly.
        if (previous < PressThreshold && value >= PressThreshold) {
            if (counts(negative)) {
                rootLayer->releaseKeyBinding(negative);
            }
            rootLayer->pressKeyBinding(positive);
        }
        if (previous > ReleaseThreshold && value <= ReleaseThreshold) {
            rootLayer->releaseKeyBinding(positive);
        }
    }
    if (counts(negative)) {
        // Negating the values lets this side use the same thresholds: -0.2 to -0.8 becomes 0.2 to
        // 0.8, which crosses 0.7 and presses.
        if (-previous < PressThreshold && -value >= PressThreshold) {
            if (counts(positive)) {
                rootLayer->releaseKeyBinding(positive);
            }
            rootLayer->pressKeyBinding(negative);
        }
        if (-previous > ReleaseThreshold && -value <= ReleaseThreshold) {
            rootLayer->releaseKeyBinding(negative);
        }
    }
}

// Clears each pointer after its release so the destructor does not release it again, and input
// arriving later finds no root layer and returns. The blur passes stay until the destructor.
void SceneBase::releaseUi()
{
    if (uiStack) {
        uiStack->release();
        uiStack = nullptr;
    }
    if (wrapperWidget) {
        wrapperWidget->release();
        wrapperWidget = nullptr;
    }
    if (rootLayer) {
        removeChild(rootLayer, true);
        rootLayer->release();
        rootLayer = nullptr;
    }
}

void SceneBase::WrapperWidget::onChildActionsChanged(glimmerix::ui::Widget*)
{
    ActionSet current = collectActions();
    // Sizes are compared first because this form of std::equal needs a second range at least as
    // long as the first; the maps are sorted by id, so equal sets line up pair by pair.
    if (current.size() == activeActions.size() &&
        std::equal(current.begin(), current.end(), activeActions.begin(),
                   [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; })) {
        return;
    }
    // Stored before the call, so a scene that reads the active actions inside its callback sees
    // the new set.
    activeActions = std::move(current);
    if (scene) {
        scene->onActionsChanged(activeActions);
    }
}

} // namespace game::scenes
