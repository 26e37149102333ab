// The well: the town's water source. A small building without workers whose one slot holds an
// unlimited amount of water; townsfolk and firefighters draw it at the slot "well", up to three
// queueing.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Well : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_well";

    Well();

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
