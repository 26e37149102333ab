/*
 * Turns a building class and its first upgrade into table rows, in the fixed order properties,
 * decay, repair costs, storage. addUpgradeComparisonRows() reads the numbers, addComparisonRow()
 * and addDurationComparisonRow() format value, change and sum, and addRowOfTexts() makes the
 * widgets for both. Each of these rows appends one frame to first and one to second, so entry i of
 * both lists belongs to the same row provided the caller passes them in with equal length. Header
 * and production rows append nothing.
 */
#include "ui/buildmenu/UpgradeComparisonRows.h"

#include "framework/format/NumberFormatter.h"
#include "game/eco/Resource.h"
#include "game/eco/ResourceList.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TypesList.h"
#include "game/world/UnitClass.h"
#include "ui/buildmenu/BuildingInfo.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/window/MapSceneView.h"

#include <cmath>
#include <limits>

namespace vhui::buildinginfo {

using namespace glimmerix::ui;
using game::map::BuildingClass;
using game::map::ResourceSlotInfo;

namespace {

// The kinds whose slots the storage section leaves out: the residences, the headquarters, the
// warehouse, the fire station and the guard tower.
const char* const StoragelessKinds[] = {"building_residence_00", "building_residence_01",
                                        "building_hq",           "building_warehouse",
                                        "building_firewatch",    "building_watchtower"};

TextWidget* text(const std::string& value, int style)
{
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(TextStyles::getInstance()->getStyle(style));
    widget->setText(value);
    return widget;
}

std::string formatInteger(std::int64_t value)
{
    return glimmerix::NumberFormatter::getInstance()->formatInteger(value);
}

// Takes the sign off before formatDuration(), which accepts unsigned seconds only: -90 becomes
// "-00:01:30".
std::string formatSigned(std::int64_t value)
{
    return value >= 0 ? formatDuration(std::uint64_t(value)) : "-" + formatDuration(std::uint64_t(-value));
}

// Saturating conversions: a value beyond the integer range (or not a number) must not be undefined.
std::int64_t truncated(double value)
{
    // Only NaN differs from itself. It has to be caught before the clamp, where the comparisons
    // would fail and turn it into the upper limit.
    if (!(value == value)) {
        return 0;
    }
    // Lies just inside the 64-bit range of about 9.22e18, so the cast is defined and the result
    // can still be negated.
    constexpr double limit = 9.0e18;
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    return std::int64_t(std::max(-limit, std::min(limit, value)));
}

// For amounts that cannot be negative: -3.5 gives 0. Changes go through truncated() instead, which
// keeps their sign.
std::int64_t truncatedUnsigned(double value)
{
    return std::max<std::int64_t>(0, truncated(value));
}

// The row with its texts already made: the current value beside its change, and the new value.
void addRowOfTexts(TableLayoutWidget* table, const std::string& icon, const std::string& label,
                   const std::string& value, const std::string& change, int style, const std::string& next,
                   ComparisonWidgets& first, ComparisonWidgets& second)
{
    // Returns before the lists are touched, so they stay in step without a table as well.
    if (!table) {
        return;
    }
    TextWidget* labelText = text(label, 9);
    labelText->setHorizontalAlignment(AlignFill);

    auto* currentRow = makeWidget<LinearLayoutWidget>();
    currentRow->setOrientation(LinearLayoutWidget::Horizontal);
    currentRow->setChildVerticalAlignment(AlignCentre);
    currentRow->addChild(text(value, 9));
    currentRow->addChild(text(change, style));
    auto* current = makeWidget<AnimatedFrameWidget>();
    current->setContent(currentRow);
    // Cascading lets the frame's opacity reach the texts inside it, which a plain cocos2d node
    // does not do by default. The current value starts invisible while the new one keeps its
    // opacity, so the two do not show on top of each other.
    current->getInnerNode()->setCascadeOpacityEnabled(true);
    current->getInnerNode()->setOpacity(0);

    TextWidget* nextText = text(next, 9);
    nextText->setHorizontalAlignment(AlignRight);
    auto* upcoming = makeWidget<AnimatedFrameWidget>();
    upcoming->setHorizontalAlignment(AlignRight);
    upcoming->setContent(nextText);
    upcoming->getInnerNode()->setCascadeOpacityEnabled(true);

    auto* cell = makeWidget<StackLayoutWidget>();
    cell->addChild(current);
    cell->addChild(upcoming);

    first.emplace_back(current);
    second.emplace_back(upcoming);
    addTableRow(table, createPropertyLabelCell(icon, labelText), cell);
}

// Null without a game, without its types or for an id the types do not know.
const BuildingClass* kindClass(game::GameInstance* game, const char* id)
{
    game::TypesList* types = game ? game->getTypes() : nullptr;
    return types ? types->findBuildingClass(id) : nullptr;
}

bool hasStorageSection(const BuildingClass* type, game::GameInstance* game)
{
    for (const char* id : StoragelessKinds) {
        const BuildingClass* kind = kindClass(game, id);
        // A kind the game does not know excludes nothing, so without a game the answer is true for
        // any class.
        if (kind && type->isA(kind)) {
            return false;
        }
    }
    return true;
}

// The accommodation is cut to a whole number and then halved without remainder: 5 gives 2. Without
// a game it is 0, which leaves out the capacity row.
int halfCapacity(const BuildingClass* type, game::GameInstance* game)
{
    return game ? int(type->getAccommodation(game)) / 2 : 0;
}

std::int64_t storage(const BuildingClass* type, game::GameInstance* game)
{
    const float capacity = game ? type->getStockyardCapacity(game) : 0.0f;
    // Infinity and NaN count as 0, which for the current class leaves out the row; truncated()
    // alone would show an infinite capacity as 9.0e18.
    return std::isfinite(capacity) ? truncated(capacity) : 0;
}

// Checks the index because the next level may have fewer jobs than the current one; past the end
// it gives null.
game::map::UnitClass* jobAt(const BuildingClass* type, std::size_t index)
{
    const std::vector<game::map::UnitClass*>& jobs = type->getJobs();
    return index < jobs.size() ? jobs[index] : nullptr;
}

} // namespace

int changeStyle(std::int64_t change, bool higherIsBetter)
{
    if (change == 0) {
        return UnchangedStyle;
    }
    // Compares the direction of the change with the wanted one. A repair cost that falls by 5 has
    // change > 0 false and higherIsBetter false; the two agree, so it is favourable.
    return (change > 0) == higherIsBetter ? FavourableStyle : UnfavourableStyle;
}

// 3725 seconds split into 1 hour, 2 minutes and 5 seconds and give "01:02:05". The hours are not
// wrapped into days, so 360000 gives "100:00:00".
std::string formatDuration(std::uint64_t seconds)
{
    glimmerix::NumberFormatter* formatter = glimmerix::NumberFormatter::getInstance();
    auto part = [formatter](std::uint64_t value) {
        const std::string digits = formatter->formatDecimal(double(value), 0);
        return value < 10 ? "0" + digits : digits;
    };
    return part(seconds / 3600) + ":" + part(seconds % 3600 / 60) + ":" + part(seconds % 60);
}

std::vector<CostComparison> pairCosts(const game::eco::ResourceList& current,
                                      const game::eco::ResourceList& next)
{
    std::vector<CostComparison> pairs;
    for (const game::eco::ResourceAmount& entry : current) {
        // An amount of 0 stands for "not charged". Resources in both lists are left to the second
        // loop, so they are not paired twice: wood 10 and stone 5 against stone 8 and iron 2 give
        // wood 10 to 0, stone 5 to 8, iron 0 to 2.
        if (next.getAmount(entry.resource) == 0.0f) {
            pairs.push_back({entry.resource, entry.amount, 0.0f});
        }
    }
    for (const game::eco::ResourceAmount& entry : next) {
        pairs.push_back({entry.resource, current.getAmount(entry.resource), entry.amount});
    }
    return pairs;
}

void addSectionHeaderRow(TableLayoutWidget* table, const std::string& title)
{
    if (!table) {
        return;
    }
    auto* column = makeWidget<LinearLayoutWidget>();
    column->setHorizontalAlignment(AlignFill);
    column->addChild(text(title, 9));
    auto* under = makeWidget<DividerHorizontalSmallWidget>();
    under->setHorizontalAlignment(AlignFill);
    under->setVerticalAlignment(AlignTop);
    column->addChild(under);
    // The second cell holds only a line, set at the bottom so that it carries on the one beneath
    // the title.
    auto* beside = makeWidget<DividerHorizontalSmallWidget>();
    beside->setHorizontalAlignment(AlignFill);
    beside->setVerticalAlignment(AlignBottom);
    addTableRow(table, column, beside);
}

void addComparisonRow(std::int64_t value, std::int64_t change, TableLayoutWidget* table,
                      const std::string& icon, const std::string& label, bool higherIsBetter,
                      ComparisonWidgets& first, ComparisonWidgets& second)
{
    // The change is a difference, not the new value: 20 with -5 shows "20", "-5" and "15". The
    // plus is added by hand, as the formatter writes only a minus, and an unchanged value
    // therefore shows "+0".
    addRowOfTexts(table, icon, label, formatInteger(value), (change >= 0 ? "+" : "") + formatInteger(change),
                  changeStyle(change, higherIsBetter), formatInteger(value + change), first, second);
}

void addDurationComparisonRow(std::int64_t value, std::int64_t change, TableLayoutWidget* table,
                              const std::string& icon, const std::string& label, bool higherIsBetter,
                              ComparisonWidgets& first, ComparisonWidgets& second)
{
    // Works like the row of numbers, with formatSigned() supplying the minus: 7200 with 3600 shows
    // "02:00:00", "+01:00:00" and "03:00:00".
    addRowOfTexts(table, icon, label, formatSigned(value), (change >= 0 ? "+" : "") + formatSigned(change),
                  changeStyle(change, higherIsBetter), formatSigned(value + change), first, second);
}

void addUpgradeComparisonRows(TableLayoutWidget* table, BuildingClass* current, game::map::Building* building,
                              game::scenes::mapscene::MapSceneView* scene, ComparisonWidgets& first,
                              ComparisonWidgets& second)
{
    // A given scene decides even when its game is null; the building is asked only when there is
    // no scene.
    game::GameInstance* game = scene ? scene->getGameInstance() : building ? building->getGame() : nullptr;
    addUpgradeComparisonRows(table, current, building, game, first, second);
}

void addUpgradeComparisonRows(TableLayoutWidget* table, BuildingClass* current, game::map::Building* building,
                              game::GameInstance* game, ComparisonWidgets& first, ComparisonWidgets& second)
{
    // Tested before any row is added, so a class without an upgrade does not leave a lone header
    // behind.
    if (!table || !current || current->getMemberClasses().empty() || !current->getMemberClasses().front()) {
        return;
    }
    // Only the first member class counts as the next level; further ones are not compared.
    const BuildingClass* next = current->getMemberClasses().front();

    const int capacity = halfCapacity(current, game);
    const std::int64_t stored = storage(current, game);
    const int workers = current->getMaxWorkers();
    // Uses the same three tests that guard the rows below, because the header has to go into the
    // table before them.
    if (capacity > 0 || stored > 0 || workers != 0) {
        addSectionHeaderRow(table, "T_CONTEXT_LIST_PROPERTIES");
    }

    // A job the next level lacks is compared with a work time of 0.
    for (std::size_t i = 0; i < current->getJobs().size(); ++i) {
        // Jobs are paired by position: job i of this level is measured against job i of the next,
        // whatever the two are.
        game::map::UnitClass* job = current->getJobs()[i];
        ProductionChain chain;
        collectProductionChain(job, current, building, game, chain);
        // A job whose chain lacks inputs or outputs gets no row.
        if (!chain.inputIcons.empty() && !chain.outputIcons.empty()) {
            addProductionChainComparisonRow(table, chain, getWorkTime(job), getWorkTime(jobAt(next, i)));
        }
    }

    // The current level alone decides whether a row appears, so a property that first comes with
    // the next level is not shown. A capacity of 10 that grows to 16 is passed as 10 and 6.
    if (capacity > 0) {
        addComparisonRow(capacity, halfCapacity(next, game) - capacity, table, "info_icon_capacity.png",
                         "T_MOD_BUILDING_CAPACITY", true, first, second);
    }
    if (stored > 0) {
        addComparisonRow(stored, storage(next, game) - stored, table, "info_icon_stock_crates.png",
                         "T_MOD_BUILDING_WAREHOUSE", true, first, second);
    }
    if (workers != 0) {
        addComparisonRow(workers, next->getMaxWorkers() - workers, table, "info_icon_workerslots.png",
                         "T_MOD_BUILDING_WORKERS", true, first, second);
    }

    const float rate = current->getDecayRate();
    // The rate is the reciprocal of the lifetime in seconds, so 0 means no decay; the test also
    // keeps the division below from dividing by zero.
    if (rate != 0.0f) {
        addSectionHeaderRow(table, "T_CONTEXT_LIST_DECAY");
        // In single precision, as the rate was made from the lifetime: 1 / (1 / 7200) is 7200.
        const float seconds = 1.0f / rate;
        const std::int64_t value = truncatedUnsigned(seconds);
        const float nextRate = next->getDecayRate();
        // Needs its own branch: 1 / 0 is infinity, which truncated() would turn into a huge but
        // finite time.
        if (nextRate == 0.0f) {
            // The next level does not decay at all: an endless time, the best change there is.
            addRowOfTexts(table, "info_icon_decayspeed.png", "T_MOD_DECAY", formatSigned(value), InfinityText,
                          FavourableStyle, InfinityText, first, second);
        } else {
            // Rates of 0.5 and 0.25 mean 2 and 4 seconds: the value is 2, the change +2, and the
            // longer time counts as better.
            addDurationComparisonRow(value, truncated(1.0f / nextRate - seconds), table,
                                     "info_icon_decayspeed.png", "T_MOD_DECAY", true, first, second);
        }
    }

    const game::eco::ResourceList currentCosts = current->getRepairCosts(game);
    const game::eco::ResourceList nextCosts = next->getRepairCosts(game);
    if (!nextCosts.empty()) {
        addSectionHeaderRow(table, "T_CONTEXT_LIST_REPAIRCOSTS");
    }
    for (const CostComparison& pair : pairCosts(currentCosts, nextCosts)) {
        // An entry without a resource has no icon or name to show.
        if (!pair.resource) {
            continue;
        }
        const std::int64_t value = truncatedUnsigned(pair.current);
        // Costs are better when lower, hence the false: a fall from 10 to 6 shows "-4" in the
        // favourable style.
        addComparisonRow(value, truncated(double(pair.next) - double(pair.current)), table,
                         pair.resource->getIconFile(), pair.resource->getName(), false, first, second);
    }

    if (!hasStorageSection(current, game)) {
        return;
    }
    const auto& definitions = current->getResourceSlots();
    const auto& nextDefinitions = next->getResourceSlots();
    std::size_t k = 0;
    for (const ResourceSlotInfo& definition : definitions) {
        // Passes over slots without a resource, with the resource of index 0 or without room.
        // Written as !(capacity > 0), the last test also catches NaN, which a test for <= 0 would
        // let through.
        if (!definition.resource || definition.resource->getIndex() == 0 || !(definition.capacity > 0.0f)) {
            continue;
        }
        // k counts the usable slots, so the header comes once, before the first of them, and not
        // at all when there are none.
        if (k == 0) {
            addSectionHeaderRow(table, "T_CONTEXT_LIST_STORAGE");
        }
        // The flags must equal one of the two values exactly; a slot with any other value gets no
        // row but still moves k on.
        if (definition.flags == ResourceSlotInfo::Input || definition.flags == ResourceSlotInfo::Output) {
            // A definition the next level lacks holds nothing.
            const float nextStock = k < nextDefinitions.size() ? nextDefinitions[k].capacity : 0.0f;
            addComparisonRow(
                truncated(definition.capacity), truncated(double(nextStock) - definition.capacity), table,
                definition.resource->getIconFile(), definition.resource->getName(), true, first, second);
        }
        ++k;
    }
}

} // namespace vhui::buildinginfo
