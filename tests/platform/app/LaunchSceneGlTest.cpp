// The title screen as the launch starts it on a real window with the build's resources: what it
// shows, how it follows the window, and that its sound and input reach the services they use.
#include "engine-ext/app/ApplicationShutdown.h"
#include "engine-ext/app/OpenGLView.h"
#include "engine-ext/app/ViewEvents.h"
#include "engine-ext/text/BitmapLabel.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventMouse.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramState.h"
#include "engine/textures/Texture2D.h"
#include "framework/audio/BackgroundAudioController.h"
#include "framework/l10n/Locale.h"
#include "framework/l10n/choice/LanguageList.h"
#include "framework/resources/ResourceManager.h"
#include "framework/skeleton/CCSpine.h"
#include "platform/app/AppDelegate.h"
#include "platform/app/LaunchScene.h"
#include "platform/app/PlatformInit.h"
#include "platform/app/TitleMenu.h"
#include "platform/app/TitleState.h"
#include "platform/audio/AudioCategories.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/NativeAudioPlayer.h"
#include "platform/device/DeviceInfo.h"
#include "platform/files/FileRoots.h"
#include "platform/input/InputDevice.h"
#include "platform/input/InputManager.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/profile/UserProfile.h"
#include "scenes/IntroScene.h"
#include "scenes/audio/AudioController.h"
#include "scenes/audio/AudioList.h"
#include "tests/support/TempSaveRoot.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/ColorAreaWidget.h"
#include "ui/framework/PostProcessWidget.h"
#include "ui/framework/RootLayer.h"
#include "ui/framework/ScrollBarWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/ActionInfoBarControllerWidget.h"
#include "ui/toolkit/BorderFrames.h"
#include "ui/toolkit/KeyBindingTable.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/toolkit/controller/VHControllerManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace {

// Whether `node` lies below `ancestor` in the engine's node tree.
bool below(const cocos2d::Node* node, const cocos2d::Node* ancestor)
{
    for (const cocos2d::Node* n = node ? node->getParent() : nullptr; n; n = n->getParent()) {
        if (n == ancestor) {
            return true;
        }
    }
    return false;
}

// The launch on a 1024 x 640 window in English, run until the intro has brought the services up;
// then the title screen takes the intro's place, as it does after the logo.
class LaunchSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initPlatform();
        qvutil::initPlatformDirectories();
        qvutil::clearResourceSearchPaths();
        game::UserProfile::destroyInstance();
        game::UserProfile* profile = game::UserProfile::getInstance();
        profile->setResolutionWidth(1024);
        profile->setResolutionHeight(640);
        game::storeSelectedLocale(qvutil::Locale("en", ""));
        // Whether an earlier test of this process already ran (and shut down) the audio engine,
        // which cannot start a second time.
        audioUsedBefore = qvutil::AudioEngine::getInstance()->isStarted();
    }

    void TearDown() override
    {
        cocos2d::runShutdownSequence(delegate, view);
        delete delegate;
        game::UserProfile::destroyInstance();
    }

    // Launches, runs the intro's start-up steps and puts the title screen on stage.
    varnholt::LaunchScene* start()
    {
        cocos2d::ApplicationConfig config;
        config.title = "Varnholt";
        config.width = 1024;
        config.height = 640;
        config.redBits = config.greenBits = config.blueBits = config.alphaBits = 8;
        config.depthBits = 24;
        config.stencilBits = 8;
        view = cocos2d::OpenGLView::create(config);
        if (!view || !view->isOpenGLReady()) {
            return nullptr;
        }
        view->retain();
        cocos2d::Director* director = cocos2d::Director::getInstance();
        director->setOpenGLView(view);
        qvutil::installMainThreadPump();
        director->startAnimation();
        delegate = new varnholt::AppDelegate();
        delegate->applicationDidFinishLaunching();
        director->mainLoop();
        for (int frame = 0; frame < 600; ++frame) {
            auto* intro = dynamic_cast<game::scenes::IntroScene*>(director->getRunningScene());
            if (!intro || intro->getStepCounter() >= game::scenes::IntroScene::WaitForLogo) {
                break;
            }
            director->mainLoop();
        }
        if (!dynamic_cast<game::scenes::IntroScene*>(director->getRunningScene())) {
            return nullptr;
        }
        director->replaceScene(varnholt::LaunchScene::create());
        director->mainLoop();
        return dynamic_cast<varnholt::LaunchScene*>(director->getRunningScene());
    }

    // Opens the title's language list and runs three frames; the list when it is the only state.
    varnholt::LanguageListState* openLanguageList(varnholt::LaunchScene* scene)
    {
        scene->getTitleState()->openLanguageList();
        for (int i = 0; i < 3; ++i) {
            cocos2d::Director::getInstance()->mainLoop();
        }
        const auto& states = scene->getUiStack()->getStates();
        return states.size() == 1u ? dynamic_cast<varnholt::LanguageListState*>(states[0].get()) : nullptr;
    }

    // Runs a command on the audio thread and waits for it: the thread works through its commands
    // in order, so everything posted before has been carried out.
    template <typename T> T onAudioThread(std::function<T()> command)
    {
        auto promise = std::make_shared<std::promise<T>>();
        std::future<T> result = promise->get_future();
        qvutil::AudioEngine::getInstance()->runOnAudioThread(
            [promise, command]() { promise->set_value(command()); });
        EXPECT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        return result.get();
    }

    vhtest::TempSaveRoot saveRoot;
    cocos2d::OpenGLView* view = nullptr;
    varnholt::AppDelegate* delegate = nullptr;
    bool audioUsedBefore = false;
};

