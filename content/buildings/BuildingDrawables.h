// The building classes' way to their drawables. The drawables of this folder's classes live with
// the presentation, which registers one creator per drawable name at start-up; the model asks by
// name and gets nothing (no drawable) where no creator is registered, as in the headless runner.
#pragma once

#include <functional>
#include <string>

namespace game::drawables {
class IDrawable;
}

namespace game::map {
class Building;
}

namespace varnholt {

// Makes the drawable for the building; the caller holds one reference.
using BuildingDrawableCreator = std::function<game::drawables::IDrawable*(game::map::Building*)>;

// A later registration under the same name replaces the earlier one; an empty creator removes it.
void registerBuildingDrawable(const std::string& name, BuildingDrawableCreator creator);
game::drawables::IDrawable* createBuildingDrawable(const std::string& name, game::map::Building* building);

} // namespace varnholt
