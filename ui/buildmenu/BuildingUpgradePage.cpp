/*
 * Compares a building with its next level and lets the player buy that level for prestige. build()
 * fixes the shown class, the upgrade class and the costs, and works out whether the button is
 * enabled and whether lock information is needed. The button leads to askUpgrade(), whose accept
 * handler calls confirmUpgrade(); that checks everything again, because building, stock and
 * research may have changed since the page was built. The comparison widgets come in pairs, and
 * alignComparisonWidgets() places each second one against its first.
 */
#include "ui/buildmenu/BuildingUpgradePage.h"

#include "content/buildings/BuildingRules.h"
#include "framework/l10n/Localization.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/PriceList.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Research.h"
#include "game/instance/ResearchHandler.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "ui/buildmenu/BuildingContextInfoWidget.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/values/ResourceCostRows.h"
#include "ui/hud/values/ResourceDisplayWidgets.h"
#include "ui/pages/PageParts.h"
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

namespace {

TextWidget* text(const std::string& value, int style)
{
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(TextStyles::getInstance()->getStyle(style));
    widget->setText(value);
    return widget;
}

// A class is locked by its own id, or by the general "buildings" key unless its id is explicitly
// allowed. With "buildings" disallowed and the id allowed it is open; with the id itself
// disallowed it stays locked whatever the other keys say.
bool isTemporarilyLocked(const game::map::BuildingClass* upgradeClass, game::GameInstance* game)
{
    const std::string& id = upgradeClass->getId();
    return game->isKeyDisallowed(id) || (game->isKeyDisallowed("buildings") && !game->isKeyAllowed(id));
}

} // namespace

BuildingUpgradePage::~BuildingUpgradePage()
{
    lockColumn = nullptr;
    button = nullptr;
    secondWidgets.clear();
    firstWidgets.clear();
}

// The page context's game comes first; the building's own game serves when the context has none.
// The result can be null, which the callers have to expect.
game::GameInstance* BuildingUpgradePage::game() const
{
    if (getPageContext().gameInstance) {
        return getPageContext().gameInstance;
    }
    return getBuilding() ? getBuilding()->getGame() : nullptr;
}

// The construction costs of the next level are turned into a single value by the price list and
// then rounded by the building rules. Without a price list or a class the price is 0, so a price
// of 0 does not mean that an upgrade exists.
float BuildingUpgradePage::getUpgradePrice(game::GameInstance* game,
                                           const game::map::BuildingClass* upgradeClass)
{
    const game::eco::PriceList* prices = game ? game->getPriceList() : nullptr;
    if (!prices || !upgradeClass) {
        return 0.0f;
    }
    return varnholt::BuildingRules::roundPrice(prices->getValue(upgradeClass->getConstructionCosts(game)));
}

// The whole price becomes one prestige entry, so the goods behind the construction costs are not
// charged one by one.
game::eco::ResourceList BuildingUpgradePage::getUpgradeCosts(game::GameInstance* game,
                                                             const game::map::BuildingClass* upgradeClass)
{
    return game::eco::ResourceList{{&game::eco::Resources::prestige, getUpgradePrice(game, upgradeClass)}};
}

// For each required key still locked, the whole catalogue is searched for research that unlocks
// it, and the localized names are joined in that order. A key that no research unlocks adds
// nothing, so the text can be empty although something is missing.
std::string BuildingUpgradePage::missingResearchText(const game::map::BuildingClass* upgradeClass,
                                                     game::GameInstance* game)
{
    std::string names;
    game::ResearchHandler* research = game ? game->getResearchHandler() : nullptr;
    const game::ResearchCatalogue* catalogue = research ? research->getCatalogue() : nullptr;
    if (!upgradeClass || !catalogue) {
        return names;
    }
    for (const std::string& key : upgradeClass->getRequiredKeys()) {
        if (game->isKeyUnlocked(key)) {
            continue;
        }
        for (const auto& [category, items] : *catalogue) {
            for (const game::Research* item : items) {
                if (item && item->unlockKeys.count(key)) {
                    names += qvutil::Localization::getTextRef(item->getName());
                }
            }
        }
    }
    return names;
}

