#include "scenes/mainmenu/MainMenu.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/Transition.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/view/GLView.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "platform/device/DeviceInfo.h"
#include "platform/profile/UserProfile.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/LoadingSceneMenu.h"
#include "scenes/RichPresence.h"
#include "scenes/mainmenu/MainMenuBackground.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "scenes/mainmenu/OverlayMainMenu.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/menus/CreditsMenu.h"
#include "ui/menus/LoadGameMenu.h"
#include "ui/menus/NewGameMenu.h"
#include "ui/menus/OptionsMenu.h"
#include "ui/toolkit/TextStyles.h"

namespace varnholt {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::Borders;

namespace {

constexpr int TitleStyle = 19;
constexpr int TextStyle = 7;
constexpr float TextFade = 0.2f;
const cocos2d::Color3B NormalColour(255, 255, 255);
const cocos2d::Color3B HighlightColour(255, 214, 120);

} // namespace

// --- Menu button ---

MainMenu::MenuButtonWidget* MainMenu::MenuButtonWidget::create(const std::string& titleKey,
                                                               std::function<void()> action)
{
    MenuButtonWidget* button = glimmerix::ui::Widget::create<MenuButtonWidget>();
    if (button) {
        button->setId(titleKey);
        button->setOnAction(std::move(action));
        button->buildContent(titleKey);
    }
    return button;
}

void MainMenu::MenuButtonWidget::buildContent(const std::string& titleKey)
{
    vhui::TextStyles* styles = vhui::TextStyles::getInstance();
    dk::WidgetBuilder<glimmerix::ui::TextWidget> titleText(
        dk::margins = Borders{10.0f, 0.0f, 0.0f, 0.0f},
        dk::verticalAlignment = int(glimmerix::ui::AlignCentre), dk::fontStyle = styles->getStyle(TitleStyle),
        dk::text = "{" + titleKey + "}");
    dk::WidgetBuilder<glimmerix::ui::TextWidget> detail(
        dk::verticalAlignment = int(glimmerix::ui::AlignCentre), dk::fontStyle = styles->getStyle(TextStyle),
        dk::text = "");
    dk::WidgetBuilder<glimmerix::ui::FrameWidget> detailFrame(
        dk::verticalAlignment = int(glimmerix::ui::AlignCentre), dk::content = detail);
    dk::WidgetBuilder<glimmerix::ui::FrameWidget> content(dk::WidgetBuilder<glimmerix::ui::FrameWidget>(
        dk::minSize = cocos2d::Size(300.0f, 0.0f),
        dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget>(
            dk::orientation = int(glimmerix::ui::LinearLayoutWidget::Horizontal), dk::gap = 10.0f, titleText,
            detailFrame)));
    title = "{" + titleKey + "}";
    titleLabel = titleText.widgetPtr();
    textLabel = detail.widgetPtr();
    textFrame = detailFrame.widgetPtr();
    contentFrame = content.widgetPtr();
    textFrame->setCascadeOpacityEnabled(true);
    textFrame->setOpacity(0);
    contentFrame->setCascadeColorEnabled(true);
    contentFrame->setColor(NormalColour);
    setContent(contentFrame);
}

void MainMenu::MenuButtonWidget::setTitle(const std::string& value)
{
    title = value;
    if (titleLabel) {
        titleLabel->setText(value);
    }
}

void MainMenu::MenuButtonWidget::setText(const std::string& value)
{
    text = value;
    if (textLabel) {
        textLabel->setText(value);
    }
}

bool MainMenu::MenuButtonWidget::isTextShown() const
{
    return textFrame && textFrame->getOpacity() > 0;
}

void MainMenu::MenuButtonWidget::highlight(bool on)
{
    if (contentFrame) {
        contentFrame->setColor(on ? HighlightColour : NormalColour);
    }
    if (textFrame) {
        textFrame->stopAllActions();
        textFrame->runAction(cocos2d::FadeTo::create(TextFade, on ? 255 : 0));
    }
}

void MainMenu::MenuButtonWidget::onStateChanged(int state)
{
    visualState = state;
    if (state >= 1 && state <= 3) {
        highlight(true);
    } else if (state == 0) {
        highlight(false);
    }
}

// --- Menu ---

MainMenu* MainMenu::create(MainMenuBackground* background)
{
    MainMenu* menu = glimmerix::ui::Widget::create<MainMenu>();
    if (menu && !menu->buildContent(background)) {
        return nullptr;
    }
    return menu;
}

MainMenu::~MainMenu()
{
    if (background) {
        background->release();
    }
    if (overlay) {
        overlay->release();
    }
}

bool MainMenu::buildContent(MainMenuBackground* landscape)
{
    setStateFlags(0);
    background = landscape;
    if (background) {
        background->retain();
    }
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    updateContinueSave();
    saves = !SaveGameGroup::listAll().empty();
    cocos2d::Director::getInstance()->getScheduler()->setTimeScale(1.0f);
    if (background) {
        addChild(background, -2);
        background->setCleanupOnExit(true);
    }

    dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> list(
        dk::margins = Borders{50.0f, 0.0f, 0.0f, 100.0f}, dk::gap = 6.0f,
        dk::horizontalAlignment = int(glimmerix::ui::AlignLeft),
        dk::verticalAlignment = int(glimmerix::ui::AlignTop));
    buttonList = list.widgetPtr();
    auto add = [this](const char* key, std::function<void()> action) {
        MenuButtonWidget* button = MenuButtonWidget::create(key, std::move(action));
        if (button) {
            buttonList->Layout::addChild(button);
            buttons.push_back(button);
        }
        return button;
    };
    if (continueSave) {
        continueButton = add(ContinueText, [this]() { continueGame(); });
        if (continueButton) {
            continueButton->setText(continueSave->getName());
        }
    }
    if (saves) {
        loadButton = add(LoadText, [this]() {
            if (glimmerix::ui::UiState* window = vhui::window::createLoadGameMenu()) {
                getStack()->push(window);
            }
        });
    }
    add(StartText, [this]() {
        if (glimmerix::ui::UiState* window = vhui::window::createNewGameMenu()) {
            getStack()->push(window);
        }
    });
    add(OptionsText, [this]() {
        if (vhui::window::WindowBaseWidget* window = vhui::window::createOptionsMenu(
                vhui::window::PageContext(), vhui::window::PageReference(), [](const qvutil::Locale& locale) {
                    // The chosen language is stored and the menu comes back in it.
                    game::storeSelectedLocale(locale);
                    game::UserProfile::getInstance()->save();
                    qvutil::LanguageParserOSXStrings parser;
                    qvutil::Localization::load(parser, game::LanguageFolder, game::getSelectedLocale());
                    glimmerix::NumberFormatter::getInstance()->loadSeparators();
                    showMenuLoadingScene(nullptr, LoadingSceneMenu::FromLanguageSelection);
                })) {
            getStack()->push(window);
            // The list opens on the language in use.
            vhui::window::focusLanguageInUse(window);
        }
    });
    add(CreditsText, [this]() {
        if (glimmerix::ui::UiState* window = vhui::window::createCreditsMenu()) {
            getStack()->push(window);
        }
    });
    add(CloseText, []() {
        if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView()) {
            view->requestClose();
        }
    });

