/*
 * Builds the bar once for the game running at that moment; afterwards it is measured, bound and
 * drawn. build makes the value displays, wraps each in an entry with its tooltip rows and joins
 * entries, experience, clock and speed indicator under one root. An entry times its own tooltip
 * with actions that run on itself. Tooltip rows are not part of the bar's node tree, so taking the
 * displays off the game and putting them back walks them separately. Each layout raises the draw
 * order of the texts, which the group opened in visit relies on.
 */
#include "ui/hud/topbar/TopInfoBarWidget.h"

#include "content/buildings/ResidenceBase.h"
#include "engine-ext/text/BitmapLabel.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/renderer/Renderer.h"
#include "game/eco/Economy.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/IGameUi.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RelativeLayoutWidget.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/hud/topbar/GameSpeedIndicatorWidget.h"
#include "ui/hud/topbar/SeasonClockWidget.h"
#include "ui/hud/topbar/XPDisplayWidget.h"
#include "ui/hud/values/GameInstanceProperty.h"
#include "ui/hud/values/HudValueDisplays.h"
#include "ui/hud/values/ResourceDisplayWidgets.h"
#include "ui/toolkit/BackgroundWidgets.h"
#include "ui/toolkit/SimpleTooltipWidget.h"
#include "ui/toolkit/TextStyles.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace game::scenes::mapscene {

using glimmerix::ui::LinearLayoutWidget;
using glimmerix::ui::Widget;
using namespace game::widgets;

namespace {

namespace dk = glimmerix::ui::declarative;

// A framework widget made through its builder; the caller takes it before the frame's pool drains.
template <typename T> T* make()
{
    dk::WidgetBuilder<T> builder;
    return builder.widgetPtr();
}

// Indices into the shared text styles, the first for the values in the bar, the second for the
// rows of the tooltips.
constexpr int ValueStyle = 9;
constexpr int RowStyle = 7;

const cocos2d::FontStyle& style(int index)
{
    return vhui::TextStyles::getInstance()->getStyle(index);
}

// Gives null when the game, its global stock or the resource is missing, so build can run without
// a game. The callers pass that null on to the display.
eco::Stock* stockOf(GameInstance* game, const char* id)
{
    const eco::Resource* resource = eco::Resource::findByName(id);
    if (!game || !game->getGlobalStock() || !resource) {
        return nullptr;
    }
    return game->getGlobalStock()->getStock(resource);
}

eco::Economy* economyOf(GameInstance* game)
{
    return game ? game->getEconomy() : nullptr;
}

// Turns a share into whole percent, still as a float: 0.874 becomes 87. Nothing is capped here, so
// 1.2 becomes 120.
float percent(float value)
{
    return std::round(value * 100.0f);
}

// Makes one tooltip row. The game goes only to display types that implement IGameInstanceProperty;
// for the others the call is left out at compile time, so they need no such method.
template <typename T> T* rowDisplay(const char* icon, GameInstance* game)
{
    T* display = Widget::create<T>();
    display->setFontStyle(style(RowStyle));
    display->setImmediate(true);
    display->setIcon(icon);
    if constexpr (std::is_base_of_v<IGameInstanceProperty, T>) {
        display->setGameInstance(game);
    }
    return display;
}

// Rows stand in the order given. No reference to the list is kept here, so the caller has to store
// it; in build the entry's RefPtr does that.
LinearLayoutWidget* tooltipList(std::initializer_list<Widget*> rows)
{
    LinearLayoutWidget* list = make<LinearLayoutWidget>();
    list->setChildHorizontalAlignment(4);
    list->setHorizontalAlignment(4);
    for (Widget* row : rows) {
        list->addChild(row);
    }
    return list;
}

} // namespace

// ---- Entry ----

TopInfoBarWidget::TopInfoBarEntryWidget::~TopInfoBarEntryWidget() = default;

// Has to come before the first showTooltip: the tooltip is put together once, around the content
// set at that time, and then reused.
void TopInfoBarWidget::TopInfoBarEntryWidget::setTooltipContent(Widget* content)
{
    tooltipContent = content;
}

