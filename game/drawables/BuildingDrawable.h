// The drawable of a building, and at the same time a listener of that building: the base of
// every building drawable. When its node is built it replays the building's state to itself, so
// subclasses only react to the listener calls.
#pragma once

#include "game/drawables/IDrawable.h"
#include "game/world/Building.h"

namespace game::drawables {

class BuildingDrawable : public IDrawable, public map::BuildingListener {
public:
    explicit BuildingDrawable(map::Building* building);
    ~BuildingDrawable() override;

    void detach() override;
    void onNodeCreated(cocos2d::Node* node) override;
    // Every pixel the building's node draws: a click on the drawn building (its roof, a tower's
    // top) picks it, wherever the selection shape falls short of the art.
    bool drawsAt(const cocos2d::Vec2& point) override;

    // Reports every visitor slot of the building to onVisitorSlotChanged with its status.
    void refreshVisitorSlots();

    map::Building* getBuilding() const { return building; }

protected:
    void leaveBuilding();

    map::Building* building;
};

} // namespace game::drawables
