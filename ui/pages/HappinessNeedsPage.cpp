/*
 * Fills the common happiness page with a header bar for the overall needs, rows for food and
 * water, and a separate table of food stocks and the number of wells. The upper rows go through
 * the base page's addRow and can be refreshed by id. The lower table is put together here from
 * plain cells whose numbers are worked out during build, so updateRow does not reach them.
 */
#include "ui/pages/HappinessNeedsPage.h"

#include "content/buildings/StaticBuildings.h"
#include "framework/core/StringUtils.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"
#include "game/eco/Economy.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/window/MoreInfoWidget.h"

#include <cstdint>

namespace vhui {

using namespace glimmerix::ui;

void HappinessNeedsPage::build()
{
    // The base build creates the tables and the extra content that everything below adds to, so it
    // has to come first.
    HappinessBasePage::build();
    game::GameInstance* game = getPageContext().gameInstance;
    game::eco::Economy* economy = game ? game->getEconomy() : nullptr;

    RowSpec spec;
    spec.kind = HeaderBar;
    spec.id = "needs";
    spec.icon = makeConstantIcon("progress_bar_happiness_needs_l.png");
    spec.title = "T_STATISTICS_MENU_SUBCATEGORY_NEEDS";
    spec.tooltip = "T_STATISTIC_MENU_NEEDS_TOOLTIP";
    // Passed on without a cap, unlike the overall desires value, so a result above 1 would read as
    // more than 100%.
    spec.value = [economy]() { return economy ? economy->getNeedsSatisfaction() : 0.0f; };
    spec.colour = rampRedYellowGreen;
    addRow(spec);
    addNeedRow("food");
    addNeedRow("water");

    // The column names must match the keys used in makeResourceTableCells, which supplies the
    // cells for every row of this table.
    resourceTable = makeWidget<TableLayoutWidget>();
    resourceTable->setHorizontalAlignment(AlignFill);
    resourceTable->setVerticalAlignment(AlignFill);
    resourceTable->setTableSelectionHighlight(2);
    resourceTable->setHGap(10.0f);
    resourceTable->addColumn(TableLayoutWidget::Column("res_icon", 0, AlignRight, AlignCentre));
    resourceTable->addColumn(TableLayoutWidget::Column("res_name", 1, AlignLeft, AlignCentre));
    resourceTable->addColumn(TableLayoutWidget::Column("res_count", 0, AlignRight, AlignCentre));
    game::eco::GlobalStock* stock = game ? game->getGlobalStock() : nullptr;
    // The array sets the order of the rows. An id that findByName does not know is left out, while
    // a known resource without stock still gets a row, showing 0.
    for (const char* id : {"fish", "bread", "meat"}) {
        if (const game::eco::Resource* resource = game::eco::Resource::findByName(id)) {
            addResourceRow(resourceTable.get(), stock, resource);
        }
    }
    addWellsRow(resourceTable.get(), game);

    // The divider is added to the extra content before the table, which places it between the
    // satisfaction rows and the resource table.
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);
    getExtraContent()->addChild(divider);
    addExtraTable(resourceTable.get(), false);
}

// Water takes its icon from the resource images, giving "res_water.png"; other names follow the
// satisfaction pattern, as in "satisfaction_icon_food.png".
void HappinessNeedsPage::addNeedRow(const std::string& name)
{
    addSatisfactionRowWithIcon(name, name == "water" ? "res_" + name + ".png"
                                                     : "satisfaction_icon_" + name + ".png");
}

// Makes the three cells shared by resource and well rows. The name appears both as the visible
// text and as the title of its explanation. The count is formatted once into a plain text, with no
// function kept to read it again.
std::map<std::string, RefPtr<Widget>> HappinessNeedsPage::makeResourceTableCells(const std::string& icon,
                                                                                 const std::string& name,
                                                                                 const std::string& tooltip,
                                                                                 int count)
{
    std::map<std::string, RefPtr<Widget>> cells;
    auto* image = makeWidget<ImageWidget>();
    image->setImage(icon);
    image->setMargins(10.0f, 0.0f, 0.0f, 0.0f);
    cells["res_icon"] = image;
    auto* info = makeWidget<MoreInfoWidget>();
    info->setTitle(name);
    info->setText(tooltip);
    TextWidget* text = makeText(name, 9);
    text->setHorizontalAlignment(AlignFill);
    info->setContent(text);
    cells["res_name"] = info;
    TextWidget* amount = makeText(glimmerix::NumberFormatter::getInstance()->formatInteger(count), 9);
    amount->setMargins(0.0f, 10.0f, 0.0f, 0.0f);
    cells["res_count"] = amount;
    return cells;
}

// These rows are kept in resourceRows, not in the base page's list. They carry the same id prefix,
// yet findRow does not see them and addRow's check for duplicate ids does not cover them.
void HappinessNeedsPage::addResourceTableRow(TableLayoutWidget* table, const std::string& rowId,
                                             std::map<std::string, RefPtr<Widget>> cells)
{
    auto* row = makeWidget<RowEntryBaseWidget>();
    row->setRowId(rowId);
    resourceRows.emplace_back(row);
    TableLayoutWidget::Row entry;
    entry.rowWidget = row;
    // The cells were taken by value, so they can be moved into the table entry instead of being
    // copied with their references.
    entry.cells = std::move(cells);
    table->addRow(entry);
}

// A missing global stock or a resource without an entry counts as 0. Otherwise the amount is cut
// to whole units, so 12.9 shows as 12.
void HappinessNeedsPage::addResourceRow(TableLayoutWidget* table, game::eco::GlobalStock* stock,
                                        const game::eco::Resource* resource)
{
    const std::string tooltip = "T_STATISTIC_MENU_" + qvutil::toUpper(resource->getId()) + "_TOOLTIP";
    const game::eco::Stock* entry = stock ? stock->getStock(resource) : nullptr;
    const int count = entry ? static_cast<int>(entry->getAmount()) : 0;
    addResourceTableRow(table, RowPrefix + resource->getId(),
                        makeResourceTableCells(resource->getIconFile(), resource->getName(), tooltip, count));
}

// Goes through all buildings of the map and compares the name text id of their class with that of
// the static well, so any class sharing that id is counted too. Buildings without a class are
// skipped, and without a game or a map the result is 0.
int HappinessNeedsPage::countWells(game::GameInstance* game)
{
    game::map::TileMap* map = game ? game->getMap() : nullptr;
    const std::string& wellName = varnholt::getStaticBuildings().well.getNameTextId();
    std::uint16_t count = 0;
    if (map) {
        for (const game::map::Building* building : map->getBuildings()) {
            const game::map::BuildingClass* buildingClass = building->getBuildingClass();
            if (buildingClass && buildingClass->getNameTextId() == wellName) {
                ++count;
            }
        }
    }
    return count;
}

// The row id is built from the well's name text id, the same string countWells compares, while the
// visible name is a separate statistics text. The row is added even when the town has no wells and
// then shows 0.
void HappinessNeedsPage::addWellsRow(TableLayoutWidget* table, game::GameInstance* game)
{
    const std::string& wellName = varnholt::getStaticBuildings().well.getNameTextId();
    addResourceTableRow(table, RowPrefix + wellName,
                        makeResourceTableCells("info_icon_well.png",
                                               qvutil::Localization::getTextRef("T_STATISTIC_MENU_WELLS"),
                                               "T_STATISTIC_MENU_WATER_TOOLTIP", countWells(game)));
}

} // namespace vhui
