// The main menu as the launch reaches it on a real window with the build's resources: how it
// follows the window, its entrance, the focus that keys, the d-pad and the pointer move through its
// selector, the hint bar of its overlay, and its music.
#include "app/AppDelegate.h"
#include "app/PlatformInit.h"
#include "audio/AudioController.h"
#include "audio/AudioList.h"
#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine-ext/text/BitmapLabel.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Transition.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListeners.h"
#include "engine/events/EventMouse.h"
#include "framework/audio/BackgroundAudioController.h"
#include "framework/controller/VHControllerManager.h"
#include "framework/l10n/Locale.h"
#include "framework/l10n/choice/LanguageList.h"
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
#include "platform/runloop/ApplicationShutdown.h"
#include "platform/view/OpenGLView.h"
#include "platform/view/ViewEvents.h"
#include "scenes/IntroScene.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/mainmenu/MainMenu.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "scenes/mainmenu/OverlayMainMenu.h"
#include "tests/support/TempSaveRoot.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/RootLayer.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/UiStack.h"
#include "ui/menus/GameStart.h"
#include "ui/menus/scenarios/ScenarioPage.h"
#include "ui/toolkit/ActionInfoBarControllerWidget.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/KeyBindingTable.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"
#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/TabBarWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace {

using varnholt::MainMenu;

// The launch on a 1024 x 640 window in English, run until the intro has brought the services up;
// then the main menu takes the intro's place, as it does after a game.
class MainMenuLaunchTest : public ::testing::Test {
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

    // Launches, runs the intro's start-up steps and puts the main menu on stage. Its entrance has
    // not begun: the menu's actions start with its first frame on stage.
    varnholt::MainMenuScene* start(const std::string& loadingFailure = {})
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
        varnholt::MainMenuScene* menu = varnholt::MainMenuScene::create(1);
        if (menu && !loadingFailure.empty()) {
            // As a game that did not load comes back.
            menu->showLoadingFailure(loadingFailure);
        }
        director->replaceScene(menu);
        director->mainLoop();
        return dynamic_cast<varnholt::MainMenuScene*>(director->getRunningScene());
    }

    // Runs the menu's actions `seconds` on, in steps of at most 0.05 s.
    static void advance(float seconds)
    {
        cocos2d::ActionManager* actions = cocos2d::Director::getInstance()->getActionManager();
        for (; seconds > 0.0f; seconds -= 0.05f) {
            actions->update(std::min(seconds, 0.05f));
        }
    }

    // The menu after its entrance, laid out.
    MainMenu* enteredMenu()
    {
        varnholt::MainMenuScene* scene = start();
        if (!scene || !scene->getMainMenu()) {
            return nullptr;
        }
        advance(1.0f);
        cocos2d::Director::getInstance()->mainLoop();
        return scene->getMainMenu();
    }

    void key(cocos2d::EventKeyboard::KeyCode code)
    {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        cocos2d::EventKeyboard down(code, true);
        director->getEventDispatcher()->dispatchEvent(&down);
        cocos2d::EventKeyboard up(code, false);
        director->getEventDispatcher()->dispatchEvent(&up);
        director->mainLoop();
    }

    // A click at a point of the design space: the mouse button, then the desktop view's touch copy.
    void click(const cocos2d::Vec2& point)
    {
        cocos2d::EventMouse mouse(cocos2d::EventMouse::MouseEventType::MOUSE_DOWN);
        cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&mouse);
        const cocos2d::Size design = view->getDesignResolutionSize();
        const cocos2d::Size frame = view->getFrameSize();
        float x = point.x * frame.width / design.width;
        float y = (design.height - point.y) * frame.height / design.height;
        intptr_t id = 0;
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
    }

    // A gamepad of the input manager's first connector; `press` posts a button's press and release.
    std::string addPad(const std::string& name, const std::string& vendor, const std::string& product)
    {
        qvutil::InputManager* input = qvutil::InputManager::getInstance();
        if (!input->isInitialized() || input->getConnectors().empty()) {
            return "";
        }
        qvinternal::InputConnector* connector = input->getConnectors().begin()->second;
        auto* pad = new qvinternal::InputDevicePlatform(name, "Pad", vendor, product,
                                                        connector->findKeyMap(vendor, product));
        connector->addDevice(pad);
        pad->release();
        padName = name;
        return input->getConnectors().begin()->first;
    }
    void press(const std::string& module, int button)
    {
        qvutil::InputManager* input = qvutil::InputManager::getInstance();
        input->postButtonEvent(module, padName, button, true);
        input->postButtonEvent(module, padName, button, false);
        cocos2d::Director::getInstance()->mainLoop();
        cocos2d::Director::getInstance()->mainLoop();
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

    static glimmerix::ui::Widget* focused()
    {
        return glimmerix::ui::UiManager::getInstance()->getFocusedWidget();
    }

    vhtest::TempSaveRoot saveRoot;
    cocos2d::OpenGLView* view = nullptr;
    varnholt::AppDelegate* delegate = nullptr;
    std::string padName;
    bool audioUsedBefore = false;
};

