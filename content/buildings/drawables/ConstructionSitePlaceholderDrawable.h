// The placeholder site's drawable: a patch of marked ground over the reserved footprint, and the
// "Placement" marker above it while the player is placing a building of the reserved class.
#pragma once

#include "content/buildings/drawables/SiteGroundDrawable.h"

namespace varnholt {

class ConstructionSitePlaceholderDrawable : public SiteGroundDrawable {
public:
    static constexpr const char* PlacementIcon = "Placement";

    explicit ConstructionSitePlaceholderDrawable(game::map::Building* placeholder);

    bool matchesBuildingClass(const game::map::BuildingClass* buildingClass) override;
    void createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out, const game::Theme* theme) override
    {
    }

    // The footprint's inner ground marked with a ground type made for this call only.
    cocos2d::Node* createGroundNode() override;
};

} // namespace varnholt
