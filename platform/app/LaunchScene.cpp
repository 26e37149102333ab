#include "platform/app/LaunchScene.h"

#include "engine/core/Director.h"
#include "engine/gl/GLProgramState.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "framework/resources/ResourceManager.h"
#include "platform/app/IntroServices.h"
#include "platform/app/TitleState.h"
#include "platform/input/InputManager.h"
#include "platform/profile/UserProfile.h"
#include "ui/framework/PostProcessWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/RootLayer.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/KeyBindingTable.h"
#include "ui/toolkit/controller/VHControllerManager.h"

#include <new>

namespace varnholt {

ControllerForwarder* ControllerForwarder::create()
{
    auto* forwarder = new (std::nothrow) ControllerForwarder();
    if (forwarder) {
        forwarder->autorelease();
    }
    return forwarder;
}

void ControllerForwarder::onButtonPressed(const std::string&, qvutil::InputDevice*, int button)
{
    if (target) {
        target->pressKeyBinding(target->getKeyBinding(button));
    }
}

void ControllerForwarder::onButtonReleased(const std::string&, qvutil::InputDevice*, int button)
{
    if (!target) {
        return;
    }
    const glimmerix::ui::KeyBinding binding = target->getKeyBinding(button);
    if (binding.hasCommands()) {
        target->releaseKeyBinding(binding);
    }
}

LaunchScene* LaunchScene::create()
{
    auto* scene = new (std::nothrow) LaunchScene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

LaunchScene::~LaunchScene()
{
    if (controller) {
        controller->setTarget(nullptr);
        controller->release();
    }
    if (blurPass2) {
        blurPass2->release();
    }
    if (blurPass1) {
        blurPass1->release();
    }
}

void LaunchScene::setContentSize(const cocos2d::Size& size)
{
    cocos2d::Scene::setContentSize(size);
    if (blurPass1 && size.width > 0.0f) {
        blurPass1->setUniformVec2(BlurShiftUniform, cocos2d::Vec2(1.0f / size.width, 0.0f));
    }
    if (blurPass2 && size.height > 0.0f) {
        blurPass2->setUniformVec2(BlurShiftUniform, cocos2d::Vec2(0.0f, 1.0f / size.height));
    }
}

void LaunchScene::createBackgroundBlur()
{
    cocos2d::GLProgram* program =
        util::ResourceManager::getInstance()->getShader(BlurShader, util::SHADER_NO_MODELVIEW);
    if (!program) {
        return;
    }
    blurPass1 = cocos2d::GLProgramState::create(program);
    blurPass2 = cocos2d::GLProgramState::create(program);
    if (!blurPass1 || !blurPass2) {
        blurPass1 = blurPass2 = nullptr;
        return;
    }
    blurPass1->retain();
    blurPass2->retain();
    setContentSize(getContentSize());

    namespace dk = glimmerix::ui::declarative;
    dk::WidgetBuilder<glimmerix::ui::PostProcessRendererWidget> renderer(dk::shader = blurPass1);
    dk::WidgetBuilder<glimmerix::ui::PostProcessWidget> widget(dk::shader = blurPass2,
                                                               dk::content = renderer);
    blurRenderer = renderer.widgetPtr();
    blurWidget = widget.widgetPtr();
    if (!blurRenderer || !blurWidget) {
        blurRenderer = nullptr;
        blurWidget = nullptr;
        return;
    }
    uiStack->setBackgroundRenderTarget(blurRenderer);
    uiStack->setBackgroundWidget(blurWidget);
}

bool LaunchScene::init()
{
    if (!cocos2d::Scene::init()) {
        return false;
    }
    rootLayer = glimmerix::ui::RootLayer::create();
    uiStack = glimmerix::ui::UiStack::create();
    titleState = TitleState::create();
    if (!rootLayer || !uiStack || !titleState) {
        return false;
    }
    rootLayer->setDesignSize(cocos2d::Size(DesignWidth, DesignHeight));
    rootLayer->setKeyboardScheme(vhui::KeyBindingTable::getInstance()->getControlScheme());
    const auto& controllerScheme = vhui::VHControllerManager::getInstance()->getControlScheme();
    rootLayer->setControlScheme(controllerScheme ? *controllerScheme
                                                 : glimmerix::ui::ControlScheme::load(ControllerScheme));
    rootLayer->setAnchorPoint(cocos2d::Vec2::ZERO);
    rootLayer->setPosition(cocos2d::Vec2::ZERO);
    rootLayer->updateScale();
    createBackgroundBlur();
    rootLayer->setWidget(uiStack);
    uiStack->setBaseState(titleState);
    titleState->setOnBack([this]() { leave(); });
    titleState->setOnLanguageChosen([](const qvutil::Locale& locale) { restartInLanguage(locale); });
    addChild(rootLayer);

    controller = ControllerForwarder::create();
    if (controller) {
        controller->retain();
    }
    return true;
}

void LaunchScene::onEnter()
{
    cocos2d::Scene::onEnter();
    playMenuMusic();
    if (controller) {
        controller->setTarget(rootLayer);
        qvutil::InputManager::getInstance()->addDelegate(controller);
    }
}

void LaunchScene::onExit()
{
    if (controller) {
        controller->setTarget(nullptr);
    }
    cocos2d::Scene::onExit();
}

void LaunchScene::leave()
{
    cocos2d::Director::getInstance()->popScene();
}

void restartInLanguage(const qvutil::Locale& locale)
{
    game::storeSelectedLocale(locale);
    game::UserProfile::getInstance()->save();
    loadLocalisedTexts();
    if (LaunchScene* scene = LaunchScene::create()) {
        cocos2d::Director::getInstance()->replaceScene(scene);
    }
}

void loadLocalisedTexts()
{
    qvutil::LanguageParserOSXStrings parser;
    qvutil::Localization::load(parser, game::LanguageFolder, game::getSelectedLocale());
    glimmerix::NumberFormatter::getInstance()->loadSeparators();
}

cocos2d::Scene* createFirstScene()
{
    loadLocalisedTexts();
    startIntroAudio();
    startIntroInput();
    return LaunchScene::create();
}

} // namespace varnholt