// The first call builds the chain of controller, body and tooltip around the stored rows; later
// calls show the same tooltip again. Without content or container it returns early and shown stays
// false.
void TopInfoBarWidget::TopInfoBarEntryWidget::showTooltip()
{
    if (!tooltipContent || !tooltipContainer) {
        return;
    }
    if (tooltip) {
        const auto& shownViews = tooltipContainer->getTooltips();
        // A tooltip the container still lists is taken out first, so that the call below does not
        // show one that is already up.
        if (std::find(shownViews.begin(), shownViews.end(), tooltip.get()) != shownViews.end()) {
            tooltipContainer->hideTooltip(tooltip.get());
        }
    } else {
        tooltipController = make<glimmerix::ui::TooltipControllerUiWidget>();
        tooltipController->setTarget(getContent());
        tooltipController->setAllowedSides(1u << glimmerix::ui::TooltipControllerWidget::Below);
        tooltipBody = Widget::create<vhui::SimpleTooltipWidget>();
        tooltipBody->setArrowEnabled(true);
        tooltipBody->getTextBlock()->addChild(tooltipContent.get());
        tooltipBody->invalidateLayout();
        tooltip = make<glimmerix::ui::TooltipWidget>();
        tooltip->setContent(tooltipBody.get());
        tooltip->setController(tooltipController.get());
    }
    tooltipContainer->showTooltip(tooltip.get());
    shown = true;
}

// Can be called at any time: with no tooltip built yet it just clears the flag.
void TopInfoBarWidget::TopInfoBarEntryWidget::hideTooltip()
{
    if (tooltip && tooltipContainer) {
        tooltipContainer->hideTooltip(tooltip.get());
    }
    shown = false;
}

TopInfoBarWidget::TopInfoBarEntryWidget::Result
TopInfoBarWidget::TopInfoBarEntryWidget::onPointerEnter(glimmerix::ui::PointerEvent&)
{
    // A tooltip that a click has already opened is left as it is, with its own hide timer running.
    if (!shown) {
        runAction(cocos2d::Sequence::createWithTwoActions(
            cocos2d::DelayTime::create(ShowDelay), cocos2d::CallFunc::create([this] { showTooltip(); })));
    }
    return Taken;
}

void TopInfoBarWidget::TopInfoBarEntryWidget::onPointerLeave(glimmerix::ui::PointerEvent&)
{
    // Cancels a show that is still waiting, so a pointer that leaves after 0.1 seconds opens
    // nothing. The hide timer of a click goes too; the call below does its work at once.
    stopAllActions();
    hideTooltip();
}

TopInfoBarWidget::TopInfoBarEntryWidget::Result
TopInfoBarWidget::TopInfoBarEntryWidget::onClick(glimmerix::ui::PointerEvent&)
{
    // Must come first: the pointer's arrival usually has a delayed show waiting, which would
    // otherwise open the tooltip after the click was handled.
    stopAllActions();
    if (clickHandler) {
        hideTooltip();
        clickHandler();
        return Taken;
    }
    // With the timers stopped above, a tooltip that is already up now stays until the pointer
    // leaves.
    if (shown) {
        return Taken;
    }
    showTooltip();
    runAction(cocos2d::Sequence::createWithTwoActions(cocos2d::DelayTime::create(ClickShowTime),
                                                      cocos2d::CallFunc::create([this] { hideTooltip(); })));
    return Taken;
}

// ---- Bar ----

TopInfoBarWidget::TopInfoBarWidget(game::IGameUi* gameUi,
                                   glimmerix::ui::TooltipContainerWidget* tooltipContainer,
                                   GameSpeedControl* gameController)
    : gameUi(gameUi), tooltipContainer(tooltipContainer), gameController(gameController)
{
}

TopInfoBarWidget::~TopInfoBarWidget() = default;

// Asks the game UI on each call instead of storing the game, so onEnter and onExit see the game
// that is there at that time.
GameInstance* TopInfoBarWidget::game() const
{
    return gameUi ? gameUi->getGameInstance() : nullptr;
}

int TopInfoBarWidget::estimateTaxes(GameInstance* game)
{
    if (!game || !game->getMap() || !game->getEconomy()) {
        return 0;
    }
    int total = 0;
    for (map::Building* building : game->getMap()->getBuildings()) {
        // The cast gives null for buildings that are not residences, and also for a null building
        // class, so both are skipped.
        if (const auto* residence =
                dynamic_cast<const varnholt::ResidenceBase*>(building->getBuildingClass())) {
            // The sum is cut to a whole number after each residence. Two residences with factor
            // 0.33 give 19.8, cut to 19, then 38.8, cut to 38; an economy factor of 1.5 makes that
            // 57, while the uncut sum would give 59. Adding first and cutting once would change
            // the result.
            total = int(float(total) + 60.0f * residence->getTaxFactor());
        }
    }
    return int(std::lround(game->getEconomy()->getTaxFactor() * float(total)));
}

