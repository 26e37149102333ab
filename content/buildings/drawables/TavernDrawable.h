// The tavern's drawable: the house with its looping animations (the sign, the guests, the lights)
// and the chimney smoke. A tavern being placed shows its picture still: the guests leave and the
// sign stops.
#pragma once

#include "content/buildings/drawables/ServiceBuildingDrawables.h"

namespace varnholt {

class TavernDrawable : public ServiceBuildingDrawable {
public:
    // The overlays' tags: "ani_tavern_00", the animated "building_tavern_01", then "ani_tavern_02"
    // to "ani_tavern_04".
    static constexpr int BaseAnimationTag = 300;
    static constexpr int ScriptTag = 301;
    static constexpr int FirstExtraTag = 302;
    static constexpr int LastExtraTag = 304;

    explicit TavernDrawable(game::map::Building* building);

    void onBuildingChanged() override;
};

} // namespace varnholt
