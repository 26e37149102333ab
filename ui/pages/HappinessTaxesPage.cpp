/*
 * Builds the page that both changes the tax rate and shows its effects. The header slider's
 * handler writes the rate into the economy; the slider-change notice then leads through
 * onSliderChanged() to refreshTaxDependentRows(), which reads the results back. The estimate is
 * split in two: a base summed once over the map's residences, and the economy's current tax
 * factor, which refreshTaxEstimation() multiplies in on each change. The text widgets made in
 * buildTaxEstimation() are kept in members so that the refresh can rewrite them without rebuilding
 * the table. The two counts at the bottom are found by walking the map's buildings and units.
 */
#include "ui/pages/HappinessTaxesPage.h"

#include "content/buildings/ResidenceBase.h"
#include "content/buildings/StaticBuildings.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"
#include "game/eco/Economy.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/hud/values/HudValueDisplays.h"
#include "ui/pages/HappinessOverviewPage.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/controls/SliderWidget.h"
#include "ui/window/MoreInfoWidget.h"

#include <algorithm>
#include <cstdint>

namespace vhui {

using namespace glimmerix::ui;

namespace {

const char* const ResidenceNames[HappinessTaxesPage::ResidenceTypes] = {"T_GAME_BUILDING_TOWNHOUSE",
                                                                        "T_GAME_BUILDING_COUNTRYHOME"};

// The type ids of a residence's three levels: the base id, then "_x2" and "_x3".
std::string levelId(const char* base, int level)
{
    return level == 1 ? std::string(base) : std::string(base) + "_x" + std::to_string(level);
}

// Treasuries and taxmen are both recognised by this text id, taken from the first collector class.
// Comparing the name instead of the class id also counts other classes that share the name.
const std::string& collectorNameText()
{
    return varnholt::getStaticBuildings().collectors[0].getNameTextId();
}

std::string formatCoins(float value)
{
    return glimmerix::NumberFormatter::getInstance()->formatDecimal(double(value), 0);
}

} // namespace

// The slider's range of 0 to 2 becomes 0 to 5 before scaleImageNumber() makes an image number of
// it.
std::string HappinessTaxesPage::taxRateBigIcon(float rate)
{
    return "icon_happiness_taxes_big_" + std::to_string(scaleImageNumber(rate * 2.5f)) + ".png";
}

std::string HappinessTaxesPage::happinessOverviewIcon(float happiness)
{
    return game::widgets::HappinessDisplayWidget::iconName(happiness);
}

// Only the green channel moves. A ratio of 0.5 gives 127.5, cut to 127, so green is 128 and the
// colour lies halfway between yellow and red.
cocos2d::Color4B HappinessTaxesPage::strikeChanceColour(float ratio)
{
    // A strike-chance modifier above 1 gives ratios above 1: they stay red.
    const float r = std::clamp(ratio, 0.0f, 1.0f);
    return cocos2d::Color4B(255, static_cast<std::uint8_t>(255 - static_cast<int>(255.0f * r)), 0, 255);
}

void HappinessTaxesPage::build()
{
    HappinessBasePage::build();
    game::GameInstance* game = getPageContext().gameInstance;
    game::eco::Economy* economy = game ? game->getEconomy() : nullptr;
    // The closure holds the economy by raw pointer and calls the getter each time it is asked, so
    // a row can pick up values recomputed after the build. The economy must outlive the rows.
    auto read = [economy](float (game::eco::Economy::*getter)() const) {
        return [economy, getter]() { return economy ? (economy->*getter)() : 0.0f; };
    };

    RowSpec spec;
    spec.kind = HeaderSlider;
    spec.id = "tax_rate";
    spec.icon = taxRateBigIcon;
    spec.title = "T_GAME_TAB_TAXRATE";
    spec.tooltip = "T_STATISTIC_MENU_TAXATION_TOOLTIP";
    spec.value = read(&game::eco::Economy::getTaxRate);
    // The handler captures this page, so it must not be called once the page is gone.
    spec.onSliderChanged = [this](SliderWidget* slider, float fraction, float value) {
        setTaxRateFromSlider(slider, fraction, value);
    };
    spec.min = 0.0f;
    spec.max = 2.0f;
    spec.colour = [](float) { return cocos2d::Color4B(255, 255, 255, 255); };
    addRow(spec);

    // Starting from a fresh spec sheds the slider kind and its change handler, which belong to the
    // header alone. The body rows below share this spec and inherit whatever they don't set again.
    spec = RowSpec();
    spec.id = "total_happiness";
    spec.icon = happinessOverviewIcon;
    spec.title = "T_STATISTIC_MENU_GLOBAL_HAPPINESS_TITLE";
    spec.tooltip = "T_STATISTIC_MENU_GLOBAL_HAPPINESS_TOOLTIP";
    spec.value = read(&game::eco::Economy::getHappinessClamped);
    spec.max = 2.0f;
    spec.colour = rampRedYellowGreenCyanBlue;
    addBodyBarRow(spec);

    spec.id = "productivity";
    spec.icon = makeConstantIcon("info_icon_production.png");
    spec.title = "T_GAME_TAB_PRODUCTIVITY";
    spec.tooltip = "T_STATISTIC_MENU_PRODUCTIVITY_TOOLTIP";
    spec.value = read(&game::eco::Economy::getProductivity);
    spec.min = 0.5f;
    spec.max = 1.0f;
    spec.colour = rampRedYellowGreen;
    addBodyBarRow(spec);

    spec.id = "strike_chance";
    spec.icon = makeConstantIcon("info_icon_strike_chance.png");
    spec.title = "T_GAME_TAB_STRIKECHANCE";
    spec.tooltip = "T_STATISTIC_MENU_STRIKECHANCE_TOOLTIP";
    spec.value = read(&game::eco::Economy::getStrikeChance);
    // Has to be set back to 0, because the productivity row before it left a minimum of 0.5 in the
    // shared spec.
    spec.min = 0.0f;
    spec.max = 0.5f;
    spec.colour = strikeChanceColour;
    addBodyBarRow(spec);

    buildTaxEstimation();
    buildTaxCollectorTable();
    // Comes last, so the rows and the estimate's text widgets exist by the time a slider change is
    // reported.
    listenTo(TaxRateSliderId);
}

// Takes the value from the slider itself and ignores the two numbers passed along. Without an
// economy or a slider nothing is changed.
void HappinessTaxesPage::setTaxRateFromSlider(SliderWidget* slider, float, float)
{
    game::GameInstance* game = getPageContext().gameInstance;
    game::eco::Economy* economy = game ? game->getEconomy() : nullptr;
    if (!economy || !slider) {
        return;
    }
    // Sets the rate, flags happiness and the tax results and recomputes them at once.
    economy->setTaxRate(slider->getValue());
}

void HappinessTaxesPage::onSliderChanged(const std::string& id, SliderWidget*, float, float)
{
    if (id == TaxRateSliderId) {
        refreshTaxDependentRows();
    }
}

// Reads from the economy only, so the new rate must have been written by setTaxRateFromSlider()
// before this runs. The ids are those given in build(). The treasury and taxman counts are left
// alone, as they don't depend on the rate.
void HappinessTaxesPage::refreshTaxDependentRows()
{
    updateRow("tax_rate");
    updateRow("total_happiness");
    updateRow("productivity");
    updateRow("strike_chance");
    refreshTaxEstimation();
}

// Sorts each residence into a cell by comparing its class id with the six ids of two types and
// three levels. Without a game or a map the result is all zeros.
HappinessTaxesPage::EstimationBase HappinessTaxesPage::computeEstimationBase(game::GameInstance* game)
{
    EstimationBase base{};
    game::map::TileMap* map = game ? game->getMap() : nullptr;
    if (!map) {
        return base;
    }
    // The order of the types must be the same as in ResidenceNames, because the index made here
    // also picks the row label in the table.
    const char* const baseIds[ResidenceTypes] = {varnholt::Residence::BaseId, varnholt::Residence01::BaseId};
    std::string ids[ResidenceTypes][ResidenceLevels];
    for (int t = 0; t < ResidenceTypes; ++t) {
        for (int l = 0; l < ResidenceLevels; ++l) {
            ids[t][l] = levelId(baseIds[t], l + 1);
        }
    }
    for (const game::map::Building* building : map->getBuildings()) {
        // The cast gives null for a building that is no residence, and also for one without a
        // class, so both are skipped.
        const auto* residence = dynamic_cast<const varnholt::ResidenceBase*>(building->getBuildingClass());
        if (!residence) {
            continue;
        }
        const std::string& id = residence->getId();
        for (int t = 0; t < ResidenceTypes; ++t) {
            const auto found = std::find(std::begin(ids[t]), std::end(ids[t]), id);
            if (found != std::end(ids[t])) {
                // The position in the id list is the level less one. Two level 2 residences with a
                // tax factor of 0.5 each add 30, which makes 60 in cell [type][1]. A residence
                // whose id is not in the lists adds nothing.
                base[size_t(t)][size_t(found - std::begin(ids[t]))] += 60.0f * residence->getTaxFactor();
                break;
            }
        }
    }
    return base;
}

// Walks all buildings of the map on each call; without a map the count is 0.
int HappinessTaxesPage::countTreasuries(game::GameInstance* game)
{
    game::map::TileMap* map = game ? game->getMap() : nullptr;
    std::uint16_t count = 0;
    if (map) {
        for (const game::map::Building* building : map->getBuildings()) {
            const game::map::BuildingClass* buildingClass = building->getBuildingClass();
            if (buildingClass && buildingClass->getNameTextId() == collectorNameText()) {
                ++count;
            }
        }
    }
    return count;
}

int HappinessTaxesPage::countTaxmen(game::GameInstance* game)
{
    game::map::TileMap* map = game ? game->getMap() : nullptr;
    std::uint16_t count = 0;
    if (map) {
        for (const game::map::Unit* unit : map->getUnits()) {
            // A taxman is found through his job: the job's owner is a building class, and its name
            // decides. A unit without a job, or with a job that has no owner, is not counted.
            const game::map::UnitClass* job = unit->getJob();
            const game::map::BuildingClass* owner = job ? job->getOwner() : nullptr;
            if (owner && owner->getNameTextId() == collectorNameText()) {
                ++count;
            }
        }
    }
    return count;
}

// Draws three slots and fills the first ones up to the level: level 2 gives two filled stars and
// one empty one.
Widget* HappinessTaxesPage::makeStarsCell(int level)
{
    auto* stars = makeWidget<LinearLayoutWidget>();
    stars->setOrientation(1);
    stars->setHorizontalAlignment(AlignCentre);
    for (int i = 0; i < 3; ++i) {
        auto* slot = makeWidget<StackLayoutWidget>();
        auto* empty = makeWidget<ImageWidget>();
        empty->setImage("research_star_empty_s.png");
        slot->addChild(empty);
        // The filled star is added to the same stack after the empty one, so it covers it and the
        // slots keep their places at every level.
        if (i < level) {
            auto* filled = makeWidget<ImageWidget>();
            filled->setImage("context_headline_stars.png");
            slot->addChild(filled);
        }
        stars->addChild(slot);
    }
    auto* frame = makeWidget<FrameWidget>();
    frame->setMinSize(80.0f, 0.0f);
    frame->setContent(stars);
    return frame;
}

// Builds the table with placeholder zeros and leaves the real numbers to refreshTaxEstimation(),
// so that the first display and later updates use the same calculation.
void HappinessTaxesPage::buildTaxEstimation()
{
    // Must be in place before the refresh at the end, which multiplies these sums. Buildings added
    // later don't change them until the page is built again.
    estimationBase = computeEstimationBase(getPageContext().gameInstance);

    auto* spacer = makeWidget<FrameWidget>();
    spacer->setMinSize(0.0f, 20.0f);
    getExtraContent()->addChild(spacer);

    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(0);
    column->setHorizontalAlignment(AlignFill);
    TextWidget* title = makeText(qvutil::Localization::getTextRef("T_STATISTIC_MENU_TAX_ESTIMATION"), 9);
    title->setHorizontalAlignment(AlignCentre);
    column->addChild(title);
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);
    column->addChild(divider);

