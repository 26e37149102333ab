/*
 * Shows what a construction site holds and sells its immediate completion. build() takes the price
 * into costs, which the cost row, the button's enabled state and the question all read, so it has
 * to be set before buildButtonArea() runs. A press leads to askInstantBuild(), and its yes to
 * confirmInstantBuild(), which lets BuildingRules decide and then either closes the window or
 * calls showFailure(). Page, window and stack are held by counted references wherever a popup or a
 * close could release them.
 */
#include "ui/buildmenu/InstantBuildPage.h"

#include "content/buildings/BuildingRules.h"
#include "framework/l10n/Localization.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "ui/buildmenu/BuildingInfo.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/values/ResourceCostRows.h"
#include "ui/hud/values/ResourceDisplayWidgets.h"
#include "ui/toolkit/BackgroundWidgets.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/dialogs/MessageBoxWidget.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"
#include "ui/window/WindowBaseWidget.h"

namespace vhui {

using namespace glimmerix::ui;

InstantBuildPage::~InstantBuildPage()
{
    button = nullptr;
}

game::eco::ResourceList InstantBuildPage::priceOf(game::GameInstance* game, const game::map::Building* site)
{
    // Neither pointer is tested here; what a missing game or site costs is left to BuildingRules.
    const float price = varnholt::BuildingRules(game).getInstantBuildPrice(site);
    // A list drops an amount of 0: nothing missing costs nothing and offers nothing.
    return game::eco::ResourceList{{&game::eco::Resources::prestige, price}};
}

void InstantBuildPage::build()
{
    // The base class goes first: the content list, the bottom frame and the scroll layer used
    // below come from it.
    BuildingContextMenuBasePage::build();
    getContentList()->addChild(buildStorage());

    game::GameInstance* game = getPageContext().gameInstance;
    costs = priceOf(game, getBuilding());
    game::eco::GlobalStock* stock = game ? game->getGlobalStock() : nullptr;
    // Without a game or its stock nothing counts as affordable, and the button stays disabled.
    const bool affordable = stock && stock->canAfford(costs);

    auto* column = makeWidget<LinearLayoutWidget>();
    column->setHorizontalAlignment(AlignFill);
    column->addChild(buildButtonArea());
    getBottomFrame()->setContent(column);

    // The scroll layer takes no focus itself; the widget around the button has it as its target
    // for forwarded commands.
    getScrollLayer()->setFocusable(false);
    // Both tests are needed, as being able to pay says nothing about whether there is anything to
    // buy. A price of 0 leaves the list empty and disables the button; so does a price of 40 when
    // the town holds 25.
    const bool enabled = affordable && !costs.empty();
    if (UiButtonWidget* core = button->getButton()) {
        core->setEnabled(enabled);
    }
    focusPending = enabled;
    focusButton();
}

void InstantBuildPage::onLayout(const cocos2d::Rect& rect)
{
    BuildingContextMenuBasePage::onLayout(rect);
    if (focusPending) {
        // Cleared before the call, so that the focus is given once: a later layout does not pull
        // it back from wherever the player has moved it.
        focusPending = false;
        focusButton();
    }
}

void InstantBuildPage::focusButton()
{
    UiButtonWidget* core = button ? button->getButton() : nullptr;
    // A missing or disabled button leaves the focus where it is.
    if (core && core->isEnabled()) {
        core->focusAncestors();
        core->focus(FocusNone);
    }
}

Widget* InstantBuildPage::buildStorage()
{
    const TextStyles styles = *TextStyles::getInstance();
    auto* table = makeWidget<TableLayoutWidget>();
    table->addColumn(TableLayoutWidget::Column("columnFirst", 1, AlignLeft));
    table->addColumn(TableLayoutWidget::Column("columnSecond", 1, AlignRight));
    table->setHorizontalAlignment(AlignFill);
    table->setHGap(10.0f);
    buildinginfo::addStorageRows(table, getBuilding(), getPageContext().gameInstance);
    // The striped background is tied to the table whose rows it follows, and joins the stack
    // before it so that it lies beneath the texts.
    auto* rows = makeWidget<TableRowsBackgroundInterleavedWidget>();
    rows->setTable(table);
    rows->setBackgroundColor(cocos2d::Color4B(255, 255, 255, 16));
    auto* stack = makeWidget<StackLayoutWidget>();
    stack->setHorizontalAlignment(AlignFill);
    stack->addChild(rows);
    stack->addChild(table);

    auto* title = makeWidget<TextWidget>();
    title->setFontStyle(styles.getStyle(TitleTextStyle));
    title->setText(StorageTitle);
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);
    auto* list = makeWidget<LinearLayoutWidget>();
    list->setHorizontalAlignment(AlignFill);
    list->addChild(title);
    list->addChild(divider);
    list->addChild(stack);
    auto* frame = makeWidget<FrameWidget>();
    frame->setId(StorageId);
    frame->setHorizontalAlignment(AlignFill);
    frame->setContent(list);
    return frame;
}

