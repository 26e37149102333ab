/*
 * Turns a building type or a placed building into the texts and table rows that describe its
 * locks, storage, production and features. Row functions end in addRow, which files up to two
 * widgets under the ids of the table's first two columns. Production data travels in a
 * ProductionChain: collectProductionChain appends to it, chainCell draws it, and addPropertyRows
 * joins the two for each job of a type. Kind checks go through the game's type list, so with a
 * null game the rows that depend on a kind drop out, while streets and residences are still
 * recognised by their C++ type.
 */
#include "ui/buildmenu/BuildingInfo.h"

#include "content/buildings/ResidenceBase.h"
#include "content/buildings/Street.h"
#include "content/townsfolk/MinerUnit.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Research.h"
#include "game/instance/ResearchHandler.h"
#include "game/world/BasicJobs.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TypesList.h"
#include "game/world/UnitClass.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/pages/PageParts.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/window/MapSceneView.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace vhui::buildinginfo {

using namespace glimmerix::ui;
using game::map::BuildingClass;
using game::map::ResourceSlotInfo;

namespace {

const char* const CircleImage = "production_property_circle_bg.png";

// The value goes to setText exactly as given, so a "T_" key passed by a caller is not looked up
// here. The style is a number resolved by TextStyles: rows here use 9, with 16 for a full stock
// and 15 for an added work time.
TextWidget* text(const std::string& value, int style)
{
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(TextStyles::getInstance()->getStyle(style));
    widget->setText(value);
    return widget;
}

// Hands on the reference it gets from Localization instead of a copy. fillTemplate makes its own
// copy, because it starts a second lookup while still using the first text.
const std::string& localised(const std::string& key)
{
    return qvutil::Localization::getTextRef(key);
}

// The ids of the table's first two columns.
std::pair<std::string, std::string> columnIds(TableLayoutWidget* table)
{
    // Tables with fewer than two columns are tolerated: a missing column gives an empty id instead
    // of an access past the end of the list.
    const auto& columns = table->getColumns();
    return {columns.size() > 0 ? columns[0].id : std::string(),
            columns.size() > 1 ? columns[1].id : std::string()};
}

// Shared last step of the row builders. It dereferences the table without a check, so a null table
// must be stopped earlier, as addTableRow, addStorageRows and addPropertyRows do.
void addRow(TableLayoutWidget* table, Widget* first, Widget* second)
{
    const auto [firstId, secondId] = columnIds(table);
    TableLayoutWidget::Row row;
    row.cells[firstId] = first;
    // A null second widget leaves the cell out of the map altogether, so the row holds no null
    // entry for that column.
    if (second) {
        row.cells[secondId] = second;
    }
    table->addRow(row);
}

// The level-1 class of a kind in the game's type list; null without one.
const BuildingClass* kindClass(game::GameInstance* game, const char* id)
{
    // A null game and a game without a type list both end in null, which isKind turns into "no
    // match".
    game::TypesList* types = game ? game->getTypes() : nullptr;
    return types ? types->findBuildingClass(id) : nullptr;
}

// Matches through isA against the class registered under the id, not by comparing id strings,
// which is how upgraded levels match as well. An id that the type list does not know matches
// nothing.
bool isKind(const BuildingClass* type, game::GameInstance* game, const char* id)
{
    const BuildingClass* kind = kindClass(game, id);
    return type && kind && type->isA(kind);
}

std::string format(double value, int decimals)
{
    return glimmerix::NumberFormatter::getInstance()->formatDecimal(value, decimals);
}

// Decides for placed buildings and for types alike whether a slot gets a storage row. The capacity
// is a separate parameter because a placed slot reports its own, which need not be the one in the
// definition. Infinite capacities are left out, since "amount / capacity" would say nothing for
// them.
bool isListed(const ResourceSlotInfo& definition, float capacity)
{
    // The null check on the resource has to come first, as the index is read through it.
    return definition.resource && definition.resource->getIndex() != 0 &&
           (definition.flags & UnlistedSlotMask) == 0 && !std::isinf(capacity);
}

// Icon and name: the first cell of storage rows.
Widget* iconAndName(const std::string& icon, const std::string& name, int style)
{
    auto* row = makeWidget<LinearLayoutWidget>();
    row->setOrientation(1);
    row->setGap(10.0f);
    row->setChildHorizontalAlignment(AlignCentre);
    row->setChildVerticalAlignment(AlignCentre);
    row->addChild(vhui::pages::makeImage(icon));
    row->addChild(text(name, style));
    auto* frame = makeWidget<FrameWidget>();
    frame->setInnerBorder(0.0f, 0.0f, 3.0f, 3.0f);
    frame->setContent(row);
    return frame;
}

// Stacks the icon and the circle image in one widget. The circle is added first and the icon
// second, the same order that createChainItem uses.
Widget* symbol(const std::string& icon)
{
    auto* stack = makeWidget<StackLayoutWidget>();
    stack->setChildHorizontalAlignment(AlignCentre);
    stack->setChildVerticalAlignment(AlignCentre);
    stack->addChild(vhui::pages::makeImage(CircleImage));
    stack->addChild(vhui::pages::makeImage(icon));
    return stack;
}

Widget* symbolAndText(const std::string& icon, Widget* label)
{
    auto* row = makeWidget<LinearLayoutWidget>();
    row->setOrientation(1);
    row->setGap(10.0f);
    row->addChild(symbol(icon));
    row->addChild(label);
    auto* frame = makeWidget<FrameWidget>();
    frame->setInnerBorder(0.0f, 0.0f, 6.0f, 6.0f);
    frame->setContent(row);
    return frame;
}

// Works in two lookups: the key becomes a localised word, then that word is passed as the
// placeholder's value for the template. With "T_GAME_RESSOURCE_WOOL", getHarvestText passes the
// localised name of wool as RESOURCE.
std::string fillTemplate(const char* templateKey, const char* placeholder, const std::string& key)
{
    // A named copy, because the call below receives a bare character pointer that must stay valid
    // until it returns.
    const std::string value = localised(key);
    return qvutil::Localization::getText(templateKey, placeholder, value.c_str(), nullptr);
}

} // namespace

