// The repair and demolish questions asked about a building on the map, shared by the context
// menu's actions and the map's building view and quick menu. Each caller keeps its own small
// differences through the options: when repairs are offered at all, and whether the demolish
// question closes itself when its building goes.
//
// The answers act on the building that `currentBuilding` gives when they run (null once the
// building has gone), so a question never reads a building that left the map; without a getter a
// question bound to its building uses the building it is bound to.
#pragma once

#include "game/eco/ResourceList.h"

#include <functional>
#include <string>

namespace game {
class GameInstance;
}
namespace game::map {
class Building;
}
namespace glimmerix::ui {
class UiStack;
}

namespace vhui {

class MessageBoxBaseWidget;

namespace buildingquestions {

constexpr const char* NoRepairsText = "T_GAME_QUESTION_NOREPAIRS_SINGLE";
constexpr const char* RepairText = "T_GAME_QUESTION_REPAIR_2";
constexpr const char* NoMoneyText = "T_GAME_QUESTION_REPAIR_NO_MONEY";
constexpr const char* AbortText = "T_ACTIONS_ABORT";
constexpr const char* StorageFullText = "T_GAME_QUESTION_STORAGE_FULL";
constexpr const char* DemolishText = "T_GAME_QUESTION_DELETE_BUILDING";
constexpr const char* DemolishCause = "user_destroyed";
// The context menu offers a repair once a twentieth of the durability is lost.
constexpr float ContextMenuRepairThreshold = 0.05f;

using BuildingGetter = std::function<game::map::Building*()>;

// A fire of the building in its burning or spreading state.
bool isBurning(const game::map::Building* building);
// The class decays and the building does not burn.
bool canBeRepaired(const game::map::Building* building);
// The class is demolishable and the building is not locked against it.
bool canBeDemolished(const game::map::Building* building);
// Whether the building's durability lost at least `threshold`.
bool needsRepair(const game::map::Building* building, float threshold);
// Whether the stored goods would still fit into the town's stockyard without the building's own
// room.
bool storageAllowsDemolish(const game::map::Building* building, game::GameInstance* game);

// Asks to repair the building: a message when nothing is to be repaired (below the threshold)
// or the town cannot pay the missing costs, otherwise a question bound to the building. Yes
// computes the costs again and pays them; on success `onRepaired` runs, and when the stock fell
// in between the missing-money message shows instead. The popup pushed, or null.
MessageBoxBaseWidget* askRepair(glimmerix::ui::UiStack* stack, game::GameInstance* game,
                                game::map::Building* building, float threshold,
                                BuildingGetter currentBuilding, std::function<void()> onRepaired);

// The message that the missing costs cannot be paid, with the costs against the town's stock.
MessageBoxBaseWidget* showNoMoney(glimmerix::ui::UiStack* stack, game::GameInstance* game,
                                  const game::eco::ResourceList& costs);

// Asks to demolish the building, or tells that its goods would not fit elsewhere. Yes demolishes
// the building `currentBuilding` gives, if any, then runs `onAnswered` in any case. With
// `boundToBuilding` the question closes itself when the building goes. The popup pushed, or null.
MessageBoxBaseWidget* askDemolish(glimmerix::ui::UiStack* stack, game::GameInstance* game,
                                  game::map::Building* building, bool boundToBuilding,
                                  BuildingGetter currentBuilding, std::function<void()> onAnswered);

} // namespace buildingquestions
} // namespace vhui
