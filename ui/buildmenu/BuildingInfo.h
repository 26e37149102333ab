// What the build menu and the building context menu say about a building type or a placed
// building: free functions without state that return a text or append rows to a two-column table
// owned by the calling page. The rows take the ids of the table's first two columns from the
// table itself. Kinds are told by matching the level-1 class of the kind in the game's type list
// (which covers its upgrade levels); streets and residences by their run-time type.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace game {
class GameInstance;
namespace map {
class Building;
class BuildingClass;
class UnitClass;
} // namespace map
namespace scenes::mapscene {
class MapSceneView;
}
} // namespace game

namespace glimmerix::ui {
class TableLayoutWidget;
class Widget;
} // namespace glimmerix::ui

namespace vhui::buildinginfo {

// Bits of a slot definition that keep the slot out of the storage rows: consumable, harvest,
// global stock and 0x1000.
constexpr unsigned int UnlistedSlotMask = 0x1118;

// Empty when the type may be built; else the temporary lock text alone, or one line per missing
// requirement: the buildings whose construction unlocks it, then the researches in handler order.
std::string getLockText(game::GameInstance* game, const game::map::BuildingClass* type);

bool hasListedSlots(const game::map::Building* building);
bool hasListedSlots(const game::map::BuildingClass* type);
// Deposit rows (mines only), then a row per listed slot.
void addStorageRows(glimmerix::ui::TableLayoutWidget* table, const game::map::Building* building,
                    game::GameInstance* game);
void addStorageRows(glimmerix::ui::TableLayoutWidget* table, const game::map::BuildingClass* type,
                    game::GameInstance* game);
// Style 16 for both texts when amount and capacity read the same (a full stock), else 9.
void addStockRow(glimmerix::ui::TableLayoutWidget* table, const std::string& icon, const std::string& name,
                 const std::string& amount, const std::string& capacity);
// "inf" shows as the infinity sign.
void addDepositRow(glimmerix::ui::TableLayoutWidget* table, const std::string& icon, const std::string& name,
                   const std::string& amount);
// "info_icon_deposit_<ore|stone|nuggets>.png", or the resource's own icon.
std::string depositIcon(const std::string& resourceId, const std::string& usualIcon);

// One production chain: icons with their amounts (0 shows no amount).
struct ProductionChain {
    std::vector<std::string> inputIcons;
    std::vector<unsigned int> inputAmounts;
    std::vector<std::string> outputIcons;
    std::vector<unsigned int> outputAmounts;
};
// The job's inputs and outputs, then the symbolic icons of the building kind.
void collectProductionChain(game::map::UnitClass* job, const game::map::BuildingClass* type,
                            game::map::Building* building, game::GameInstance* game, ProductionChain& chain);
// The harvest time of a harvester, the production time of a producer, else 0.
float getWorkTime(game::map::UnitClass* job);
glimmerix::ui::Widget* createChainItem(const std::string& icon, unsigned int amount);
void addProductionChainRow(glimmerix::ui::TableLayoutWidget* table, const ProductionChain& chain,
                           float seconds);
void addProductionChainComparisonRow(glimmerix::ui::TableLayoutWidget* table, const ProductionChain& chain,
                                     float seconds, float nextSeconds);

// Every property row of the type: production chains, the kind's features, the need it satisfies,
// decoration, capacity, storage and workers. The building is null in the build menu.
void addPropertyRows(glimmerix::ui::TableLayoutWidget* table, const game::map::BuildingClass* type,
                     game::map::Building* building, game::scenes::mapscene::MapSceneView* scene);
void addPropertyRows(glimmerix::ui::TableLayoutWidget* table, const game::map::BuildingClass* type,
                     game::map::Building* building, game::GameInstance* game);
void addFeatureRow(glimmerix::ui::TableLayoutWidget* table, const std::string& icon, const std::string& text);
// The first cell of a property row: the icon in its circle beside the label, in a frame.
glimmerix::ui::Widget* createPropertyLabelCell(const std::string& icon, glimmerix::ui::Widget* label);
// Appends a row to the table's first two columns; the second cell may be null.
void addTableRow(glimmerix::ui::TableLayoutWidget* table, glimmerix::ui::Widget* first,
                 glimmerix::ui::Widget* second);
void addPropertyRow(glimmerix::ui::TableLayoutWidget* table, const std::string& icon,
                    const std::string& label, const std::string& value);
void addCountRow(glimmerix::ui::TableLayoutWidget* table, const std::string& icon, const std::string& label,
                 int value);

std::string getProductionText(const std::string& key);
std::string getHarvestText(const std::string& key);
std::string getSatisfactionText(const std::string& key);
std::string getNeedSatisfactionText(const std::string& need);
// "religion", "tavern", "market" or "entertainment" for the buildings that satisfy a need.
std::optional<std::string> getSatisfiedNeed(const game::map::BuildingClass* type, game::GameInstance* game);

} // namespace vhui::buildinginfo
