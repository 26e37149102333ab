/*
 * Keeps a unit standing until its wait is used up and, at the start, may let it comment on a
 * decoration nearby. The sound is tried once in onStart, while update does the counting. Saving
 * keeps the priority but not the time left.
 */
#include "content/townsfolk/IdleTask.h"

#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/TownsfolkHooks.h"
#include "game/eco/SaveChunkReading.h"
#include "game/world/Building.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

namespace varnholt {

IdleTask::IdleTask() : UnitTask(TypeName, nullptr, Priority) {}

IdleTask::IdleTask(game::map::Unit* unit, float wait) : UnitTask(TypeName, unit, Priority), m_wait(wait) {}

void IdleTask::onStart()
{
    game::map::Unit* unit = getUnit();
    game::map::TileMap* map = unit ? unit->getMap() : nullptr;
    if (!map || !isTownie(unit)) {
        return;
    }
    const int x = unit->getTileX();
    const int y = unit->getTileY();
    // The scan covers x - 1 to x + 1 and y - 1 to y + 1, the unit's own tile included, and returns
    // at the first match, so several decorations still give one sound.
    for (int i = x - 1; i <= x + 1; ++i) {
        for (int j = y - 1; j <= y + 1; ++j) {
            const game::map::Tile* tile = map->getTile(i, j);
            if (!tile || !tile->building || !isDecoFameClass(tile->building->getBuildingClass())) {
                continue;
            }
            const bool male = isMaleTownie(unit);
            const std::size_t count = male ? 7 : 5;
            const std::string prefix =
                male ? "sfx_townies_chatter_male_deco_object_" : "sfx_townies_chatter_female_deco_object_";
            // A drawn index of 0 picks the clip ending in 1.
            playSoundAt(unit, prefix + std::to_string(drawIndex(count) + 1));
            return;
        }
    }
}

int IdleTask::update(float dt)
{
    // Time spent in another state doesn't count: the wait only shrinks while the unit is idle.
    if (getUnit()->getState() != game::map::Unit::StateIdle) {
        return Running;
    }
    m_wait -= dt;
    return m_wait <= 0.0f ? Done : Running;
}

void IdleTask::write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context)
{
    chunk.writeString(getSerialTypeName());
    chunk.write32(getPriority());
}

void IdleTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    float priority = Priority;
    game::eco::readSavedFloat(chunk, priority, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    setPriority(priority);
    m_wait = LoadedWait;
}

} // namespace varnholt
