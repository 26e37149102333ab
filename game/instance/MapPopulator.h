// The variety that a scenario's map file leaves out, added once when a scenario is started
// afresh: patches of raised grass, deep water in wide water bodies, wild bunnies and deer on free
// meadows, and ambient objects scattered with weighted random choice. A saved game keeps what
// was added, since all of it is saved with the map.
#pragma once

#include <cstdint>
#include <vector>

namespace game {
class GameInstance;
namespace map {
class BuildingClass;
class GroundType;
class TileMap;
class Unit;
} // namespace map
} // namespace game

namespace varnholt {

class MapPopulator {
public:
    // Each patch painted may take this many attempts; a map with too little flat grass stops
    // there with what it got.
    static constexpr int AttemptsPerPatch = 100;
    static constexpr int MinimumAttempts = 1000;
    static constexpr int AnimalAttempts = 1000;

    // The populator of the process, made on first use and seeded with the calendar seconds.
    static MapPopulator& getInstance();

    // Making a populator registers the type-name factories (once per process).
    explicit MapPopulator(std::uint32_t seed);

    struct Counts {
        int patches = 0;
        int animals = 0;
        int ambientObjects = 0;
    };

    // Ground patches with deep water, then wild animals, then ambient objects.
    Counts populate(game::map::TileMap* map);

    // Returns the number of patches painted.
    int paintGroundPatches(game::map::TileMap* map);
    bool paintPatch(game::map::TileMap* map, int x, int y, const game::map::GroundType* type, int level,
                    int depth);
    void setDeepWater(game::map::TileMap* map);
    // Returns the units added to the map: the bunnies, then the deer.
    std::vector<game::map::Unit*> spawnWildAnimals(game::map::TileMap* map);
    // Uses the shared random generator; returns the number of objects placed.
    int placeAmbientObjects(game::map::TileMap* map);
    static bool isWildAnimalTile(game::map::TileMap* map, int x, int y);

    // Which building classes keep wild animals away: installed by the building catalogue (its
    // catalogue and decoration classes). Without one, every building does.
    using ClassTest = bool (*)(const game::map::BuildingClass*);
    static void setAnimalBlockerTest(ClassTest test);

    std::uint32_t nextUInt32();
    std::uint32_t getState() const { return m_state; }

private:
    // u in [0, 1] times n, truncated: 0 .. n.
    int draw(int n);
    bool isAnimalBlocked(game::map::TileMap* map, int x, int y) const;

    // The game's generator recurrence (sixteen two-bit steps per value).
    std::uint32_t m_state;
};

} // namespace varnholt