std::string getLockText(game::GameInstance* game, const BuildingClass* type)
{
    if (!game || !type) {
        return std::string();
    }
    const std::string& id = type->getId();
    // A disallowed id locks the type whatever else is allowed. A disallowed "buildings" key locks
    // types as a group, but a type whose own id is allowed escapes it: with "buildings" disallowed
    // and "building_well" allowed, the well goes on to the requirement check below.
    if (game->isKeyDisallowed(id) || (game->isKeyDisallowed("buildings") && !game->isKeyAllowed(id))) {
        return localised("T_GAME_REQUIREMENT_TEMPORARY_LOCKED");
    }
    std::string out;
    game::TypesList* types = game->getTypes();
    game::ResearchHandler* research = game->getResearchHandler();
    // Keys that are already unlocked add nothing. A key still missing is looked up among the
    // buildings and then in the research catalogue, and both can add lines for it.
    for (const std::string& key : type->getRequiredKeys()) {
        if (game->isKeyUnlocked(key)) {
            continue;
        }
        if (types) {
            for (BuildingClass* other : types->getBuildingClasses()) {
                // Ties a key to a building by name: the class with the id "building_mine" answers
                // for the key "building_mine_constructed". Renaming an id or the suffix in the
                // data breaks the link without an error, and the line simply goes missing.
                if (other && other->getId() + "_constructed" == key) {
                    out += localised("T_BUILDMENU_LOCKED_BUILDING") + " " +
                           localised(other->getNameTextId()) + "\n";
                }
            }
        }
        // Without a research handler or a catalogue the research lines are skipped, while the
        // building lines collected above stay.
        const game::ResearchCatalogue* catalogue = research ? research->getCatalogue() : nullptr;
        if (catalogue) {
            for (const auto& [category, items] : *catalogue) {
                for (const game::Research* item : items) {
                    // The search does not stop at the first hit, so a key that several researches
                    // unlock gives a line for each of them.
                    if (item && item->unlockKeys.count(key)) {
                        out += localised("T_BUILDMENU_LOCKED_RESEARCH") + " " + localised(item->getName()) +
                               "\n";
                    }
                }
            }
        }
    }
    // Lines carry their own line break, so a non-empty requirement list ends with one.
    return out;
}