    dk::WidgetBuilder<glimmerix::ui::FrameWidget> panel(
        dk::horizontalAlignment = int(glimmerix::ui::AlignLeft),
        dk::verticalAlignment = int(glimmerix::ui::AlignBottom), dk::content = list);
    dk::WidgetBuilder<glimmerix::ui::FrameWidget> version(
        dk::horizontalAlignment = int(glimmerix::ui::AlignRight),
        dk::verticalAlignment = int(glimmerix::ui::AlignTop),
        dk::content = dk::WidgetBuilder<glimmerix::ui::TextWidget>(
            dk::margins = Borders{10.0f, 10.0f, 10.0f, 10.0f},
            dk::horizontalAlignment = int(glimmerix::ui::AlignRight),
            dk::verticalAlignment = int(glimmerix::ui::AlignTop),
            dk::fontStyle = vhui::TextStyles::getInstance()->getStyle(TextStyle),
            dk::text = "v." + qvutil::getAppVersion()));
    menuPanel = panel.widgetPtr();
    versionPanel = version.widgetPtr();
    attachChild(menuPanel.get(), this);
    attachChild(versionPanel.get(), this);

    // The buttons come in one after another.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->setCascadeOpacityEnabled(true);
        buttons[i]->setOpacity(0);
        buttons[i]->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.1f * float(i)),
                                                        cocos2d::FadeIn::create(0.2f), nullptr));
    }
    overlay = OverlayMainMenu::create();
    if (overlay) {
        overlay->retain();
    }
    return true;
}

