// The view of the people of one building: the residents of a level-1 residence, the workers of
// any other building. One portrait per person; the chosen one is outlined, followed by the camera
// and pointed at by an arrow, and while he is inside a building (waiting, working or acting out of
// sight) outline, camera and arrow move to that building instead. The view closes when the
// building or one of its people is released.
#pragma once

#include "game/world/Unit.h"
#include "scenes/mapscene/modes/BaseMapViewMode.h"
#include "ui/framework/TooltipWidget.h"

#include <vector>

namespace game::map {
class Building;
class MapObject;
} // namespace game::map

namespace game::widgets {
class TooltipControllerMapObjectWidget;
}

namespace game::scenes::mapscene {

class FollowMode : public BaseMapViewMode, public game::map::UnitListener {
public:
    static constexpr const char* WidgetId = "follow_mode";
    static constexpr const char* SlotImage = "context_workerslot.png";
    static constexpr const char* ArrowImage = "hud_tooltip_arrow.png";
    static const char* const ResidenceClasses[2];

    // Null without a layer or a building.
    static FollowMode* create(MapScene* scene, TileMapLayer* layer, game::map::Building* building);

    static bool isInsideState(int state) { return state == 5 || state == 9 || state == 10; }

    void build() override;
    void fillSelection() override;
    void onEntrySelected(int index) override;
    void onShown() override;
    void onHide() override;
    void onHidden() override;

    // game::map::UnitListener: follows the unit in and out of buildings; never refuses.
    bool canChangeState(game::map::Unit* unit, int oldState, int newState) override;
    // game::map::TileMapListener
    void onObjectReleased(game::map::MapObject* object) override;

    void updateTarget(int oldState, int newState);
    void pointAt(game::map::MapObject* object);

    game::map::Building* getFollowedBuilding() const { return followedBuilding; }
    const std::vector<game::map::Unit*>& getUnits() const { return units; }
    game::map::Unit* getFollowedUnit() const { return followedUnit; }
    game::map::MapObject* getArrowTarget() const;
    glimmerix::ui::TooltipContainerWidget* getTooltipContainer() const { return tooltipContainer.get(); }

protected:
    friend class glimmerix::ui::Widget;
    FollowMode() = default;
    ~FollowMode() override;

private:
    void stopFollowing();
    game::map::Building* buildingAt(const game::map::MapObject* object) const;

    game::map::Building* followedBuilding = nullptr;
    std::vector<game::map::Unit*> units;
    game::map::Unit* followedUnit = nullptr;
    game::map::Building* buildingUnderUnit = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::TooltipContainerWidget> tooltipContainer;
    glimmerix::ui::RefPtr<game::widgets::TooltipControllerMapObjectWidget> arrowAnchor;
};

} // namespace game::scenes::mapscene