// Applies the same test as the stock rows of addStorageRows, with the slot's current capacity, so
// a caller can ask first whether a storage table is worth building. Harvest slots do not count,
// which means deposits alone give false.
bool hasListedSlots(const game::map::Building* building)
{
    if (!building) {
        return false;
    }
    for (game::map::ResourceSlot* slot : building->getResourceSlots()) {
        if (slot && slot->getDefinition() && isListed(*slot->getDefinition(), slot->getCapacity())) {
            return true;
        }
    }
    return false;
}

// Counterpart for a type that is not placed: without slots to ask, the capacity comes from the
// definition itself.
bool hasListedSlots(const BuildingClass* type)
{
    if (!type) {
        return false;
    }
    for (const ResourceSlotInfo& definition : type->getResourceSlots()) {
        if (isListed(definition, definition.capacity)) {
            return true;
        }
    }
    return false;
}

// An id outside the three returns usualIcon untouched. collectProductionChain relies on this: it
// passes an empty string and reads an empty result as "no deposit icon".
std::string depositIcon(const std::string& resourceId, const std::string& usualIcon)
{
    if (resourceId == "ore" || resourceId == "stone" || resourceId == "nuggets") {
        return "info_icon_deposit_" + resourceId + ".png";
    }
    return usualIcon;
}

void addStorageRows(TableLayoutWidget* table, const game::map::Building* building, game::GameInstance* game)
{
    if (!table || !building) {
        return;
    }
    const BuildingClass* type = building->getBuildingClass();
    // A mine's harvest slots are shown first, as deposits without a capacity. The harvest bit is
    // part of UnlistedSlotMask, so the second loop passes over these slots and no resource slot
    // appears twice.
    if (isKind(type, game, "building_mine")) {
        for (game::map::ResourceSlot* slot : building->getResourceSlots()) {
            const ResourceSlotInfo* definition = slot ? slot->getDefinition() : nullptr;
            if (!definition || !definition->resource || !definition->hasFlag(ResourceSlotInfo::Harvest)) {
                continue;
            }
            // A slot without a stock counts as holding 0 instead of being skipped, so its row
            // still appears.
            const float amount = slot->getStock() ? slot->getStock()->getAmount() : 0.0f;
            addDepositRow(table,
                          depositIcon(definition->resource->getId(), definition->resource->getIconFile()),
                          definition->resource->getName(), format(amount, 0));
        }
    }
    for (game::map::ResourceSlot* slot : building->getResourceSlots()) {
        const ResourceSlotInfo* definition = slot ? slot->getDefinition() : nullptr;
        // The definition is tested first on purpose: it is null whenever the slot is null, so
        // getCapacity is reached only with a valid slot.
        if (!definition || !isListed(*definition, slot->getCapacity())) {
            continue;
        }
        const float amount = slot->getStock() ? slot->getStock()->getAmount() : 0.0f;
        // The whole formatted numbers: a thousands separator that is a blank must not cut them.
        addStockRow(table, definition->resource->getIconFile(), definition->resource->getName(),
                    format(amount, 0), format(slot->getCapacity(), 0));
    }
}

void addStorageRows(TableLayoutWidget* table, const BuildingClass* type, game::GameInstance* game)
{
    if (!table || !type) {
        return;
    }
    // Nothing has been mined from a type that is not placed, so the capacity in the definition
    // stands in for the amount of the deposit.
    if (isKind(type, game, "building_mine")) {
        for (const ResourceSlotInfo& definition : type->getResourceSlots()) {
            if (definition.resource && definition.hasFlag(ResourceSlotInfo::Harvest)) {
                addDepositRow(table,
                              depositIcon(definition.resource->getId(), definition.resource->getIconFile()),
                              definition.resource->getName(), format(definition.capacity, 0));
            }
        }
    }
    for (const ResourceSlotInfo& definition : type->getResourceSlots()) {
        if (isListed(definition, definition.capacity)) {
            // A type has no stock of its own, so the amount is the fixed text "0": a capacity of
            // 50 reads "0 / 50".
            addStockRow(table, definition.resource->getIconFile(), definition.resource->getName(), "0",
                        format(definition.capacity, 0));
        }
    }
}

