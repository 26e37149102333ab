// The townsfolk's records inside a unit chunk: a controller ("townie", "female", "animal",
// "deer_controler", "merchant", "bandit") or a task ("idle", "cruise", "visit_home", "visit_deco",
// "pickup_consume", "leave_town", "townie_recovery", "join_raid", "guard_join_raid", "visit_collector",
// "disappear", "hunting", "deer_rendezvous", "hunter_delivery", "bandit_raid_task", "bandit_loot_task",
// "bandit_flee_task"), read by name through the registries. The
// first input byte is the chunk version, the second chooses a controller (even) or a task (odd), the rest
// is the record. A record that loads is written again and read back. A reader may reject its record
// by throwing, which the unit's load in the game catches.
#include "fuzz/support/MapObjectChunkWorld.h"
#include "game/world/UnitController.h"
#include "game/world/UnitTask.h"

#include <exception>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzzworld::MapObjectChunkWorld world;
    if (size < 2) {
        return 0;
    }
    const bool task = (data[1] & 1) != 0;
    std::uint8_t header[1] = {data[0]};
    auto chunk = fuzzworld::MapObjectChunkWorld::chunkOf(game::map::Unit::ChunkTag, header, 1);
    chunk->getPayload().write(reinterpret_cast<const char*>(data + 2),
                              static_cast<std::streamsize>(size - 2));
    auto context = world.context(chunk->getVersion());
    game::map::Unit* unit = world.map->getUnits().front();
    game::map::TileMapSerializingContext saving(&world.game, world.map->getObjects());
    game::DataChunk copy(game::DataChunk::KindData, 0, game::map::Unit::ChunkTag,
                         game::map::Unit::ChunkVersion);
    // A record that loads writes itself again and reads back without throwing.
    if (task) {
        std::unique_ptr<game::map::UnitTask> loaded;
        try {
            loaded.reset(game::map::UnitTask::loadTask(*chunk, unit, context));
        } catch (const std::exception&) {
            return 0;
        }
        if (loaded) {
            loaded->write(copy, saving);
            auto again = world.context(game::map::Unit::ChunkVersion);
            std::unique_ptr<game::map::UnitTask> reread(game::map::UnitTask::loadTask(copy, unit, again));
        }
    } else {
        std::unique_ptr<game::map::UnitController> loaded;
        try {
            loaded.reset(game::map::UnitController::loadController(unit, *chunk, context));
        } catch (const std::exception&) {
            return 0;
        }
        if (loaded) {
            loaded->write(unit, copy, saving);
            auto again = world.context(game::map::Unit::ChunkVersion);
            std::unique_ptr<game::map::UnitController> reread(
                game::map::UnitController::loadController(unit, copy, again));
        }
    }
    return 0;
}
