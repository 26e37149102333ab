/*
 * Gathers the military figures of a game into one plain struct and turns them into the rows of
 * three pages. Each page's build runs the base build, computes a fresh MilitaryFigures, adds its
 * progress rows or supplies tree, and then fills a name and value table that goes into the scroll
 * list. The pages share no figures with each other and do not update them after building. Building
 * counts come from the map's cache per class, the rest from MilitaryHelper, and stock amounts are
 * read directly while the supplies page is built.
 */
#include "ui/pages/MilitaryPages.h"

#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/MilitaryHelper.h"
#include "framework/core/StringUtils.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/BuildingsPerClassCache.h"
#include "game/world/TileMap.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/controls/AttributeTreeWidget.h"
#include "ui/window/MoreInfoWidget.h"

#include <sstream>

namespace vhui {

using namespace glimmerix::ui;

namespace {

// Without a game or a map the count is 0, so a page can still show its row. The cache is asked by
// the address of the class, so pass the entry from StaticBuildings itself and not a copy.
int countOf(game::GameInstance* game, const game::map::BuildingClass& buildingClass)
{
    game::map::TileMap* map = game ? game->getMap() : nullptr;
    return map ? static_cast<int>(map->getBuildingsPerClass().getBuildings(&buildingClass).size()) : 0;
}

// Plain digits without separators, unlike the percentages, which go through NumberFormatter: 12500
// stays 12500.
std::string number(int value)
{
    return std::to_string(value);
}

// The coverages are fractions, so they are scaled to the 0 to 100 range of the row. A coverage of
// 0.75 is passed as 75, becomes the ratio 0.75 again and is shown as 75%.
void addCoverageRows(LinearLayoutWidget* target, const MilitaryFigures& figures)
{
    MilitaryBasePage::addProgressRow(target, "progress_bar_barracks.png",
                                     "T_STATISTICS_MENU_MILITARY_BUILDINGS_BARRACKS_COVERAGE",
                                     "T_STATISTICS_MENU_MILITARY_BUILDINGS_BARRACKS_COVERAGE_TOOLTIP",
                                     figures.barracksCoverage * 100.0f, 0.0f, 100.0f);
    MilitaryBasePage::addProgressRow(target, "progress_bar_guardtower.png",
                                     "T_STATISTICS_MENU_MILITARY_BUILDINGS_GUARDTOWER_COVERAGE",
                                     "T_STATISTICS_MENU_MILITARY_BUILDINGS_GUARDTOWER_COVERAGE_TOOLTIP",
                                     figures.guardtowerCoverage * 100.0f, 0.0f, 100.0f);
}

// One table row before it is built: the value stays a number until fill turns it into text.
struct NameValue {
    std::string label;
    std::string explanation;
    int value;
};

// Rows appear in the order of the vector.
void fill(TableLayoutWidget* table, const std::vector<NameValue>& rows)
{
    for (const NameValue& row : rows) {
        MilitaryBasePage::addNameValueRow(table, row.label, row.explanation, number(row.value));
    }
}

const char* const Prefix = "T_STATISTICS_MENU_MILITARY_";

// Completes a text id: BUILDINGS_SUPPLIED becomes T_STATISTICS_MENU_MILITARY_BUILDINGS_SUPPLIED.
// Ids that start differently, such as those of the supplies tree, are written out in full.
std::string key(const char* rest)
{
    return std::string(Prefix) + rest;
}

} // namespace

// Each average counts from a base of 2 and reaches its full share at 6, and the two shares weigh
// the same. Attack 4 and defence 3 give (0.5 + 0.25) x 0.5 x 100 = 37.5. The result is not
// clamped: averages below 2 pull it under 0, and averages above 6 push it over 100.
float MilitaryFigures::combatPowerOf(float averageAttack, float averageDefence)
{
    return ((averageAttack - 2.0f) * 0.25f + (averageDefence - 2.0f) * 0.25f) * 0.5f * 100.0f;
}

MilitaryFigures MilitaryFigures::compute(game::GameInstance* game)
{
    const varnholt::MilitaryHelper helper(game);
    const varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    MilitaryFigures figures;
    figures.soldierCapacity = helper.getSoldierCapacity();
    figures.soldiers = static_cast<int>(helper.getGuardUnits().size());
    figures.dazed = helper.countRecoveringGuards();
    figures.inCombat = helper.countGuardsOnRaid();
    figures.roamingBandits = helper.countRaidingBandits();
    // Only the first class of each kind is counted. The bandit camp, barracks and armory entries
    // are read without a check and so have to exist.
    figures.banditCamps = countOf(game, statics.banditcamps[0]);
    figures.barracks = countOf(game, statics.barracks[0]);
    figures.armories = countOf(game, statics.armories[0]);
    // Monasteries and butchers are held as pointers in lists that may be empty, in which case the
    // count is 0.
    figures.monasteries = statics.monasteries.empty() ? 0 : countOf(game, *statics.monasteries[0]);
    figures.butchers = statics.butchers.empty() ? 0 : countOf(game, *statics.butchers[0]);
    figures.suppliedTowers = helper.countSuppliedGuardtowers();
    figures.unsuppliedTowers = helper.countUnsuppliedGuardtowers();
    figures.guardedBuildings = helper.countCoveredTargets();
    figures.unguardedBuildings = helper.countUncoveredTargets();
    figures.distributors = helper.countBarracksWorkers();
    figures.barracksCoverage = helper.getBarracksCoverage();
    figures.guardtowerCoverage = helper.getGuardtowerCoverage();
    // Already a percentage, while the two coverages above are fractions.
    figures.combatPower = combatPowerOf(helper.getAverageGuardAttack(), helper.getAverageGuardDefence());
    return figures;
}

// The base build has to come first, because getTopList and addTableToScrollList use the lists it
// creates.
void MilitaryOverviewPage::build()
{
    MilitaryBasePage::build();
    const MilitaryFigures figures = MilitaryFigures::compute(getPageContext().gameInstance);
    // Combat power goes in unscaled, since it already runs from 0 to 100: 37.5 is shown as 37%.
    addProgressRow(getTopList(), "progress_bar_combat_power.png", key("OVERVIEW_COMBATPOWER"),
                   key("OVERVIEW_COMBATPOWER_TOOLTIP"), figures.combatPower, 0.0f, 100.0f);
    addCoverageRows(getTopList(), figures);
    // The member holds the table from the start, which also lets getTable return it after the
    // build.
    table = createNameValueTable();
    fill(table.get(),
         {
             {key("OVERVIEW_SOLDIER_CAPACITY"), key("OVERVIEW_SOLDIER_CAPACITY_TOOLTIP"),
              figures.soldierCapacity},
             {key("OVERVIEW_SOLDIERS"), key("OVERVIEW_SOLDIERS_TOOLTIP"), figures.soldiers},
             {key("OVERVIEW_SOLDIERS_DAZED"), key("OVERVIEW_SOLDIERS_DAZED_TOOLTIP"), figures.dazed},
             {key("OVERVIEW_SOLDIERS_COMBAT"), key("OVERVIEW_SOLDIERS_COMBAT_TOOLTIP"), figures.inCombat},
             {key("OVERVIEW_ROAMING_BANDITS"), key("OVERVIEW_ROAMING_BANDITS_TOOLTIP"),
              figures.roamingBandits},
             {key("BUILDINGS_BANDITCAMPS"), key("BUILDINGS_BANDITCAMPS_TOOLTIP"), figures.banditCamps},
         });
    addTableToScrollList(table.get());
}

// Shows the same two coverage rows as the overview, but computes its own figures, so the two pages
// can differ if the game moved on between their builds.
void MilitaryBuildingsPage::build()
{
    MilitaryBasePage::build();
    const MilitaryFigures figures = MilitaryFigures::compute(getPageContext().gameInstance);
    addCoverageRows(getTopList(), figures);
    const varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    table = createNameValueTable();
    fill(table.get(),
         {
             {key("BUILDINGS_SUPPLIED"), key("BUILDINGS_SUPPLIED_TOOLTIP"), figures.suppliedTowers},
             {key("BUILDINGS_UNSUPPLIED"), key("BUILDINGS_UNSUPPLIED_TOOLTIP"), figures.unsuppliedTowers},
             {statics.barracks[0].getNameTextId(), key("BUILDINGS_BARRACKS_TOOLTIP"), figures.barracks},
             {key("BUILDINGS_GUARDED"), key("BUILDINGS_GUARDED_TOOLTIP"), figures.guardedBuildings},
             {key("BUILDINGS_UNGUARDED"), key("BUILDINGS_UNGUARDED_TOOLTIP"), figures.unguardedBuildings},
             {key("BUILDINGS_BANDITCAMPS"), key("BUILDINGS_BANDITCAMPS_TOOLTIP"), figures.banditCamps},
         });
    addTableToScrollList(table.get());
}

MilitarySuppliesPage::~MilitarySuppliesPage() = default;

std::string MilitarySuppliesPage::formatStock(float amount)
{
    std::ostringstream out;
    out << amount;
    return out.str();
}

// The member is held as a plain Widget, because the header only forward declares the tree class;
// the cast brings the real type back. The result is null until build has run.
AttributeTreeWidget* MilitarySuppliesPage::getSuppliesTree() const
{
    return dynamic_cast<AttributeTreeWidget*>(suppliesTree.get());
}

// Adds nothing to the top list. The tree goes into the scroll list before the table and so stands
// above it.
void MilitarySuppliesPage::build()
{
    MilitaryBasePage::build();
    game::GameInstance* game = getPageContext().gameInstance;
    const MilitaryFigures figures = MilitaryFigures::compute(game);

    auto* tree = makeWidget<AttributeTreeWidget>();
    tree->setHorizontalAlignment(AlignFill);
    // The root is only a heading, so its value text is empty.
    tree->addRootAttribute("modifier_icon_soldier_needs.png", "T_STATISTICS_MENU_SUBCATEGORY_SUPPLIES", "",
                           key("SUPPLIES_PROVISIONS_TOOLTIP"));
    game::eco::GlobalStock* stock = game ? game->getGlobalStock() : nullptr;
    for (const game::eco::Resource* resource : varnholt::MilitaryHelper::getMilitarySupplies()) {
        // A supply without a stock entry, or a game without a global stock, is shown as 0 and not
        // left out.
        const game::eco::Stock* entry = stock ? stock->getStock(resource) : nullptr;
        // The tooltip id is built from the resource id in capitals, so each military supply needs
        // a text with the matching id.
        tree->addAttribute(
            resource->getIconFile(), resource->getName(), formatStock(entry ? entry->getAmount() : 0.0f),
            "T_STATISTICS_MENU_SUBCATEGORY_SUPPLIES_" + qvutil::toUpper(resource->getId()) + "_TOOLTIP");
    }
    suppliesTree = tree;
    getScrollList()->addChild(tree);

    const varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    std::vector<NameValue> rows = {
        {statics.armories[0].getNameTextId(), key("BUILDINGS_ARMORIES_TOOLTIP"), figures.armories}};
    // With no such class there is no name to show, so the row is left out altogether. The test
    // mirrors the one in compute, which sets the count to 0 in the same case.
    if (!statics.monasteries.empty()) {
        rows.push_back({statics.monasteries[0]->getNameTextId(), key("BUILDINGS_MONASTERIES_TOOLTIP"),
                        figures.monasteries});
    }
    if (!statics.butchers.empty()) {
        rows.push_back(
            {statics.butchers[0]->getNameTextId(), key("BUILDINGS_BUTCHERS_TOOLTIP"), figures.butchers});
    }
    rows.push_back(
        {statics.barracks[0].getNameTextId(), key("BUILDINGS_BARRACKS_TOOLTIP"), figures.barracks});
    rows.push_back({key("BUILDINGS_SUPPLIED"), key("BUILDINGS_SUPPLIED_TOOLTIP"), figures.suppliedTowers});
    rows.push_back(
        {key("BUILDINGS_UNSUPPLIED"), key("BUILDINGS_UNSUPPLIED_TOOLTIP"), figures.unsuppliedTowers});
    rows.push_back(
        {key("SUPPLIES_DISTRIBUTORS"), key("SUPPLIES_DISTRIBUTORS_TOOLTIP"), figures.distributors});
    table = createNameValueTable();
    fill(table.get(), rows);
    addTableToScrollList(table.get());
}

} // namespace vhui
