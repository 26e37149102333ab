/*
 * Builds the toolbar's buttons and keeps them in step with the views of the UI. Clicks and button
 * states travel on separate paths: a press runs a function that calls the game UI, and the active
 * look changes only when the UI manager reports a view opened or closed, through setViewOpen. A
 * view opened by other means therefore marks its button too. leaveEraseMode depends on this, as it
 * reads the erase button's active flag to learn whether the mode is open. The button table, the
 * view ids and the click functions are all indexed by the Button enum and must keep its order.
 */
#include "ui/hud/ActionInfoBarPointerWidget.h"

#include "audio/AudioController.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/UiState.h"
#include "ui/hud/VarnholtGameUi.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/window/MapSceneView.h"

#include <cmath>

namespace vhui {

using glimmerix::ui::AlignBottom;
using glimmerix::ui::AlignCentre;
using glimmerix::ui::AlignRight;
using glimmerix::ui::FrameWidget;
using glimmerix::ui::ImageWidget;
using glimmerix::ui::Widget;

namespace {

constexpr const char* SmallButton = "ui_small_button.png";
constexpr const char* BigButton = "ui_big_button.png";

struct ButtonRow {
    const char* id;
    const char* background;
    const char* icon;
};

// One row for each value of the Button enum, in the same order, because build looks rows up by
// that index. The background name also determines the names of the glow and active images.
constexpr ButtonRow ButtonTable[ActionInfoBarPointerWidget::ButtonCount] = {
    {"toolbar_settings", SmallButton, "ui_icon_settings.png"},
    {"toolbar_coverage", SmallButton, "ui_icon_coverage.png"},
    {"toolbar_delete", SmallButton, "ui_icon_delete.png"},
    {"toolbar_eventsmenu", SmallButton, "ui_icon_notification.png"},
    {"toolbar_statisticmenu", BigButton, "ui_icon_statistic.png"},
    {"toolbar_buildmenu", BigButton, "ui_icon_build.png"},
    {"erasemode_accept", SmallButton, "quest_checkmarker_done.png"},
    {"erasemode_close", SmallButton, "quest_checkmarker_failed.png"},
};

// The view each column button follows, in button order.
constexpr const char* ViewIds[] = {"options_menu", "coverage_view_mode", "earse_mode",
                                   "events_menu",  "ingame_menu",        "build_menu"};

ImageWidget* toolbarImage(const std::string& name)
{
    auto* widget = vhui::makeWidget<ImageWidget>();
    widget->setImage(name);
    return widget;
}

FrameWidget* toolbarFrame(Widget* child, int horizontal, int vertical)
{
    auto* widget = vhui::makeWidget<FrameWidget>();
    widget->setHorizontalAlignment(horizontal);
    widget->setVerticalAlignment(vertical);
    widget->setContent(child);
    return widget;
}

// Replaces everything from ".png" on with the suffix: "ui_small_button.png" with "_glow.png"
// becomes "ui_small_button_glow.png". In a name without ".png" the search finds nothing, substr
// keeps the whole name and the suffix is simply appended.
std::string derivedName(const std::string& background, const std::string& suffix)
{
    const size_t dot = background.find(".png");
    return background.substr(0, dot) + suffix;
}

} // namespace

// ---- Button ----

ActionInfoBarPointerWidget::ActionInfoBarPointerButtonWidget*
ActionInfoBarPointerWidget::ActionInfoBarPointerButtonWidget::create(const std::string& id,
                                                                     const std::string& background,
                                                                     const std::string& icon,
                                                                     std::function<void()> onClick)
{
    auto* button = new ActionInfoBarPointerButtonWidget();
    // All names and the click function are set before init, because build makes the images from
    // them and stops early while the background is empty.
    button->setId(id);
    button->background = background;
    button->icon = icon;
    button->clickFunction = std::move(onClick);
    button->glowImage = derivedName(background, "_glow.png");
    button->activeImage = derivedName(background, "_active.png");
    if (!button->init()) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

void ActionInfoBarPointerWidget::ActionInfoBarPointerButtonWidget::build()
{
    Widget::build();
    if (background.empty()) {
        // Built again by create once the names are known.
        return;
    }
    glow = toolbarImage(glowImage);
    // Hidden rather than Collapsed: onLayout gives a collapsed glow no size, while a hidden one
    // keeps its measured size and its place.
    glow->setVisibility(glimmerix::ui::Hidden);
    activeOverlay = toolbarImage(activeImage);
    activeOverlay->setVisibility(glimmerix::ui::Hidden);
    auto* stack = vhui::makeWidget<glimmerix::ui::StackLayoutWidget>();
    stack->setChildHorizontalAlignment(AlignCentre);
    stack->setChildVerticalAlignment(AlignCentre);
    // The active image goes between the background and the icon, so that it changes the look of
    // the button without replacing either.
    stack->addChild(toolbarImage(background));
    stack->addChild(activeOverlay.get());
    stack->addChild(toolbarImage(icon));
    content = vhui::makeWidget<FrameWidget>();
    content->setContent(stack);
    attachChild(glow.get(), this);
    attachChild(content.get(), this);
}

cocos2d::Size ActionInfoBarPointerWidget::ActionInfoBarPointerButtonWidget::computeSize(float maxWidth,
                                                                                        float maxHeight)
{
    if (!content) {
        return cocos2d::Size::ZERO;
    }
    // The glow is measured only because onLayout needs its measured size. The result is left out
    // of the button's size, so a glow larger than the button does not push the neighbouring
    // buttons apart.
    glow->measure(maxWidth, maxHeight);
    return content->measure(maxWidth, maxHeight);
}

void ActionInfoBarPointerWidget::ActionInfoBarPointerButtonWidget::onLayout(const cocos2d::Rect& rect)
{
    if (!content) {
        return;
    }
    content->layout(rect);
    const cocos2d::Size size =
        glow->getVisibility() == glimmerix::ui::Collapsed ? cocos2d::Size::ZERO : glow->getMeasuredSize();
    // Centres the glow on the button, even where it reaches beyond the button's rectangle.
    // Rounding keeps it on whole coordinates: with the middle at 100 and a glow 85 wide, the left
    // edge moves from 57.5 to 58.
    glow->layout(cocos2d::Rect(std::round(rect.getMidX() - size.width / 2.0f),
                               std::round(rect.getMidY() - size.height / 2.0f), size.width, size.height));
}

bool ActionInfoBarPointerWidget::ActionInfoBarPointerButtonWidget::isGlowing() const
{
    return glow && glow->getVisibility() == glimmerix::ui::Visible;
}

glimmerix::ui::PointerEventHandler::Result
ActionInfoBarPointerWidget::ActionInfoBarPointerButtonWidget::onPointerEnter(glimmerix::ui::PointerEvent&)
{
    // The glow is null until build has run with a background. Its place was already set by
    // onLayout, so only the visibility has to change.
    if (glow) {
        glow->setVisibility(glimmerix::ui::Visible);
    }
    return Taken;
}

void ActionInfoBarPointerWidget::ActionInfoBarPointerButtonWidget::onPointerLeave(
    glimmerix::ui::PointerEvent&)
{
    if (glow) {
        glow->setVisibility(glimmerix::ui::Hidden);
    }
}

glimmerix::ui::PointerEventHandler::Result
ActionInfoBarPointerWidget::ActionInfoBarPointerButtonWidget::onClick(glimmerix::ui::PointerEvent&)
{
    press();
    return Taken;
}

// Public, so code can trigger the button exactly as a click does, sound included.
void ActionInfoBarPointerWidget::ActionInfoBarPointerButtonWidget::press()
{
    if (!clickFunction) {
        return;
    }
    audio::AudioController::getInstance().playSound(ClickSound);
    // A copy: the function may close what holds this button.
    const std::function<void()> run = clickFunction;
    // Nothing after this call may touch the button's members, since the button may be gone by
    // then.
    run();
}

// The flag is stored even when there is no overlay yet. It is more than decoration: the toolbar
// reads the erase button's flag to decide whether the erase mode has to be left.
void ActionInfoBarPointerWidget::ActionInfoBarPointerButtonWidget::setActive(bool value)
{
    active = value;
    if (activeOverlay) {
        activeOverlay->setVisibility(value ? glimmerix::ui::Visible : glimmerix::ui::Hidden);
    }
}

// ---- Toolbar ----

ActionInfoBarPointerWidget::ActionInfoBarPointerWidget()
{
    // Listening starts before build has made the buttons, which is why setViewOpen checks for a
    // missing button.
    glimmerix::ui::UiManager::getInstance()->addListener(this);
}

ActionInfoBarPointerWidget::~ActionInfoBarPointerWidget()
{
    // The manager was given a plain pointer to this toolbar, which must not stay registered after
    // the toolbar is gone.
    glimmerix::ui::UiManager::getInstance()->removeListener(this);
}

ActionInfoBarPointerWidget* ActionInfoBarPointerWidget::create(game::scenes::mapscene::VarnholtGameUi* gameUi)
{
    auto* toolbar = new ActionInfoBarPointerWidget();
    // A plain pointer that the toolbar does not own, so the game UI has to outlive it. With null
    // the buttons still click audibly, but their functions do nothing.
    toolbar->gameUi = gameUi;
    if (!toolbar->init()) {
        delete toolbar;
        return nullptr;
    }
    toolbar->autorelease();
    return toolbar;
}

// The game UI offers a toggle here, so calling it while the mode is closed would open it. The
// check of the active flag prevents that.
void ActionInfoBarPointerWidget::leaveEraseMode()
{
    if (buttons[Delete] && buttons[Delete]->isActive() && gameUi) {
        gameUi->toggleEraseMode();
    }
}

// Serves both buttons of the erase panel: accept erases the selection first, close leaves it
// alone, and both then take the mode off its stack.
void ActionInfoBarPointerWidget::closeEraseMode(bool apply)
{
    glimmerix::ui::UiState* mode = gameUi ? gameUi->getEraseMode() : nullptr;
    if (!mode) {
        return;
    }
    // Has to come before the removal below, while the mode that is passed along is still open.
    if (apply && gameUi->getMapScene()) {
        gameUi->getMapScene()->eraseSelected(mode);
    }
    if (glimmerix::ui::UiStack* stack = mode->getStack()) {
        // The stack's reference may be the last one, so this one keeps the mode alive until the
        // removal and the steps after it are done.
        glimmerix::ui::RefPtr<glimmerix::ui::UiState> hold(mode);
        stack->remove(mode);
        // States that were waiting go on only once the mode is off the stack, and the refresh
        // comes last so that it works on the final stack.
        stack->pushQueued();
        stack->refresh();
    }
}

void ActionInfoBarPointerWidget::build()
{
    Widget::build();
    setId(WidgetId);
    // Starts hidden; show makes the toolbar visible.
    setVisibility(glimmerix::ui::Hidden);
    using Ui = game::scenes::mapscene::VarnholtGameUi;
    // Wraps an operation of the game UI in a click function. The pointer to the game UI is read at
    // the time of the click, and the erase mode is left before the operation runs, so that the two
    // do not overlap.
    auto call = [this](void (Ui::*operation)(), bool leaveErase) {
        return [this, operation, leaveErase]() {
            if (!gameUi) {
                return;
            }
            if (leaveErase) {
                leaveEraseMode();
            }
            (gameUi->*operation)();
        };
    };
    // In the order of the Button enum. The erase button passes false because its own operation is
    // the toggle: leaving the mode first would close it and the toggle would open it again, so a
    // second click could not end the mode.
    const std::function<void()> clicks[ButtonCount] = {
        call(&Ui::toggleOptionsMenu, true), call(&Ui::toggleCoverageView, true),
        call(&Ui::toggleEraseMode, false),  call(&Ui::toggleEventsMenu, true),
        call(&Ui::toggleIngameMenu, true),  call(&Ui::toggleBuildMenu, true),
        [this]() { closeEraseMode(true); }, [this]() { closeEraseMode(false); },
    };
    for (int i = 0; i < ButtonCount; ++i) {
        buttons[i] = ActionInfoBarPointerButtonWidget::create(ButtonTable[i].id, ButtonTable[i].background,
                                                              ButtonTable[i].icon, clicks[i]);
    }
    auto* panel = vhui::makeWidget<glimmerix::ui::LinearLayoutWidget>();
    panel->setGap(2.0f);
    panel->addChild(buttons[EraseAccept].get());
    panel->addChild(buttons[EraseClose].get());

    auto* column = vhui::makeWidget<glimmerix::ui::LinearLayoutWidget>();
    column->setOrientation(glimmerix::ui::LinearLayoutWidget::Vertical);
    column->setHorizontalAlignment(AlignRight);
    column->setVerticalAlignment(AlignBottom);
    column->setChildHorizontalAlignment(AlignRight);
    column->setChildVerticalAlignment(AlignBottom);
    column->setGap(5.0f);
    // Stops at Build, because the two values after it are the accept and close buttons, which sit
    // in the panel above.
    for (int i = Settings; i <= Build; ++i) {
        column->addChild(buttons[i].get());
    }

    auto* fade = toolbarImage("fade_one_side.png");
    fade->setImageTransform(4);
    FrameWidget* fadeFrame = toolbarFrame(fade, AlignRight, AlignCentre);
    fadeFrame->setMargins(0.0f, 47.0f, 0.0f, 0.0f);
    FrameWidget* panelFrame = toolbarFrame(panel, AlignRight, AlignBottom);
    panelFrame->setMargins(0.0f, 52.0f, 0.0f, 0.0f);
    auto* eraseStack = vhui::makeWidget<glimmerix::ui::StackLayoutWidget>();
    eraseStack->addChild(fadeFrame);
    eraseStack->addChild(panelFrame);
    // Holds the fade and the panel together, so that setViewOpen can show or hide both with one
    // change of visibility.
    eraseArea = toolbarFrame(eraseStack, AlignRight, AlignBottom);
    eraseArea->setMargins(0.0f, 0.0f, 0.0f, 150.0f);
    eraseArea->setVisibility(glimmerix::ui::Hidden);

    FrameWidget* top = toolbarFrame(toolbarImage("ui_deco_top_01.png"), AlignRight, AlignBottom);
    top->setMargins(0.0f, 0.0f, 0.0f, 320.0f);
    FrameWidget* bottom = toolbarFrame(toolbarImage("ui_deco_bottom_01.png"), AlignRight, AlignBottom);
    bottom->setMargins(0.0f, 49.0f, 0.0f, 0.0f);

    auto* stack = vhui::makeWidget<glimmerix::ui::StackLayoutWidget>();
    stack->setHorizontalAlignment(AlignRight);
    stack->setVerticalAlignment(AlignBottom);
    stack->addChild(bottom);
    stack->addChild(top);
    stack->addChild(eraseArea.get());
    stack->addChild(column);
    content = vhui::makeWidget<FrameWidget>();
    content->setContent(stack);
    attachChild(content.get(), this);
}

cocos2d::Size ActionInfoBarPointerWidget::computeSize(float maxWidth, float maxHeight)
{
    // The content is null until build has finished, and the toolbar then takes up no space.
    return content ? content->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void ActionInfoBarPointerWidget::onLayout(const cocos2d::Rect& rect)
{
    if (content) {
        content->layout(rect);
    }
}

void ActionInfoBarPointerWidget::show()
{
    if (getVisibility() != glimmerix::ui::Visible) {
        setVisibility(glimmerix::ui::Visible);
    }
}

// The position in ViewIds is the button's number, so "events_menu" gives 3, which is Events. The
// loop must not run past Build, as the list has no entries for the two erase panel buttons. The
// ids have to match those the views report, letter for letter; otherwise a button would never
// become active.
int ActionInfoBarPointerWidget::buttonOfView(const std::string& id)
{
    for (int i = Settings; i <= Build; ++i) {
        if (id == ViewIds[i]) {
            return i;
        }
    }
    return -1;
}

void ActionInfoBarPointerWidget::setViewOpen(const std::string& id, bool open)
{
    const int button = buttonOfView(id);
    // Views without a button in the column are reported here as well and are ignored.
    if (button < 0 || !buttons[button]) {
        return;
    }
    buttons[button]->setActive(open);
    // The erase panel follows the same event as the button's active look, so the two cannot
    // disagree about whether the mode is open.
    if (button == Delete && eraseArea) {
        eraseArea->setVisibility(open ? glimmerix::ui::Visible : glimmerix::ui::Hidden);
    }
}

// The id alone identifies the button; the view itself is not needed.
void ActionInfoBarPointerWidget::onViewOpened(const std::string& id, glimmerix::ui::UiView*)
{
    setViewOpen(id, true);
}

void ActionInfoBarPointerWidget::onViewClosed(const std::string& id, glimmerix::ui::UiView*)
{
    setViewOpen(id, false);
}

} // namespace vhui
