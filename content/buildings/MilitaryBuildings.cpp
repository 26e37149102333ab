/*
 * Fills in three building classes from their constructors: texts, sounds, costs, entry masks and
 * flags are set once on the class object, and createDrawable then hands a building on to a
 * drawable chosen by name. In the barracks the level selects costs, required keys and lifetime,
 * and the job is added only after that choice. The camp merely passes its level to the base class
 * and sets no costs. The battle ground replaces the usual placement test with a check that its
 * tiles exist.
 */
#include "content/buildings/MilitaryBuildings.h"

#include "content/buildings/BuildingDrawables.h"
#include "game/eco/Resource.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"

namespace varnholt {

using game::eco::Resources;
using game::map::BuildingClass;

Barracks::Barracks(int level) : AbstractBuildingClass("building_barracks", level, 4, 4, 0)
{
    setNameTextId("T_GAME_BUILDING_BARRACKS");
    setInfoTextId("T_GAME_BUILDING_INFO_BARRACKS");
    setOutputIcon("summary_soldiers_happiness.png");
    addRequiredKey("building_sawmill_constructed");
    setEntryMask(EntryNorthEast, 0x0000);
    setEntryMask(EntrySouthEast, 0x0000);
    // 0x000B sets bits 0, 1 and 3 and leaves bit 2 clear. The other three masks are 0, so this is
    // the one side with entry bits set.
    setEntryMask(EntrySouthWest, 0x000B);
    setEntryMask(EntryNorthWest, 0x0000);
    setInfluenceRange(20);
    getSounds() = {"sfx_buildings_barracks_drums", "sfx_buildings_barracks_soldiertalk"};
    getSounds2().clear();
    getSounds3().clear();

    float lifetime = 0.0f;
    switch (level) {
    case 1:
        addConstructionCost(&Resources::planks, 6.0f);
        addConstructionCost(&Resources::stone, 35.0f);
        addConstructionCost(&Resources::coins, 1400.0f);
        addRepairCost(&Resources::coins, 467.0f);
        lifetime = 7200.0f;
        break;
    case 2:
        addConstructionCost(&Resources::planks, 15.0f);
        addConstructionCost(&Resources::stone, 55.0f);
        addConstructionCost(&Resources::tools, 15.0f);
        addConstructionCost(&Resources::coins, 1750.0f);
        addRepairCost(&Resources::stone, 25.0f);
        addRepairCost(&Resources::coins, 583.0f);
        addRequiredKey("building_level_2_special");
        lifetime = 10800.0f;
        break;
    case 3:
        addConstructionCost(&Resources::wood, 15.0f);
        addConstructionCost(&Resources::planks, 32.0f);
        addConstructionCost(&Resources::tools, 35.0f);
        addConstructionCost(&Resources::coins, 2200.0f);
        addRepairCost(&Resources::planks, 15.0f);
        addRepairCost(&Resources::stone, 20.0f);
        addRepairCost(&Resources::coins, 733.0f);
        addRequiredKey("building_level_3_special");
        lifetime = 14400.0f;
        break;
    default:
        // Leaving here keeps the lifetime, still 0, out of the division below. Such a level gets
        // no job, worker limit or decay rate from this constructor.
        return;
    }
    m_job = new BarrackServiceUnit();
    addJob(m_job);
    setMaxWorkers(level);
    // The rate is the inverse of the lifetime: 1/7200 at level 1 and 1/14400 at level 3, which
    // therefore decays half as fast.
    setDecayRate(1.0f / lifetime);
}

game::drawables::IDrawable* Barracks::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("BarracksDrawable", building);
}

Banditcamp::Banditcamp(int level) : AbstractBuildingClass("building_banditcamp", level, 3, 3, 0)
{
    // The mask clears UserDestructible alone, so the other flags set by the base constructor
    // survive.
    m_flags = (m_flags | NoRandomEvents | NoProductivityInfluence) & ~UserDestructible;
    setNameTextId("T_GAME_BUILDING_BANDITCAMP");
    setInfoTextId("T_GAME_BUILDING_INFO_BANDITCAMP");
    setOutputIcon("res_bandit_inhouse.png");
    setEntryMask(EntryNorthEast, 0x0000);
    setEntryMask(EntrySouthEast, 0x0006);
    setEntryMask(EntrySouthWest, 0x0000);
    setEntryMask(EntryNorthWest, 0x0000);
    getSounds() = {"sfx_buildings_banditcamp_laughter_1", "sfx_buildings_banditcamp_laughter_2",
                   "sfx_buildings_banditcamp_laughter_3", "sfx_buildings_banditcamp_laughter_4"};
    getSounds2().clear();
    getSounds3().clear();
}

game::drawables::IDrawable* Banditcamp::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("BanditcampDrawable", building);
}

BattleGround::BattleGround() : BuildingClass("battleground", 1, 1, 0)
{
    m_flags = (m_flags | Walkable | WalkableWithPenalty | NoTileClaim) &
              ~(UserContextMenu | UserDestructible | UserErasable);
    for (EntrySide side : {EntryNorthEast, EntrySouthEast, EntrySouthWest, EntryNorthWest}) {
        setEntryMask(side, 0x00FF);
    }
}

BattleGround::~BattleGround() = default;

bool BattleGround::canPlaceAt(game::map::Building* building, game::map::TileMap* map, int x, int y,
                              game::map::IPlacementFeedbackReceiver* feedback) const
{
    if (!map) {
        return false;
    }
    // A given building's own size takes precedence over the class's 1 x 1.
    const int w = building ? building->getWidth() : getWidth();
    const int h = building ? building->getHeight() : getHeight();
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            // Only the tile's existence counts; its occupant is not looked at. A refusal gives no
            // reason, since the feedback receiver is not used here.
            if (!map->getTile(x + i, y + j)) {
                return false;
            }
        }
    }
    return true;
}

game::drawables::IDrawable* BattleGround::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("BattleGroundDrawable", building);
}

} // namespace varnholt