TEST_F(LaunchSceneTest, ShowsTheTitleTheVersionTheQuitHintTheLogoAndARunningSparkle)
{
    varnholt::LaunchScene* scene = start();
    ASSERT_NE(scene, nullptr);
    varnholt::TitleState* title = scene->getTitleState();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(scene->getUiStack()->getBaseState(), title);
    ASSERT_EQ(scene->getRootLayer()->getWidget(), scene->getWrapperWidget());
    EXPECT_EQ(scene->getWrapperWidget()->getContent(), scene->getUiStack());

    cocos2d::BitmapLabel* label = title->getTitleLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), title->getTitleText());
    EXPECT_TRUE(below(label, title));
    // The English text of "T_APPNAME".
    EXPECT_EQ(label->getString(), "Varnholt");
    EXPECT_EQ(label->getGlyphCount(), 8);
    EXPECT_TRUE(label->getFontStyle().useOutline);

    ASSERT_NE(title->getVersionLabel(), nullptr);
    EXPECT_NE(title->getVersionLabel()->getString().find(qvutil::getAppVersion()), std::string::npos)
        << title->getVersionLabel()->getString();
    ASSERT_NE(title->getQuitHint(), nullptr);
    EXPECT_EQ(title->getQuitHint()->getString(), "Esc: quit");

    spine::CCSpineSkeletonNode* logo = title->getLogo();
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(below(logo, title));

    cocos2d::Sprite* sparkle = title->getSparkle();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_TRUE(below(sparkle, title));
    ASSERT_EQ(sparkle->getNumberOfRunningActions(), 1);
    // The script's frames follow one another at 0.08 s.
    cocos2d::ActionManager* actions = cocos2d::Director::getInstance()->getActionManager();
    actions->update(0.0f);
    actions->update(0.1f);
    cocos2d::SpriteFrame* second =
        cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("sparkle_1.png");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(sparkle->isFrameDisplayed(second));
}

