/*
 * Restores a building's action from saved data and writes the type name that the restore looks it
 * up by.
 */
#include "game/world/BuildingAction.h"

#include "platform/chunks/DataChunk.h"

namespace game::map {

BuildingAction* BuildingAction::loadAction(DataChunk& chunk, Building* building,
                                           TileMapDeSerializingContext& context)
{
    const std::string name = chunk.readString();
    if (name.empty()) {
        return nullptr;
    }
    BuildingAction* action = TypeFactory<std::string, BuildingAction>::create(name);
    if (!action) {
        return nullptr;
    }
    // The building is set before read, so an action's read can already use getBuilding.
    action->setBuilding(building);
    action->read(chunk, context);
    return action;
}

void BuildingAction::writeTypeName(DataChunk& chunk) const
{
    chunk.writeString(getSerialTypeName());
}

} // namespace game::map