void addStockRow(TableLayoutWidget* table, const std::string& icon, const std::string& name,
                 const std::string& amount, const std::string& capacity)
{
    // Compares the finished texts, not the numbers, so the highlight agrees with what the player
    // reads: "50" of "50" takes style 16, "49" of "50" takes style 9.
    const int style = amount == capacity ? 16 : 9;
    addRow(table, iconAndName(icon, name, style), text(amount + " / " + capacity, style));
}

void addDepositRow(TableLayoutWidget* table, const std::string& icon, const std::string& name,
                   const std::string& amount)
{
    // Only the exact text "inf" is replaced, so the caller has to pass the bare formatted number
    // without a unit or blanks.
    addRow(table, iconAndName(icon, name, 9), text(amount == "inf" ? "\u221e" : amount, 9));
}

// Tells the job's sort by its run-time type, trying the harvester first. A null job fails both
// casts and gives 0, which addProductionChainRow takes as "no time to show".
float getWorkTime(game::map::UnitClass* job)
{
    if (auto* harvester = dynamic_cast<game::map::BasicHarvesterUnit*>(job)) {
        return harvester->getWorkTime();
    }
    if (auto* producer = dynamic_cast<game::map::BasicProductionUnit*>(job)) {
        return producer->getProductionTime();
    }
    return 0.0f;
}

// Appends to the chain and does not clear it, so pass a fresh one for each job. A null job leaves
// it untouched, even for kinds that would add symbolic icons. Icons and amounts are parallel lists
// matched by position, so an icon needs its amount pushed along with it.
void collectProductionChain(game::map::UnitClass* job, const BuildingClass* type,
                            game::map::Building* building, game::GameInstance* game, ProductionChain& chain)
{
    if (!job) {
        return;
    }
    // Cuts off fractions: 2.7 becomes 2, and 0.5 becomes 0, which hides the number. Negative
    // values and NaN fail the comparison and give 0, which avoids an undefined conversion to
    // unsigned.
    auto truncated = [](float amount) { return amount > 0.0f ? static_cast<unsigned int>(amount) : 0u; };
    for (const game::eco::ResourceAmount& input : job->getInputs()) {
        if (input.resource) {
            chain.inputIcons.push_back(input.resource->getIconFile());
            chain.inputAmounts.push_back(truncated(input.amount));
        }
    }
    // Kept in a local because the list is read twice, for the icons and for firstOutput below.
    const game::eco::ResourceList outputs = job->getOutputs();
    for (const game::eco::ResourceAmount& output : outputs) {
        if (output.resource) {
            chain.outputIcons.push_back(output.resource->getIconFile());
            chain.outputAmounts.push_back(truncated(output.amount));
        }
    }
    // Names what the job makes, for the choice of deposit and field icons below. It looks at the
    // first entry alone: if that has no resource the id is empty, even when a later entry has one.
    const std::string firstOutput = !outputs.getEntries().empty() && outputs.getEntries().front().resource
                                        ? outputs.getEntries().front().resource->getId()
                                        : std::string();
    // Symbolic icons get the amount 0, so they are drawn without a number, and icon and amount
    // stay in step.
    auto input = [&chain](const std::string& icon) {
        chain.inputIcons.push_back(icon);
        chain.inputAmounts.push_back(0);
    };
    auto output = [&chain](const std::string& icon) {
        chain.outputIcons.push_back(icon);
        chain.outputAmounts.push_back(0);
    };
    // The symbolic icons do more than decorate: addPropertyRows drops a chain with an empty side.
    // A lumberjack's job that lists outputs but no inputs gets its row through the tree icon.
    if (isKind(type, game, "building_medicus")) {
        output("info_icon_healing.png");
    }
    if (isKind(type, game, "building_lumberjack")) {
        input("info_icon_tree.png");
    }
    // Jobs of the type MineDiggerUnit get no deposit icon. In a placed mine, neither do jobs that
    // do not accept this building as their workplace; without a building that test is skipped and
    // the other jobs qualify.
    if (isKind(type, game, "building_mine") && !dynamic_cast<varnholt::MineDiggerUnit*>(job) &&
        (!building || job->acceptsWorkplace(building))) {
        const std::string icon = depositIcon(firstOutput, std::string());
        // An output without a deposit icon adds an amount but no icon. chainCell counts by icons,
        // so this surplus entry at the end is not drawn.
        if (icon.empty()) {
            chain.inputAmounts.push_back(0);
        } else {
            input(icon);
        }
    }
    if (isKind(type, game, "building_farm")) {
        // The icon shows the field or pasture that the first product comes from: "wool" gives the
        // sheep pasture. Other products leave it empty and are handled as in the mine case above.
        const std::string icon = firstOutput == "corn"    ? "building_icon_field_wheat.png"
                                 : firstOutput == "herbs" ? "building_icon_field_herbs.png"
                                 : firstOutput == "wool"  ? "building_icon_sheep_pasture.png"
                                                          : "";
        if (icon.empty()) {
            chain.inputAmounts.push_back(0);
        } else {
            input(icon);
        }
    }
    if (isKind(type, game, "building_hopsfarm")) {
        input("building_icon_field_hops.png");
    }
    if (isKind(type, game, "building_winefarm")) {
        input("building_icon_field_grape.png");
    }
    if (isKind(type, game, "building_fishing_lodge")) {
        input("info_icon_shore.png");
    }
    if (isKind(type, game, "building_hunters_cabin")) {
        input("res_deer.png");
    }
    // Supplies both sides of the chain, four materials and the repair symbol, so a carpenter's job
    // gets a row even if it lists no inputs or outputs itself.
    if (isKind(type, game, "building_carpenter")) {
        for (const char* icon : {"res_coins.png", "res_planks.png", "res_tools.png", "res_stone.png"}) {
            input(icon);
        }
        output("info_icon_repair.png");
    }
}

