/*
 * Turns a game's raw modifiers into the influences shown to the player, each with an icon, a text,
 * a value and a reference. Descriptors are looked up by modifier name in three process-wide lists:
 * a fixed table built on first use, and production and merchant lists that buildInfluences fills
 * when a name is not found. Modifiers are sorted by tag into display groups, valued through their
 * descriptor and dropped when the value is exactly 1. State flags and locked resources are then
 * added to the group with the empty tag. The frame lookup has to be set before the lazy lists can
 * gain rows.
 */
#include "game/eco/ModifierCatalogue.h"

#include "framework/l10n/Localization.h"
#include "game/eco/Merchant.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/world/BuildingClass.h"
#include "game/world/TypesList.h"

namespace game::eco {

namespace {

using Label = ModifierDescriptor::LabelFunction;
using Value = ModifierDescriptor::ValueFunction;

// Shared by the whole process and null until setFrameLookup is called.
ModifierCatalogue::FrameLookup frameLookup = nullptr;

// With no lookup set, no frame counts as present, so the production and merchant lists stay empty.
// The fixed rows are built without this check.
bool hasFrame(const std::string& name)
{
    return frameLookup && frameLookup(name);
}

// A missing game or modifier set gives 1, the neutral value, which buildInfluences leaves out of
// its result.
float valueWithTag(GameInstance* game, const std::string& name, const std::string& tag)
{
    const ModifierSet* modifiers = game ? game->getModifiers() : nullptr;
    return modifiers ? modifiers->getValueWithTag(name, tag) : 1.0f;
}

// Present in the allowed-key map with the value false; a key never set does not count.
bool explicitlyDisallowed(GameInstance* game, const std::string& key)
{
    if (!game) {
        return false;
    }
    // Key "animal_spawn" mapped to false gives true here; mapped to true, or absent from the map,
    // it gives false.
    const auto& keys = game->getAllowedKeys();
    auto it = keys.find(key);
    return it != keys.end() && !it->second;
}

// V1 and V2 take the row's name from the descriptor they belong to, so the functions of the
// fixed rows carry it themselves.
Value v1(std::string name)
{
    return [name](GameInstance* game, std::string tag) { return valueWithTag(game, name, tag); };
}

// For rows whose stored number runs opposite to the one shown: a stored 0.5 is shown as 2, a
// stored 2 as 0.5. A stored 1 stays exactly 1, so a neutral row is still filtered out.
Value v2(std::string name)
{
    return [name](GameInstance* game, std::string tag) {
        return ModifierCatalogue::reciprocalValue(game, name, tag);
    };
}

// L1.
Label withNeedName(const char* templateKey, const char* placeholder, const char* needKey)
{
    // The lambda keeps the three bare pointers, not copies of the text, so callers must pass
    // strings that live as long as the descriptor. The string literals in the fixed table do. The
    // need's name is looked up on each call, so the label follows the current language.
    return
        [=](GameInstance*) { return ModifierCatalogue::formatWithText(templateKey, placeholder, needKey); };
}

// L2.
Label key(const char* textKey)
{
    // Unlike the other label makers, this one hands back the text key itself and looks nothing up.
    return [textKey](GameInstance*) { return std::string(textKey); };
}

// L3.
Label withoutResource(const char* textKey)
{
    // Fills the RESOURCE placeholder with empty text, because these two rows speak of trade goods
    // as a whole, while the rows for single resources put a name there.
    return
        [textKey](GameInstance*) { return qvutil::Localization::getText(textKey, "RESOURCE", "", nullptr); };
}

// L4.
Label season(const char* seasonKey)
{
    return [seasonKey](GameInstance*) {
        return ModifierCatalogue::formatWithText("T_MOD_MAP_MODIFIER_SEASON", "SEASON", seasonKey);
    };
}

// The parameters are ordered for the table below and differ from the constructor's order. Name,
// icon and tooltip are all plain strings, so a swapped pair would still compile and show only as a
// wrong icon or a failed lookup.
ModifierDescriptor row(const char* name, const char* icon, const char* tooltip, int kind, Label label,
                       Value value, float reference = 1.0f)
{
    return ModifierDescriptor(icon, std::move(label), std::move(value), name, kind, tooltip, reference);
}

// Passes the name both to the descriptor and to its value function, so the name a modifier is
// found by and the name its value is read by cannot drift apart.
ModifierDescriptor v1Row(const char* name, const char* icon, const char* tooltip, int kind, Label label)
{
    return row(name, icon, tooltip, kind, std::move(label), v1(name));
}

ModifierDescriptor v2Row(const char* name, const char* icon, const char* tooltip, int kind, Label label)
{
    return row(name, icon, tooltip, kind, std::move(label), v2(name));
}

// Named rows are reached through findDescriptor, where the first match wins, so a repeated name
// would hide the later row. Rows with an empty name are state flags without a modifier behind
// them; buildInfluences evaluates them itself, in the order they stand here. Use v1Row where the
// stored factor is shown as it is and v2Row where its reciprocal is shown.
std::vector<ModifierDescriptor> makeFixedDescriptors()
{
    const char* const consumption = "T_MOD_MAP_MODIFIER_RESOURCE_CONSUMPTION";
    const char* const buildingNeed = "T_MOD_MAP_MODIFIER_BUILDING_NEED";
    std::vector<ModifierDescriptor> rows;
    // The placeholder must be spelled as the template text expects it. This template is given
    // RESSOURCE with a double S, while the merchant price texts further down are given RESOURCE.
    rows.push_back(v1Row("mod_consumption_rate_water", "modifier_icon_water.png",
                         "T_MOD_MAP_MODIFIER_WATERCONSUMPTION_TOOLTIP", LowerIsBetter,
                         withNeedName(consumption, "RESSOURCE", "T_GAME_NEED_NAME_WATER")));
    rows.push_back(v1Row("mod_consumption_rate_food", "modifier_icon_food.png",
                         "T_MOD_MAP_MODIFIER_FOODCONSUMPTION_TOOLTIP", LowerIsBetter,
                         withNeedName(consumption, "RESSOURCE", "T_GAME_NEED_NAME_FOOD")));
    rows.push_back(v1Row("mod_consumption_rate_church", "modifier_icon_religion.png",
                         "T_MOD_MAP_MODIFIER_RELIGIONCONSUMPTION_TOOLTIP", LowerIsBetter,
                         withNeedName(buildingNeed, "BUILDINGNAME", "T_GAME_NEED_NAME_RELIGION")));
    rows.push_back(v1Row("mod_consumption_rate_decoration", "modifier_icon_deco.png",
                         "T_MOD_MAP_MODIFIER_DECOCONSUMPTION_TOOLTIP", LowerIsBetter,
                         withNeedName(buildingNeed, "BUILDINGNAME", "T_GAME_NEED_NAME_DECO")));
    rows.push_back(v1Row("mod_consumption_rate_clothes", "modifier_icon_cloths.png",
                         "T_MOD_MAP_MODIFIER_CLOTHESCONSUMPTION_TOOLTIP", LowerIsBetter,
                         withNeedName(buildingNeed, "BUILDINGNAME", "T_GAME_NEED_NAME_CLOTHS")));
    rows.push_back(v1Row("mod_consumption_rate_home", "modifier_icon_house.png",
                         "T_MOD_MAP_MODIFIER_HOMECONSUMPTION_TOOLTIP", LowerIsBetter,
                         withNeedName("T_MOD_MAP_MODIFIER_BUILDING_SATISFACTION", "BUILDINGNAME",
                                      "T_GAME_NEED_NAME_HOUSE_CONSUMPTION")));
    rows.push_back(v1Row("mod_consumption_rate_jousting", "modifier_icon_entertainment.png",
                         "T_MOD_MAP_MODIFIER_ENTERTAINMENTCONSUMPTION_TOOLTIP", LowerIsBetter,
                         withNeedName(buildingNeed, "BUILDINGNAME", "T_GAME_NEED_NAME_ENTERTAINMENT")));
    rows.push_back(v1Row("mod_consumption_rate_jewels", "modifier_icon_jewelry.png",
                         "T_MOD_MAP_MODIFIER_JEWELSCONSUMPTION_TOOLTIP", LowerIsBetter,
                         withNeedName(buildingNeed, "BUILDINGNAME", "T_GAME_NEED_NAME_JEWELRY")));
    rows.push_back(v1Row("mod_consumption_rate_market", "modifier_icon_market.png",
                         "T_MOD_MAP_MODIFIER_MARKETCONSUMPTION_TOOLTIP", LowerIsBetter,
                         withNeedName(buildingNeed, "BUILDINGNAME", "T_GAME_NEED_NAME_MARKET")));
    rows.push_back(v1Row("mod_consumption_rate_tavern", "modifier_icon_tavern.png",
                         "T_MOD_MAP_MODIFIER_TAVERNCONSUMPTION_TOOLTIP", LowerIsBetter,
                         withNeedName(buildingNeed, "BUILDINGNAME", "T_GAME_NEED_NAME_TAVERN")));
    rows.push_back(v1Row("mod_consumption_rate_idle", "modifier_icon_townie_rest.png",
                         "T_MOD_MAP_MODIFIER_IDLECONSUMPTION_TOOLTIP", LowerIsBetter,
                         withNeedName(buildingNeed, "BUILDINGNAME", "T_GAME_NEED_NAME_IDLE")));
    rows.push_back(v1Row("mod_happiness", "modifier_icon_happiness_overview.png",
                         "T_MOD_MAP_MODIFIER_HAPPINESS_TOOLTIP", HigherIsBetter,
                         key("T_MOD_MAP_MODIFIER_HAPPINESS")));
    rows.push_back(v1Row("mod_taxes", "modifier_icon_coins.png", "T_MOD_MAP_MODIFIER_TAXES_TOOLTIP",
                         HigherIsBetter, key("T_MOD_TAXES")));
    rows.push_back(v1Row("mod_rest", "modifier_icon_workless.png", "T_MOD_MAP_MODIFIER_REST_TOOLTIP",
                         LowerIsBetter, key("T_MOD_MAP_MODIFIER_REST")));
    rows.push_back(v1Row("mod_effort", "modifier_icon_production.png", "T_MOD_MAP_MODIFIER_EFFORT_TOOLTIP",
                         HigherIsBetter, key("T_MOD_MAP_MODIFIER_EFFORT")));
    rows.push_back(v1Row("mod_strike_chance", "modifier_icon_storm.png",
                         "T_MOD_MAP_MODIFIER_STRIKECHANCE_TOOLTIP", LowerIsBetter,
                         key("T_GAME_TAB_STRIKECHANCE")));
    rows.push_back(v1Row("mod_decay", "modifier_icon_decayspeed.png", "T_MOD_MAP_MODIFIER_DECAY_TOOLTIP",
                         LowerIsBetter, key("T_MOD_DECAY")));
    rows.push_back(v1Row("mod_walking_speed", "modifier_icon_speed.png",
                         "T_MOD_MAP_MODIFIER_WALKINGSPEED_TOOLTIP", HigherIsBetter,
                         key("T_MOD_WALKING_SPEED")));
    rows.push_back(v1Row("mod_guards_consumption_rate", "modifier_icon_soldier_needs.png",
                         "T_MOD_MAP_MODIFIER_GUARDCONSUMPTION_TOOLTIP", LowerIsBetter,
                         key("T_MOD_GUARDS_CONSUMPTION_RATE")));
    rows.push_back(v1Row("mod_guards_charge_speed", "modifier_icon_guardspeed.png",
                         "T_MOD_MAP_MODIFIER_CHARGESPEED_TOOLTIP", HigherIsBetter,
                         key("T_MOD_GUARDS_CHARGE_SPEED")));
    rows.push_back(v1Row("mod_guards_recovery_time", "modifier_icon_military_overview.png",
                         "T_MOD_MAP_MODIFIER_RECOVERY_TOOLTIP", HigherIsBetter,
                         key("T_MOD_GUARDS_RECOVERY_TIME")));
    rows.push_back(v1Row("mod_public_buildings_capacity", "modifier_icon_capacity.png",
                         "T_MOD_MAP_MODIFIER_PUBLIC_CAPACITY_TOOLTIP", HigherIsBetter,
                         key("T_MOD_PUBLIC_BUILDINGS_CAPACITY")));
    rows.push_back(v1Row("mod_transporter_capacity", "modifier_icon_transporting.png",
                         "T_MOD_MAP_MODIFIER_TRANSPORTER_CAPACITY_TOOLTIP", HigherIsBetter,
                         key("T_MOD_TRANSPORTER_CAPACITY")));
    // The name ends in the underscore and is compared in full.
    rows.push_back(v1Row("mod_building_range_", "modifier_icon_influence_area.png",
                         "T_MOD_MAP_MODIFIER_BUILDINGRANGE_TOOLTIP", HigherIsBetter,
                         key("T_MOD_BUILDING_RANGE")));
    // The empty name keeps this row out of findDescriptor, so no modifier can select it. Its value
    // comes from the merchant's state: 1 hides the row, -1 shows it.
    rows.push_back(row("", "modifier_icon_merchant.png", "T_MOD_MAP_MODIFIER_MERCHANTSTATE_TOOLTIP",
                       StateFlag, key("T_MOD_MAP_MODIFIER_MERCHANT"), [](GameInstance* game, std::string) {
                           return ModifierCatalogue::merchantStateValue(game);
                       }));
    rows.push_back(v1Row("mod_merchant_buy_tradegoods", "modifier_icon_buy_price.png",
                         "T_MOD_MAP_MODIFIER_MERCHANT_BUYPRICE_TOOLTIP", LowerIsBetter,
                         withoutResource("T_MOD_MAP_MODIFIER_MERCHANT_BUYPRICES")));
    rows.push_back(v1Row("mod_merchant_sell_tradegoods", "modifier_icon_sell_price.png",
                         "T_MOD_MAP_MODIFIER_MERCHANT_SELLPRICE_TOOLTIP", HigherIsBetter,
                         withoutResource("T_MOD_MAP_MODIFIER_MERCHANT_SELLPRICES")));
    // The season rows read the reciprocal of the stored multiplier: 0.8 stored for summer is shown
    // as 1.25, which this row's kind ranks as an improvement. Winter has the opposite kind, so the
    // same figure there ranks as a drawback.
    rows.push_back(v2Row("season.summer.multiplier", "modifier_icon_summer.png",
                         "T_MOD_MAP_MODIFIER_SEASON_GROUP_TOOLTIP", HigherIsBetter,
                         season("T_GAME_MAP_SEASON_SUMMER")));
    rows.push_back(v2Row("season.winter.multiplier", "modifier_icon_winter.png",
                         "T_MOD_MAP_MODIFIER_SEASON_GROUP_TOOLTIP", LowerIsBetter,
                         season("T_GAME_MAP_SEASON_WINTER")));
    rows.push_back(v2Row("season.spring.multiplier", "modifier_icon_spring.png",
                         "T_MOD_MAP_MODIFIER_SEASON_GROUP_TOOLTIP", HigherIsBetter,
                         season("T_GAME_MAP_SEASON_SPRING")));
    rows.push_back(v2Row("season.autumn.multiplier", "modifier_icon_fall.png",
                         "T_MOD_MAP_MODIFIER_SEASON_GROUP_TOOLTIP", HigherIsBetter,
                         season("T_GAME_MAP_SEASON_AUTUMN")));
    // The tooltip key is spelled "DRAUGHT", the label key "DROUGHT".
    rows.push_back(row("", "modifier_icon_corn.png", "T_MOD_MAP_MODIFIER_DRAUGHT_TOOLTIP", StateFlag,
                       key("T_MOD_MAP_MODIFIER_DROUGHT"), [](GameInstance* game, std::string) {
                           return ModifierCatalogue::isAnyHarvestGrowthDisabled(game) ? -1.0f : 1.0f;
                       }));
    // Shown only when "animal_spawn" is in the allowed keys with the value false. A game that
    // never set the key does not show it.
    rows.push_back(row("", "modifier_icon_deer.png", "T_MOD_MAP_MODIFIER_ANIMALSDIE_TOOLTIP", StateFlag,
                       key("T_MOD_MAP_MODIFIER_ANIMALS_DIE"), [](GameInstance* game, std::string) {
                           return explicitlyDisallowed(game, "animal_spawn") ? -1.0f : 1.0f;
                       }));
    // The one fixed row with a reference other than 1. The reference is only carried into the
    // InfluenceEntry; whether the row appears is still decided by comparing its value with 1, so
    // bandit mode gives -1 and shows it.
    rows.push_back(row(
        "", "modifier_icon_slot_bandit.png", "T_MOD_MAP_MODIFIER_BANDITSENABLED_TOOLTIP", StateFlag,
        key("T_MOD_MAP_MODIFIER_BANDIT_CHANCE"),
        [](GameInstance* game, std::string) { return game && game->isBanditMode() ? -1.0f : 1.0f; }, 2.0f));
    rows.push_back(v2Row("mod_event_plague_timeout", "modifier_icon_plague_cooldown.png",
                         "T_MOD_MAP_MODIFIER_PLAGUECOOLDOWN_NEW_TOOLTIP", LowerIsBetter,
                         key("T_MOD_MAP_MODIFIER_PLAGUECOOLDOWN_NEW")));
    rows.push_back(v2Row("mod_event_fire_timeout", "modifier_icon_fire_cooldown.png",
                         "T_MOD_MAP_MODIFIER_FIRECOOLDOWN_NEW_TOOLTIP", LowerIsBetter,
                         key("T_MOD_MAP_MODIFIER_FIRECOOLDOWN_NEW")));
    rows.push_back(v1Row("mod_event_plague_chance", "modifier_icon_plague_chance.png",
                         "T_MOD_MAP_MODIFIER_PLAGUECHANCE_TOOLTIP", LowerIsBetter,
                         key("T_MOD_MAP_MODIFIER_PLAGUECHANCE_NEW")));
    rows.push_back(v1Row("mod_event_fire_chance", "modifier_icon_fire_chance.png",
                         "T_MOD_MAP_MODIFIER_FIRECHANCE_TOOLTIP", LowerIsBetter,
                         key("T_MOD_MAP_MODIFIER_FIRECHANCE_NEW")));
    rows.push_back(v2Row("mod_event_fire_water_effect", "modifier_icon_purge_fire.png",
                         "T_MOD_MAP_MODIFIER_WATER_EFFECT_TOOLTIP", LowerIsBetter,
                         key("T_MOD_FIRE_WATER_EFFECT")));
    rows.push_back(v2Row("mod_event_bandit_cooldown", "modifier_icon_bandits.png",
                         "T_MOD_MAP_MODIFIER_BANDITCOOLDOWN_TOOLTIP", HigherIsBetter,
                         key("T_MOD_EVENT_BANDIT_COOLDOWN_NEW")));
    return rows;
}

// The row with the empty tag is required: findGroup falls back to it for every unknown tag and
// would call itself without end if it were gone. Tags must also stay distinct, since they are the
// keys of the maps built from these groups.
std::vector<ModifierGroup> makeGroups()
{
    return {
        {"map", "modifier_icon_map_modifier.png", "T_INFLUENCES_MAP",
         "T_MOD_MAP_MODIFIER_GROUP_MAP_PROPERTIES_TOOLTIP"},
        {"", "modifier_icon_statistics_influences.png", "T_INFLUENCES_QUEST",
         "T_MOD_MAP_MODIFIER_GROUP_QUEST_PROPERTIES_TOOLTIP"},
        {"season_spring", "modifier_icon_spring.png", "T_GAME_MAP_SEASON_SPRING",
         "T_MOD_MAP_MODIFIER_SEASON_GROUP_TOOLTIP"},
        {"season_summer", "modifier_icon_summer.png", "T_GAME_MAP_SEASON_SUMMER",
         "T_MOD_MAP_MODIFIER_SEASON_GROUP_TOOLTIP"},
        {"season_autumn", "modifier_icon_fall.png", "T_GAME_MAP_SEASON_AUTUMN",
         "T_MOD_MAP_MODIFIER_SEASON_GROUP_TOOLTIP"},
        {"season_winter", "modifier_icon_winter.png", "T_GAME_MAP_SEASON_WINTER",
         "T_MOD_MAP_MODIFIER_SEASON_GROUP_TOOLTIP"},
        {"weather_rain", "modifier_icon_rain.png", "T_GAME_MAP_WEATHER_RAIN",
         "T_MOD_MAP_MODIFIER_GROUP_WEATHER_TOOLTIP"},
        {"weather_storm", "modifier_icon_storm.png", "T_GAME_MAP_WEATHER_STORM",
         "T_MOD_MAP_MODIFIER_GROUP_WEATHER_TOOLTIP"},
        {"weather_snow", "modifier_icon_snow.png", "T_GAME_MAP_WEATHER_SNOW",
         "T_MOD_MAP_MODIFIER_GROUP_WEATHER_TOOLTIP"},
    };
}

// Adds one row for the buying or the selling price of a whole resource group. A group with the id
// "food" would be found under "mod_merchant_buy_resource_group_food". Without the price icon's
// frame the row is left out, and a modifier of that name then has no influence entry.
void addMerchantGroupDescriptor(std::vector<ModifierDescriptor>& list, const ResourceGroup* group, bool buy)
{
    const char* icon = buy ? "modifier_icon_buy_price.png" : "modifier_icon_sell_price.png";
    if (!hasFrame(icon)) {
        return;
    }
    const std::string name =
        std::string(buy ? "mod_merchant_buy_resource_group_" : "mod_merchant_sell_resource_group_") +
        group->getId();
    const std::string labelKey =
        buy ? "T_MOD_MERCHANT_BUYPRICE_RESOURCE_GROUP" : "T_MOD_MERCHANT_SELLPRICE_RESOURCE_GROUP";
    // The tooltip is a copy extended by one line for each member, in the language in use at
    // creation. It does not follow a later change of language until the list is reset and built
    // again.
    std::string tooltip = qvutil::Localization::getTextRef("T_MOD_MERCHANT_AFFECTS_RESOURCE_GROUP_TOOLTIP");
    for (const Resource* member : group->getMembers()) {
        tooltip += "\n" + member->getName();
    }
    // The label keeps the raw group pointer and asks for the display name on each call, so the
    // group must outlive the descriptor. The label key is captured by value because the local
    // string ends with this function.
    Label label = [labelKey, group](GameInstance*) {
        return qvutil::Localization::getTextWithParameters({{"RESOURCE_GROUP", group->getDisplayName()}},
                                                           labelKey);
    };
    // A lower price is better when the player buys and a higher one when the player sells, so the
    // kind follows the direction.
    list.emplace_back(icon, std::move(label), v1(name), name, buy ? LowerIsBetter : HigherIsBetter, tooltip,
                      1.0f);
}

// The counterpart for a single resource. It uses the resource's own icon, so a resource whose icon
// has no frame gets neither a buying nor a selling row.
void addMerchantResourceDescriptor(std::vector<ModifierDescriptor>& list, const Resource* resource, bool buy)
{
    const std::string icon = resource->getIconFile();
    if (!hasFrame(icon)) {
        return;
    }
    const std::string name =
        std::string(buy ? "mod_merchant_buy_resource_" : "mod_merchant_sell_resource_") + resource->getId();
    const std::string labelKey =
        buy ? "T_MOD_MERCHANT_BUYPRICE_RESOURCE" : "T_MOD_MERCHANT_SELLPRICE_RESOURCE";
    // Holds the resource by raw pointer and reads its name on each call, so resources must stay
    // alive while the merchant list has rows.
    Label label = [labelKey, resource](GameInstance*) {
        return qvutil::Localization::getTextWithParameters({{"RESOURCE", resource->getName()}}, labelKey);
    };
    // The last text is a tooltip key passed on as it stands, whereas the group row above carries
    // text that is already looked up.
    list.emplace_back(
        icon, std::move(label), v1(name), name, buy ? LowerIsBetter : HigherIsBetter,
        buy ? "T_MOD_MERCHANT_BUY_TRADEGOODS_MODIFIED" : "T_MOD_MERCHANT_SELL_TRADEGOODS_MODIFIED", 1.0f);
}

// The label is worked out now, so the entry keeps the language of this moment. The entry also
// points at its descriptor: entries made from the production or merchant list must be dropped
// before resetLazyDescriptors clears those lists.
InfluenceEntry entryOf(const ModifierDescriptor& descriptor, GameInstance* game, float value)
{
    return {descriptor.icon, descriptor.label ? descriptor.label(game) : std::string(), value,
            descriptor.reference, &descriptor};
}

// Returns a pointer into the list itself, valid only until that list is cleared or has to move its
// rows to grow.
const ModifierDescriptor* findIn(const std::vector<ModifierDescriptor>& list, const std::string& name)
{
    for (const ModifierDescriptor& descriptor : list) {
        if (descriptor.name == name) {
            return &descriptor;
        }
    }
    return nullptr;
}

} // namespace

// Each parameter has the same name as its member. Inside the parentheses the name means the
// parameter, so every member is moved from its own argument.
ModifierDescriptor::ModifierDescriptor(std::string icon, LabelFunction label, ValueFunction value,
                                       std::string name, int kind, std::string tooltip, float reference)
    : icon(std::move(icon)), label(std::move(label)), value(std::move(value)), name(std::move(name)),
      kind(kind), tooltip(std::move(tooltip)), reference(reference)
{
}

// Built on the first call and never changed afterwards, so pointers to these rows stay valid for
// the rest of the run, unlike those into the two lazy lists.
const std::vector<ModifierDescriptor>& ModifierCatalogue::getFixedDescriptors()
{
    static const std::vector<ModifierDescriptor> rows = makeFixedDescriptors();
    return rows;
}

// The writable list behind getProductionDescriptors. It is shared by all games in the process and
// stays as filled until resetLazyDescriptors.
std::vector<ModifierDescriptor>& ModifierCatalogue::productionList()
{
    static std::vector<ModifierDescriptor> rows;
    return rows;
}

std::vector<ModifierDescriptor>& ModifierCatalogue::merchantList()
{
    static std::vector<ModifierDescriptor> rows;
    return rows;
}

const std::vector<ModifierDescriptor>& ModifierCatalogue::getProductionDescriptors()
{
    return productionList();
}

const std::vector<ModifierDescriptor>& ModifierCatalogue::getMerchantDescriptors()
{
    return merchantList();
}

const std::vector<ModifierGroup>& ModifierCatalogue::getGroups()
{
    static const std::vector<ModifierGroup> groups = makeGroups();
    return groups;
}

// Needed before rows can be rebuilt for other building types or another language, because
// production labels and group tooltips are fixed when the rows are made. The next name that
// buildInfluences cannot find fills the lists again. Pointers to the old rows are invalid after
// this.
void ModifierCatalogue::resetLazyDescriptors()
{
    productionList().clear();
    merchantList().clear();
}

void ModifierCatalogue::setFrameLookup(FrameLookup lookup)
{
    frameLookup = lookup;
}

// Searches the lists as they are and does not fill them: "mod_production_" names give null until
// createProductionDescriptors has run. The empty name is refused first, otherwise it would match
// the first state flag in the fixed list.
const ModifierDescriptor* ModifierCatalogue::findDescriptor(const std::string& name)
{
    if (name.empty()) {
        return nullptr;
    }
    for (const auto* list :
         {&getFixedDescriptors(), &getProductionDescriptors(), &getMerchantDescriptors()}) {
        if (const ModifierDescriptor* descriptor = findIn(*list, name)) {
            return descriptor;
        }
    }
    return nullptr;
}

const ModifierGroup& ModifierCatalogue::findGroup(const std::string& tag)
{
    const std::vector<ModifierGroup>& groups = getGroups();
    for (const ModifierGroup& group : groups) {
        if (group.tag == tag) {
            return group;
        }
    }
    // An unknown tag ends in the group with the empty tag. The second call finds that row
    // directly, so this goes one level deep.
    return findGroup(std::string());
}

// Appends one row for each level 1 building class, for example "mod_production_" followed by the
// class id. It does not check for rows already present, so a second call without a reset would
// double them; buildInfluences calls it only while the list is empty. Without a game or its types
// nothing is added.
void ModifierCatalogue::createProductionDescriptors(GameInstance* game)
{
    TypesList* types = game ? game->getTypes() : nullptr;
    if (!types) {
        return;
    }
    const char* const icon = "modifier_icon_house.png";
    for (const map::BuildingClass* buildingClass : types->getBuildingClasses()) {
        if (buildingClass->getLevel() != 1 || !hasFrame(icon)) {
            continue;
        }
        const std::string name = "mod_production_" + buildingClass->getId();
        // Worked out once, in the language of the moment.
        const std::string text =
            formatWithText("T_MOD_MAP_MODIFIER_PRODUCTIVITY", "BUILDING", buildingClass->getNameTextId());
        // The label returns the stored text and does not touch the building class again, so it
        // does not depend on that class staying alive.
        productionList().emplace_back(
            icon, [text](GameInstance*) { return text; }, v1(name), name, HigherIsBetter,
            "T_MOD_MAP_MODIFIER_GENERIC_BUILDING_PRODUCTIVITY_TOOLTIP", 1.0f);
    }
}

// Like the production rows, these are appended without a check for duplicates, so the list should
// be empty on entry. Each group and each resource can give two rows, one for buying and one for
// selling.
void ModifierCatalogue::createMerchantDescriptors()
{
    for (const ResourceGroup* group : ResourceGroup::getAll()) {
        addMerchantGroupDescriptor(merchantList(), group, true);
        addMerchantGroupDescriptor(merchantList(), group, false);
    }
    for (const Resource* resource : Resource::getAll()) {
        // The resource with index 0 gets no price rows.
        if (resource->getIndex() == 0) {
            continue;
        }
        addMerchantResourceDescriptor(merchantList(), resource, true);
        addMerchantResourceDescriptor(merchantList(), resource, false);
    }
}

std::vector<Modifier> ModifierCatalogue::collectGroupModifiers(const ModifierGroup& group,
                                                               ModifierMap modifiers)
{
    std::vector<Modifier> collected;
    for (const auto& [name, byTag] : modifiers) {
        for (const auto& [tag, modifier] : byTag) {
            // Compares the resolved group, not the raw tag. A modifier tagged with something no
            // group knows is therefore collected for the empty tag instead of being lost.
            if (findGroup(tag).tag == group.tag) {
                collected.push_back(modifier);
            }
        }
    }
    return collected;
}

// Each modifier lands in exactly one group, since findGroup gives one answer and the tags are
// distinct. Groups without modifiers have no key in the result. The map is ordered by tag, with
// the empty tag first, and not in the order of makeGroups.
std::map<std::string, std::vector<Modifier>> ModifierCatalogue::groupModifiers(ModifierMap modifiers)
{
    std::map<std::string, std::vector<Modifier>> grouped;
    for (const ModifierGroup& group : getGroups()) {
        std::vector<Modifier> collected = collectGroupModifiers(group, modifiers);
        if (!collected.empty()) {
            grouped[group.tag] = std::move(collected);
        }
    }
    return grouped;
}

// A null game gives an empty map: there are no modifiers to group, every state flag reports 1 and
// the resource locks are skipped. Groups whose modifiers are all neutral or without a descriptor
// are left out as well.
std::map<std::string, std::vector<InfluenceEntry>> ModifierCatalogue::buildInfluences(GameInstance* game)
{
    std::map<std::string, std::vector<InfluenceEntry>> influences;
    const ModifierSet* modifiers = game ? game->getModifiers() : nullptr;
    const auto grouped = groupModifiers(modifiers ? modifiers->getModifiers() : ModifierMap());
    for (const auto& [tag, groupModifiersList] : grouped) {
        std::vector<InfluenceEntry> entries;
        for (const Modifier& modifier : groupModifiersList) {
            const std::string name = modifier.getName();
            const ModifierDescriptor* descriptor = findDescriptor(name);
            // The lazy lists are built at the first name the present lists lack, production first
            // and merchant second, with a new search after each. Building only into an empty list
            // matters: entries collected earlier may point at rows, and appending to a filled
            // vector could move them. If no row can be made, the list stays empty and the next
            // unknown name tries again.
            if (!descriptor && getProductionDescriptors().empty()) {
                createProductionDescriptors(game);
                descriptor = findDescriptor(name);
            }
            if (!descriptor && getMerchantDescriptors().empty()) {
                createMerchantDescriptors();
                descriptor = findDescriptor(name);
            }
            if (!descriptor || !descriptor->value) {
                continue;
            }
            // Uses the modifier's own tag, not the tag of its group. Under the empty tag the two
            // can differ, and the value must be that of the modifier listed.
            const float value = descriptor->value(game, modifier.getTag());
            // The comparison is exact on purpose of the filter: 1 means no effect, and any other
            // value, however near, is listed.
            if (value == 1.0f) {
                continue;
            }
            entries.push_back(entryOf(*descriptor, game, value));
        }
        if (!entries.empty()) {
            influences[tag] = std::move(entries);
        }
    }

    std::vector<InfluenceEntry> extra;
    for (const ModifierDescriptor& descriptor : getFixedDescriptors()) {
        if (!descriptor.name.empty()) {
            continue;
        }
        // The value function is called without a null check because every unnamed row is made with
        // a lambda. A new unnamed row must bring one too.
        const float value = descriptor.value(game, std::string());
        if (value != 1.0f) {
            extra.push_back(entryOf(descriptor, game, value));
        }
    }
    if (game) {
        const auto& keys = game->getAllowedKeys();
        for (const Resource* resource : Resource::getAll()) {
            // Here the key must be present and true, the reverse of explicitlyDisallowed. A lock
            // key set to false, or never set, adds nothing.
            auto it = keys.find("mod_merchant_lock_resource_" + resource->getId());
            if (it == keys.end() || !it->second) {
                continue;
            }
            const std::string name = resource->getName();
            // Locked resources have no descriptor, so the last field is null and whoever reads the
            // entries must allow for that. Value -1 against reference 1 matches what the merchant
            // state flag gives.
            extra.push_back({"modifier_icon_stock_merchant.png",
                             qvutil::Localization::getText("T_MOD_MAP_MODIFIER_MERCHANT_RESOURCE_UNAVAILABLE",
                                                           "RESOURCE", name.c_str(), nullptr),
                             -1.0f, 1.0f, nullptr});
        }
    }
    if (!extra.empty()) {
        // Indexing creates the group when no modifier filled it. Otherwise flags and locks are put
        // after the entries already there.
        std::vector<InfluenceEntry>& quest = influences[std::string()];
        quest.insert(quest.end(), extra.begin(), extra.end());
    }
    return influences;
}

float ModifierCatalogue::reciprocalValue(GameInstance* game, const std::string& name, const std::string& tag)
{
    return 1.0f / valueWithTag(game, name, tag);
}

// Only the disabled state counts. A merchant that is merely away, or a game without one, gives 1
// and shows no flag.
float ModifierCatalogue::merchantStateValue(GameInstance* game)
{
    const Merchant* merchant = game ? game->getMerchant() : nullptr;
    return merchant && merchant->getState() == Merchant::StateDisabled ? -1.0f : 1.0f;
}

const std::vector<std::string>& ModifierCatalogue::getHarvestFieldClassIds()
{
    // The class ids of the corn, hops and vine fields (footprint 1 x 1).
    static const std::vector<std::string> ids = {"cornfield_1x1", "hopfield_1x1", "vinefield_1x1"};
    return ids;
}

// One field class is enough: "hopfield_1x1_growth" set to false reports a drought even while the
// other two still grow. Keys that are absent do not count.
bool ModifierCatalogue::isAnyHarvestGrowthDisabled(GameInstance* game)
{
    for (const std::string& id : getHarvestFieldClassIds()) {
        if (explicitlyDisallowed(game, id + "_growth")) {
            return true;
        }
    }
    return false;
}

std::string ModifierCatalogue::formatWithText(const std::string& templateKey, const char* placeholder,
                                              const std::string& textKey)
{
    // The looked-up text is held in a local so that the pointer passed on the next line stays
    // valid during the call.
    const std::string text = qvutil::Localization::getTextRef(textKey);
    return qvutil::Localization::getText(templateKey.c_str(), placeholder, text.c_str(), nullptr);
}

} // namespace game::eco