void TopInfoBarWidget::build()
{
    // The value functions below capture this plain pointer. bindDisplays does not replace it in
    // them, so the game must be alive whenever one of them is called.
    GameInstance* running = game();

    // 1. Experience.
    xpDisplay = Widget::create<XPDisplayWidget>();
    xpDisplay->setGameInstance(running);

    // 2. The centre row's values.
    auto value = [](DisplayValueWidget* display) {
        display->setFontStyle(style(ValueStyle));
        display->setMargins(0.0f, 0.0f, 0.0f, 0.0f);
        // Values shorter than this take the same room, so the row does not shift with each extra
        // digit.
        display->setMinimumTextWidth(60.0f);
    };
    workerDisplay = Widget::create<FreeWorkerDisplayWidget>();
    value(workerDisplay.get());
    workerDisplay->setGameInstance(running);
    workerDisplay->setIcon("info_icon_workless.png");
    workerDisplay->setWorkerType("townie");

    // The plain smiley only without a game: a game's happiness shows its face at once, on the
    // scale of the happiness pages, not only from its first change on.
    happinessDisplay = Widget::create<HappinessDisplayWidget>();
    value(happinessDisplay.get());
    happinessDisplay->setIcon("res_happiness.png");
    happinessDisplay->setGameInstance(running);

    stockyardDisplay = Widget::create<StockyardDisplayWidget>();
    value(stockyardDisplay.get());
    stockyardDisplay->setIcon("info_icon_stock_crates.png");
    if (running && running->getGlobalStock()) {
        stockyardDisplay->setStockyard(running->getGlobalStock()->getStockyard());
    }

    foodDisplay = Widget::create<ResourceStockDisplayWidget>();
    value(foodDisplay.get());
    // One display takes all three stocks. The food tooltip further down lists the same three names
    // one by one, so the two lists have to be changed together.
    for (const char* food : {"bread", "fish", "meat"}) {
        foodDisplay->addStock(stockOf(running, food));
    }
    foodDisplay->setIcon("wish_food.png");
    foodDisplay->setId("resources_food");

    coinsDisplay = Widget::create<ResourceStockDisplayWidget>();
    value(coinsDisplay.get());
    coinsDisplay->setStock(stockOf(running, "coins"));

    prestigeDisplay = Widget::create<ResourceStockDisplayWidget>();
    value(prestigeDisplay.get());
    prestigeDisplay->setStock(stockOf(running, "prestige"));

    // 3. Tooltip rows.
    auto* needs = rowDisplay<CostumValueDisplayWidget>("info_icon_needs.png", running);
    needs->setFormat("{value}%");
    // The economy is looked up on each call, so the row follows the current figure and shows 0
    // without a game or economy.
    needs->setValueFunction([running] {
        eco::Economy* economy = economyOf(running);
        return economy ? percent(economy->getNeedsSatisfaction()) : 0.0f;
    });
    auto* desires = rowDisplay<CostumValueDisplayWidget>("info_icon_desires.png", running);
    desires->setFormat("{value}%");
    desires->setValueFunction([running] {
        eco::Economy* economy = economyOf(running);
        // Capped at 1 before the conversion: a satisfaction of 1.3 shows as 100%. The needs and
        // production rows have no such cap.
        return economy ? percent(std::min(economy->getDesiresSatisfaction(), 1.0f)) : 0.0f;
    });
    auto* production = rowDisplay<CostumValueDisplayWidget>("info_icon_production.png", running);
    production->setFormat("{value}%");
    production->setValueFunction([running] {
        eco::Economy* economy = economyOf(running);
        return economy ? percent(economy->getProductivity()) : 0.0f;
    });
    auto* crates = rowDisplay<StockCapacityDisplayWidget>("info_icon_stock_crates.png", running);
    // Walks from the game to its stockyard on each call and gives null if a link is missing. The
    // result is a borrowed pointer, used within the call and not stored.
    auto yard = [running]() -> eco::Stockyard* {
        return running && running->getGlobalStock() ? running->getGlobalStock()->getStockyard().get()
                                                    : nullptr;
    };
    crates->setStockFunction([yard] {
        eco::Stockyard* stockyard = yard();
        float sum = 0.0f;
        if (stockyard) {
            for (eco::Stock* stock : stockyard->getStocks()) {
                sum += stock->getAmount();
            }
        }
        // Rounded once, after adding: stocks of 2.4 and 2.4 show as 5, where rounding each would
        // give 4.
        return std::round(sum);
    });
    crates->setCapacityFunction([yard] {
        eco::Stockyard* stockyard = yard();
        return stockyard ? std::round(stockyard->getCapacity()) : 0.0f;
    });
    auto* taxRate = rowDisplay<CostumValueDisplayWidget>("info_icon_taxrate.png", running);
    taxRate->setFormat("{value}%");
    taxRate->setValueFunction([running] {
        eco::Economy* economy = economyOf(running);
        return economy ? percent(economy->getTaxRate()) : 0.0f;
    });
    auto* estimated = rowDisplay<CostumValueDisplayWidget>("info_icon_estimatedtaxes.png", running);
    // Goes through all the map's buildings each time the value is asked for, so its cost grows
    // with the town.
    estimated->setValueFunction([running] { return float(estimateTaxes(running)); });
    auto* ill = rowDisplay<IllTownieDisplayWidget>("info_icon_ill_townies.png", running);
    auto* townies = rowDisplay<PopulationDisplayWidget>("info_icon_townie.png", running);
    std::array<ResourceStockDisplayWidget*, 3> foods{};
    const char* foodIds[] = {"bread", "fish", "meat"};
    for (size_t i = 0; i < foods.size(); ++i) {
        foods[i] = rowDisplay<ResourceStockDisplayWidget>("", running);
        foods[i]->setStock(stockOf(running, foodIds[i]));
    }
    auto* taxmen = rowDisplay<TaxmanDisplayWidget>("info_icon_taxes.png", running);

    // 4. Entries.
    struct EntryParts {
        Widget* content;
        Widget* tooltip;
    };
    // The order here sets both the place in the row and the index that getEntry takes. A new entry
    // needs EntryCount raised as well. Prestige has null for its rows, which makes showTooltip
    // return early.
    const EntryParts parts[EntryCount] = {
        {workerDisplay.get(), tooltipList({townies, ill})},
        {happinessDisplay.get(), tooltipList({needs, desires, production})},
        {stockyardDisplay.get(), tooltipList({crates})},
        {foodDisplay.get(), tooltipList({foods[0], foods[1], foods[2]})},
        {coinsDisplay.get(), tooltipList({taxRate, taxmen, estimated})},
        {prestigeDisplay.get(), nullptr},
    };
    // 5. The centre row.
    entryRow = make<LinearLayoutWidget>();
    entryRow->setOrientation(LinearLayoutWidget::Horizontal);
    entryRow->setChildVerticalAlignment(3);
    entryRow->setGap(2.0f);
    for (int i = 0; i < EntryCount; ++i) {
        entries[size_t(i)] = Widget::create<TopInfoBarEntryWidget>();
        TopInfoBarEntryWidget* entry = entries[size_t(i)].get();
        entry->setTooltipContainer(tooltipContainer);
        entry->setContent(parts[i].content);
        // The entry takes over the list made above; until then nothing in the bar refers to it.
        entry->setTooltipContent(parts[i].tooltip);
        entryRow->addChild(entry);
        if (parts[i].content == happinessDisplay.get()) {
            // The happiness value opens the happiness statistics.
            game::IGameUi* ui = gameUi;
            // With a handler set, a click opens the statistics and closes the tooltip; resting the
            // pointer on the entry still shows it. The handler copies the UI pointer, which may be
            // null, and tests it when clicked.
            entry->setClickHandler([ui]() {
                if (ui) {
                    ui->openHappinessStatistics(0);
                }
            });
        }
    }

    // 6. Season clock and speed indicator.
    seasonClock = Widget::create<SeasonClockWidget>();
    seasonClock->setGameInstance(running);
    gameSpeed = Widget::create<GameSpeedIndicatorWidget>();
    gameSpeed->setGameController(gameController);
    gameSpeed->setId("gamespeed_indicator");

    // 7. Root.
    root = make<glimmerix::ui::RelativeLayoutWidget>();
    root->addChild(xpDisplay.get(), 2, 2);
    auto* rowBackground = Widget::create<vhui::UiBarBackgroundWidget>();
    // The bar has no field for the backgrounds or the right-hand column. They live through the
    // tree they are added to, unlike the displays, which the bar also holds itself.
    rowBackground->setContent(entryRow.get());
    root->addChild(rowBackground, 3, 2);
    auto* right = make<LinearLayoutWidget>();
    right->setGap(2.0f);
    auto* clockBackground = Widget::create<vhui::UiBarBackgroundWidget>();
    clockBackground->setContent(seasonClock.get());
    right->addChild(clockBackground);
    auto* speedFrame = make<glimmerix::ui::FrameWidget>();
    speedFrame->setContent(gameSpeed.get());
    gameSpeed->setHorizontalAlignment(3);
    gameSpeed->setVerticalAlignment(3);
    right->addChild(speedFrame);
    root->addChild(right, 4, 2);

    // 8.
    attachChild(root.get(), this);
    setHorizontalAlignment(1);
    setId("top_info_bar");
}