Widget* createChainItem(const std::string& icon, unsigned int amount)
{
    auto* item = makeWidget<LinearLayoutWidget>();
    item->setOrientation(1);
    item->setChildVerticalAlignment(AlignCentre);
    TextWidget* amountText = text(std::to_string(amount), 9);
    // The number widget is created and added for 0 too and differs only in its visibility value,
    // so items have the same structure with and without a number.
    amountText->setVisibility(amount > 0 ? 0 : 2);
    auto* amountFrame = makeWidget<FrameWidget>();
    amountFrame->setInnerBorder(0.0f, 2.0f, 0.0f, 0.0f);
    amountFrame->setContent(amountText);
    item->addChild(amountFrame);
    auto* circle = makeWidget<FrameWidget>();
    circle->setMargins(0.0f, 2.0f, 3.0f, 6.0f);
    circle->setHorizontalAlignment(AlignCentre);
    circle->setVerticalAlignment(AlignCentre);
    circle->setContent(vhui::pages::makeImage(CircleImage));
    auto* stack = makeWidget<StackLayoutWidget>();
    stack->addChild(circle);
    ImageWidget* iconImage = vhui::pages::makeImage(icon);
    iconImage->setHorizontalAlignment(AlignCentre);
    iconImage->setVerticalAlignment(AlignCentre);
    stack->addChild(iconImage);
    item->addChild(stack);
    return item;
}