// The first tab of a menu window: the main menu's options window starts with its settings.
std::string firstTabOf(glimmerix::ui::UiState* state)
{
    auto* window = dynamic_cast<vhui::window::WindowBaseWidget*>(state);
    return window && !window->getTabBar()->getTabs().empty() ? window->getTabBar()->getTabs().front().getId()
                                                             : std::string();
}

TEST_F(MainMenuLaunchTest, TheMenuFillsTheScaledDesignSpaceAndFollowsAResize)
{
    varnholt::MainMenuScene* scene = start();
    ASSERT_NE(scene, nullptr);
    MainMenu* menu = scene->getMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(scene->getUiStack()->getBaseState(), menu);
    EXPECT_EQ(scene->getUiStack()->getOverlayState(), menu->getOverlay());
    ASSERT_EQ(scene->getRootLayer()->getWidget(), scene->getWrapperWidget());
    EXPECT_EQ(scene->getWrapperWidget()->getContent(), scene->getUiStack());
    // The scene loads the toolkit's sheets, the scroll bar's among them.
    for (const char* name : {"selector_full.png", "menu_ornament.png", "slider_light_bar.png",
                             "slider_light_regulator.png", "scroll_bar_arrow.png"}) {
        EXPECT_NE(cocos2d::SpriteFrameCache::getInstance()->findSpriteFrame(name), nullptr) << name;
    }

    glimmerix::ui::RootLayer* root = scene->getRootLayer();
    // 1024 x 640 against 1152 x 720: the smaller ratio, 0.8889, is used unchanged.
    EXPECT_NEAR(root->getUiScale(), 1024.0f / 1152.0f, 1e-4f);
    EXPECT_TRUE(menu->getLayoutRect().size.equals(cocos2d::Size(1152, 720)));
    // The buttons at the bottom left, the version at the top right.
    const cocos2d::Rect panel = menu->getMenuPanel()->getLayoutRect();
    EXPECT_FLOAT_EQ(panel.getMinX(), 0.0f);
    EXPECT_FLOAT_EQ(panel.getMinY(), 0.0f);
    EXPECT_GE(menu->getButtonList()->getWorldBounds().getMinX(), 50.0f * root->getUiScale() - 0.5f);
    EXPECT_NEAR(menu->getVersionPanel()->getLayoutRect().getMaxX(), 1152.0f, 0.5f);

    view->setFrameSize(1600, 900);
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        cocos2d::EVENT_GLVIEW_WINDOW_RESIZED);
    // Enlarging goes in quarter steps: 1.25, which leaves 1280 x 720 design units.
    EXPECT_FLOAT_EQ(root->getUiScale(), 1.25f);
    cocos2d::Director::getInstance()->mainLoop();
    EXPECT_TRUE(menu->getLayoutRect().size.equals(cocos2d::Size(1280, 720)));
    EXPECT_NEAR(menu->getVersionPanel()->getLayoutRect().getMaxX(), 1280.0f, 0.5f);
}