// Claims the full width offered and just the height the content needs: with 800 by 600 offered and
// content of 500 by 34, the bar is 800 by 34. Before build the height is 0.
cocos2d::Size TopInfoBarWidget::computeSize(float maxWidth, float maxHeight)
{
    const cocos2d::Size needed = root ? root->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
    return cocos2d::Size(maxWidth, needed.height);
}

void TopInfoBarWidget::onLayout(const cocos2d::Rect& rect)
{
    if (root) {
        root->layout(rect);
    }
    // Comes after the layout and is repeated each time, so that labels created since the last pass
    // get their order too.
    orderTexts(this);
}

void TopInfoBarWidget::onEnter()
{
    Widget::onEnter();
    // Skips the first entry to the scene, since build has already handed out the game. The flag is
    // set by an onExit that took the displays off it.
    if (displaysReleased) {
        displaysReleased = false;
        bindDisplays(game());
    }
}

void TopInfoBarWidget::onExit()
{
    // Without a game nothing is released and the flag stays unset, so the next onEnter leaves the
    // displays alone as well.
    if (game()) {
        bindDisplays(nullptr);
        displaysReleased = true;
    }
    Widget::onExit();
}

void TopInfoBarWidget::bindDisplays(GameInstance* running)
{
    // Visits the node itself and then everything below it. The cast finds any display that takes a
    // game, whatever its widget type, so a new one in the tree needs no entry here. A
    // std::function is used because the lambda has to call itself.
    std::function<void(cocos2d::Node*)> bind = [&](cocos2d::Node* node) {
        if (auto* display = dynamic_cast<game::widgets::IGameInstanceProperty*>(node)) {
            display->setGameInstance(running);
        }
        for (cocos2d::Node* child : node->getChildren()) {
            bind(child);
        }
    };
    bind(this);
    // Rows of a tooltip hang in its body or wait unattached, so the walk from the bar does not
    // meet them. Without this loop they would stay in the game's lists after the bar has left the
    // scene.
    for (const auto& entry : entries) {
        if (entry && entry->getTooltipContent()) {
            bind(entry->getTooltipContent());
        }
    }
}