TEST_F(LaunchSceneTest, SkyAndGrassFillTheScaledDesignSpaceAndFollowAResize)
{
    varnholt::LaunchScene* scene = start();
    ASSERT_NE(scene, nullptr);
    glimmerix::ui::RootLayer* root = scene->getRootLayer();
    varnholt::TitleState* title = scene->getTitleState();
    // 1024 x 640 against 1152 x 720: the smaller ratio, 0.8889, is used unchanged.
    EXPECT_NEAR(root->getUiScale(), 1024.0f / 1152.0f, 1e-4f);
    EXPECT_TRUE(root->getAvailableDesignSize().equals(cocos2d::Size(1152, 720)));
    EXPECT_TRUE(title->getSky()->getLayoutRect().size.equals(cocos2d::Size(1152, 720)));
    EXPECT_FLOAT_EQ(title->getGrass()->getLayoutRect().size.height,
                    720.0f * varnholt::TitleState::GrassShare);
    // Centred positions snap to whole pixels.
    EXPECT_NEAR(title->getTitleText()->getLayoutRect().getMidX(), 576.0f, 0.5f);

    view->setFrameSize(1600, 900);
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        cocos2d::EVENT_GLVIEW_WINDOW_RESIZED);

    // Enlarging goes in quarter steps: 1.25, which leaves 1280 x 720 design units.
    EXPECT_FLOAT_EQ(root->getUiScale(), 1.25f);
    EXPECT_TRUE(root->getAvailableDesignSize().equals(cocos2d::Size(1280, 720)));
    cocos2d::Director::getInstance()->mainLoop();
    EXPECT_TRUE(title->getSky()->getLayoutRect().size.equals(cocos2d::Size(1280, 720)));
    EXPECT_NEAR(title->getTitleText()->getLayoutRect().getMidX(), 640.0f, 0.5f);
    ASSERT_NE(title->getVersionLabel(), nullptr);
    EXPECT_GT(title->getVersionText()->getLayoutRect().getMaxX(), 1200.0f);
}

TEST_F(LaunchSceneTest, EscapeSendsBackToTheTitleWhichLeavesTheLastSceneAndSoClosesTheWindow)
{
    ASSERT_NE(start(), nullptr);
    EXPECT_FALSE(view->windowShouldClose());
    cocos2d::EventDispatcher* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    cocos2d::EventKeyboard other(cocos2d::EventKeyboard::KeyCode::KEY_SPACE, true);
    dispatcher->dispatchEvent(&other);
    EXPECT_FALSE(view->windowShouldClose());

    // "command.back" is not repeatable, so it runs when the key comes up.
    cocos2d::EventKeyboard escape(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, true);
    dispatcher->dispatchEvent(&escape);
    EXPECT_FALSE(view->windowShouldClose());
    cocos2d::EventKeyboard escapeUp(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, false);
    dispatcher->dispatchEvent(&escapeUp);
    EXPECT_TRUE(view->windowShouldClose());
}