    auto* table = makeWidget<TableLayoutWidget>();
    table->setHorizontalAlignment(AlignFill);
    table->setVerticalAlignment(AlignFill);
    table->setHGap(5.0f);
    table->addColumn(TableLayoutWidget::Column("residence_type", 1, AlignLeft, AlignCentre));
    // The column names number the levels from 1, while the arrays count from 0. The header and the
    // residence rows have to use the same names for their cells to land in these columns.
    for (int l = 1; l <= ResidenceLevels; ++l) {
        table->addColumn(
            TableLayoutWidget::Column("residence_level_" + std::to_string(l), 1, AlignCentre, AlignCentre));
    }
    table->addColumn(TableLayoutWidget::Column("residence_sum", 1, AlignRight, AlignCentre));

    TableLayoutWidget::Row header;
    auto* corner = makeWidget<FrameWidget>();
    corner->setMinSize(80.0f, 0.0f);
    corner->setMargins(0.0f, 10.0f, 0.0f, 0.0f);
    corner->setContent(makeText("", 9));
    header.cells["residence_type"] = corner;
    for (int l = 1; l <= ResidenceLevels; ++l) {
        header.cells["residence_level_" + std::to_string(l)] = makeStarsCell(l);
    }
    header.cells["residence_sum"] = makeText("", 9);
    table->addRow(header);

