#include "content/townsfolk/FireAction.h"

#include "game/instance/DataChunk.h"
#include "game/world/Building.h"

namespace varnholt {

FireAction* FireAction::findActive(const game::map::Building* building)
{
    if (!building) {
        return nullptr;
    }
    for (game::map::BuildingAction* action : building->getActions()) {
        auto* fire = dynamic_cast<FireAction*>(action);
        if (fire && fire->state != Extinguished) {
            return fire;
        }
    }
    return nullptr;
}

void FireAction::write(game::DataChunk& chunk, game::map::TileMapSerializingContext&)
{
    writeTypeName(chunk);
    chunk.write32(countdown);
    chunk.write32(static_cast<std::int32_t>(state));
}

void FireAction::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext&)
{
    chunk.read32(countdown);
    std::int32_t stored = Smouldering;
    chunk.read32(stored);
    state = stored == Outbreak || stored == Extinguished ? stored : Smouldering;
}

void FireAction::extinguish(float amount, const std::string& reason)
{
    if (amount > 0.0f) {
        state = Extinguished;
        updateTickets(state);
    }
}

} // namespace varnholt