TEST_F(MainMenuLaunchTest, TheButtonsComeInOneAfterAnotherAndAreSwitchedOnOnceAllAreIn)
{
    varnholt::MainMenuScene* scene = start();
    ASSERT_NE(scene, nullptr);
    MainMenu* menu = scene->getMainMenu();
    ASSERT_NE(menu, nullptr);
    // Without saves: start, options, credits, quit.
    const std::vector<MainMenu::MenuButtonWidget*>& buttons = menu->getButtons();
    ASSERT_EQ(buttons.size(), 4u);
    for (MainMenu::MenuButtonWidget* button : buttons) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_FALSE(button->isFocusable());
        EXPECT_EQ(button->getContentFrame()->getInnerNode()->getOpacity(), 0);
    }
    EXPECT_EQ(menu->getMenuPanel()->getInnerNode()->getOpacity(), 0);
    // The stack gives the focus to the menu, which has no button to hand it to yet.
    EXPECT_EQ(focused(), menu);

    // The first at once, with the focus; the others 0.1 s apart.
    cocos2d::Director::getInstance()->getActionManager()->update(0.0f);
    advance(0.01f);
    EXPECT_TRUE(buttons[0]->isFocusable());
    EXPECT_EQ(focused(), buttons[0]);
    EXPECT_FALSE(buttons[1]->isFocusable());
    advance(0.1f);
    EXPECT_TRUE(buttons[1]->isFocusable());
    EXPECT_FALSE(buttons[2]->isFocusable());
    // A press before all are in is refused: nothing opens.
    glimmerix::ui::Event event;
    scene->getUiStack()->processCommand("command.action", event);
    EXPECT_TRUE(scene->getUiStack()->getStates().empty());
    EXPECT_FALSE(buttons[0]->isEnabled());

    // 0.1 x 4 + 0.2 s after the start all are on; the panel is in after 0.6 s.
    advance(0.5f);
    for (MainMenu::MenuButtonWidget* button : buttons) {
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(button->isFocusable());
        EXPECT_EQ(button->getContentFrame()->getInnerNode()->getOpacity(), 255);
    }
    EXPECT_EQ(menu->getMenuPanel()->getInnerNode()->getOpacity(), 255);
    // The focused button is highlighted and offers its select action to the hint bar.
    EXPECT_TRUE(buttons[0]->isHighlighted());
    EXPECT_FALSE(buttons[1]->isHighlighted());
    EXPECT_EQ(buttons[0]->getActions().count("command.action"), 1u);
}

TEST_F(MainMenuLaunchTest, UnderTheMessageOfAGameThatDidNotLoadTheMenuTakesTheFocusOnlyWhenItGoes)
{
    varnholt::MainMenuScene* scene = start("the map file is damaged");
    ASSERT_NE(scene, nullptr);
    MainMenu* menu = scene->getMainMenu();
    ASSERT_NE(menu, nullptr);
    glimmerix::ui::UiStack* stack = scene->getUiStack();
    ASSERT_EQ(stack->getStates().size(), 1u);
    auto* message = dynamic_cast<vhui::QuestionPopupWidget*>(stack->getStates()[0].get());
    ASSERT_NE(message, nullptr);
    cocos2d::Director::getInstance()->getActionManager()->update(0.0f);
    advance(1.0f);
    cocos2d::Director::getInstance()->mainLoop();
    ASSERT_NE(focused(), nullptr);
    EXPECT_TRUE(focused()->isDescendantOf(message)) << "the message keeps the focus";

    message->answerNo();
    for (int i = 0; i < 30 && !stack->getStates().empty(); ++i) {
        cocos2d::Director::getInstance()->mainLoop();
    }
    ASSERT_TRUE(stack->getStates().empty());
    EXPECT_EQ(focused(), menu->findButton(MainMenu::StartText));
}

