/*
 * Defines one-tile scenery that must keep its distance from solid buildings and is drawn as a
 * single sprite. A place has to pass the general test first and then the test of the surrounding
 * tiles. The object's name also selects the image file.
 */
#include "content/buildings/VolatileDecoration.h"

#include "game/world/Building.h"
#include "game/world/DrawableHooks.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"

namespace varnholt {

const std::array<const char*, 29>& VolatileDecoration::getIds()
{
    // The size is part of the type, here and in the declaration: one id too many does not compile,
    // one too few leaves a null pointer at the end.
    static const std::array<const char*, 29> ids{
        "ambient_1x1_ruins_00",    "ambient_1x1_ruins_01",    "ambient_1x1_ruins_02",
        "ambient_1x1_ruins_03",    "ambient_1x1_ruins_04",    "ambient_1x1_ruins_05",
        "ambient_1x1_ruins_06",    "ambient_1x1_waypoint",    "ambient_1x1_b_armor",
        "ambient_1x1_b_bones",     "ambient_1x1_b_club",      "ambient_1x1_b_crate",
        "ambient_1x1_b_flag",      "ambient_1x1_b_helmet",    "ambient_1x1_b_loot_01",
        "ambient_1x1_b_loot_02",   "ambient_1x1_b_loot_03",   "ambient_1x1_b_loot_04",
        "ambient_1x1_b_loot_05",   "ambient_1x1_b_loot_06",   "ambient_1x1_b_loot_07",
        "ambient_1x1_b_loot_08",   "ambient_1x1_b_shield_01", "ambient_1x1_b_shield_02",
        "ambient_1x1_b_shield_03", "ambient_1x1_b_sign",      "ambient_1x1_b_spear_01",
        "ambient_1x1_b_spear_02",  "ambient_1x1_b_swords",
    };
    return ids;
}

VolatileDecoration::VolatileDecoration(const std::string& typeId)
    : game::map::BuildingClass(typeId, 1, 1, Volatile)
{
    // Added with |= so that Volatile, passed to the base above, stays set.
    m_flags |= UserErasable;
}

bool VolatileDecoration::canPlaceAt(game::map::Building* building, game::map::TileMap* map, int x, int y,
                                    game::map::IPlacementFeedbackReceiver* feedback) const
{
    if (!game::map::BuildingClass::canPlaceAt(building, map, x, y, feedback)) {
        return false;
    }
    // For (5, 5) this visits 4 to 6 on both axes, the tile itself included. A refusal from here
    // reports nothing to feedback, which is handed only to the base test.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const game::map::Tile* tile = map->getTile(x + dx, y + dy);
            if (!tile || !tile->building) {
                continue;
            }
            const game::map::BuildingClass* other = tile->building->getBuildingClass();
            // A building without a class object blocks the place too.
            if (!other || !(other->hasFlag(Volatile) || other->hasFlag(Walkable))) {
                return false;
            }
        }
    }
    return true;
}

game::drawables::IDrawable* VolatileDecoration::createDrawable(game::map::Building* building)
{
    game::map::DrawableHooks* hooks = game::map::getDrawableHooks();
    // Without hooks the result is null, so callers need to allow for that.
    if (!hooks) {
        return nullptr;
    }
    return hooks->createSpriteDrawable(building, building->getObjectName() + ".png");
}

} // namespace varnholt
