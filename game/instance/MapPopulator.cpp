/*
 * Furnishes a map in a fixed order: grass patches, deep water, wild animals, then ambient objects.
 * Patches and water change the levels of vertices, a grid one larger than the tiles in each
 * direction, while animals and objects are tested against tiles. Painting and animals draw from
 * the populator's own generator state, which the shared instance seeds from the clock; ambient
 * objects draw from the game-wide random source. Placement works by random tries with a limit, so
 * a crowded map ends up with fewer things instead of looping.
 */
#include "game/instance/MapPopulator.h"

#include "content/townsfolk/DeerController.h"
#include "game/instance/GameInstance.h"
#include "game/instance/TypeFactories.h"
#include "game/world/AmbientObject.h"
#include "game/world/Building.h"
#include "game/world/GroundType.h"
#include "game/world/RandomSource.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>

namespace varnholt {

namespace {

std::atomic<MapPopulator::ClassTest> animalBlockerTest{nullptr};

using game::map::GroundType;
using game::map::TileMap;
using game::map::TileVertex;

bool isWater(const TileVertex* vertex)
{
    return vertex && vertex->ground && vertex->ground->getKey() == 'w';
}

// The level of a water vertex for the deep-water strip tests; a position off the grid counts as
// deep.
int deepAt(TileMap* map, int x, int y)
{
    const TileVertex* vertex = map->getVertex(x, y);
    return !vertex || vertex->level == 1 ? 1 : 0;
}

} // namespace

MapPopulator& MapPopulator::getInstance()
{
    static MapPopulator populator(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)) & 0xffffffffu));
    return populator;
}

MapPopulator::MapPopulator(std::uint32_t seed) : m_state(seed)
{
    registerTypeFactories();
}

// Takes the top two bits of 16 successive steps, since the high bits of such a power-of-two
// generator are its least regular. The bits of the first step end up highest.
std::uint32_t MapPopulator::nextUInt32()
{
    std::uint32_t result = 0;
    for (int i = 0; i < 16; ++i) {
        m_state = m_state * 3039177861u + 1u;
        result = (result << 2) | (m_state >> 30);
    }
    return result;
}

// Gives 0 to n - 1, except that the largest raw value divides to exactly 1 and gives n. Callers
// using it as a position therefore rely on the null checks of the lookup that follows.
int MapPopulator::draw(int n)
{
    const double u = static_cast<double>(nextUInt32()) / 4294967295.0;
    return static_cast<int>(std::floor(u * static_cast<double>(n)));
}

void MapPopulator::setAnimalBlockerTest(ClassTest test)
{
    animalBlockerTest.store(test);
}

MapPopulator::Counts MapPopulator::populate(TileMap* map)
{
    Counts counts;
    counts.patches = paintGroundPatches(map);
    counts.animals = static_cast<int>(spawnWildAnimals(map).size());
    counts.ambientObjects = placeAmbientObjects(map);
    return counts;
}

int MapPopulator::paintGroundPatches(TileMap* map)
{
    const int width = map->getWidth();
    const int height = map->getHeight();
    // One patch per 350 tiles: a map of 100 by 100 aims for 28. The attempt budget ends the search
    // where too little free grass is left.
    const int target = width * height / 350;
    const long budget = std::max<long>(MinimumAttempts, static_cast<long>(target) * AttemptsPerPatch);
    const GroundType* grass = GroundType::find('g');
    if (!grass) {
        grass = GroundType::getBuiltIn('g');
    }
    int successes = 0;
    for (long attempt = 0; successes < target && attempt < budget; ++attempt) {
        const int level = 1 + draw(3);
        const int y = draw(height + 1);
        const int x = draw(width + 1);
        // Counts starting points only; the vertices a patch spreads to are not counted.
        if (paintPatch(map, x, y, grass, level, 1)) {
            ++successes;
        }
    }
    setDeepWater(map);
    return successes;
}

