// Small operations several building classes share: uniform random choices on the shared
// generator, clearing animals off a footprint, and ruin piles (made, filled and laid out over the
// footprint a building or a site left).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {
class GameInstance;
}

namespace game::eco {
class Resource;
}

namespace game::map {
class Building;
class ResourceSlot;
class TileMap;
} // namespace game::map

namespace varnholt {

// An index into n choices: trunc(r / 4294967295 * n), at most n - 1, for a fresh 32-bit r.
std::size_t randomIndex(std::size_t count);
// A fresh r * 2^-32, in [0, 1).
double randomUnit();

// Removes every animal standing on the building's footprint from the map and queues it for
// release.
void removeAnimalsOnFootprint(game::map::Building* building, game::map::TileMap* map);

// A new ruin pile with an empty display name, and its out slot for the resource; null (and no
// pile) when the ruin class has no out slot for it.
game::map::Building* createRuinPile(game::GameInstance* game, const game::eco::Resource* resource,
                                    game::map::ResourceSlot** slot);
// The pile's out slot for the resource, or null.
game::map::ResourceSlot* findPileSlot(game::map::Building* pile, const game::eco::Resource* resource);

// Places each pile on a tile of the footprint (x, y, width, height) that its class accepts. The
// tiles are tried in random order, each at most once; a pile no tile accepts is deleted. Returns
// the piles that were placed.
std::vector<game::map::Building*> placePilesOnFootprint(const std::vector<game::map::Building*>& piles,
                                                        game::map::TileMap* map, int x, int y, int width,
                                                        int height);

} // namespace varnholt
