/*
 * Shows a table of building kinds from the build menu with how many the town has at each of three
 * levels, and leads from a row to those buildings on the map. build() filters the menu's entries
 * into one BuildingEntry per class, counts the buildings into it and only then makes the rows, so
 * the numbers are a snapshot of that moment. Activating a row runs goToBuildings(), which searches
 * the map afresh, closes the window and puts a building view on the scene's stack.
 */
#include "ui/pages/BuildingsPage.h"

#include "framework/format/NumberFormatter.h"
#include "game/buildmenu/BuildMenuConfig.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingsPerClassCache.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/window/MapSceneView.h"
#include "ui/window/WindowBaseWidget.h"

#include <string>
#include <vector>

namespace vhui {

using namespace glimmerix::ui;

namespace {

// Serves both the numbers and the name column, where the value is a text id rather than finished
// text.
TextWidget* countText(const std::string& value)
{
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(TextStyles::getInstance()->getStyle(9));
    widget->setText(value);
    return widget;
}

std::string countNumber(int value)
{
    return glimmerix::NumberFormatter::getInstance()->formatInteger(value);
}

// A filled star is the headline star over the empty one.
Widget* levelStar(bool filled)
{
    auto* stack = makeWidget<StackLayoutWidget>();
    auto* empty = makeWidget<ImageWidget>();
    empty->setImage("research_star_empty_s.png");
    stack->addChild(empty);
    if (filled) {
        auto* full = makeWidget<ImageWidget>();
        full->setImage("context_headline_stars.png");
        full->setHorizontalAlignment(AlignCentre);
        full->setVerticalAlignment(AlignCentre);
        stack->addChild(full);
    }
    return stack;
}

} // namespace

// --- Entries ---

void BuildingsPage::BuildingEntry::setup(BuildingsPage* owner, const game::map::BuildingClass* type)
{
    page = owner;
    buildingClass = type;
    setFocusable(true);
    action = Action("command.action");
    action.setText("T_MENU_ACTIONS_GOTO_BUILDINGS");
    // The action is only prepared here; enableAction() attaches it once the counting has found a
    // building.
    action.setHandler([this]() { goToBuildings(); });
}

void BuildingsPage::BuildingEntry::count(int level)
{
    // Levels run from 1 to 3 and the array from 0, so level 2 raises counts[1]. Any other level,
    // such as the 0 that build() passes for a building without a class, is left out.
    if (level >= 1 && level <= 3) {
        ++counts[level - 1];
    }
}

void BuildingsPage::BuildingEntry::enableAction()
{
    if (!withBuildings) {
        withBuildings = true;
        addAction(action);
    }
}

void BuildingsPage::BuildingEntry::goToBuildings()
{
    if (!page || !buildingClass) {
        return;
    }
    const window::PageContext& context = page->getPageContext();
    game::scenes::mapscene::MapSceneView* scene = context.scene;
    game::map::TileMap* map = context.gameInstance ? context.gameInstance->getMap() : nullptr;
    if (!scene || !map) {
        return;
    }
    std::vector<game::map::Building*> buildings;
    // Matching by base id instead of by class pointer also finds buildings of a different class
    // with the same base id. The list is gathered now, so buildings added or removed since the
    // page was built are taken into account.
    const std::string base = buildingClass->getBaseId();
    for (game::map::Building* building : map->getBuildings()) {
        if (building && building->getBuildingClass() && building->getBuildingClass()->getBaseId() == base) {
            buildings.push_back(building);
        }
    }
    // Removing the window may free the page and this entry while its handler is still running, so
    // keep holds the entry to the end. The context belongs to the page and is not read after the
    // removal.
    RefPtr<Widget> keep(this);
    UiStack* stack = scene->getUiStack();
    if (window::WindowBaseWidget* window = context.window; window && window->getStack()) {
        UiStack* own = window->getStack();
        own->remove(window);
        // If the window was the last state on its stack, a queued one gets its turn now; otherwise
        // the queue is left alone.
        if (own->getStates().empty()) {
            own->pushQueued();
        }
        own->refresh();
    }
    if (!stack || !scene->getMapLayer()) {
        return;
    }
    // The view is made before the stack is cleared, so when none comes back the stack keeps its
    // states. The RefPtr holds the view until it is pushed.
    RefPtr<UiState> view(scene->createBuildingView(buildings));
    if (view) {
        stack->removeAll();
        stack->push(view.get());
    }
}

// --- Page ---

TableLayoutWidget* BuildingsPage::createColumnSet()
{
    // The column ids link the parts: buildHeaderRow() and addBuildingRow() fill their cells under
    // the same strings, so a renamed id must change in all three places.
    auto* columns = makeWidget<TableLayoutWidget>();
    columns->setHorizontalAlignment(AlignFill);
    columns->addColumn(TableLayoutWidget::Column("name", 3, AlignLeft, AlignCentre));
    columns->addColumn(TableLayoutWidget::Column("count_1", 1, AlignCentre, AlignCentre));
    columns->addColumn(TableLayoutWidget::Column("count_2", 1, AlignCentre, AlignCentre));
    columns->addColumn(TableLayoutWidget::Column("count_3", 1, AlignCentre, AlignCentre));
    columns->addColumn(TableLayoutWidget::Column("count_total", 1, AlignRight, AlignCentre));
    return columns;
}

void BuildingsPage::build()
{
    PageContentWidget::build();
    table = createColumnSet();
    game::GameInstance* game = getPageContext().gameInstance;
    game::TypesList* types = game ? game->getTypes() : nullptr;
    game::map::TileMap* map = game ? game->getMap() : nullptr;
    const std::vector<game::BuildMenuCategory> categories =
        game::BuildMenuConfig::getInstance().getCategories();
    for (const game::BuildMenuCategory& category : categories) {
        if (category.id == "cat_build_invisible" || category.id == "cat_build_decorations") {
            continue;
        }
        for (const game::BuildMenuEntry& item : category.entries) {
            if (item.isGroup() || !types) {
                continue;
            }
            const game::map::BuildingClass* type = types->findBuildingClass(item.id);
            if (!type || !type->hasFlag(0x100)) {
                continue;
            }
            // A kind listed twice (in two categories) is one row, counted once.
            if (entries.count(type) != 0) {
                continue;
            }
            auto* entry = makeWidget<BuildingEntry>();
            entry->setup(this, type);
            entries.emplace(type, entry);
            if (map) {
                for (game::map::Building* building : map->getBuildingsPerClass().getBuildings(type)) {
                    entry->count(building->getBuildingClass() ? building->getBuildingClass()->getLevel() : 0);
                }
            }
            // Has to follow the counting, since the total decides whether the row gets its action.
            if (entry->getTotal() > 0) {
                entry->enableAction();
            }
        }
    }
    // Rows come in the order in which entries is iterated, not necessarily in that of the menu.
    for (const auto& [type, entry] : entries) {
        addBuildingRow(entry.get());
    }

    auto* header = makeWidget<TableLayoutExternalRowWidget>();
    header->setTable(table.get());
    header->setHorizontalAlignment(AlignFill);
    buildHeaderRow(header);
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);
    auto* top = makeWidget<LinearLayoutWidget>();
    top->setOrientation(0);
    top->setHorizontalAlignment(AlignFill);
    top->addChild(header);
    top->addChild(divider);