void TopInfoBarWidget::orderTexts(cocos2d::Node* node)
{
    for (cocos2d::Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<cocos2d::BitmapLabel*>(child)) {
            // A label with an order of its own keeps it, and labels raised by an earlier pass are
            // not touched again.
            if (label->getGlobalZOrder() == 0.0f) {
                label->setGlobalZOrder(TextOrder);
            }
        }
        orderTexts(child);
    }
}

void TopInfoBarWidget::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
                             uint32_t parentFlags)
{
    // Tested before the group opens, so a hidden bar queues no empty group and the push below is
    // always matched by the pop.
    if (!isVisible()) {
        return;
    }
    // The group's queue sorts the texts after the images without moving them above what is drawn
    // after the bar.
    drawGroup.init(getGlobalZOrder());
    // The renderer keeps a pointer to the command until the frame is drawn, which is after this
    // method returns. That is why the command is a field and not a local variable.
    renderer->addCommand(&drawGroup);
    renderer->pushGroup(drawGroup.getRenderQueueID());
    // What the children queue between push and pop lands in the group's own queue. There the
    // texts, at order 1, come after the images at order 0, while the group as a whole keeps the
    // bar's place in the scene.
    Widget::visit(renderer, parentTransform, parentFlags);
    renderer->popGroup();
}

} // namespace game::scenes::mapscene