TEST_F(MainMenuLaunchTest, KeysMoveTheFocusThroughTheSelectorAndEnterPresses)
{
    MainMenu* menu = enteredMenu();
    ASSERT_NE(menu, nullptr);
    vhui::MainMenuSelectorWidget* selector = menu->getSelector();
    ASSERT_NE(selector, nullptr);
    const std::vector<MainMenu::MenuButtonWidget*>& buttons = menu->getButtons();
    ASSERT_EQ(focused(), buttons[0]);
    EXPECT_EQ(selector->getSelectorState(), glimmerix::ui::SelectorBaseWidget::Shown);
    EXPECT_EQ(selector->getTarget(), buttons[0]);
    ASSERT_NE(selector->getOrnament(), nullptr);
    EXPECT_TRUE(selector->getOrnament()->isVisible());

    using Key = cocos2d::EventKeyboard::KeyCode;
    key(Key::KEY_DOWN_ARROW);
    EXPECT_EQ(focused(), buttons[1]);
    EXPECT_EQ(selector->getTarget(), buttons[1]);
    EXPECT_TRUE(buttons[1]->isHighlighted());
    EXPECT_FALSE(buttons[0]->isHighlighted());
    // The frame glides onto the options button within 0.2 s; the highlighted button's text
    // fades in, the other's out.
    selector->stepAnimation(0.3f);
    advance(0.3f);
    EXPECT_EQ(buttons[1]->getTextFrame()->getInnerNode()->getOpacity(), 255);
    EXPECT_EQ(buttons[0]->getTextFrame()->getInnerNode()->getOpacity(), 0);
    const cocos2d::Rect target = buttons[1]->getWorldBounds();
    const cocos2d::Rect frame = selector->getSprite()->getBoundingBox();
    const cocos2d::Rect frameWorld = cocos2d::RectApplyAffineTransform(
        frame, selector->getSprite()->getParent()->getNodeToWorldAffineTransform());
    EXPECT_NEAR(frameWorld.getMidY(), target.getMidY(), 1.0f);
    EXPECT_NEAR(frameWorld.size.height, target.size.height, 1.0f);

    key(Key::KEY_UP_ARROW);
    EXPECT_EQ(focused(), buttons[0]);
    key(Key::KEY_DOWN_ARROW);
    ASSERT_EQ(focused(), menu->findButton(MainMenu::OptionsText));

    // Enter presses the focused button: the options window opens above the menu, which keeps
    // its focus for the window's return; Escape closes the window.
    glimmerix::ui::UiStack* stack = menu->getStack();
    key(Key::KEY_ENTER);
    ASSERT_EQ(stack->getStates().size(), 1u);
    EXPECT_EQ(firstTabOf(stack->getStates()[0].get()), "options_settings");
    EXPECT_NE(selector->getSelectorState(), glimmerix::ui::SelectorBaseWidget::Shown);
    key(Key::KEY_ESCAPE);
    for (int i = 0; i < 30 && !stack->getStates().empty(); ++i) {
        cocos2d::Director::getInstance()->mainLoop();
    }
    EXPECT_TRUE(stack->getStates().empty());
    EXPECT_EQ(focused(), menu->findButton(MainMenu::OptionsText));
    EXPECT_EQ(selector->getSelectorState(), glimmerix::ui::SelectorBaseWidget::Shown);
}

TEST_F(MainMenuLaunchTest, TheDPadMovesTheFocusAndTheFaceButtonsOpenAndCloseAWindow)
{
    MainMenu* menu = enteredMenu();
    ASSERT_NE(menu, nullptr);
    const std::string module = addPad("test-pad", "X000", "X000");
    ASSERT_FALSE(module.empty());
    const std::vector<MainMenu::MenuButtonWidget*>& buttons = menu->getButtons();
    // The d-pad moves the focus through the menu.
    press(module, 2);
    EXPECT_EQ(focused(), buttons[1]);
    EXPECT_EQ(menu->getSelector()->getTarget(), buttons[1]);
    press(module, 1);
    EXPECT_EQ(focused(), buttons[0]);
    press(module, 2);

    // The south face button (action) opens the options window; the east one ("command.back")
    // closes it.
    glimmerix::ui::UiStack* stack = menu->getStack();
    press(module, 6);
    ASSERT_EQ(stack->getStates().size(), 1u);
    EXPECT_EQ(firstTabOf(stack->getStates()[0].get()), "options_settings");
    press(module, 8);
    for (int i = 0; i < 30 && !stack->getStates().empty(); ++i) {
        cocos2d::Director::getInstance()->mainLoop();
    }
    EXPECT_TRUE(stack->getStates().empty());

    // Once the menu scene has left the stage, the controller manager no longer reaches it.
    varnholt::MainMenuScene* scene = dynamic_cast<varnholt::MainMenuScene*>(menu->getScene());
    ASSERT_NE(scene, nullptr);
    vhui::VHControllerManager* manager = vhui::VHControllerManager::getInstance();
    EXPECT_TRUE(manager->hasListener(scene));
    scene->retain();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->replaceScene(cocos2d::Scene::create());
    director->mainLoop();
    EXPECT_FALSE(manager->hasListener(scene));
    scene->release();
}