    // Added before the table, the background lies beneath its rows, and being in the same scrolled
    // body it moves along with them. An alpha of 16 out of 255 is about 6 percent.
    auto* background = makeWidget<TableRowsBackgroundInterleavedWidget>();
    background->setTable(table.get());
    background->setBackgroundColor(cocos2d::Color4B(255, 255, 255, 16));
    auto* body = makeWidget<StackLayoutWidget>();
    body->setHorizontalAlignment(AlignFill);
    body->addChild(background);
    body->addChild(table.get());
    auto* scroll = makeWidget<UiScrollLayerWidget>();
    scroll->setHorizontalAlignment(AlignFill);
    scroll->setVerticalAlignment(AlignFill);
    scroll->setContent(body);
    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setHorizontalAlignment(AlignFill);
    selector->setVerticalAlignment(AlignFill);
    selector->setContent(scroll);
    auto* layout = makeWidget<BorderLayoutWidget>();
    layout->setHorizontalAlignment(AlignFill);
    layout->setVerticalAlignment(AlignFill);
    layout->setTop(top);
    layout->setCenter(selector);
    getContentBody()->setContent(layout);
}

void BuildingsPage::buildHeaderRow(Widget* external)
{
    // The cast is unchecked: the caller must pass a TableLayoutExternalRowWidget, as build() does.
    auto* row = static_cast<TableLayoutExternalRowWidget*>(external);
    row->setCell("name", makeWidget<FrameWidget>());
    row->setCell("count_total", makeWidget<FrameWidget>());
    const char* columns[] = {"count_1", "count_2", "count_3"};
    // For level 2 the inner loop gives two filled stars and an empty one, set into columns[1],
    // which is count_2.
    for (int level = 1; level <= 3; ++level) {
        auto* stars = makeWidget<LinearLayoutWidget>();
        stars->setOrientation(1);
        for (int i = 1; i <= 3; ++i) {
            stars->addChild(levelStar(i <= level));
        }
        row->setCell(columns[level - 1], stars);
    }
}

void BuildingsPage::addBuildingRow(BuildingEntry* entry)
{
    TableLayoutWidget::Row row;
    row.cells["name"] = countText(entry->getBuildingClass()->getNameTextId());
    row.cells["count_1"] = countText(countNumber(entry->getCount(1)));
    row.cells["count_2"] = countText(countNumber(entry->getCount(2)));
    row.cells["count_3"] = countText(countNumber(entry->getCount(3)));
    row.cells["count_total"] = countText(countNumber(entry->getTotal()));
    // The entry is the row's widget, so focus and the action belong to the whole row, not to a
    // single cell.
    row.rowWidget = entry;
    table->addRow(row);
}

} // namespace vhui