    for (int t = 0; t < ResidenceTypes; ++t) {
        TableLayoutWidget::Row row;
        TextWidget* name = makeText(qvutil::Localization::getTextRef(ResidenceNames[t]), 9);
        name->setMargins(0.0f, 10.0f, 0.0f, 0.0f);
        row.cells["residence_type"] = name;
        for (int l = 0; l < ResidenceLevels; ++l) {
            // The member keeps a reference to the text while the table shows the same widget, so
            // setting its text later changes the visible cell.
            cellTexts[size_t(t)][size_t(l)] = makeText("0", 9);
            row.cells["residence_level_" + std::to_string(l + 1)] = cellTexts[size_t(t)][size_t(l)].get();
        }
        rowSumTexts[size_t(t)] = makeText("0", 9);
        rowSumTexts[size_t(t)]->setMargins(0.0f, 10.0f, 0.0f, 0.0f);
        row.cells["residence_sum"] = rowSumTexts[size_t(t)].get();
        table->addRow(row);
    }
    column->addChild(table);

    auto* small = makeWidget<DividerHorizontalSmallWidget>();
    small->setHorizontalAlignment(AlignFill);
    column->addChild(small);
    auto* gap = makeWidget<FrameWidget>();
    gap->setMinSize(0.0f, 2.0f);
    column->addChild(gap);
    auto* small2 = makeWidget<DividerHorizontalSmallWidget>();
    small2->setHorizontalAlignment(AlignFill);
    column->addChild(small2);
    totalText = makeText("0", 9);
    totalText->setHorizontalAlignment(AlignRight);
    totalText->setMargins(0.0f, 10.0f, 0.0f, 0.0f);
    column->addChild(totalText.get());