TEST_F(MainMenuLaunchTest, ThePointerHighlightsAndAClickOnQuitClosesTheWindow)
{
    MainMenu* menu = enteredMenu();
    ASSERT_NE(menu, nullptr);
    MainMenu::MenuButtonWidget* quit = menu->findButton(MainMenu::CloseText);
    ASSERT_NE(quit, nullptr);
    EXPECT_FALSE(quit->isHighlighted());
    // The press highlights the button before the click runs it.
    glimmerix::ui::PointerEvent event;
    quit->onTouchDown(event);
    EXPECT_TRUE(quit->isHighlighted());
    quit->onDragBegin(event);
    EXPECT_FALSE(quit->isHighlighted());

    EXPECT_FALSE(view->windowShouldClose());
    const cocos2d::Rect bounds = quit->getWorldBounds();
    click(cocos2d::Vec2(bounds.getMidX(), bounds.getMidY()));
    EXPECT_TRUE(view->windowShouldClose());
    EXPECT_EQ(focused(), quit);
    EXPECT_EQ(menu->getSelector()->getTarget(), quit);
}

TEST_F(MainMenuLaunchTest, AGamepadButtonGivesTheGamepadModeAndAClickTheMouseMode)
{
    varnholt::MainMenuScene* scene = start();
    ASSERT_NE(scene, nullptr);
    // The root layer takes the key-binding table's keyboard scheme.
    EXPECT_EQ(&scene->getRootLayer()->getKeyboardScheme().getData(),
              &vhui::KeyBindingTable::getInstance()->getControlScheme().getData());
    vhui::VHControllerManager* manager = vhui::VHControllerManager::getInstance();
    ASSERT_NE(manager->getControlScheme(), nullptr);

    // A Sony pad: the PlayStation glyphs.
    const std::string module = addPad("7", "054c", "05c4");
    ASSERT_FALSE(module.empty());
    press(module, 3);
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
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&down);
    EXPECT_EQ(manager->getControlMode(), vhui::VHControllerManager::ModeDesktop);
}

TEST_F(MainMenuLaunchTest, GamepadButtonsShowTheHintBarOverTheMenuAndTheOptionsWindowAndAClickHidesIt)
{
    MainMenu* menu = enteredMenu();
    ASSERT_NE(menu, nullptr);
    vhui::ActionInfoBarControllerWidget* bar = menu->getOverlay()->getBar();
    ASSERT_NE(bar, nullptr);
    using Bar = vhui::ActionInfoBarControllerWidget;

    // The d-pad's left, which moves nothing in the column: the gamepad mode, but the bar, asked
    // to show before it knew of the gamepad, waits for the next set of actions.
    const std::string module = addPad("hint-pad", "X000", "X000");
    ASSERT_FALSE(module.empty());
    press(module, 3);
    EXPECT_EQ(vhui::VHControllerManager::getInstance()->getControlMode(),
              vhui::VHControllerManager::ModeController);
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Collapsed);
    // Down moves the focus: the focused button's select.
    press(module, 2);
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Visible);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->getEntry(Bar::ActionButton)->getTextWidget()->getText(), "T_MENU_ACTIONS_SELECT");
    EXPECT_EQ(bar->getEntry(Bar::ActionButton)->getVisibility(), glimmerix::ui::Visible);

    // Over the options window: the focus moved from the language button down to the hint bar
    // switch, whose toggle shows, and the window's back.
    press(module, 6);
    ASSERT_EQ(menu->getStack()->getStates().size(), 1u);
    press(module, 2);
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Visible);
    EXPECT_EQ(bar->getEntry(Bar::ActionButton)->getTextWidget()->getText(), "T_ACTIONS_TOGGLE");
    EXPECT_EQ(bar->getEntry(Bar::BackButton)->getTextWidget()->getText(), "T_MENU_ACTIONS_BACK");
    EXPECT_EQ(bar->getEntry(Bar::BackButton)->getVisibility(), glimmerix::ui::Visible);

    // A click: the mouse mode hides the bar.
    click(cocos2d::Vec2(20.0f, 700.0f));
    cocos2d::Director::getInstance()->mainLoop();
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Collapsed);

    // With the setting off the bar stays collapsed in the gamepad mode.
    game::UserProfile::getInstance()->setActionBarEnabled(false);
    press(module, 2);
    EXPECT_EQ(vhui::VHControllerManager::getInstance()->getControlMode(),
              vhui::VHControllerManager::ModeController);
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Collapsed);
    game::UserProfile::getInstance()->setActionBarEnabled(true);
}

// The mean brightness (0 to 255) of every frame drawn while it lives, read from the window's
// buffer after the frame's drawing and before its swap.
class FrameBrightness {
public:
    explicit FrameBrightness(const cocos2d::Size& frame)
        : width(int(frame.width)), height(int(frame.height)), pixels(std::size_t(width * height) * 4)
    {
        listener = cocos2d::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            cocos2d::Director::EVENT_AFTER_DRAW, [this](cocos2d::EventCustom*) { read(); });
    }
    ~FrameBrightness()
    {
        cocos2d::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    }

    std::vector<double> means;