void MainMenu::updateContinueSave()
{
    continueSave.reset();
    const std::string group = SaveGameGroup::readLastGroupId();
    if (!group.empty()) {
        if (const auto found = SaveGameGroup::find(group)) {
            continueSave = found->getLastSave();
            if (continueSave && !continueSave->readHeader()) {
                continueSave.reset();
            }
        }
    }
    if (continueButton) {
        if (continueSave) {
            continueButton->setText(continueSave->getName());
            continueButton->setVisibility(int(glimmerix::ui::Visible));
        } else {
            continueButton->setVisibility(int(glimmerix::ui::Collapsed));
            continueButton->setFocusable(false);
        }
    }
}

void MainMenu::refreshSaveButtons()
{
    saves = !SaveGameGroup::listAll().empty();
    if (saves) {
        return;
    }
    for (MenuButtonWidget* button : {continueButton, loadButton}) {
        if (button) {
            button->setVisibility(int(glimmerix::ui::Collapsed));
            button->setFocusable(false);
        }
    }
    continueSave.reset();
    for (MenuButtonWidget* button : buttons) {
        if (button->getVisibility() == int(glimmerix::ui::Visible)) {
            button->focus(0);
            break;
        }
    }
}

void MainMenu::continueGame()
{
    if (!continueSave) {
        return;
    }
    LoadingSceneGame* loading = LoadingSceneGame::createWithSaveGame(continueSave);
    if (!loading) {
        return;
    }
    if (!loading->getGameInstance()) {
        // The save does not open: say why and stay in the menu.
        if (auto* scene = dynamic_cast<MainMenuScene*>(getScene())) {
            scene->showLoadingFailure(loading->getFailureReason());
        }
        return;
    }
    cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFade::create(FadeDuration, loading));
}

MainMenu::MenuButtonWidget* MainMenu::findButton(const std::string& titleKey) const
{
    for (MenuButtonWidget* button : buttons) {
        if (button->getId() == titleKey) {
            return button;
        }
    }
    return nullptr;
}

void MainMenu::onEnter()
{
    glimmerix::ui::UiState::onEnter();
    scheduleUpdate();
    setRichPresence("steam_display", "#MainMenu");
}

void MainMenu::onExit()
{
    unscheduleAllCallbacks();
    glimmerix::ui::UiState::onExit();
}

cocos2d::Size MainMenu::computeSize(float maxWidth, float maxHeight)
{
    if (menuPanel) {
        menuPanel->measure(maxWidth, maxHeight);
    }
    if (versionPanel) {
        versionPanel->measure(maxWidth, maxHeight);
    }
    return cocos2d::Size(maxWidth, maxHeight);
}

void MainMenu::onLayout(const cocos2d::Rect& rect)
{
    if (menuPanel) {
        const cocos2d::Size size = menuPanel->measure(rect.size.width, rect.size.height);
        menuPanel->layout(cocos2d::Rect(rect.origin.x, rect.origin.y, size.width, size.height));
    }
    if (versionPanel) {
        versionPanel->measure(rect.size.width, rect.size.height);
        versionPanel->layout(rect);
    }
    if (background) {
        background->layout(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    }
}

glimmerix::ui::Widget* MainMenu::findEntryFocus(int direction)
{
    // Through the panel into the list, which gives it to its first focusable button.
    return menuPanel && menuPanel->canTakeFocus(direction) ? menuPanel.get() : nullptr;
}

void MainMenu::stopBackgroundActions()
{
    if (!background) {
        return;
    }
    for (cocos2d::Node* node : {static_cast<cocos2d::Node*>(background->getLandscape()),
                                static_cast<cocos2d::Node*>(background->getShading()),
                                static_cast<cocos2d::Node*>(background->getLogo()),
                                static_cast<cocos2d::Node*>(background->getSky())}) {
        if (node) {
            node->stopAllActions();
        }
    }
}

void MainMenu::onCovered()
{
    stopBackgroundActions();
}

void MainMenu::onUncovered()
{
    stopBackgroundActions();
}

} // namespace varnholt