// Paints one vertex and spreads at random to its neighbours. Painting needs level 0 and sets a
// level above 0, so no vertex is painted twice and the recursion must end.
bool MapPopulator::paintPatch(TileMap* map, int x, int y, const GroundType* type, int level, int depth)
{
    TileVertex* centre = map->getVertex(x, y);
    if (!centre || centre->ground != type || centre->level != 0) {
        return false;
    }
    // The surrounding vertices must have the same ground and height and be either unpainted or of
    // this level, so patches of different levels never touch. Positions off the grid are ignored.
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const TileVertex* vertex = map->getVertex(x + i, y + j);
            if (!vertex) {
                continue;
            }
            if (vertex->ground != type || (vertex->level != 0 && vertex->level != level) ||
                vertex->height != centre->height) {
                return false;
            }
        }
    }
    centre->ground = type;
    centre->level = level;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            // The chance to spread falls with depth: 1/2 from the first vertex, 1/3 from the next,
            // then 1/4. The centre itself is tried too and fails at once, but it still uses up a
            // draw.
            if (draw(depth + 1) == 0) {
                paintPatch(map, x + dx, y + dy, type, level, depth + 1);
            }
        }
    }
    return true;
}

void MapPopulator::setDeepWater(TileMap* map)
{
    const int width = map->getWidth();
    const int height = map->getHeight();
    for (int y = 0; y <= height; ++y) {
        for (int x = 0; x <= width; ++x) {
            TileVertex* vertex = map->getVertex(x, y);
            if (!isWater(vertex) || vertex->level != 0) {
                continue;
            }
            // Water becomes deep when the 9 by 9 vertices around it, cut off at the map edge, are
            // all water. The test reads the ground and not the level, so the scan order does not
            // matter.
            bool wide = true;
            for (int j = std::max(0, y - 4); wide && j <= std::min(height, y + 4); ++j) {
                for (int i = std::max(0, x - 4); wide && i <= std::min(width, x + 4); ++i) {
                    wide = isWater(map->getVertex(i, j));
                }
            }
            if (wide) {
                vertex->level = 1;
            }
        }
    }
    // Removes deep strips one vertex wide. Lowering a vertex can leave a neighbour alone, hence
    // the repeated passes. A pass that asks for another has lowered at least one vertex and none
    // is raised again, so the loop ends.
    bool changed = true;
    while (changed) {
        changed = false;
        for (int y = 0; y <= height; ++y) {
            for (int x = 0; x <= width; ++x) {
                TileVertex* vertex = map->getVertex(x, y);
                if (!isWater(vertex) || vertex->level != 1) {
                    continue;
                }
                // A sum of 1 means the vertex is deep between two shallow ones: levels 0, 1, 0
                // lower it, while 0, 1, 1 keep it.
                if (deepAt(map, x, y - 1) + deepAt(map, x, y) + deepAt(map, x, y + 1) == 1) {
                    vertex->level = 0;
                }
                // Only this test decides whether another pass runs.
                if (deepAt(map, x - 1, y) + deepAt(map, x, y) + deepAt(map, x + 1, y) == 1) {
                    vertex->level = 0;
                    changed = true;
                }
            }
        }
    }
}

bool MapPopulator::isWildAnimalTile(TileMap* map, int x, int y)
{
    const game::map::Tile* tile = map->getTile(x, y);
    if (!tile || !map->isInPlayArea(x, y) || tile->building) {
        return false;
    }
    float cost = 0.0f;
    for (const TileVertex* corner : tile->corners) {
        if (!corner || !corner->ground || !corner->ground->hasFlag(GroundType::Walkable)) {
            return false;
        }
        cost += corner->ground->getStepCostFactor();
    }
    // The mean cost of the four corners may be at most 2, so corners of 1, 1, 3 and 3 still pass.
    return cost / 4.0f <= 2.0f;
}

// Looks at 10 by 10 tiles, from 5 before the position to 4 after it. Without an installed test any
// building there blocks; with one, only the classes it accepts.
bool MapPopulator::isAnimalBlocked(TileMap* map, int x, int y) const
{
    const ClassTest test = animalBlockerTest.load();
    for (int j = y - 5; j <= y + 4; ++j) {
        for (int i = x - 5; i <= x + 4; ++i) {
            const game::map::Tile* tile = map->getTile(i, j);
            if (tile && tile->building && (!test || test(tile->building->getBuildingClass()))) {
                return true;
            }
        }
    }
    return false;
}

