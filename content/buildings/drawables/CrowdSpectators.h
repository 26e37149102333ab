// The cheering crowd of the show buildings: townsfolk who visit a "CheeringCrowd" place stand
// as spectators on the drawable's crowd layer, looking at the show, until they leave.
#pragma once

#include <map>

namespace cocos2d {
class Node;
}

namespace game::drawables {
class IDrawable;
}

namespace game::map {
class Building;
class Unit;
class VisitorSlot;
} // namespace game::map

namespace varnholt {

struct CrowdState {
    game::drawables::IDrawable* drawable = nullptr;
    // Not owned; the drawable keeps it.
    cocos2d::Node* layer = nullptr;
    std::map<const game::map::VisitorSlot*, cocos2d::Node*> spectators;
};

// For a "CheeringCrowd" slot: a visitor waiting or watching (status 2 or 3, or a visitor in unit
// state 5) stands at the slot's tile, moved half a tile out over the given footprint edge (the side
// of makeCrowdSlots); any other status takes the spectator away. Other slots are left alone.
void updateCrowdSpectator(CrowdState& crowd, game::map::VisitorSlot* slot, int status, int side);

} // namespace varnholt
