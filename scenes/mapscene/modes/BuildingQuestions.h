// What the map modes check about a building before they offer one of its actions (whether it
// burns, may be repaired or demolished), the repair and demolition questions they push on the map
// scene's UI stack, and the small helpers they share (an object's tile, a button's commands).
#pragma once

#include "engine/math/Vec2.h"
#include "framework/controller/KeyBinding.h"

#include <functional>
#include <string>

namespace game::map {
class Building;
class MapObject;
} // namespace game::map

namespace vhui {
class MessageBoxBaseWidget;
}

namespace game::scenes::mapscene {

class MapScene;
class TileMapLayer;

namespace questions {

constexpr const char* RepairText = "T_GAME_QUESTION_REPAIR_2";
constexpr const char* NoMoneyText = "T_GAME_QUESTION_REPAIR_NO_MONEY";
constexpr const char* NoRepairsText = "T_GAME_QUESTION_NOREPAIRS_SINGLE";
constexpr const char* AbortText = "T_ACTIONS_ABORT";
constexpr const char* DeleteText = "T_GAME_QUESTION_DELETE_BUILDING";
constexpr const char* StorageFullText = "T_GAME_QUESTION_STORAGE_FULL";
constexpr const char* DemolishCause = "user_destroyed";
// Above this durability there is nothing to repair.
constexpr float FullDurability = 0.95f;

// A fire of the building in its burning or spreading state.
bool isBurning(const game::map::Building* building);
// The class decays and the building does not burn.
bool canBeRepaired(const game::map::Building* building);
// The class is demolishable and the building is not locked against it.
bool canBeDemolished(const game::map::Building* building);
// A storage building whose room the town's stock still needs.
bool isStorageNeeded(const game::map::Building* building);

// The repair question of the context menu (vhui::buildingquestions): its costs row, and as its
// answer the repair with the costs of that moment; the no-money message when the town cannot
// pay, at the question or at the answer. `answered` runs after a yes that repaired (or found its
// building gone). Returns the popup pushed, or null.
vhui::MessageBoxBaseWidget* askRepair(MapScene* scene, game::map::Building* building,
                                      std::function<void()> answered);
// Pays the building's missing repair costs; false, with nothing paid, when the town cannot.
bool repairNow(game::map::Building* building);

// The tile an object stands on: its position plus 0.5, truncated.
int tileX(const game::map::MapObject* object);
int tileY(const game::map::MapObject* object);
// Outlines the object, makes it the camera's target and puts the map cursor on its tile.
void showOnMap(TileMapLayer* layer, game::map::MapObject* object, bool placeSelector);
// Whether the binding triggers the command.
bool bindsCommand(const glimmerix::ui::KeyBinding& binding, const std::string& command);

} // namespace questions

} // namespace game::scenes::mapscene
