#include "tools/headless/town/TownGenerator.h"

#include "content/buildings/StaticBuildings.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/GroundType.h"
#include "game/world/MapObject.h"
#include "game/world/RandomSource.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "tools/headless/town/TownUnits.h"

#include <utility>
#include <vector>

namespace vhtown {

namespace {

using game::map::BuildingClass;

// The town's classes, made once per process like the game's own static classes.
struct TownClasses {
    TownClasses()
        : workshop("town_workshop", 3, 3, BuildingClass::ConnectsToStreets | BuildingClass::UserDestructible),
          house("town_house", 2, 2, BuildingClass::ConnectsToStreets | BuildingClass::UserDestructible),
          well("town_well", 1, 1, BuildingClass::UserDestructible),
          decoration("town_decoration", 1, 1,
                     BuildingClass::IsDecorationObject | BuildingClass::UserErasable),
          lumberHut("town_lumber_hut", 2, 2,
                    BuildingClass::ConnectsToStreets | BuildingClass::UserDestructible),
          forest("town_forest", 2, 2, BuildingClass::IsResourceObject)
    {
        workshop.setMaxWorkers(2);
        // Houses and workshops wear out: they run in the per-second list.
        house.setDecayRate(0.0001f);
        house.setDurabilityLevels({0.25f, 0.5f, 0.75f});
        workshop.setDecayRate(0.00005f);
        workshop.setDurabilityLevels({0.25f, 0.5f, 0.75f});
        equipTownClasses(lumberHut, workshop, forest);
        // Workshops are built from construction sites; the town has some still standing.
        workshop.addConstructionCost(&game::eco::Resources::wood, 10.0f);
        workshop.addConstructionCost(&game::eco::Resources::stone, 4.0f);
    }

    BuildingClass workshop;
    BuildingClass house;
    BuildingClass well;
    BuildingClass decoration;
    BuildingClass lumberHut;
    BuildingClass forest;
};

TownClasses& townClasses()
{
    static TownClasses classes;
    return classes;
}

std::uint32_t randomState = 0;

std::uint32_t seededDraw()
{
    std::uint32_t result = 0;
    for (int i = 0; i < 16; ++i) {
        randomState = randomState * 3039177861u + 1u;
        result = (result << 2) | (randomState >> 30);
    }
    return result;
}

std::uint32_t seededRawStep()
{
    randomState = randomState * 3039177861u + 1u;
    return randomState;
}

} // namespace

void seedTownRandom(std::uint32_t seed)
{
    randomState = seed;
    game::map::setRandomSource(&seededDraw);
    game::map::setRandomRawStep(&seededRawStep);
}

TownSummary generateTown(game::GameInstance& game, const TownOptions& options)
{
    TownClasses& classes = townClasses();
    const int size = options.size;
    auto owned = std::make_unique<game::map::TileMap>(size, size, game.getMutex());
    owned->resetGroundArea(size, size);
    game.setMap(std::move(owned));
    game::map::TileMap& map = *game.getMap();

    TownSummary summary;
    const game::map::StreetType* dirt = game::map::StreetType::getBuiltIn('g');
    // Bands of four rows: a street, then three rows of buildings. A null entry is a construction
    // site of a workshop (sites run in the per-frame list).
    std::vector<BuildingClass*> cycle = {&classes.workshop,   &classes.house,  &classes.lumberHut,
                                         &classes.forest,     &classes.well,   &classes.house,
                                         &classes.decoration, &classes.forest, &classes.workshop,
                                         &classes.lumberHut,  &classes.well,   nullptr};
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    // Every other round adds a townhouse of the catalogue, which fills with townsfolk when the game
    // starts and pays taxes, a guard tower, whose guards use supplies in the ten-second pass, a
    // church, a tax collector's office, whose collectors fill the townhouses' treasuries, and a
    // hunter's cabin, whose hunters shoot the deer and bunnies that roam the map.
    cycle.insert(cycle.end(), {statics.residences[0].get(), &statics.guardtowers[0], &classes.well,
                               &statics.churches[0], &statics.collectors[0], statics.huntersHomes[0].get()});
    varnholt::ConstructionSite& sites = statics.constructionSite;
    // Saves of the town name their classes by id: the catalogue knows the town's and the game's.
    if (game::TypesList* types = game.getTypes()) {
        types->addPackage("town/buildings",
                          game::TypesList::makeUnownedPackage(
                              "town/buildings", {&classes.workshop, &classes.house, &classes.well,
                                                 &classes.decoration, &classes.lumberHut, &classes.forest}));
        types->addPackage("global/buildings", varnholt::VarnholtGameInstance::getGlobalBuildingsPackage());
    }
    // One band across the middle of the map is a square, two rows deeper: it begins with
    // fairgrounds (drawn every frame) and marketplaces of five by five tiles, then goes on with the
    // cycle.
    const std::vector<BuildingClass*> square = {&statics.fairgrounds[0], &statics.markets[0],
                                                &statics.fairgrounds[1], &statics.markets[1]};
    bool squareBuilt = false;
    size_t next = 0;
    for (int y = 2, depth = 4; y + 3 < size && summary.buildings < options.buildings; y += depth) {
        const bool isSquare = !squareBuilt && y >= size / 2 - 4;
        squareBuilt = squareBuilt || isSquare;
        depth = isSquare ? 6 : 4;
        std::vector<std::pair<float, float>> street;
        for (int x = 0; x < size; ++x) {
            if (map.isInPlayArea(x, y)) {
                street.emplace_back(static_cast<float>(x), static_cast<float>(y));
            }
        }
        if (dirt && !street.empty()) {
            map.buildStreet(street, dirt);
        }
        int x = 0;
        size_t squareNext = 0;
        while (x < size && summary.buildings < options.buildings) {
            const bool fromSquare = isSquare && squareNext < square.size();
            BuildingClass* buildingClass = fromSquare ? square[squareNext] : cycle[next % cycle.size()];
            game::map::Building* building = buildingClass
                                                ? buildingClass->createBuilding(&game)
                                                : sites.createSiteFor(&game, &classes.workshop, "site");
            if (map.placeBuilding(x, y + 1, building)) {
                ++summary.buildings;
                ++(fromSquare ? squareNext : next);
                x += building->getWidth();
            } else {
                delete building;
                ++x;
            }
        }
    }
    summary.streetTiles = static_cast<int>(map.getStreetTiles().size());
    {
        auto lock = map.lock();
        const std::pair<int, int> placed = placeTownUnits(game, options);
        summary.units = placed.first;
        summary.workers = placed.second;
    }
    summary.perSecondObjects = static_cast<int>(map.getSecondList().size());
    summary.perFrameObjects = static_cast<int>(map.getFrameList().size());
    return summary;
}

} // namespace vhtown