    // Wraps the whole estimate as a single cell of a one-row table, because addExtraTable() takes
    // a table. This way title, grid and total share one row id and one info text.
    auto* outer = makeWidget<TableLayoutWidget>();
    outer->setHorizontalAlignment(AlignFill);
    outer->addColumn(TableLayoutWidget::Column("all", 1, AlignFill, AlignCentre));
    auto* info = makeWidget<MoreInfoWidget>();
    info->setHorizontalAlignment(AlignFill);
    info->setTitle("T_STATISTIC_MENU_TAX_ESTIMATION");
    info->setText("T_STATISTIC_MENU_TAX_ESTIMATION_TOOLTIP");
    info->setContent(column);
    auto* rowWidget = makeWidget<RowEntryBaseWidget>();
    rowWidget->setRowId("row_entry_tax_estimation");
    TableLayoutWidget::Row outerRow;
    outerRow.rowWidget = rowWidget;
    outerRow.cells["all"] = info;
    outer->addRow(outerRow);
    addExtraTable(outer, false);

    // Replaces the zeros; it needs the base and all the text members assigned above.
    refreshTaxEstimation();
}

// Multiplies each base cell by the current tax factor and rewrites the texts. With a base of 60
// and a factor of 1.5 the cell shows 90. Without an economy the factor is 0, and so are all
// amounts.
void HappinessTaxesPage::refreshTaxEstimation()
{
    game::GameInstance* game = getPageContext().gameInstance;
    game::eco::Economy* economy = game ? game->getEconomy() : nullptr;
    const float factor = economy ? economy->getTaxFactor() : 0.0f;
    float total = 0.0f;
    for (int t = 0; t < ResidenceTypes; ++t) {
        float sum = 0.0f;
        for (int l = 0; l < ResidenceLevels; ++l) {
            const float estimate = estimationBase[size_t(t)][size_t(l)] * factor;
            // The text members are empty until buildTaxEstimation() has run, so a refresh before
            // that skips them.
            if (TextWidget* cell = cellTexts[size_t(t)][size_t(l)].get()) {
                cell->setText(formatCoins(estimate));
            }
            // Sums use the unrounded estimates, so the displayed numbers need not add up exactly:
            // three cells of 10.4 can each show 10 while their sum of 31.2 shows 31.
            sum += estimate;
            total += estimate;
        }
        if (TextWidget* text = rowSumTexts[size_t(t)].get()) {
            text->setText(formatCoins(sum));
        }
    }
    if (totalText) {
        totalText->setText(formatCoins(total));
    }
}