TEST_F(LaunchSceneTest, ControllerButtonsPostedThroughTheInputManagerMoveTheFocusAndReachTheTitle)
{
    varnholt::LaunchScene* scene = start();
    ASSERT_NE(scene, nullptr);
    qvutil::InputManager* input = qvutil::InputManager::getInstance();
    ASSERT_TRUE(input->isInitialized());
    ASSERT_FALSE(input->getConnectors().empty());
    const std::string module = input->getConnectors().begin()->first;
    qvinternal::InputConnector* connector = input->getConnectors().begin()->second;
    auto* pad = new qvinternal::InputDevicePlatform("test-pad", "Pad", "X000", "X000",
                                                    connector->findKeyMap("X000", "X000"));
    connector->addDevice(pad);
    pad->release();

    auto press = [&](int button) {
        input->postButtonEvent(module, "test-pad", button, true);
        input->postButtonEvent(module, "test-pad", button, false);
        cocos2d::Director::getInstance()->mainLoop();
    };
    glimmerix::ui::UiManager* ui = glimmerix::ui::UiManager::getInstance();
    varnholt::TitleState* title = scene->getTitleState();
    EXPECT_EQ(ui->getFocusedWidget(), title->getLanguageButton());
    // The d-pad moves the focus through the menu.
    press(2);
    EXPECT_EQ(ui->getFocusedWidget(), title->getCloseButton());
    press(1);
    EXPECT_EQ(ui->getFocusedWidget(), title->getLanguageButton());

    // The south face button (action) opens the options window; the east one ("command.back")
    // closes it, and on the title leaves the last scene.
    press(6);
    ASSERT_EQ(scene->getUiStack()->getStates().size(), 1u);
    EXPECT_EQ(scene->getUiStack()->getStates()[0]->getId(), "options_menu");
    press(8);
    for (int i = 0; i < 30 && !scene->getUiStack()->getStates().empty(); ++i) {
        cocos2d::Director::getInstance()->mainLoop();
    }
    EXPECT_TRUE(scene->getUiStack()->getStates().empty());
    EXPECT_FALSE(view->windowShouldClose());
    press(8);
    EXPECT_TRUE(view->windowShouldClose());

    // Once the title screen has left the stage, the controller manager no longer reaches it.
    vhui::VHControllerManager* manager = vhui::VHControllerManager::getInstance();
    EXPECT_TRUE(manager->hasListener(scene));
    scene->retain();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->replaceScene(cocos2d::Scene::create());
    director->mainLoop();
    EXPECT_FALSE(manager->hasListener(scene));
    scene->release();
}

TEST_F(LaunchSceneTest, AGamepadButtonGivesTheGamepadModeAndAClickTheMouseMode)
{
    varnholt::LaunchScene* scene = start();
    ASSERT_NE(scene, nullptr);
    // The title's root layer takes the key-binding table's keyboard scheme.
    EXPECT_EQ(&scene->getRootLayer()->getKeyboardScheme().getData(),
              &vhui::KeyBindingTable::getInstance()->getControlScheme().getData());
    vhui::VHControllerManager* manager = vhui::VHControllerManager::getInstance();
    ASSERT_NE(manager->getControlScheme(), nullptr);

    qvutil::InputManager* input = qvutil::InputManager::getInstance();
    ASSERT_FALSE(input->getConnectors().empty());
    const std::string module = input->getConnectors().begin()->first;
    qvinternal::InputConnector* connector = input->getConnectors().begin()->second;
    // A Sony pad: the PlayStation glyphs.
    auto* pad = new qvinternal::InputDevicePlatform("7", "Pad", "054c", "05c4",
                                                    connector->findKeyMap("054c", "05c4"));
    connector->addDevice(pad);
    pad->release();
    input->postButtonEvent(module, "7", 3, true);
    input->postButtonEvent(module, "7", 3, false);
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->mainLoop();
    EXPECT_EQ(manager->getControlMode(), vhui::VHControllerManager::ModeController);
    EXPECT_EQ(manager->getGlyphStyle(), vhui::VHControllerManager::GlyphPlayStation);
    EXPECT_EQ(manager->getActiveDevice(), 7);

    // A click: the desktop view's touch copy and the mouse button both leave the mouse mode.
    float x = 500.0f;
    float y = 300.0f;
    intptr_t id = 0;
    view->handleTouchesBegin(1, &id, &x, &y);
    EXPECT_EQ(manager->getControlMode(), vhui::VHControllerManager::ModeDesktop);
    view->handleTouchesEnd(1, &id, &x, &y);
    cocos2d::EventMouse down(cocos2d::EventMouse::MouseEventType::MOUSE_DOWN);
    director->getEventDispatcher()->dispatchEvent(&down);
    EXPECT_EQ(manager->getControlMode(), vhui::VHControllerManager::ModeDesktop);
}

