/*
 * Ties a drawable to its building as a listener and replays the building's present state once the
 * node exists. The constructor subscribes; detach and the destructor both go through
 * leaveBuilding, which clears the pointer so that a second pass skips the removal. Subclasses thus
 * get their first state through the same callbacks as later changes.
 */
#include "game/drawables/BuildingDrawable.h"

#include "engine/core/Director.h"
#include "game/drawables/BuildingSlots.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/DrawnPixels.h"
#include "game/world/BuildingClass.h"

namespace game::drawables {

BuildingDrawable::BuildingDrawable(map::Building* building) : IDrawable(building), building(building)
{
    if (building) {
        building->addListener(this);
    }
}

BuildingDrawable::~BuildingDrawable()
{
    leaveBuilding();
}

void BuildingDrawable::leaveBuilding()
{
    // A building going away detaches its drawable from its map-object part, when its building
    // part (with the listener list) is gone already; the cast tells the two moments apart.
    if (building && dynamic_cast<map::Building*>(owner) == building) {
        building->removeListener(this);
    }
    building = nullptr;
    if (cocos2d::Director* director = cocos2d::Director::peekInstance()) {
        director->getScheduler()->unscheduleAllForTarget(this);
    }
}

void BuildingDrawable::detach()
{
    leaveBuilding();
    IDrawable::detach();
}

void BuildingDrawable::onNodeCreated(cocos2d::Node* created)
{
    refresh();
    onBuildingChanged();
    // The durability replay is made only for a class with a positive decay rate. Old and new level
    // are equal here, which lets a handler tell the replay from a real change.
    if (building && building->getBuildingClass() && building->getBuildingClass()->getDecayRate() > 0.0f) {
        const int level = building->getDurabilityLevel();
        onDurabilityLevelChanged(level, level);
    }
    refreshVisitorSlots();
}

void BuildingDrawable::refreshVisitorSlots()
{
    if (!building) {
        return;
    }
    BuildingSlots& slots = BuildingSlots::get();
    for (map::VisitorSlot* slot : slots.getVisitorSlots(building)) {
        onVisitorSlotChanged(slot, getVisitorStatus(slot), slots.getVisitor(slot));
    }
}

bool BuildingDrawable::drawsAt(const cocos2d::Vec2& point)
{
    return nodeDrawsAt(peekNode(), point);
}

} // namespace game::drawables