Widget* InstantBuildPage::buildButtonArea()
{
    game::GameInstance* game = getPageContext().gameInstance;
    auto* row = makeWidget<LinearLayoutWidget>();
    row->setId(CostRowId);
    row->setOrientation(1);
    row->setGap(20.0f);
    row->setHorizontalAlignment(AlignRight);
    row->setVerticalAlignment(AlignBottom);
    // The stock goes along so that an amount it does not cover can appear in the failed style.
    for (Widget* display : game::widgets::makeResourceCostWidgets(
             costs.getEntries(), game ? game->getGlobalStock() : nullptr, CostFailedTextStyle)) {
        auto* label = makeWidget<ShortLabelBackgroundWidget>();
        label->setContent(display);
        row->addChild(label);
    }
    auto* costFrame = makeWidget<FrameWidget>();
    costFrame->setHorizontalAlignment(AlignFill);
    // The minimum height of 50 keeps the button's shape when the site lacks nothing and the cost
    // row is empty.
    costFrame->setMinSize(0.0f, 50.0f);
    costFrame->setMargins(0.0f, 0.0f, 10.0f, 10.0f);
    costFrame->setContent(row);

    button = makeWidget<ContainerButtonWidget>();
    button->setId(ButtonId);
    button->setHorizontalAlignment(AlignFill);
    button->setIcon(ButtonIcon);
    button->setText(qvutil::Localization::getTextRef(ButtonText));
    button->setMargins(13.0f, 13.0f, 0.0f, 0.0f);
    button->setContent(costFrame);
    // The page owns the button: the handler must not keep the page.
    InstantBuildPage* page = this;
    button->setOnAction([page]() { page->askInstantBuild(); });

    auto* forward = makeWidget<ForwardCommandsWidget>();
    forward->setHorizontalAlignment(AlignFill);
    forward->setContent(button.get());
    forward->setTarget(getScrollLayer());
    return forward;
}

void InstantBuildPage::askInstantBuild()
{
    window::WindowBaseWidget* window = getPageContext().window;
    UiStack* stack = window ? window->getStack() : nullptr;
    // A page without a window or stack has no place for the question, so the press does nothing.
    if (!stack) {
        return;
    }
    QuestionPopupWidget* question = QuestionPopupWidget::create();
    if (!question) {
        return;
    }
    question->setText(QuestionText);
    game::GameInstance* game = getPageContext().gameInstance;
    // These are the costs as of build(); what is due when the player says yes may be less.
    game::widgets::addResourceCostsRow(question, costs.getEntries(), game ? game->getGlobalStock() : nullptr);
    // The question may outlive the window: it keeps the page, which forgets a site that goes.
    RefPtr<InstantBuildPage> page(this);
    // The question is captured as a plain pointer because it owns this handler: a counted
    // reference would form a cycle and keep it alive.
    question->setOnAccept([page, question]() {
        // Whatever the answer shows goes above the question's place, so the question goes first.
        question->close();
        page->confirmInstantBuild();
    });
    stack->push(question);
}

void InstantBuildPage::confirmInstantBuild()
{
    // Site and game are asked for again, since the question may have stood open for a long time.
    game::map::Building* site = getBuilding();
    game::GameInstance* game = getPageContext().gameInstance;
    // The price is taken as it stands now: materials that arrived meanwhile lower it.
    if (!site || !game) {
        // The site was finished or demolished meanwhile: its window goes in any case.
        showFailure(true);
        return;
    }
    // A refusal leaves the site standing, so its window stays beneath the message.
    if (!varnholt::BuildingRules(game).finishInstantly(site)) {
        showFailure(false);
        return;
    }
    if (window::WindowBaseWidget* window = getPageContext().window) {
        // Keeps the window alive until close() has returned, even if the stack held the last other
        // reference.
        RefPtr<window::WindowBaseWidget> hold(window);
        window->close();
    }
}

MessageBoxBaseWidget* InstantBuildPage::showFailure(bool closeWindow)
{
    // Window and stack are both held before anything closes, because the stack is reached through
    // the window and is still needed for the message. The result is null without a stack or when
    // the box cannot be made; with closeWindow the window is already gone in the latter case.
    RefPtr<window::WindowBaseWidget> window(getPageContext().window);
    RefPtr<UiStack> stack(window ? window->getStack() : nullptr);
    if (!stack) {
        return nullptr;
    }
    if (closeWindow) {
        // Closed first: a window leaving its stack takes whatever lies above it along.
        window->close();
    }
    MessageBoxWidget* box = MessageBoxWidget::create();
    if (!box) {
        return nullptr;
    }
    box->setText(FailedText);
    stack->push(box);
    return box;
}

} // namespace vhui