TEST_F(LaunchSceneTest, GamepadButtonsShowTheHintBarOverTheOptionsWindowAndAClickHidesIt)
{
    varnholt::LaunchScene* scene = start();
    ASSERT_NE(scene, nullptr);
    cocos2d::Director* director = cocos2d::Director::getInstance();
    varnholt::TitleState* title = scene->getTitleState();
    vhui::ActionInfoBarControllerWidget* bar = title->getHintBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(scene->getUiStack()->getOverlayState()->getChildWidgets().begin()->get(), bar);
    title->openOptionsMenu();
    for (int i = 0; i < 3; ++i) {
        director->mainLoop();
    }
    ASSERT_EQ(scene->getUiStack()->getStates().size(), 1u);

    qvutil::InputManager* input = qvutil::InputManager::getInstance();
    const std::string module = input->getConnectors().begin()->first;
    qvinternal::InputConnector* connector = input->getConnectors().begin()->second;
    auto* pad = new qvinternal::InputDevicePlatform("hint-pad", "Pad", "X000", "X000",
                                                    connector->findKeyMap("X000", "X000"));
    connector->addDevice(pad);
    pad->release();
    auto press = [&](int button) {
        input->postButtonEvent(module, "hint-pad", button, true);
        input->postButtonEvent(module, "hint-pad", button, false);
        director->mainLoop();
        director->mainLoop();
    };
    // The d-pad: the gamepad mode, the focus moved from the language button down to the hint bar
    // switch, whose toggle shows, and the window's back.
    press(2);
    using Bar = vhui::ActionInfoBarControllerWidget;
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Visible);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->getEntry(Bar::ActionButton)->getTextWidget()->getText(), "T_ACTIONS_TOGGLE");
    EXPECT_EQ(bar->getEntry(Bar::BackButton)->getTextWidget()->getText(), "T_MENU_ACTIONS_BACK");
    EXPECT_EQ(bar->getEntry(Bar::ActionButton)->getVisibility(), glimmerix::ui::Visible);
    EXPECT_EQ(bar->getEntry(Bar::BackButton)->getVisibility(), glimmerix::ui::Visible);

    // A click: the mouse mode hides the bar.
    float x = 20.0f;
    float y = 20.0f;
    intptr_t id = 0;
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    director->mainLoop();
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Collapsed);

    // With the setting off the bar stays collapsed in the gamepad mode.
    game::UserProfile::getInstance()->setActionBarEnabled(false);
    press(2);
    EXPECT_EQ(vhui::VHControllerManager::getInstance()->getControlMode(),
              vhui::VHControllerManager::ModeController);
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Collapsed);
    game::UserProfile::getInstance()->setActionBarEnabled(true);
}

