// The town events' records: a building action ("fire", "plague") or one of their tasks
// ("visit_fire", "visit_carpenter", "get_cured", "medicus.cure", "plague_townie_dies"), read by
// name through the registries. The first input byte is the chunk version, the second chooses a
// building action (even) or a task (odd), the rest is the record. A reader that rejects its record
// with an exception counts as damage, as in the map loader. A record that loads is written again
// and read back.
#include "fuzz/support/MapObjectChunkWorld.h"
#include "game/instance/TypeFactories.h"
#include "game/world/BuildingAction.h"
#include "game/world/UnitTask.h"

#include <exception>
#include <memory>

namespace {

// Loads the record, and when it loads writes it and reads the copy back.
template <typename T, typename Load>
void roundTrip(fuzzworld::MapObjectChunkWorld& world, game::DataChunk& chunk, std::uint8_t version, Load load)
{
    std::unique_ptr<T> loaded;
    try {
        auto context = world.context(version);
        loaded.reset(load(chunk, context));
        if (!loaded) {
            return;
        }
        game::map::TileMapSerializingContext saving(&world.game, world.map->getObjects());
        game::DataChunk copy(game::DataChunk::KindData, 0, game::map::Unit::ChunkTag,
                             game::map::Unit::ChunkVersion);
        loaded->write(copy, saving);
        auto again = world.context(game::map::Unit::ChunkVersion);
        std::unique_ptr<T> reread(load(copy, again));
    } catch (const std::exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzzworld::MapObjectChunkWorld world;
    static const bool registered = (varnholt::registerTypeFactories(), true);
    (void)registered;
    if (size < 2) {
        return 0;
    }
    const bool task = (data[1] & 1) != 0;
    std::uint8_t header[1] = {data[0]};
    auto chunk = fuzzworld::MapObjectChunkWorld::chunkOf(game::map::Unit::ChunkTag, header, 1);
    chunk->getPayload().write(reinterpret_cast<const char*>(data + 2),
                              static_cast<std::streamsize>(size - 2));
    game::map::Unit* unit = world.map->getUnits().front();
    game::map::Building* building = world.map->getBuildings().front();
    if (task) {
        roundTrip<game::map::UnitTask>(
            world, *chunk, chunk->getVersion(),
            [&](game::DataChunk& c, game::map::TileMapDeSerializingContext& context) {
                return game::map::UnitTask::loadTask(c, unit, context);
            });
    } else {
        roundTrip<game::map::BuildingAction>(
            world, *chunk, chunk->getVersion(),
            [&](game::DataChunk& c, game::map::TileMapDeSerializingContext& context) {
                return game::map::BuildingAction::loadAction(c, building, context);
            });
    }
    return 0;
}