namespace {

// Lays out inputs, arrow and outputs in that order. The icon lists set the count; an icon whose
// amount is missing is drawn as if the amount were 0.
Widget* chainCell(const ProductionChain& chain)
{
    auto* row = makeWidget<LinearLayoutWidget>();
    row->setOrientation(1);
    row->setGap(10.0f);
    row->setChildHorizontalAlignment(AlignCentre);
    row->setChildVerticalAlignment(AlignCentre);
    for (size_t i = 0; i < chain.inputIcons.size(); ++i) {
        row->addChild(
            createChainItem(chain.inputIcons[i], i < chain.inputAmounts.size() ? chain.inputAmounts[i] : 0));
    }
    row->addChild(vhui::pages::makeImage("production_property_arrow.png"));
    for (size_t i = 0; i < chain.outputIcons.size(); ++i) {
        row->addChild(createChainItem(chain.outputIcons[i],
                                      i < chain.outputAmounts.size() ? chain.outputAmounts[i] : 0));
    }
    auto* frame = makeWidget<FrameWidget>();
    frame->setInnerBorder(0.0f, 0.0f, 3.0f, 3.0f);
    frame->setContent(row);
    return frame;
}

} // namespace

void addProductionChainRow(TableLayoutWidget* table, const ProductionChain& chain, float seconds)
{
    // A time of 0 or less leaves the second cell out; 45 gives "45s".
    addRow(table, chainCell(chain), seconds > 0.0f ? text(format(seconds, 0) + "s", 9) : nullptr);
}

// Shows the present time and, beside it, what the next one adds. From 30 to 40 seconds gives "30s"
// and "+10s"; from 30 to 25 gives "30s" alone, as a decrease is not shown.
void addProductionChainComparisonRow(TableLayoutWidget* table, const ProductionChain& chain, float seconds,
                                     float nextSeconds)
{
    const float delta = nextSeconds - seconds;
    auto* cell = makeWidget<LinearLayoutWidget>();
    cell->setOrientation(1);
    // A present time of 0 is written as "0s" only if there is an increase to set beside it: 0 to
    // 20 gives "0s" and "+20s", while 0 to 0 leaves the cell empty.
    if (seconds > 0.0f || (seconds == 0.0f && delta > 0.0f)) {
        cell->addChild(text(format(seconds, 0) + "s", 9));
    }
    if (delta > 0.0f) {
        cell->addChild(text("+" + format(delta, 0) + "s", 15));
    }
    addRow(table, chainCell(chain), cell);
}

Widget* createPropertyLabelCell(const std::string& icon, Widget* label)
{
    return symbolAndText(icon, label);
}

// Entry for callers that build their own cells. With a null table nothing is added, and the two
// widgets are not passed on to anything.
void addTableRow(TableLayoutWidget* table, Widget* first, Widget* second)
{
    if (table) {
        addRow(table, first, second);
    }
}

// Takes finished text as well as "T_" keys, since addPropertyRows passes both, and gives either to
// the text area unchanged. The row has no second cell; the frame keeps the text at least 360 wide.
void addFeatureRow(TableLayoutWidget* table, const std::string& icon, const std::string& value)
{
    auto* area = makeWidget<TextAreaWidget>();
    area->setFontStyle(TextStyles::getInstance()->getStyle(9));
    area->setText(value);
    auto* frame = makeWidget<FrameWidget>();
    frame->setMinSize(360.0f, 0.0f);
    frame->setContent(area);
    addRow(table, symbolAndText(icon, frame), nullptr);
}

void addPropertyRow(TableLayoutWidget* table, const std::string& icon, const std::string& label,
                    const std::string& value)
{
    TextWidget* labelText = text(label, 9);
    labelText->setHorizontalAlignment(AlignFill);
    addRow(table, symbolAndText(icon, labelText), text(value, 9));
}

// The label is a text area, unlike in addPropertyRow, and the number goes through formatInteger,
// so callers pass the plain value.
void addCountRow(TableLayoutWidget* table, const std::string& icon, const std::string& label, int value)
{
    auto* area = makeWidget<TextAreaWidget>();
    area->setFontStyle(TextStyles::getInstance()->getStyle(9));
    area->setText(label);
    area->setHorizontalAlignment(AlignLeft);
    addRow(table, symbolAndText(icon, area),
           text(glimmerix::NumberFormatter::getInstance()->formatInteger(value), 9));
}

std::string getProductionText(const std::string& key)
{
    return fillTemplate("T_MOD_BUILDING_PRODUCTION", "RESOURCE", key);
}

