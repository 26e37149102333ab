/*
 * Creates the main menu scene and decides what sits at the base of its UI stack. Flag 0 puts the
 * intro there, which later calls showMainMenu with its landscape; other flags call showMainMenu at
 * once with a new one. The scene holds counted references to both views until it is destroyed.
 */
#include "scenes/mainmenu/MainMenuScene.h"

#include "scenes/core/SceneStarts.h"
#include "scenes/mainmenu/MainMenu.h"
#include "scenes/mainmenu/MainMenuBackground.h"
#include "scenes/mainmenu/MainMenuIntro.h"
#include "scenes/mainmenu/OverlayMainMenu.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

namespace varnholt {

namespace {

MainMenuScene::Factory& installedFactory()
{
    // A local static is built on first use, so a factory can be installed whatever the order of
    // static initialisation.
    static MainMenuScene::Factory factory;
    return factory;
}

} // namespace

void MainMenuScene::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

cocos2d::Scene* MainMenuScene::createScene(int flag)
{
    const Factory& factory = installedFactory();
    return factory ? factory(flag) : create(flag);
}

MainMenuScene* MainMenuScene::create(int flag)
{
    auto* scene = new MainMenuScene();
    if (!scene->initWithFlag(flag)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

MainMenuScene::~MainMenuScene()
{
    if (mainMenu) {
        mainMenu->release();
    }
    if (intro) {
        intro->release();
    }
}

bool MainMenuScene::initWithFlag(int flag)
{
    if (!SceneBase::init()) {
        return false;
    }
    // The frames and backgrounds of the menus' windows and popups.
    vhui::loadToolkitImages();
    if (flag == 0) {
        intro = MainMenuIntro::create(this);
        if (intro) {
            // Held until the destructor, because showMainMenu replaces the intro while the intro's
            // own exit action is still running.
            intro->retain();
            uiStack->setBaseState(intro);
        }
        return true;
    }
    showMainMenu(MainMenuBackground::create(false));
    return true;
}

void MainMenuScene::showMainMenu(MainMenuBackground* background)
{
    // The new menu is built before an earlier one is released. If it cannot be made, mainMenu
    // becomes null and the stack keeps its base state.
    MainMenu* menu = MainMenu::create(background);
    if (mainMenu) {
        mainMenu->release();
    }
    mainMenu = menu;
    if (!mainMenu) {
        return;
    }
    mainMenu->retain();
    uiStack->setBaseState(mainMenu);
    if (mainMenu->getOverlay()) {
        uiStack->setOverlayState(mainMenu->getOverlay());
    }
}

void MainMenuScene::showLoadingFailure(const std::string& reason)
{
    if (vhui::QuestionPopupWidget* message =
            vhui::QuestionPopupWidget::create(game::scenes::FailedLoadingText, nullptr, nullptr, reason)) {
        uiStack->push(message);
    }
}

void MainMenuScene::onActionsChanged(const ActionSet& actions)
{
    // Actions reported while the intro shows are dropped, as there is no menu yet.
    if (mainMenu && mainMenu->getOverlay()) {
        mainMenu->getOverlay()->setActions(actions);
    }
}

} // namespace varnholt