// The counts are taken while the rows are added. No widget is kept for them, so they stay as they
// are until the next build.
void HappinessTaxesPage::buildTaxCollectorTable()
{
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);
    getExtraContent()->addChild(divider);
    auto* table = makeWidget<TableLayoutWidget>();
    table->setHorizontalAlignment(AlignFill);
    table->setTableSelectionHighlight(2);
    table->setHGap(10.0f);
    table->addColumn(TableLayoutWidget::Column("icon", 0, AlignRight, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("name", 1, AlignLeft, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("amount", 0, AlignRight, AlignCentre));
    addTreasuriesRow(table);
    addTaxmenRow(table);
    addExtraTable(table, true);
}

// The cell names must match the columns set up in buildTaxCollectorTable(). The title arrives as a
// text id and is looked up here once, for both the info title and the visible name; the tooltip is
// passed on as its id.
void HappinessTaxesPage::addCountRow(TableLayoutWidget* table, const std::string& icon,
                                     const std::string& title, const std::string& tooltip, int count,
                                     const std::string& rowId)
{
    const std::string& localised = qvutil::Localization::getTextRef(title);
    auto* image = makeWidget<ImageWidget>();
    image->setImage(icon);
    auto* info = makeWidget<MoreInfoWidget>();
    info->setHorizontalAlignment(AlignFill);
    info->setTitle(localised);
    info->setText(tooltip);
    info->setContent(makeText(localised, 9));
    auto* row = makeWidget<RowEntryBaseWidget>();
    row->setRowId(rowId);
    TableLayoutWidget::Row entry;
    entry.rowWidget = row;
    entry.cells["icon"] = image;
    entry.cells["name"] = info;
    entry.cells["amount"] = makeText(glimmerix::NumberFormatter::getInstance()->formatInteger(count), 9);
    table->addRow(entry);
}

void HappinessTaxesPage::addTreasuriesRow(TableLayoutWidget* table)
{
    addCountRow(table, "info_icon_collector.png", "T_STATISTIC_MENU_TREASURIES",
                "T_STATISTIC_MENU_TREASURIES_TOOLTIP", countTreasuries(getPageContext().gameInstance),
                "row_entry_treasuries");
}

void HappinessTaxesPage::addTaxmenRow(TableLayoutWidget* table)
{
    addCountRow(table, "context_slot_taxman.png", "T_STATISTIC_MENU_TAXMEN",
                "T_STATISTIC_MENU_TAXMEN_TOOLTIP", countTaxmen(getPageContext().gameInstance),
                "row_entry_taxmen");
}

} // namespace vhui
