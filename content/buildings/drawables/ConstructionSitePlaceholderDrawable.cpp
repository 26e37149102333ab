/*
 * Marks the ground reserved for a building and raises a bobbing marker when asked about the class
 * it is reserved for.
 */
#include "content/buildings/drawables/ConstructionSitePlaceholderDrawable.h"

#include "content/buildings/ConstructionSite.h"
#include "content/buildings/drawables/ConstructionSiteDrawable.h"
#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/world/Building.h"
#include "game/world/GroundType.h"

namespace varnholt {

using cocos2d::Vec2;

ConstructionSitePlaceholderDrawable::ConstructionSitePlaceholderDrawable(game::map::Building* placeholder)
    : SiteGroundDrawable(placeholder)
{
}

cocos2d::Node* ConstructionSitePlaceholderDrawable::createGroundNode()
{
    if (!building) {
        return nullptr;
    }
    // This local ground type may die on return because layGroundPatch uses it only in its own
    // temporary map. The empty callback means no builder spots.
    const game::map::GroundType marked('p', "placement_node", game::map::GroundType::Unregistered, 1.0f,
                                       1.0f);
    return ConstructionSiteDrawable::layGroundPatch(this, &marked, {});
}

bool ConstructionSitePlaceholderDrawable::matchesBuildingClass(const game::map::BuildingClass* buildingClass)
{
    const game::map::BuildingClass* target = building ? ConstructionSite::getTargetClass(building) : nullptr;
    // The null check matters: without a target, two null pointers would otherwise count as a
    // match.
    if (buildingClass && buildingClass == target) {
        // The question may be repeated while placing goes on, so an existing marker is kept and
        // not added twice.
        if (!hasIcon(PlacementIcon)) {
            if (cocos2d::Sprite* marker = game::drawables::createSpriteOfFrame("map_marker.png")) {
                marker->setAnchorPoint(Vec2(0.5f, 0.5f));
                showIcon(PlacementIcon, -10, marker, IconBob);
            }
        }
        return true;
    }
    // Asking with a null class takes the marker down.
    if (!buildingClass && hasIcon(PlacementIcon)) {
        removeIcon(PlacementIcon);
    }
    return false;
}

} // namespace varnholt