// The temporary lock takes precedence: while it applies, the missing research is not mentioned.
// Without a class or a game the row is returned empty rather than null, so the caller can always
// put it in a frame.
Widget* BuildingUpgradePage::createLockInfo(const game::map::BuildingClass* upgradeClass,
                                            game::GameInstance* game)
{
    auto* row = makeWidget<LinearLayoutWidget>();
    row->setOrientation(LinearLayoutWidget::Horizontal);
    row->setChildVerticalAlignment(AlignCentre);
    if (!upgradeClass || !game) {
        return row;
    }
    if (isTemporarilyLocked(upgradeClass, game)) {
        row->addChild(vhui::pages::makeImage(TemporaryLockIcon));
        row->addChild(text(qvutil::Localization::getTextRef(TemporaryLockText), LockTextStyle));
        return row;
    }
    auto* icon = makeWidget<AnimatedFrameWidget>();
    icon->setContent(vhui::pages::makeImage(ResearchIcon));
    icon->getInnerNode()->setScale(0.7f);
    row->addChild(icon);
    row->addChild(text(missingResearchText(upgradeClass, game), LockTextStyle));
    return row;
}

void BuildingUpgradePage::build()
{
    BuildingContextMenuBasePage::build();
    // Arms the single alignment pass that runs at the end of this method.
    alignmentPending = 1;
    game::map::Building* building = getBuilding();
    // Remembered so that confirmUpgrade() can tell whether the building is still at the level the
    // player was shown.
    shownClass = building ? building->getBuildingClass() : nullptr;
    // The first member class is the following level. A building at its last level has no members,
    // and upgradeClass stays null.
    upgradeClass = shownClass && !shownClass->getMemberClasses().empty()
                       ? shownClass->getMemberClasses().front()
                       : nullptr;
    game::GameInstance* running = game();

    auto* table = makeWidget<TableLayoutWidget>();
    table->setHorizontalAlignment(AlignFill);
    table->setVerticalAlignment(AlignFill);
    table->addColumn(TableLayoutWidget::Column("columnFirst", 1, AlignFill));
    table->addColumn(TableLayoutWidget::Column("columnSecond", 1, AlignRight));
    // Besides adding the rows, this call takes the two widget lists that alignComparisonWidgets()
    // later walks in step.
    buildinginfo::addUpgradeComparisonRows(table, shownClass, building, running, firstWidgets, secondWidgets);
    auto* background = makeWidget<TableRowsBackgroundInterleavedWidget>();
    background->setTable(table);
    background->setBackgroundColor(cocos2d::Color4B(255, 255, 255, 16));
    auto* tableStack = makeWidget<StackLayoutWidget>();
    tableStack->setHorizontalAlignment(AlignFill);
    tableStack->setVerticalAlignment(AlignFill);
    tableStack->setMargins(10.0f, 10.0f, 0.0f, 0.0f);
    // The background goes into the stack before the table, so the rows are drawn over it.
    tableStack->addChild(background);
    tableStack->addChild(table);
    getContentList()->setHorizontalAlignment(AlignFill);
    getContentList()->addChild(tableStack);

    // Kept in a member: the question shows these costs and confirmUpgrade() charges them, so the
    // player pays the amount displayed.
    costs = getUpgradeCosts(running, upgradeClass);
    game::eco::GlobalStock* stock = running ? running->getGlobalStock() : nullptr;
    const bool affordable = stock && stock->canAfford(costs);
    // The null test must come first, so the rules are only asked about a real class. For a
    // building without a next level the result is false.
    const bool allowed = upgradeClass && varnholt::BuildingRules(running).isUpgradeAvailable(upgradeClass);
    // The two conditions are kept apart because only a missing permission brings up the lock
    // information. An upgrade that is allowed but too expensive disables the button and leaves the
    // lock column empty.
    enabled = affordable && allowed;

    auto* costRow = makeWidget<LinearLayoutWidget>();
    costRow->setOrientation(LinearLayoutWidget::Horizontal);
    costRow->setGap(20.0f);
    costRow->setHorizontalAlignment(AlignRight);
    costRow->setVerticalAlignment(AlignBottom);
    for (Widget* display : game::widgets::makeResourceCostWidgets(costs.getEntries(), stock,
                                                                  game::widgets::PageCostFailedStyle)) {
        auto* label = makeWidget<ShortLabelBackgroundWidget>();
        label->setContent(display);
        costRow->addChild(label);
    }
    auto* costFrame = makeWidget<FrameWidget>();
    costFrame->setHorizontalAlignment(AlignFill);
    costFrame->setMinSize(0.0f, 50.0f);
    costFrame->setMargins(0.0f, 0.0f, 10.0f, 10.0f);
    costFrame->setContent(costRow);

    button = makeWidget<ContainerButtonWidget>();
    button->setHorizontalAlignment(AlignFill);
    button->setIcon(ButtonIcon);
    button->setText(qvutil::Localization::getTextRef(ButtonText));
    button->setMargins(13.0f, 13.0f, 0.0f, 0.0f);
    button->setContent(costFrame);
    // The page outlives the button that holds this handler.
    button->setOnAction([this]() { askUpgrade(); });

    // The button sits in the bottom frame, outside the scroll layer, so commands it receives are
    // forwarded there to keep the comparison scrollable.
    auto* forward = makeWidget<ForwardCommandsWidget>();
    forward->setHorizontalAlignment(AlignFill);
    forward->setTarget(getScrollLayer());
    forward->setContent(button.get());

    auto* locks = makeWidget<LinearLayoutWidget>();
    locks->setMargins(13.0f, 13.0f, 0.0f, 0.0f);
    locks->setHorizontalAlignment(AlignFill);
    if (!allowed) {
        auto* divider = makeWidget<DividerHorizontalSmallWidget>();
        divider->setHorizontalAlignment(AlignFill);
        locks->addChild(divider);
        auto* lockFrame = makeWidget<FrameWidget>();
        lockFrame->setInnerBorder(7.0f, 7.0f, 5.0f, 5.0f);
        lockFrame->setContent(createLockInfo(upgradeClass, running));
        locks->addChild(lockFrame);
    }
    lockColumn = locks;

    auto* bottom = makeWidget<LinearLayoutWidget>();
    bottom->setHorizontalAlignment(AlignFill);
    bottom->addChild(locks);
    bottom->addChild(forward);
    getBottomFrame()->setContent(bottom);

    // The scroll layer gives up the focus so that it can rest on the upgrade button.
    getScrollLayer()->setFocusable(false);
    if (UiButtonWidget* inner = button->getButton()) {
        inner->setEnabled(enabled);
        // Only an enabled button takes the focus, its ancestors first.
        if (enabled) {
            inner->focusAncestors();
            inner->focus(FocusNone);
        }
    }
    // Comes last, once the table has filled both lists.
    alignComparisonWidgets();
}