private:
    void read()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        double sum = 0.0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            sum += (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3.0;
        }
        means.push_back(sum / double(std::size_t(width) * std::size_t(height)));
    }

    int width;
    int height;
    std::vector<unsigned char> pixels;
    cocos2d::EventListenerCustom* listener = nullptr;
};

TEST_F(MainMenuLaunchTest, TheMenuOrTheNewGameWindowShowsInEveryFrameWhileTheWindowOpensAndCloses)
{
    MainMenu* menu = enteredMenu();
    ASSERT_NE(menu, nullptr);
    MainMenu::MenuButtonWidget* start = menu->findButton(MainMenu::StartText);
    ASSERT_NE(start, nullptr);
    glimmerix::ui::UiStack* stack = menu->getStack();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    constexpr float Frame = 1.0f / 60.0f;
    // Long enough for the window's entrance and the blurred background's fade (0.5 s each way).
    constexpr int Frames = 45;

    FrameBrightness brightness(view->getFrameSize());
    director->mainLoop(Frame);
    ASSERT_EQ(brightness.means.size(), 1u);
    const double menuMean = brightness.means.front();
    ASSERT_GT(menuMean, 40.0) << "the menu itself is not drawn";

    // A black frame (or one barely above black) reads as the screen going out.
    auto expectLit = [&](const char* phase) {
        std::string dark;
        for (std::size_t i = 1; i < brightness.means.size(); ++i) {
            if (!(brightness.means[i] > menuMean / 3.0)) {
                dark += " " + std::to_string(i) + " (" + std::to_string(int(brightness.means[i])) + ")";
            }
        }
        EXPECT_TRUE(dark.empty()) << phase << ": dark frames of " << brightness.means.size() - 1 << ":"
                                  << dark << "; the menu's mean is " << int(menuMean);
    };

    const cocos2d::Rect bounds = start->getWorldBounds();
    click(cocos2d::Vec2(bounds.getMidX(), bounds.getMidY()));
    for (int i = 0; i < Frames; ++i) {
        director->mainLoop(Frame);
    }
    ASSERT_EQ(stack->getStates().size(), 1u);
    EXPECT_TRUE(stack->coversBackground());
    expectLit("opening");

    brightness.means.resize(1);
    cocos2d::EventKeyboard down(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, true);
    director->getEventDispatcher()->dispatchEvent(&down);
    cocos2d::EventKeyboard up(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, false);
    director->getEventDispatcher()->dispatchEvent(&up);
    for (int i = 0; i < Frames; ++i) {
        director->mainLoop(Frame);
    }
    EXPECT_TRUE(stack->getStates().empty());
    EXPECT_FALSE(stack->isDimmerShown());
    expectLit("closing");
}