std::vector<game::map::Unit*> MapPopulator::spawnWildAnimals(TileMap* map)
{
    const int width = map->getWidth();
    const int height = map->getHeight();
    struct Phase {
        const char* animal;
        int target;
        bool deer;
    };
    // A map of 100 by 100 aims for 12 bunnies and 7 deer.
    const Phase phases[] = {{"bunny", width * height / 800, false}, {"deer", width * height / 1300, true}};
    std::vector<game::map::Unit*> animals;
    for (const Phase& phase : phases) {
        int placed = 0;
        int budget = AnimalAttempts;
        // Each kind has its own budget, and 0 still allows a try, so a kind gets at most
        // AnimalAttempts + 1 tries.
        while (phase.target > 0 && placed < phase.target && budget >= 0) {
            const int y = draw(height + 1);
            const int x = draw(width + 1);
            if (isWildAnimalTile(map, x, y) && !isAnimalBlocked(map, x, y)) {
                auto* unit = new game::map::Unit();
                unit->setObjectName(phase.animal);
                unit->setPosition(static_cast<float>(x), static_cast<float>(y));
                DeerController* controller = phase.deer ? createDeerController() : createBunnyController();
                unit->setController(controller);
                controller->applyAttributes(unit);
                unit->updateAppearance();
                animals.push_back(unit);
                ++placed;
            }
            --budget;
        }
    }
    for (game::map::Unit* unit : animals) {
        map->addObject(unit);
    }
    return animals;
}

int MapPopulator::placeAmbientObjects(TileMap* map)
{
    const int width = map->getWidth();
    const int height = map->getHeight();
    std::vector<game::map::AmbientObject*> candidates;
    if (game::GameInstance* game = map->getGame(); game && game->getTypes()) {
        candidates = game->getTypes()->getAmbientObjects();
    }
    // One flag per tile, row by row, for the footprints chosen in this run.
    std::vector<bool> occupied(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
    auto flagAt = [&](int x, int y) {
        return occupied.begin() + (static_cast<std::ptrdiff_t>(y) * width + x);
    };
    std::vector<const game::map::AmbientObject*> eligible;
    int placed = 0;
    const int repetitions = width * height / 10;
    for (int n = 0; n < repetitions; ++n) {
        const double uy = static_cast<double>(game::map::nextRandomUInt32()) / 4294967295.0;
        const int y = static_cast<int>(std::floor(uy * height));
        const double ux = static_cast<double>(game::map::nextRandomUInt32()) / 4294967295.0;
        const int x = static_cast<int>(std::floor(ux * width));
        if (!map->isInPlayArea(x, y)) {
            continue;
        }
        eligible.clear();
        float sum = 0.0f;
        for (const game::map::AmbientObject* candidate : candidates) {
            bool free = true;
            for (int j = 0; free && j < candidate->getHeight(); ++j) {
                for (int i = 0; free && i < candidate->getWidth(); ++i) {
                    // A footprint reaches from the drawn tile towards smaller coordinates, so that
                    // tile is its far corner.
                    const int tx = x - i;
                    const int ty = y - j;
                    free = tx >= 0 && ty >= 0 && tx < width && ty < height && !*flagAt(tx, ty);
                }
            }
            if (free && candidate->canPlaceAt(map, x, y)) {
                eligible.push_back(candidate);
                sum += candidate->getChance();
            }
        }
        if (eligible.empty()) {
            continue;
        }
        // Picks by weight. With chances 0.5, 1 and 0.5 the sum is 2; r = 0.9 passes the first,
        // leaves 0.4 and takes the second.
        float r = static_cast<float>(game::map::nextRandomUInt32()) * (1.0f / 4294967296.0f) * sum;
        // r may round up to the sum, and the walk then passes every candidate: the last one
        // takes it.
        const game::map::AmbientObject* chosen = eligible.back();
        for (const game::map::AmbientObject* candidate : eligible) {
            if (candidate->getChance() >= r) {
                chosen = candidate;
                break;
            }
            r -= candidate->getChance();
        }
        // The pick above is relative to the other candidates, so a lone rare object would win each
        // time. This second roll restores its own chance: 0.2 keeps about one in five.
        if (chosen->getChance() < 1.0f) {
            const double keep = static_cast<double>(game::map::nextRandomUInt32()) / 4294967296.0;
            if (keep > chosen->getChance()) {
                continue;
            }
        }
        if (chosen->place(map, x, y)) {
            ++placed;
        }
        // Marked even when place fails, so later tries leave this spot alone. The free test above
        // has already kept the footprint inside the map.
        for (int j = 0; j < chosen->getHeight(); ++j) {
            for (int i = 0; i < chosen->getWidth(); ++i) {
                *flagAt(x - i, y - j) = true;
            }
        }
    }
    return placed;
}

} // namespace varnholt
