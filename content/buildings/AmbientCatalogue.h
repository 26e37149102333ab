// The fixed catalogue of ambient objects that the map's random placement scatters over free
// tiles: grass tufts, flowers, mushrooms, stones, the ruin, waypoint and dixi decorations (which
// place a building of their class), fish and ducks, and the winter's open water and ice.
#pragma once

#include "game/world/AmbientObject.h"

#include <memory>
#include <vector>

namespace varnholt {

class DecoDixi;
class VolatileDecoration;

// The 51 objects in table order. The ruin and waypoint entries name the first eight of
// `ruinsAndWaypoint`; the dixi entry names `dixi`.
std::vector<std::unique_ptr<game::map::AmbientObject>>
makeAmbientCatalogue(const std::vector<std::unique_ptr<VolatileDecoration>>& ruinsAndWaypoint,
                     DecoDixi* dixi);

} // namespace varnholt
