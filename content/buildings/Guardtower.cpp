/*
 * Defines the levels of the guard tower and uses up its supplies while guards serve. The
 * constructor picks costs, stock size and lifetime by level, then adds four supply slots and the
 * guard job. tick later finds those slots on a single building and takes the same amount from
 * each. The supply lists in the two methods must therefore name the same resources.
 */
#include "content/buildings/Guardtower.h"

#include "content/buildings/BuildingDrawables.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMapListener.h"

namespace varnholt {

using game::eco::Resources;
using game::map::ResourceSlotInfo;

Guardtower::Guardtower(int level) : AbstractBuildingClass("building_watchtower", level, 2, 2, 0)
{
    setNameTextId("T_GAME_BUILDING_GUARDTOWER");
    setInfoTextId("T_GAME_BUILDING_INFO_GUARDTOWER");
    setPlacementTextId("T_GAME_CONSTRUCTWATCHTOWER");
    setEntryMask(EntryNorthEast, 0x0000);
    setEntryMask(EntrySouthEast, 0x00FF);
    setEntryMask(EntrySouthWest, 0x00FF);
    setEntryMask(EntryNorthWest, 0x0000);
    setInfluenceRange(20);
    addRequiredKey("building_barracks_constructed");
    getSounds() = {"sfx_buildings_guardtower_dice", "sfx_buildings_guardtower_laughter_1",
                   "sfx_buildings_guardtower_laughter_2", "sfx_buildings_guardtower_laughter_3",
                   "sfx_buildings_guardtower_laughter_4"};
    // The first list is replaced above and the other two are emptied, so no sounds set by the base
    // class remain.
    getSounds2().clear();
    getSounds3().clear();

    // Each of the three levels sets both values, and the default case returns before they are
    // used, so the division by lifetime below never meets the zero.
    float supplies = 0.0f;
    float lifetime = 0.0f;
    switch (level) {
    case 1:
        addConstructionCost(&Resources::planks, 20.0f);
        addConstructionCost(&Resources::stone, 25.0f);
        addConstructionCost(&Resources::tools, 10.0f);
        addConstructionCost(&Resources::coins, 350.0f);
        // The coin part of a repair is a third of the construction coins, rounded: 350 gives 117,
        // 600 gives 200 and 800 gives 267.
        addRepairCost(&Resources::coins, 117.0f);
        supplies = 5.0f;
        lifetime = 7200.0f;
        break;
    case 2:
        addConstructionCost(&Resources::wood, 15.0f);
        addConstructionCost(&Resources::planks, 30.0f);
        addConstructionCost(&Resources::stone, 40.0f);
        addConstructionCost(&Resources::tools, 15.0f);
        addConstructionCost(&Resources::coins, 600.0f);
        addRepairCost(&Resources::planks, 10.0f);
        addRepairCost(&Resources::coins, 200.0f);
        addRequiredKey("building_level_2_special");
        supplies = 10.0f;
        lifetime = 10800.0f;
        break;
    case 3:
        addConstructionCost(&Resources::planks, 38.0f);
        addConstructionCost(&Resources::stone, 65.0f);
        addConstructionCost(&Resources::tools, 25.0f);
        addConstructionCost(&Resources::coins, 800.0f);
        addRepairCost(&Resources::planks, 15.0f);
        addRepairCost(&Resources::stone, 20.0f);
        addRepairCost(&Resources::coins, 267.0f);
        addRequiredKey("building_level_3_special");
        supplies = 20.0f;
        lifetime = 14400.0f;
        break;
    default:
        // The icon is set here as well, because this path returns before the call at the end. It
        // also leaves m_job null and adds no supply slots.
        setOutputIcon("info_icon_soldiers.png");
        return;
    }
    for (const game::eco::Resource* supply :
         {&Resources::brew, &Resources::sausage, &Resources::weapons, &Resources::armor}) {
        addResourceSlot(
            ResourceSlotInfo(supplies, supply, ResourceSlotInfo::Input | ResourceSlotInfo::Consumable));
    }
    m_job = new GuardUnit();
    addJob(m_job);
    // A tower takes 2 guards at level 1, 3 at level 2 and 4 at level 3.
    setMaxWorkers(level + 1);
    setDecayRate(1.0f / lifetime);
    setOutputIcon("info_icon_soldiers.png");
}

// The interval is not used, so calling this more often raises the consumption in proportion.
void Guardtower::tick(game::map::Building* building, float interval)
{
    const std::size_t guards = building->getWorkers().size();
    if (guards == 0) {
        return;
    }
    // Without a game or its modifiers the guards consume at the plain rate of 1.
    float rate = 1.0f;
    if (game::GameInstance* game = building->getGame(); game && game->getModifiers()) {
        rate = game->getModifiers()->getValue("mod_guards_consumption_rate");
    }
    // Two guards at rate 1 take about 0.0083 of each supply per pass, so the 5 units of a level 1
    // tower last for 600 passes.
    const float amount = rate * SupplyPerGuard * static_cast<float>(guards);
    for (const game::eco::Resource* supply :
         {&Resources::weapons, &Resources::armor, &Resources::sausage, &Resources::brew}) {
        // A building without one of the slots skips that supply and still uses the others.
        if (game::map::ResourceSlot* slot = building->findResourceSlot(supply, ResourceSlotInfo::Input)) {
            slot->getStock()->take(amount);
        }
    }
}

const std::string& Guardtower::getRefusalTextId(game::map::PlacementRule rule) const
{
    // The string is static because the method returns a reference, which must outlive the call.
    // Other rules keep the text of the base class.
    static const std::string onGrass = "T_GAME_CONSTRUCT_ON_DIRT";
    return rule == game::map::PlacementRule::Ground ? onGrass : AbstractBuildingClass::getRefusalTextId(rule);
}

game::drawables::IDrawable* Guardtower::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("GuardtowerDrawable", building);
}

} // namespace varnholt