TEST_F(LaunchSceneTest, TheLanguageListIsAPopupThatScrollsInAFixedViewInFrontOfTheTitle)
{
    varnholt::LaunchScene* scene = start();
    ASSERT_NE(scene, nullptr);
    cocos2d::Director* director = cocos2d::Director::getInstance();
    glimmerix::ui::UiStack* stack = scene->getUiStack();

    // Two passes of "background_blur" without the model-view matrix, each with its own state; the
    // stack draws the covered title into the first and shows it through the second.
    cocos2d::GLProgram* program =
        util::ResourceManager::getInstance()->getShader("background_blur", util::SHADER_NO_MODELVIEW);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(program->getUniform(varnholt::LaunchScene::BlurShiftUniform), nullptr);
    ASSERT_NE(scene->getHorizontalBlur(), nullptr);
    ASSERT_NE(scene->getVerticalBlur(), nullptr);
    EXPECT_NE(scene->getHorizontalBlur(), scene->getVerticalBlur());
    EXPECT_EQ(scene->getHorizontalBlur()->getGLProgram(), program);
    EXPECT_EQ(scene->getVerticalBlur()->getGLProgram(), program);
    glimmerix::ui::PostProcessRendererWidget* renderer = scene->getBlurRenderer();
    glimmerix::ui::PostProcessWidget* blur = scene->getBlurWidget();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(renderer->getShader(), scene->getHorizontalBlur());
    EXPECT_EQ(blur->getShader(), scene->getVerticalBlur());
    EXPECT_EQ(blur->getContent(), renderer);
    EXPECT_EQ(stack->getBackgroundRenderTarget(), renderer);
    EXPECT_EQ(stack->getDimmerWidget(), blur);

    varnholt::LanguageListState* list = openLanguageList(scene);
    ASSERT_NE(list, nullptr);
    // A popup in the game's popup frame: it takes the input but covers nothing, so the title is
    // neither covered nor blurred.
    EXPECT_EQ(list->getStateFlags(), glimmerix::ui::UiState::ModalFlag);
    EXPECT_FALSE(stack->isDimmerShown());
    EXPECT_EQ(scene->getTitleState()->getState(), glimmerix::ui::UiView::Open);
    EXPECT_EQ(list->getBackAction().getText(), "T_MENU_ACTIONS_BACK");
    auto* frame = dynamic_cast<vhui::FramePopupBorderWidget*>(list->getChildWidgets().begin()->get());
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->getFrameImage(), nullptr);
    EXPECT_NE(dynamic_cast<vhui::UiScrollLayerWidget*>(list->getScrollLayer()), nullptr);

    // Five entries of 56 with gaps of 16 and room of 8 above and below: 360 units in a view of 250.
    glimmerix::ui::ScrollLayerWidget* layer = list->getScrollLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(list->getList()->getEntries().size(), game::getAvailableLocales().size());
    ASSERT_EQ(list->getList()->getEntries().size(), 5u);
    EXPECT_FLOAT_EQ(layer->getViewportExtent(), varnholt::LanguageListState::ViewHeight);
    EXPECT_FLOAT_EQ(layer->getContentExtent(), 360.0f);
    EXPECT_FLOAT_EQ(layer->getMaxScroll(), 110.0f);
    auto* bar = dynamic_cast<glimmerix::ui::DefaultScrollBarWidget*>(layer->getScrollBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getVisibilityMode(), glimmerix::ui::ScrollBarWidget::AlwaysShown);
    EXPECT_EQ(bar->getGap(), 10.0f);
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Visible);
    EXPECT_NE(bar->getBackwardArrow(), nullptr);
    // The title loads the bar's images from the UI sheet; the knob is drawn for a vertical bar.
    for (const char* name : {"slider_light_bar.png", "slider_light_regulator.png", "scroll_bar_arrow.png"}) {
        EXPECT_NE(cocos2d::SpriteFrameCache::getInstance()->findSpriteFrame(name), nullptr) << name;
    }
    ASSERT_NE(bar->getRegulatorBar(), nullptr);
    EXPECT_TRUE(bar->getRegulatorBar()->knobSize.equals(cocos2d::Size(16, 48)));
    EXPECT_FLOAT_EQ(bar->getRegulatorSize(), 250.0f / 360.0f);

    // The focus starts on the entry of the current language, English, the second; Down to the
    // fourth brings it to the middle of the view as far as the list reaches.
    glimmerix::ui::UiManager* ui = glimmerix::ui::UiManager::getInstance();
    EXPECT_EQ(ui->getFocusedWidget(), list->getList()->getEntries()[1].item);
    EXPECT_EQ(list->getCurrentEntry(), list->getList()->getEntries()[1].item);
    EXPECT_FLOAT_EQ(layer->getTarget(), 0.0f);
    cocos2d::EventDispatcher* dispatcher = director->getEventDispatcher();
    for (int i = 0; i < 2; ++i) {
        cocos2d::EventKeyboard down(cocos2d::EventKeyboard::KeyCode::KEY_DOWN_ARROW, true);
        dispatcher->dispatchEvent(&down);
        cocos2d::EventKeyboard up(cocos2d::EventKeyboard::KeyCode::KEY_DOWN_ARROW, false);
        dispatcher->dispatchEvent(&up);
        director->mainLoop();
    }
    EXPECT_EQ(ui->getFocusedWidget(), list->getList()->getEntries()[3].item);
    EXPECT_FLOAT_EQ(layer->getTarget(), 110.0f);
}