// Shifts each second widget by the difference in size from its partner and then hides it, leaving
// the first one visible. The shift is added to the current position, so a second pass would move
// the widgets again; the flag prevents that.
void BuildingUpgradePage::alignComparisonWidgets()
{
    if (!alignmentPending) {
        return;
    }
    alignmentPending = 0;
    for (const RefPtr<Widget>& widget : firstWidgets) {
        if (auto* frame = dynamic_cast<AnimatedFrameWidget*>(widget.get())) {
            frame->getInnerNode()->setOpacity(255);
        }
    }
    // Stops at the shorter list, so a widget without a partner is left alone.
    for (std::size_t k = 0; k < secondWidgets.size() && k < firstWidgets.size(); ++k) {
        auto* frame = dynamic_cast<AnimatedFrameWidget*>(secondWidgets[k].get());
        if (!frame || !firstWidgets[k]) {
            continue;
        }
        const cocos2d::Size current = firstWidgets[k]->measure(0.0f, 0.0f);
        const cocos2d::Size next = frame->measure(0.0f, 0.0f);
        cocos2d::Node* node = frame->getInnerNode();
        // With a current value 80 wide, a next value 100 wide and equal heights, the node moves by
        // (-20, 0), which lines up the right edges.
        node->setPosition(node->getPosition() +
                          cocos2d::Vec2(current.width - next.width, current.height - next.height));
        node->setOpacity(0);
    }
}