std::string getHarvestText(const std::string& key)
{
    return fillTemplate("T_BUILDING_FEATURE_HARVEST", "RESOURCE", key);
}

std::string getSatisfactionText(const std::string& key)
{
    return fillTemplate("T_MOD_MAP_MODIFIER_BUILDING_SATISFACTION", "BUILDINGNAME", key);
}

// Builds the key from the need's id in capitals: "religion" becomes "T_GAME_NEED_NAME_RELIGION",
// whose text then fills the satisfaction template.
std::string getNeedSatisfactionText(const std::string& need)
{
    std::string key = "T_GAME_NEED_NAME_";
    for (char c : need) {
        // The cast to unsigned char is required, because toupper is undefined for negative char
        // values.
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return getSatisfactionText(key);
}

// Goes through the table from the top and returns at the first kind that matches, so a type has
// one need at the most. Several kinds may share a need, as the four for "entertainment" do. A null
// type or game matches nothing.
std::optional<std::string> getSatisfiedNeed(const BuildingClass* type, game::GameInstance* game)
{
    static const std::pair<const char*, const char*> needs[] = {
        {"building_church", "religion"},
        {"building_tavern", "tavern"},
        {"building_market", "market"},
        {"building_jousting", "entertainment"},
        {"building_fairground", "entertainment"},
        {"building_archery_contest", "entertainment"},
        {"building_jugglercamp", "entertainment"},
    };
    for (const auto& [id, need] : needs) {
        if (isKind(type, game, id)) {
            return std::string(need);
        }
    }
    return std::nullopt;
}

// Takes the game from the scene and forwards. A null scene becomes a null game, which costs the
// rows that need one but is otherwise handled.
void addPropertyRows(TableLayoutWidget* table, const BuildingClass* type, game::map::Building* building,
                     game::scenes::mapscene::MapSceneView* scene)
{
    addPropertyRows(table, type, building, scene ? scene->getGameInstance() : nullptr);
}

void addPropertyRows(TableLayoutWidget* table, const BuildingClass* type, game::map::Building* building,
                     game::GameInstance* game)
{
    if (!table || !type) {
        return;
    }
    for (game::map::UnitClass* job : type->getJobs()) {
        // A new chain for each job, since collectProductionChain only appends; sharing one would
        // carry icons over into the next row.
        ProductionChain chain;
        collectProductionChain(job, type, building, game, chain);
        // Both sides must have an icon, so a job that merely consumes or merely produces gets no
        // row.
        if (!chain.inputIcons.empty() && !chain.outputIcons.empty()) {
            addProductionChainRow(table, chain, getWorkTime(job));
        }
    }
    if (dynamic_cast<const varnholt::Street*>(type)) {
        addPropertyRow(table, "info_icon_street.png", "T_GAME_BUILDING_ROAD_DIRT", "105%");
        addPropertyRow(table, "info_icon_street_stone.png", "T_GAME_BUILDING_ROAD_STONE", "110%");
        addFeatureRow(table, "info_icon_bridge.png", "T_BUILDING_FEATURE_BRIDGE");
    }
    if (const auto* residence = dynamic_cast<const varnholt::ResidenceBase*>(type)) {
        addFeatureRow(table, "res_coins.png", getProductionText("T_STATISTICS_MENU_SUBCATEGORY_TAXES"));
        // Counts two residents as one family: a capacity of 8 shows 4. Without a game the capacity
        // cannot be asked for, and the row shows 0.
        addCountRow(table, "res_townie.png", "T_MOD_TOWNHOUSE_FAMILIES",
                    game ? residence->getResidentCapacity(game) / 2 : 0);
    }
    // A rule sets either text or harvestKey and leaves the other null. A new rule must keep to
    // this, because a null text makes the loop build a string from harvestKey.
    struct FeatureRule {
        const char* kind;
        const char* icon;
        const char* text;
        const char* harvestKey;
    };
    static const FeatureRule rules[] = {
        {"building_medicus", "info_icon_healing.png", "T_BUILDING_FEATURE_HEALING", nullptr},
        {"building_firewatch", "info_icon_extinguish.png", "T_BUILDING_FEATURE_EXTINGUISH", nullptr},
        {"building_market", "res_cloths_n_juwelry.png", "T_BUILDING_FEATURE_MARKET", nullptr},
        {"building_market", "info_icon_merchant.png", "T_BUILDING_FEATURE_TRADE", nullptr},
        {"building_warehouse", "info_icon_transporting.png", "T_BUILDING_FEATURE_TRANSPORT", nullptr},
        {"building_tavern", "info_icon_juice_brew.png", "T_BUILDING_FEATURE_TAVERN", nullptr},
        {"building_barracks", "info_icon_soldier_needs.png", "T_BUILDING_FEATURE_BARRACKS", nullptr},
        {"building_mine", "info_icon_geologist.png", "T_MOD_BUILDING_FEATURE_GEOLOGIST", nullptr},
        {"building_well", "res_water.png", "T_BUILDING_FEATURE_WELL", nullptr},
        {"building_carpenter", "info_icon_repair.png", "T_BUILDING_FEATURE_REPAIR", nullptr},
        {"building_collector", "icon_happiness_taxes_4.png", "T_BUILDING_FEATURE_TAXES", nullptr},
        {"building_tradeguild", "trade_autotrade.png", "T_BUILDING_FEATURE_TRADEGUILD", nullptr},
        {"building_sheepwalk", "res_wool.png", nullptr, "T_GAME_RESSOURCE_WOOL"},
        {"cornfield_1x1", "res_corn.png", nullptr, "T_GAME_RESSOURCE_CORN"},
        {"building_herbgarden", "res_herbs.png", nullptr, "T_GAME_RESSOURCE_HERBS"},
        {"hopfield_1x1", "res_hops.png", nullptr, "T_GAME_RESSOURCE_HOPS"},
        {"vinefield_1x1", "res_grapes.png", nullptr, "T_GAME_RESSOURCE_GRAPES"},
        {"forest_1x1", "res_wood.png", nullptr, "T_GAME_RESSOURCE_WOOD"},
        {"forest_2x2", "res_wood.png", nullptr, "T_GAME_RESSOURCE_WOOD"},
    };
    // Runs through the whole table without stopping at a match, so a kind can have several rows: a
    // market gets one for its goods and one for trade. The order of the rules is the order of the
    // rows.
    for (const FeatureRule& rule : rules) {
        if (isKind(type, game, rule.kind)) {
            addFeatureRow(table, rule.icon,
                          rule.text ? std::string(rule.text) : getHarvestText(rule.harvestKey));
        }
    }
    if (const std::optional<std::string> need = getSatisfiedNeed(type, game)) {
        addFeatureRow(table, type->getOutputIcon(), getNeedSatisfactionText(*need));
    }
    if (type->getDecoration() > 0) {
        addFeatureRow(table, "satisfaction_icon_deco.png", getSatisfactionText("T_GAME_BUILDINGCATEGORY_5"));
    }
    if (game) {
        // Cut to a whole number before halving, so 7.9 becomes 7 and then 3. A result of 0 gives
        // no row.
        const int capacity = static_cast<int>(type->getAccommodation(game)) / 2;
        if (capacity > 0) {
            addCountRow(table, "info_icon_capacity.png", "T_MOD_BUILDING_CAPACITY", capacity);
        }
        const float storage = type->getStockyardCapacity(game);
        // Converting an infinite or NaN float to int is undefined, so such a capacity counts as 0
        // and its row is left out.
        const int stored = std::isfinite(storage) ? static_cast<int>(storage) : 0;
        if (stored > 0) {
            addCountRow(table, "info_icon_stock_crates.png", "T_MOD_BUILDING_WAREHOUSE", stored);
        }
    }
    if (type->getMaxWorkers() != 0) {
        addCountRow(table, "info_icon_workerslots.png", "T_MOD_BUILDING_WORKERS", type->getMaxWorkers());
    }
}

} // namespace vhui::buildinginfo