TEST_F(LaunchSceneTest, TheLanguageListOpensOnTheCurrentLanguageScrolledIntoView)
{
    // French, the fourth of five entries, lies below the view of the list's first three.
    game::storeSelectedLocale(qvutil::Locale("fr", ""));
    varnholt::LaunchScene* scene = start();
    ASSERT_NE(scene, nullptr);
    varnholt::LanguageListState* list = openLanguageList(scene);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getList()->getEntries().size(), 5u);
    EXPECT_EQ(glimmerix::ui::UiManager::getInstance()->getFocusedWidget(),
              list->getList()->getEntries()[3].item);
    EXPECT_FLOAT_EQ(list->getScrollLayer()->getTarget(), 110.0f);
}

TEST_F(LaunchSceneTest, AClickAnywherePlaysTheInterfaceClick)
{
    ASSERT_NE(start(), nullptr);
    qvutil::AudioEngine* audio = qvutil::AudioEngine::getInstance();
    const audio::SoundEntry* click =
        audio::AudioList::getInstance()->findEntry(varnholt::TitleState::ClickSound);
    ASSERT_NE(click, nullptr);
    ASSERT_NE(audio->getSound(click->id), nullptr);
    const size_t before = audio->getLivePlayerCount();

    intptr_t id = 0;
    float x = 100.0f;
    float y = 600.0f;
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    ASSERT_EQ(audio->getLivePlayerCount(), before + 1);
}

TEST_F(LaunchSceneTest, AClickOnTheCloseButtonLeavesTheLastScene)
{
    varnholt::LaunchScene* scene = start();
    ASSERT_NE(scene, nullptr);
    cocos2d::Director::getInstance()->mainLoop();
    // The button's centre in window pixels, counted from the top.
    const cocos2d::Rect bounds = scene->getTitleState()->getCloseButton()->getWorldBounds();
    const cocos2d::Size design = view->getDesignResolutionSize();
    const cocos2d::Size frame = view->getFrameSize();
    float x = bounds.getMidX() * frame.width / design.width;
    float y = (design.height - bounds.getMidY()) * frame.height / design.height;
    intptr_t id = 0;
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    EXPECT_TRUE(view->windowShouldClose());
}

TEST_F(LaunchSceneTest, TheMenuMusicPlaysOnTheNullDevice)
{
    if (audioUsedBefore) {
        GTEST_SKIP() << "the audio engine already ran in this process; CTest runs each test alone";
    }
    ASSERT_NE(start(), nullptr);
    qvutil::AudioEngine* audio = qvutil::AudioEngine::getInstance();
    EXPECT_TRUE(audio->isStarted());

    auto music = glimmerix::BackgroundAudioController::getInstance();
    EXPECT_EQ(music->poolId, qvutil::MusicCategory);
    ASSERT_EQ(music->getPlaying().size(), 1u);
    EXPECT_EQ(music->getPlaying().front().trackId,
              audio::AudioList::getInstance()->findEntry("bgm_menu")->id);
    qvutil::AudioPlayer* player = music->getPlaying().front().player;
    EXPECT_TRUE(player->getLoop());

    auto native = player->getNativePlayer();
    const int state = onAudioThread<int>([native]() { return native->getState(); });
    qvutil::processMainThreadQueue();
    EXPECT_EQ(state, qvinternal::AbstractNativeAudioPlayer::Playing);
    EXPECT_TRUE(audio->isLivePlayer(player)) << "the start did not fail";

    // The termination hook stops the music and removes the game's audio controller before the
    // audio engine goes.
    ASSERT_TRUE(audio::AudioController::hasInstance());
    delegate->applicationWillTerminate();
    EXPECT_TRUE(music->getPlaying().empty());
    EXPECT_FALSE(audio::AudioController::hasInstance());
}

} // namespace