void BuildingUpgradePage::onPageShown()
{
    BuildingContextMenuBasePage::onPageShown();
    BuildingContextInfoWidget* header = getHeader();
    game::map::Building* building = getBuilding();
    const game::map::BuildingClass* type = building ? building->getBuildingClass() : nullptr;
    // Only levels 1 and 2 make a star pulse; at other levels the header stays still.
    if (header && type && (type->getLevel() == 1 || type->getLevel() == 2)) {
        header->pulseStar(type->getLevel());
    }
}

// Undoes what onPageShown() started. It is safe to stop without checking the level first.
void BuildingUpgradePage::onPageHidden()
{
    if (BuildingContextInfoWidget* header = getHeader()) {
        header->stopStarPulses();
    }
    BuildingContextMenuBasePage::onPageHidden();
}

// Returns null and asks nothing without a window stack, a building or a next level. The costs come
// from build(), while the stock shown beside them is the current one.
MessageBoxBaseWidget* BuildingUpgradePage::askUpgrade()
{
    window::WindowBaseWidget* window = getPageContext().window;
    UiStack* stack = window ? window->getStack() : nullptr;
    if (!stack || !getBuilding() || !upgradeClass) {
        return nullptr;
    }
    QuestionPopupWidget* question = QuestionPopupWidget::create();
    if (!question) {
        return nullptr;
    }
    question->setText(QuestionText);
    game::GameInstance* running = game();
    game::widgets::addResourceCostsRow(question, costs.getEntries(),
                                       running ? running->getGlobalStock() : nullptr);
    // The page stays while the question may still answer.
    RefPtr<BuildingUpgradePage> page(this);
    question->setOnAccept([page, question]() { page->confirmUpgrade(question); });
    stack->push(question);
    return question;
}

// Returns true only when the upgrade went through and was paid. The building is checked against
// shownClass first, so an answer given after the level changed does nothing and shows no message.
bool BuildingUpgradePage::confirmUpgrade(QuestionPopupWidget* question)
{
    game::map::Building* building = getBuilding();
    if (!building || building->getBuildingClass() != shownClass || !upgradeClass) {
        // The building went or changed in the meantime: nothing to answer.
        return false;
    }
    game::GameInstance* running = game();
    game::eco::GlobalStock* stock = running ? running->getGlobalStock() : nullptr;
    varnholt::BuildingRules rules(running);
    // Window and stack are held by reference for the rest of the method, because closing the
    // window or the question could otherwise release them while they are still in use.
    RefPtr<window::WindowBaseWidget> window(getPageContext().window);
    RefPtr<UiStack> stack(window ? window->getStack() : nullptr);
    // The order matters: upgradeBuilding() changes the building, so it runs only after
    // availability and funds are confirmed, and payment follows only when it succeeds. A failure
    // at any step costs nothing and leads to the message below.
    if (stock && rules.isUpgradeAvailable(upgradeClass) && stock->canAfford(costs) &&
        rules.upgradeBuilding(building, upgradeClass)) {
        stock->pay(costs);
        if (window) {
            window->close();
        }
        return true;
    }
    if (stack) {
        // The question goes first: whatever lies above it on the stack would go with it.
        if (question) {
            question->close();
        }
        if (MessageBoxWidget* box = MessageBoxWidget::create()) {
            box->setText(FailedText);
            stack->push(box);
        }
    }
    return false;
}

} // namespace vhui
