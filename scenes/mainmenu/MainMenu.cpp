/*
 * Builds the main menu's widget tree and turns a press of Continue into a running game.
 * buildContent looks up the saves first, since they decide which buttons are made, then runs the
 * entrance before the panels are attached. The save to continue is chosen twice:
 * updateContinueSave picks one for the button to show, and continueGame picks again with a
 * stricter test that makes the loading scene. The buttons stand both in the list widget and in a
 * vector of plain pointers, which have to change together. The notice about the data folder is
 * worked out again whenever a window over the menu goes.
 */
#include "scenes/mainmenu/MainMenu.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Transition.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/StartupTrace.h"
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
#include "scenes/core/RichPresence.h"
#include "scenes/core/SceneStarts.h"
#include "scenes/mainmenu/MainMenuBackground.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "scenes/mainmenu/OverlayMainMenu.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/ColorAreaWidget.h"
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
#include "ui/menus/saves/SaveDescriptions.h"
#include "ui/menus/window/OptionsTabs.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace varnholt {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::Borders;

namespace {

constexpr int TitleStyle = 19;
constexpr int TextStyle = 7;
// The normal and the highlight colour of the menu's texts, from the text-style table.
constexpr int NormalColourEntry = 14;
constexpr int HighlightColourEntry = 17;

// The passed-over saves the player was told of in this run, by folder and header time.
std::set<std::string>& toldSkips()
{
    // Lives until the program ends, so a menu made after a game still knows what an earlier menu
    // told the player.
    static std::set<std::string> told;
    return told;
}

// Whether a load of this very save failed before in this run, with the reason.
bool failedBefore(const game::SaveGame& save, std::string* reason)
{
    // The hook may be empty. No failure is known then, the reason stays as it was and the save
    // counts as one worth trying.
    const auto& failed = game::scenes::SceneStarts::get().failedBefore;
    return failed && failed(save, reason);
}

// Joins folder and time, so a save in folder "a" with time 500 gives "a#500". When the same folder
// is written again at 600 the key is "a#600", and the player is told of that save anew.
std::string saveKey(const game::SaveGame& save)
{
    return save.getDirectory().getPath() + "#" + std::to_string(save.getTime());
}

cocos2d::Color3B menuColour(bool highlighted)
{
    return vhui::TextStyles::getInstance()->getColor(highlighted ? HighlightColourEntry : NormalColourEntry);
}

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

// Makes the widgets first and sets the title last: the title hook passes a text on only when
// titleLabel is there, so a title set earlier would not reach the label.
void MainMenu::MenuButtonWidget::buildContent(const std::string& titleKey)
{
    // The selector frames the focused button; the plate and frame of a push button stay hidden.
    if (getBackground()) {
        getBackground()->setVisible(false);
    }
    if (getSelector()) {
        getSelector()->setVisible(false);
    }
    vhui::TextStyles* styles = vhui::TextStyles::getInstance();
    dk::WidgetBuilder<glimmerix::ui::TextWidget> titleText(dk::margins = Borders{10.0f, 0.0f, 0.0f, 0.0f},
                                                           dk::verticalAlignment =
                                                               int(glimmerix::ui::AlignCentre),
                                                           dk::fontStyle = styles->getStyle(TitleStyle));
    dk::WidgetBuilder<glimmerix::ui::TextWidget> detail(
        dk::verticalAlignment = int(glimmerix::ui::AlignCentre), dk::fontStyle = styles->getStyle(TextStyle),
        dk::text = "");
    dk::WidgetBuilder<glimmerix::ui::AnimatedFrameWidget> detailFrame(
        dk::verticalAlignment = int(glimmerix::ui::AlignCentre), dk::content = detail);
    dk::WidgetBuilder<glimmerix::ui::AnimatedFrameWidget> content(
        dk::WidgetBuilder<glimmerix::ui::FrameWidget>(
            dk::minSize = cocos2d::Size(300.0f, 0.0f),
            dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget>(
                dk::orientation = int(glimmerix::ui::LinearLayoutWidget::Horizontal), dk::gap = 10.0f,
                titleText, detailFrame)));
    // Plain pointers that keep nothing alive. They are good as long as the content set below stays
    // in the button, so replacing that content means setting these four anew.
    titleLabel = titleText.widgetPtr();
    textLabel = detail.widgetPtr();
    textFrame = detailFrame.widgetPtr();
    contentFrame = content.widgetPtr();
    // The text shows only while the button is highlighted.
    textFrame->getInnerNode()->setOpacity(0);
    contentFrame->getInnerNode()->setColor(menuColour(false));
    setContent(contentFrame);
    // The label gets the key in braces, "{T_MENU_START}" for T_MENU_START, while the id set in
    // create stays the bare key. findButton compares with the bare one.
    setTitle("{" + titleKey + "}");
}

void MainMenu::MenuButtonWidget::onPropertyChanged(glimmerix::ui::ITitleProperty*, const std::string* value)
{
    if (titleLabel) {
        titleLabel->setText(*value);
    }
}

void MainMenu::MenuButtonWidget::onPropertyChanged(glimmerix::ui::ITextProperty*, const std::string* value)
{
    if (textLabel) {
        textLabel->setText(*value);
    }
}

// The colour changes at once and the text fades over ButtonFade. FadeTo starts from the opacity
// the node has at that moment, so a highlight that is taken back halfway through does not jump.
void MainMenu::MenuButtonWidget::highlight(bool on)
{
    highlighted = on;
    if (contentFrame) {
        contentFrame->getInnerNode()->setColor(menuColour(on));
    }
    if (textFrame) {
        textFrame->setAnimation(cocos2d::FadeTo::create(ButtonFade, on ? 255 : 0));
    }
}

void MainMenu::MenuButtonWidget::onStateChanged(int state)
{
    // Not the push button's: its frame stays hidden, the selector shows the focus.
    menuState = state;
    // States 1 to 3 light the button and 0 darkens it. With another value the highlight stays as
    // it is: a button that goes from 2 to 4 remains lit. menuState takes every value, as the
    // pointer handlers below compare with it.
    if (state >= 1 && state <= 3) {
        highlight(true);
    } else if (state == 0) {
        highlight(false);
    }
}

glimmerix::ui::PointerEventHandler::Result
MainMenu::MenuButtonWidget::onTouchDown(glimmerix::ui::PointerEvent&)
{
    // In the focused state the highlight belongs to onStateChanged. The three pointer handlers
    // leave it alone then, so that a press or a drag does not darken a button that still has the
    // focus.
    if (menuState != glimmerix::ui::StateFocused) {
        highlight(true);
    }
    return NotTaken;
}

glimmerix::ui::PointerEventHandler::Result
MainMenu::MenuButtonWidget::onDragBegin(glimmerix::ui::PointerEvent&)
{
    // The pointer left the press: the button is released without a click.
    if (menuState != glimmerix::ui::StateFocused) {
        highlight(false);
    }
    return NotTaken;
}

glimmerix::ui::PointerEventHandler::Result
MainMenu::MenuButtonWidget::onClick(glimmerix::ui::PointerEvent& event)
{
    // The highlight of the press goes before the base class gets the click, so it is already
    // fading whatever the click goes on to do.
    if (menuState != glimmerix::ui::StateFocused) {
        highlight(false);
    }
    return vhui::UiButtonWidget::onClick(event);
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

// Gives back the two references buildContent took. Both pointers are still null if it never ran,
// hence the tests.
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
    // No button exists yet, so this call only fills continueSave, which decides below whether
    // Continue is made.
    updateContinueSave();
    // Asks only whether there are save groups, not whether one opens. With nothing but damaged
    // saves the menu has Load and no Continue.
    saves = !SaveGameGroup::listAll().empty();
    cocos2d::Director::getInstance()->getScheduler()->setTimeScale(1.0f);
    if (background) {
        // The negative order puts the landscape behind the panels. A menu without a background is
        // allowed, and each use of the pointer tests for it.
        addChild(background, -2);
        background->setCleanupOnExit(true);
    }

    dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> list(
        dk::margins = Borders{50.0f, 0.0f, 0.0f, 100.0f}, dk::gap = 6.0f,
        dk::horizontalAlignment = int(glimmerix::ui::AlignLeft),
        dk::verticalAlignment = int(glimmerix::ui::AlignTop));
    buttonList = list.widgetPtr();
    // Puts a button into the list widget and the vector in the same order. The order of the calls
    // below is the order on the screen and that of the entrance.
    auto add = [this](const char* key, std::function<void()> action) {
        MenuButtonWidget* button = MenuButtonWidget::create(key, std::move(action));
        if (button) {
            buttonList->Layout::addChild(button);
            buttons.push_back(button);
        }
        return button;
    };
    // The one place where Continue is made. updateContinueSave can later hide or relabel it but
    // does not create it, so a menu built without a save to continue has no such button.
    if (continueSave) {
        continueButton = add(ContinueText, [this]() { continueGame(); });
        if (continueButton) {
            continueButton->setText(continueSave->getName());
        }
    }
    if (saves) {
        loadButton = add(LoadText, [this]() {
            if (glimmerix::ui::UiState* window = vhui::window::createLoadGameMenu(this)) {
                getStack()->push(window);
            }
        });
    }
    add(StartText, [this]() {
        cocos2d::StartupTrace::end(MainMenuScene::ChoicePhase);
        {
            // The inner block ends this scope before the next phase begins, so the trace of making
            // and pushing the window does not run into the player's time of choice.
            const cocos2d::StartupTrace::Scope trace("new-game window: made");
            if (glimmerix::ui::UiState* window = vhui::window::createNewGameMenu()) {
                getStack()->push(window);
            }
        }
        cocos2d::StartupTrace::begin(MainMenuScene::NewGameChoicePhase, cocos2d::StartupTrace::Kind::Input);
    });
    add(OptionsText, [this]() {
        if (vhui::window::WindowBaseWidget* window = vhui::window::createMainOptionsMenu()) {
            getStack()->push(window);
            // The settings open on their first row, the language.
            vhui::window::focusFirstSetting(window);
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

    // The list sits in the selector and the selector in the panel. Only the panel is attached to
    // the menu, and it brings the other two with it.
    dk::WidgetBuilder<vhui::MainMenuSelectorWidget> frame(dk::content = list);
    selector = frame.widgetPtr();
    dk::WidgetBuilder<glimmerix::ui::AnimatedFrameWidget> panel(
        dk::horizontalAlignment = int(glimmerix::ui::AlignLeft),
        dk::verticalAlignment = int(glimmerix::ui::AlignBottom), dk::content = frame);
    dk::WidgetBuilder<glimmerix::ui::AnimatedFrameWidget> version(
        dk::horizontalAlignment = int(glimmerix::ui::AlignRight),
        dk::verticalAlignment = int(glimmerix::ui::AlignTop),
        dk::content = dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget>(
            dk::childHorizontalAlignment = int(glimmerix::ui::AlignRight),
            dk::childVerticalAlignment = int(glimmerix::ui::AlignTop),
            dk::horizontalAlignment = int(glimmerix::ui::AlignRight),
            dk::margins = Borders{10.0f, 10.0f, 10.0f, 10.0f},
            dk::WidgetBuilder<glimmerix::ui::TextWidget>(
                dk::fontStyle = vhui::TextStyles::getInstance()->getStyle(TextStyle),
                dk::text = "v." + qvutil::getAppVersion())));
    menuPanel = panel.widgetPtr();
    versionPanel = version.widgetPtr();
    // Needs menuPanel and buttonList, and comes before the panels are attached so that no button
    // is seen at full opacity first. cocos2d holds the actions of a node that is not running and
    // starts them when it enters.
    runEntrance();
    attachChild(menuPanel.get(), this);
    attachChild(versionPanel.get(), this);
    updateDataFolderNotice();
    overlay = OverlayMainMenu::create();
    if (overlay) {
        // The overlay is not added to the menu here, so this reference is what keeps it until the
        // destructor.
        overlay->retain();
    }
    return true;
}

// Runs when the menu is built and each time it is uncovered. It takes the first notice that has a
// text, that of the missing folder before that of the blocked name, and rebuilds the panel only
// when the text differs from the one shown.
void MainMenu::updateDataFolderNotice()
{
    // Without a data folder nothing is written, so no name in it can be blocked.
    std::string text = vhui::SaveDescriptions::noDataFolderNotice();
    if (text.empty()) {
        text = vhui::SaveDescriptions::blockedNameNotice();
    }
    if (text == noticeText) {
        return;
    }
    // Stored before the return for an empty text. A notice that goes and later comes back with the
    // same words then counts as changed and is built again.
    noticeText = text;
    // noDataFolderNotice points into this panel without owning it, so it is cleared together with
    // the panel.
    if (noticePanel) {
        detachChild(noticePanel.get());
        noticePanel->removeFromParent();
        noticePanel = nullptr;
        noDataFolderNotice = nullptr;
    }
    if (text.empty()) {
        return;
    }
    dk::WidgetBuilder<glimmerix::ui::TextAreaWidget> notice(
        dk::margins = Borders{16.0f, 10.0f, 16.0f, 10.0f},
        dk::fontStyle = vhui::TextStyles::getInstance()->getStyle(TextStyle), dk::text = text);
    // Fills the box behind the text. Its alpha of 200 out of 255 lets about a fifth of the
    // landscape through.
    dk::WidgetBuilder<glimmerix::ui::ColorAreaWidget> shade(
        dk::horizontalAlignment = int(glimmerix::ui::AlignFill),
        dk::verticalAlignment = int(glimmerix::ui::AlignFill),
        dk::backgroundColor = cocos2d::Color4B(60, 0, 0, 200));
    dk::WidgetBuilder<glimmerix::ui::StackLayoutWidget> stack(shade, notice);
    // In the corner across from the buttons, clear of the logo above: a box of its own size in a
    // frame over the whole menu, which places it.
    dk::WidgetBuilder<glimmerix::ui::FrameWidget> box(
        dk::horizontalAlignment = int(glimmerix::ui::AlignRight),
        dk::verticalAlignment = int(glimmerix::ui::AlignBottom),
        dk::margins = Borders{0.0f, 24.0f, 0.0f, 24.0f}, dk::size = cocos2d::Size(620.0f, 190.0f), stack);
    dk::WidgetBuilder<glimmerix::ui::FrameWidget> frame(dk::content = box);
    noticePanel = frame.widgetPtr();
    noDataFolderNotice = notice.widgetPtr();
    attachChild(noticePanel.get(), this);
}

void MainMenu::updateContinueSave()
{
    // The newest save of any town whose header reads and that did not fail to load in this run:
    // a damaged newest save leaves Continue to the one before it.
    continueSave =
        SaveGameGroup::openNewest([](const std::shared_ptr<game::SaveGame>& save, std::string& reason) {
            // True takes the save, false goes on to an older one. No game is made here, so a save
            // chosen for the button can still fail when continueGame loads it.
            return !failedBefore(*save, &reason);
        });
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

// Does its work only when the last save is gone: Load then has nothing to open and Continue
// nothing to load. While a save remains both buttons stay, and updateContinueSave sees to the
// label.
void MainMenu::refreshSaveButtons()
{
    saves = !SaveGameGroup::listAll().empty();
    if (saves) {
        return;
    }
    continueSave.reset();
    // Goes over the addresses of the two members, so that each is set to null along with the
    // removal of its button and no getter hands out a button that is gone.
    for (MenuButtonWidget** held : {&continueButton, &loadButton}) {
        MenuButtonWidget* button = *held;
        if (!button) {
            continue;
        }
        *held = nullptr;
        // Its entrance may still run.
        button->cleanup();
        // Leaves the vector before the list lets go of the button, which may have held the last
        // reference to it.
        buttons.erase(std::remove(buttons.begin(), buttons.end(), button), buttons.end());
        buttonList->removeChild(static_cast<glimmerix::ui::Widget*>(button));
    }
    // The focus may have been on a removed button. The first visible child that can take it gets
    // it, which is Start once the entrance is over; while no button is focusable yet, nothing
    // happens here.
    for (const glimmerix::ui::RefPtr<glimmerix::ui::Widget>& child : buttonList->getChildrenWidgets()) {
        if (child->isFocusable() && child->getVisibility() == int(glimmerix::ui::Visible)) {
            child->focusAncestors();
            child->focus(glimmerix::ui::FocusNone);
            break;
        }
    }
}

void MainMenu::continueGame()
{
    // A save chosen earlier is the condition for trying at all, but it is not necessarily the one
    // loaded: the choice is made anew below.
    if (!continueSave || gameStarting) {
        return;
    }
    // The newest save that opens now, passing over the newer ones that do not.
    glimmerix::ui::RefPtr<cocos2d::Scene> loading;
    std::vector<SkippedSave> skipped;
    // The test makes the loading scene itself, so a save counts as opened only when its scene
    // exists. The ones refused on the way are gathered in skipped with their reasons, the newest
    // at the front.
    const std::shared_ptr<game::SaveGame> opened = SaveGameGroup::openNewest(
        [&loading](const std::shared_ptr<game::SaveGame>& save, std::string& reason) {
            if (failedBefore(*save, &reason)) {
                return false;
            }
            const auto& loadSave = game::scenes::SceneStarts::get().loadSave;
            cocos2d::Scene* made = loadSave ? loadSave(save, reason) : nullptr;
            if (made) {
                // The scene comes autoreleased. This reference keeps it through the frames in
                // which a notice waits for the player's answer, and the copy in start takes it
                // over.
                loading = made;
                return true;
            }
            // loadSave gives its own reason when it fails. Without it nobody has filled one in,
            // and the message would have nothing to tell.
            if (!loadSave) {
                reason = "the loading scene could not be made";
            }
            return false;
        },
        &skipped);
    const SkippedSave* untold = nullptr;
    for (const SkippedSave& skip : skipped) {
        std::fprintf(stderr, "Continue passed over a save: %s\n", skip.reason.c_str());
        // The insertion stands before the test of untold, so each skipped save is recorded even
        // after one was picked. With two new ones the notice names the newer, and a later press
        // that skips the same two starts at once.
        if (toldSkips().insert(saveKey(*skip.save)).second && !untold) {
            untold = &skip;
        }
    }
    glimmerix::ui::UiStack* stack = getStack();
    if (!opened) {
        // Nothing opens: the newest save tells why, and Continue goes.
        if (stack && !skipped.empty()) {
            if (vhui::QuestionPopupWidget* message = vhui::QuestionPopupWidget::create(
                    game::scenes::FailedLoadingText, nullptr, nullptr,
                    vhui::SaveDescriptions::failureDetail(*skipped.front().save, skipped.front().reason))) {
                stack->push(message);
            }
        }
        updateContinueSave();
        return;
    }
    // start may run long after this method has returned, from the notice's OK, so it holds a
    // reference to the menu instead of a bare this.
    glimmerix::ui::RefPtr<MainMenu> menu(this);
    auto start = [menu, loading]() {
        // Tested again because the check at the top ran before the notice opened. A second call,
        // whichever way it comes, must not replace the scene once more.
        if (menu->gameStarting) {
            return;
        }
        menu->gameStarting = true;
        cocos2d::Director::getInstance()->replaceScene(
            cocos2d::TransitionFade::create(FadeDuration, loading.get()));
    };
    // Nothing new to tell, or no stack to show it on: the game starts without asking.
    if (!untold || !stack) {
        start();
        return;
    }
    // Once per passed-over save: its OK goes on with the older save, its close button stays here.
    vhui::QuestionPopupWidget* notice = vhui::QuestionPopupWidget::create(
        vhui::SaveDescriptions::skippedNotice(*untold->save, untold->reason, *opened), nullptr, start);
    if (!notice) {
        start();
        return;
    }
    stack->push(notice);
    // Chooses the button's save again while the notice stands, so the menu beneath is up to date
    // if the player closes the notice and stays.
    updateContinueSave();
}

// Button i starts to fade in after i * 0.1 s and needs 0.2 s. With six buttons the last starts at
// 0.5 s and is in at 0.7 s, and all are switched on at 0.1 * 6 + 0.2 = 0.8 s. With four buttons
// that is 0.6 s.
void MainMenu::runEntrance()
{
    std::vector<MenuButtonWidget*> coming;
    for (const glimmerix::ui::RefPtr<glimmerix::ui::Widget>& child : buttonList->getChildrenWidgets()) {
        if (auto* button = dynamic_cast<MenuButtonWidget*>(child.get())) {
            coming.push_back(button);
        }
    }
    for (std::size_t i = 0; i < coming.size(); ++i) {
        MenuButtonWidget* button = coming[i];
        button->setEnabled(false);
        button->setFocusable(false);
        cocos2d::Node* inner = button->getContentFrame()->getInnerNode();
        inner->setOpacity(0);
        inner->setColor(menuColour(false));
        const bool first = i == 0;
        // The action runs on the button's own inner node, so cleaning up the button ends it. The
        // callback holds plain pointers and relies on that.
        inner->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(ButtonStep * float(i)),
                                                   cocos2d::CallFunc::create([this, button, first]() {
                                                       // From here the button can hold the focus while it
                                                       // is still fading in, but it stays switched off
                                                       // until the action below has run.
                                                       button->setFocusable(true);
                                                       // Under a message (a game that did not
                                                       // load) the menu takes its focus when the
                                                       // message goes.
                                                       if (first && isOnTop()) {
                                                           button->focusAncestors();
                                                           button->focus(glimmerix::ui::FocusNone);
                                                       }
                                                   }),
                                                   cocos2d::FadeIn::create(ButtonFade), nullptr));
    }
    // Tells the trace the same length that the delay below waits. The two expressions have to be
    // changed together.
    cocos2d::StartupTrace::nextFixed(MainMenuScene::ExitPhase, MainMenuScene::ButtonsPhase,
                                     ButtonStep * float(coming.size()) + ButtonFade);
    // Switched on once the last one is in.
    glimmerix::ui::LinearLayoutWidget* list = buttonList;
    // Runs on the menu and asks the list for its children only when the time comes. Buttons that
    // refreshSaveButtons removed in the meantime are thus not touched.
    runAction(cocos2d::Sequence::create(
        cocos2d::DelayTime::create(ButtonStep * float(coming.size()) + ButtonFade),
        cocos2d::CallFunc::create([list]() {
            cocos2d::StartupTrace::next(MainMenuScene::ButtonsPhase, MainMenuScene::ChoicePhase,
                                        cocos2d::StartupTrace::Kind::Input);
            for (const glimmerix::ui::RefPtr<glimmerix::ui::Widget>& child : list->getChildrenWidgets()) {
                if (auto* button = dynamic_cast<MenuButtonWidget*>(child.get())) {
                    button->setEnabled(true);
                }
            }
        }),
        nullptr));
    if (glimmerix::ui::AnimatedFrameWidget* panel = getMenuPanel()) {
        panel->getInnerNode()->setOpacity(0);
        panel->setAnimation(cocos2d::FadeTo::create(PanelFade, 255));
    }
}

// A menu without a stack has nothing that could lie over it and counts as being on top.
bool MainMenu::isOnTop() const
{
    glimmerix::ui::UiStack* stack = getStack();
    return !stack || stack->getStates().empty();
}

glimmerix::ui::AnimatedFrameWidget* MainMenu::getMenuPanel() const
{
    // The cast holds because buildContent fills menuPanel from an AnimatedFrameWidget builder. The
    // same goes for versionPanel, so a change of either type there has to be made here too.
    return static_cast<glimmerix::ui::AnimatedFrameWidget*>(menuPanel.get());
}

glimmerix::ui::AnimatedFrameWidget* MainMenu::getVersionPanel() const
{
    return static_cast<glimmerix::ui::AnimatedFrameWidget*>(versionPanel.get());
}

// Looks in the vector, so a button that refreshSaveButtons removed is no longer found, while a
// collapsed Continue still is.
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
    // Also ends the update that onEnter scheduled, so each entry starts with a fresh one.
    unscheduleAllCallbacks();
    glimmerix::ui::UiState::onExit();
}

// Measures the panels but claims the whole space offered, as the menu covers the screen however
// small its panels are.
cocos2d::Size MainMenu::computeSize(float maxWidth, float maxHeight)
{
    if (menuPanel) {
        menuPanel->measure(maxWidth, maxHeight);
    }
    if (versionPanel) {
        versionPanel->measure(maxWidth, maxHeight);
    }
    if (noticePanel) {
        noticePanel->measure(maxWidth, maxHeight);
    }
    return cocos2d::Size(maxWidth, maxHeight);
}

void MainMenu::onLayout(const cocos2d::Rect& rect)
{
    if (menuPanel) {
        // The menu panel gets just its measured size at the origin, the bottom left corner: one of
        // 400 by 500 in a rect of 1280 by 720 at 0, 0 is laid out at 0, 0 with 400 by 500. The
        // version and the notice get the whole rect and find their corners by their own alignment.
        const cocos2d::Size size = menuPanel->measure(rect.size.width, rect.size.height);
        menuPanel->layout(cocos2d::Rect(rect.origin.x, rect.origin.y, size.width, size.height));
    }
    if (versionPanel) {
        versionPanel->measure(rect.size.width, rect.size.height);
        versionPanel->layout(rect);
    }
    if (noticePanel) {
        noticePanel->measure(rect.size.width, rect.size.height);
        noticePanel->layout(rect);
    }
    if (background) {
        background->layout(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    }
}

// Null when there is no panel yet or nothing in it can take the focus from this direction.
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
    // The casts give the four nodes one type for the list, and each may be null. Their actions are
    // ended and not paused, and uncovering the menu does not start them again.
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
    // A window closed over the menu may have failed to write the profile.
    updateDataFolderNotice();
}

} // namespace varnholt
