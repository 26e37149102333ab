// The rows that compare a building's class with the next level of it, for the upgrade page: the
// properties (production times, capacity, storage, workers), the decay time, the repair costs and
// the stock of its slots, in sections with header rows, appended to a two-column table owned by the
// page. Each compared number shows twice in its row, in two animated frames stacked on each other:
// the current value with its change, and the new value; both frames of every row go back to the
// page in two lists that grow in step.
//
// A next level that lacks a job, a slot or decay that the current level has is compared as 0 (a
// decay time without decay as "∞"); nothing here throws.
#pragma once

#include "ui/framework/RefPtr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {
class GameInstance;
namespace eco {
class Resource;
class ResourceList;
} // namespace eco
namespace map {
class Building;
class BuildingClass;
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

using ComparisonWidgets = std::vector<glimmerix::ui::RefPtr<glimmerix::ui::Widget>>;

constexpr int UnchangedStyle = 9;
constexpr int FavourableStyle = 12;
constexpr int UnfavourableStyle = 15;
constexpr const char* InfinityText = "\u221e";

// The font style of a change: unchanged 9, favourable 12, unfavourable 15.
int changeStyle(std::int64_t change, bool higherIsBetter);
// "hh:mm:ss", each part with at least two digits (the hours may have more).
std::string formatDuration(std::uint64_t seconds);

// The repair costs of two levels paired resource by resource: first the current level's resources
// that the next one does not charge (next 0), then the next level's in its order (current 0 where
// the current level does not charge it).
struct CostComparison {
    const game::eco::Resource* resource = nullptr;
    float current = 0.0f;
    float next = 0.0f;
};
std::vector<CostComparison> pairCosts(const game::eco::ResourceList& current,
                                      const game::eco::ResourceList& next);

// Every section for the class and its first upgrade class (nothing when it has none). The scene
// gives the game; without one the building's game serves.
void addUpgradeComparisonRows(glimmerix::ui::TableLayoutWidget* table, game::map::BuildingClass* current,
                              game::map::Building* building, game::scenes::mapscene::MapSceneView* scene,
                              ComparisonWidgets& first, ComparisonWidgets& second);
void addUpgradeComparisonRows(glimmerix::ui::TableLayoutWidget* table, game::map::BuildingClass* current,
                              game::map::Building* building, game::GameInstance* game,
                              ComparisonWidgets& first, ComparisonWidgets& second);

void addSectionHeaderRow(glimmerix::ui::TableLayoutWidget* table, const std::string& title);
// A row of whole numbers: the value with its change, and the value after the change.
void addComparisonRow(std::int64_t value, std::int64_t change, glimmerix::ui::TableLayoutWidget* table,
                      const std::string& icon, const std::string& label, bool higherIsBetter,
                      ComparisonWidgets& first, ComparisonWidgets& second);
// The same for seconds, shown as durations.
void addDurationComparisonRow(std::int64_t value, std::int64_t change,
                              glimmerix::ui::TableLayoutWidget* table, const std::string& icon,
                              const std::string& label, bool higherIsBetter, ComparisonWidgets& first,
                              ComparisonWidgets& second);

} // namespace vhui::buildinginfo