// New game, then the first scenario's start: the window shows over the menu in every frame, the
// fade to the loading screen is the only stretch that goes dark (its middle, shorter than the fade
// itself), and the loading screen is lit from its first frame without the fade's cover.
TEST_F(MainMenuLaunchTest, FromNewGameToTheLoadingScreenOnlyTheFadesMiddleIsDark)
{
    MainMenu* menu = enteredMenu();
    ASSERT_NE(menu, nullptr);
    MainMenu::MenuButtonWidget* start = menu->findButton(MainMenu::StartText);
    ASSERT_NE(start, nullptr);
    glimmerix::ui::UiStack* stack = menu->getStack();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    constexpr float Frame = 1.0f / 60.0f;

    FrameBrightness brightness(view->getFrameSize());
    director->mainLoop(Frame);
    ASSERT_EQ(brightness.means.size(), 1u);
    const double menuMean = brightness.means.front();
    ASSERT_GT(menuMean, 40.0) << "the menu itself is not drawn";
    auto dark = [&](std::size_t i) { return !(brightness.means[i] > menuMean / 3.0); };

    const cocos2d::Rect bounds = start->getWorldBounds();
    click(cocos2d::Vec2(bounds.getMidX(), bounds.getMidY()));
    for (int i = 0; i < 10; ++i) {
        director->mainLoop(Frame);
    }
    ASSERT_EQ(stack->getStates().size(), 1u);
    for (std::size_t i = 1; i < brightness.means.size(); ++i) {
        EXPECT_FALSE(dark(i)) << "frame " << i << " after New game is dark (" << int(brightness.means[i])
                              << ")";
    }

    auto* window = dynamic_cast<vhui::window::WindowBaseWidget*>(stack->getStates().front().get());
    ASSERT_NE(window, nullptr);
    auto* tabs = dynamic_cast<vhui::window::PageContentTabbedWidget*>(window->getCurrentPage());
    ASSERT_NE(tabs, nullptr);
    auto* page = dynamic_cast<vhui::ScenarioPage*>(tabs->getCurrentPage());
    ASSERT_NE(page, nullptr);
    brightness.means.resize(1);
    std::vector<bool> inFade(1, false);
    EXPECT_EQ(page->onStartPressed(), nullptr) << "the first scenario asks a question";
    ASSERT_FALSE(page->getStartButton()->isEnabled()) << "the game did not start";
    for (int i = 0; i < 120 && brightness.means.size() < 100; ++i) {
        director->mainLoop(Frame);
        inFade.push_back(dynamic_cast<cocos2d::TransitionScene*>(director->getRunningScene()) != nullptr);
    }
    ASSERT_NE(dynamic_cast<LoadingSceneGame*>(director->getRunningScene()), nullptr);
    ASSERT_TRUE(inFade[1]) << "no fade to the loading screen";
    int darkInFade = 0;
    for (std::size_t i = 1; i < brightness.means.size(); ++i) {
        if (dark(i)) {
            EXPECT_TRUE(inFade[i]) << "frame " << i << " is dark outside the fade ("
                                   << int(brightness.means[i]) << ")";
            darkInFade += inFade[i] ? 1 : 0;
        }
    }
    // The fade darkens over its first half and lightens over its second: only its middle is dark.
    EXPECT_LT(darkInFade, int(vhui::window::GameStartFadeDuration / Frame) * 2 / 3);
    EXPECT_FALSE(inFade.back()) << "the fade did not end";
    EXPECT_FALSE(dark(brightness.means.size() - 1)) << "the loading screen is dark";
}

TEST_F(MainMenuLaunchTest, TheMenuMusicPlaysOnTheNullDevice)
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

