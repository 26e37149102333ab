// A tooltip controller whose anchor is an object on the map (a unit or a building) instead of a
// widget: it follows the object's drawable on screen and closes its tooltip when the object leaves
// the map. The HUD root uses it for the tooltips and markers the game model anchors at map
// objects.
#pragma once

#include "game/world/TileMapListener.h"
#include "ui/framework/TooltipControllerWidget.h"

namespace game::map {
class MapObject;
class TileMap;
} // namespace game::map

namespace game::widgets {

class TooltipControllerMapObjectWidget : public glimmerix::ui::TooltipControllerWidget,
                                         public game::map::TileMapListener {
public:
    // The side a map marker takes: above its object, pointing down at it.
    static constexpr int MarkerSide = glimmerix::ui::TooltipControllerWidget::Above;

    // Nothing when it is the target already; else follows the new one (null: none).
    void setTarget(game::map::MapObject* object);
    game::map::MapObject* getTarget() const { return target; }
    game::map::TileMap* getJoinedMap() const { return joinedMap; }

    int getAnchorState() override;
    // In world space, the box of the pixels a building's art draws, else the drawable's bounds
    // (made at the object's map position when the object has none yet); the empty rectangle
    // without a target.
    cocos2d::Rect getAnchorRect() override;
    // The tooltip this controller drives is closed.
    void onTargetLost();

    void onObjectRemoved(game::map::MapObject* object) override;
    void onObjectReleased(game::map::MapObject* object) override;
    void onBuildingDemolished(game::map::Building* building, const std::string& cause) override;
    void onMapDestroyed(game::map::TileMap* map) override;

protected:
    friend class glimmerix::ui::Widget;
    TooltipControllerMapObjectWidget() = default;
    ~TooltipControllerMapObjectWidget() override;

private:
    void objectGone(game::map::MapObject* object);
    void resetAndFlag();

    game::map::TileMap* joinedMap = nullptr;
    game::map::MapObject* target = nullptr;
};

} // namespace game::widgets