// What the player who starts the coast sandbox with the pointer sees: the bandit question with
// its two answers and the hint picture; yes, clicked, is stored in the profile.
TEST_F(MainMenuLaunchTest, TheSandboxsBanditQuestionOffersBothAnswersAndItsPictureAndYesIsStored)
{
    MainMenu* menu = enteredMenu();
    ASSERT_NE(menu, nullptr);
    glimmerix::ui::UiStack* stack = menu->getStack();
    game::UserProfile::getInstance()->getProperties().set<bool>(vhui::ScenarioPage::BanditsProfileKey, false);
    auto clickOn = [this](glimmerix::ui::Widget* widget) {
        const cocos2d::Rect bounds = widget->getWorldBounds();
        click(cocos2d::Vec2(bounds.getMidX(), bounds.getMidY()));
        cocos2d::Director::getInstance()->mainLoop();
    };
    auto settle = []() {
        for (int frame = 0; frame < 20; ++frame) {
            advance(0.05f);
            cocos2d::Director::getInstance()->mainLoop();
        }
    };

    clickOn(menu->findButton(MainMenu::StartText));
    settle();
    ASSERT_EQ(stack->getStates().size(), 1u);
    auto* window = dynamic_cast<vhui::window::WindowBaseWidget*>(stack->getStates()[0].get());
    ASSERT_NE(window, nullptr);
    vhui::window::TabBarWidget* modes = window->getTabBar();
    int sandbox = -1;
    for (int i = 0; i < int(modes->getTabs().size()); ++i) {
        sandbox = modes->getTabs()[i].getId() == "sandbox" ? i : sandbox;
    }
    ASSERT_GE(sandbox, 0);
    clickOn(modes->getButton(sandbox));
    settle();
    auto* mode = dynamic_cast<vhui::window::PageContentTabbedWidget*>(window->getCurrentPage());
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->getId(), "sandbox");
    ASSERT_FALSE(mode->getEntries().empty());
    clickOn(mode->getEntries().front().second.get());
    settle();
    auto* page = dynamic_cast<vhui::ScenarioPage*>(mode->getCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getId(), "sandbox_coast");
    clickOn(page->getStartButton());
    settle();

    auto* question = dynamic_cast<vhui::QuestionPopupWidget*>(stack->getStates().back().get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getTextKey(), vhui::ScenarioPage::BanditQuestion);
    const cocos2d::Rect box = question->getWorldBounds();
    // Two answers side by side, yes on the left, each shown with its own text.
    glimmerix::ui::ButtonWidget* yes = question->getYesButton();
    glimmerix::ui::ButtonWidget* no = question->getNoButton();
    std::vector<glimmerix::ui::Widget*> shown;
    for (const auto& [button, frame] : question->getButtons()) {
        if (frame->getVisibility() == glimmerix::ui::Visible && button->isVisibleInTree() &&
            button->getWorldBounds().size.width > 10.0f) {
            shown.push_back(button);
        }
    }
    EXPECT_EQ(shown, (std::vector<glimmerix::ui::Widget*>{yes, no}));
    EXPECT_EQ(static_cast<vhui::UiButtonWidget*>(yes)->getText(), vhui::QuestionPopupWidget::YesText);
    EXPECT_EQ(static_cast<vhui::UiButtonWidget*>(no)->getText(), vhui::QuestionPopupWidget::NoText);
    EXPECT_LT(yes->getWorldBounds().getMaxX(), no->getWorldBounds().getMinX());
    // The hint picture stands in the box, between the question and the answers.
    std::vector<glimmerix::ui::Widget*> pictures;
    std::function<void(glimmerix::ui::Widget*)> look = [&](glimmerix::ui::Widget* widget) {
        auto* image = dynamic_cast<glimmerix::ui::ImageWidget*>(widget);
        if (image && image->getImage() == vhui::ScenarioPage::BanditHint) {
            pictures.push_back(image);
        }
        for (const auto& child : widget->getChildWidgets()) {
            look(child.get());
        }
    };
    look(question);
    ASSERT_EQ(pictures.size(), 1u);
    const cocos2d::Rect picture = pictures[0]->getWorldBounds();
    EXPECT_TRUE(pictures[0]->isVisibleInTree());
    EXPECT_GT(picture.size.width, 32.0f);
    EXPECT_GT(picture.size.height, 32.0f);
    EXPECT_TRUE(box.containsPoint(cocos2d::Vec2(picture.getMidX(), picture.getMidY())));
    EXPECT_GT(picture.getMinY(), yes->getWorldBounds().getMaxY());
    EXPECT_LT(picture.getMaxY(), question->getBodyLabel()->getWorldBounds().getMinY() + 0.5f);

    // Yes, clicked: the answer is stored before the game starts loading.
    clickOn(yes);
    EXPECT_EQ(question->getPressedButtonId(), vhui::QuestionPopupWidget::AcceptId);
    EXPECT_TRUE(game::UserProfile::getInstance()->getProperties().get<bool>(
        vhui::ScenarioPage::BanditsProfileKey, false));
}

// A folder in the place of framework.plist that cannot go aside, as a folder holding something
// holds its damaged name, keeps the launch from writing the file: the menu's corner and standard
// error name the file and why (no previous copy of it is kept), and both folders keep what they
// hold.
TEST_F(MainMenuLaunchTest, AFolderThatCannotGoAsideFromAFilesPlaceIsNamedInTheCorner)
{
    const std::string root = qvutil::getLocationRoot(qvutil::SaveData);
    ASSERT_FALSE(root.empty());
    std::filesystem::create_directories(root + "/framework.plist/kept");
    std::filesystem::create_directories(root + "/framework.plist.damaged/older");
    ::testing::internal::CaptureStderr();
    MainMenu* menu = enteredMenu();
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(log.find("framework.plist could not be written: " + root + "/framework.plist is in the way (" +
                       root + "/framework.plist.damaged is a folder that is not empty)."),
              std::string::npos)
        << log;
    glimmerix::ui::TextWidget* notice = menu->getNoDataFolderNotice();
    ASSERT_NE(notice, nullptr);
    const std::string text = notice->getText();
    EXPECT_NE(text.find(root + "/framework.plist:"), std::string::npos) << text;
    EXPECT_NE(text.find(root + "/framework.plist.damaged is a folder that is not empty"), std::string::npos)
        << text;
    EXPECT_TRUE(std::filesystem::is_directory(root + "/framework.plist/kept"));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/framework.plist.damaged/older"));
}

} // namespace
