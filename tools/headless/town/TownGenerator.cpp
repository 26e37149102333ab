#include "tools/headless/town/TownGenerator.h"

#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/MinerUnit.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/GroundType.h"
#include "game/world/MapObject.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapGround.h"
#include "game/world/TypesList.h"
#include "game/world/UnitClass.h"
#include "game/world/VisitorSlot.h"
#include "tools/headless/town/TownUnits.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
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
        // Every building of the town faces the street above it: units enter from that side too.
        for (BuildingClass* buildingClass : {&workshop, &house, &well, &decoration, &lumberHut, &forest}) {
            buildingClass->setEntryMask(BuildingClass::EntryNorthEast, 0xFFFF);
        }
        // Houses and workshops wear out: they run in the per-second list.
        house.setDecayRate(0.0001f);
        house.setDurabilityLevels({0.25f, 0.5f, 0.75f});
        // Like the catalogue's houses, the town's receive carpenters, firefighters and bandits at
        // their far corner; entered from the street above, that corner lies two tiles from where a
        // visitor waits while another unit holds the slot.
        for (const auto& [name, queued] : {std::pair<const char*, int>{"carpenter", 1}, {"bandit", 0}}) {
            auto* slot = new game::map::VisitorSlotInfo(name);
            slot->owner = &house;
            slot->anchors.emplace_back(house.getWidth() - 1, house.getHeight() - 1);
            slot->maxQueued = queued;
            house.addVisitorSlot(slot);
        }
        workshop.setDecayRate(0.00005f);
        workshop.setDurabilityLevels({0.25f, 0.5f, 0.75f});
        equipTownClasses(lumberHut, workshop, forest);
        // Workshops are built from construction sites, of wood and planks from the town's own
        // huts and workshops; the town has some still standing, which their builders finish.
        workshop.addConstructionCost(&game::eco::Resources::wood, 10.0f);
        workshop.addConstructionCost(&game::eco::Resources::planks, 4.0f);
    }

    BuildingClass workshop;
    BuildingClass house;
    BuildingClass well;
    BuildingClass decoration;
    BuildingClass lumberHut;
    BuildingClass forest;
};

// Columns between two avenues.
constexpr int kAvenueSpacing = 16;

// What the ore vein under the mine holds at the start: little, so that the geologist has work.
constexpr float kVeinOre = 60.0f;
// The coal seeded beside the production quarter's for the mint smelting the mine's ore.
constexpr float kMiningCoal = 140.0f;

// A cliff facing direction 7 under a 2 x 2 footprint at (x, y): the upper two rows of vertices at
// level 1, the middle one cliff, the lower row of grass at level 0.
void shapeCliff(game::map::TileMap& map, int x, int y)
{
    game::map::TileMapGround& ground = map.getGround();
    ground.setVertexGround(x, y, 3, 1, game::map::GroundType::getBuiltIn('g'), 1);
    ground.setVertexGround(x, y + 1, 3, 1, game::map::GroundType::getBuiltIn('c'), 1);
    ground.setVertexGround(x, y + 2, 3, 1, game::map::GroundType::getBuiltIn('g'), 0);
}

// The job of the building's name, or null.
game::map::UnitClass* findJob(const BuildingClass* buildingClass, const std::string& name)
{
    for (game::map::UnitClass* job : buildingClass->getJobs()) {
        if (job->getName() == name) {
            return job;
        }
    }
    return nullptr;
}

bool bordersStreet(const game::map::TileMap& map, int x, int streetY, int width)
{
    for (int i = 0; i < width; ++i) {
        const game::map::Tile* tile = map.getTile(x + i, streetY);
        if (!tile || !tile->street) {
            return false;
        }
    }
    return true;
}

// Columns of a pond beside an avenue, and the rows of a band that holds cliffs and ponds: its
// street, two rows of grass above the pond, the pond and a row to spare.
constexpr int kPondColumns = 6;
constexpr int kShoreBandDepth = 8;
// Where in a stretch between two avenues the cliffs stand, a column apart (the first two only
// where no pond was dug).
constexpr int kCliffColumns[] = {2, 5, 9, 12};
// How far above the middle of the map the every-kind bands begin.
constexpr int kEveryKindRise = 16;
// Bands of cliffs and shores at most: what finds no place on them stands nowhere.
constexpr int kShoreBands = 2;
// How far above the middle of the map the first band of cliffs and shores may begin.
constexpr int kShoreRise = 8;

// A building of one of the every-kind bands, and the ground it needs.
struct Kind {
    enum Ground { Plain, Cliff, Shore };
    const BuildingClass* type = nullptr;
    game::map::Building* building = nullptr;
    Ground ground = Plain;
};

// A building of every class of the game's type package but the streets (their rows are of
// stone), in package order; a site class gets a site of a class it builds. A class that makes no
// building goes to the unplaced.
std::vector<Kind> makeEveryKind(game::GameInstance& game, TownClasses& classes,
                                varnholt::StaticBuildings& statics, std::vector<std::string>& unplaced)
{
    std::vector<Kind> kinds;
    for (game::Type* type : statics.packageTypes()) {
        auto* buildingClass = dynamic_cast<BuildingClass*>(type);
        if (!buildingClass || dynamic_cast<const varnholt::Street*>(buildingClass)) {
            continue;
        }
        Kind kind;
        kind.type = buildingClass;
        if (buildingClass == &statics.constructionSite) {
            kind.building = statics.constructionSite.createSiteFor(&game, &classes.workshop, "site");
        } else if (buildingClass == &statics.mineSite) {
            kind.building = statics.mineSite.createSiteFor(&game, statics.mines[0].get(), "");
        } else if (buildingClass == &statics.fisherHutSite) {
            kind.building = statics.fisherHutSite.createSiteFor(&game, statics.fisherHuts[0].get(), "");
        } else if (buildingClass == &statics.constructionPlaceholder) {
            kind.building =
                statics.constructionPlaceholder.createSiteFor(&game, statics.residences[0].get(), "");
        } else {
            kind.building = buildingClass->createBuilding(&game);
        }
        if (dynamic_cast<const varnholt::Mine*>(buildingClass) ||
            dynamic_cast<const varnholt::OreVein*>(buildingClass) ||
            dynamic_cast<const varnholt::RuinMine*>(buildingClass) || buildingClass == &statics.mineSite) {
            kind.ground = Kind::Cliff;
        } else if (dynamic_cast<const varnholt::FisherHut*>(buildingClass) ||
                   buildingClass == &statics.fisherHutSite) {
            kind.ground = Kind::Shore;
        }
        if (kind.building) {
            kinds.push_back(kind);
        } else {
            unplaced.push_back(buildingClass->getId());
        }
    }
    return kinds;
}

void buildStreetRow(game::map::TileMap& map, int y, const game::map::StreetType* type)
{
    std::vector<std::pair<float, float>> street;
    for (int x = 0; x < map.getWidth(); ++x) {
        if (map.isInPlayArea(x, y)) {
            street.emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
    }
    if (type && !street.empty()) {
        map.buildStreet(street, type);
    }
}

// Places a building of every class from the row y on: the plain ones tallest first, each band as
// deep as its tallest building and a street of stone above it, the cliffs and shores on a band of
// their own once the bands reach the middle of the map. Returns
// the first row below the bands; the ids of what found no place go to the summary. The farms, hops
// farms and wine farms keep room for a block of fields beside them and go to the planters.
int placeEveryKind(game::GameInstance& game, TownClasses& classes, varnholt::StaticBuildings& statics, int y,
                   TownSummary& summary, std::vector<game::map::Building*>& planters)
{
    game::map::TileMap& map = *game.getMap();
    const int size = map.getWidth();
    const game::map::StreetType* stone = game::map::StreetType::getBuiltIn('s');
    std::vector<Kind> kinds = makeEveryKind(game, classes, statics, summary.unplacedKinds);
    std::vector<Kind> plain;
    std::vector<Kind> shaped;
    for (const Kind& kind : kinds) {
        (kind.ground == Kind::Plain ? plain : shaped).push_back(kind);
    }
    // Fields need room that a map smaller than 128 x 128 does not have.
    std::set<const BuildingClass*> planterKinds;
    for (int level = 0; level < 3 && size >= 128; ++level) {
        planterKinds.insert(
            {statics.farms[level].get(), statics.hopsfarms[level].get(), statics.winefarms[level].get()});
    }
    // Where farms plant fields, the volatile buildings (burned grounds, ruins, remains) go last, in
    // bands of their own: the fields would go over them as over free grass.
    const bool volatileApart = !planterKinds.empty();
    auto isVolatileApart = [volatileApart](const Kind& kind) {
        return volatileApart && kind.type->hasFlag(BuildingClass::Volatile);
    };
    std::stable_sort(plain.begin(), plain.end(), [&isVolatileApart](const Kind& a, const Kind& b) {
        const bool aVolatile = isVolatileApart(a);
        const bool bVolatile = isVolatileApart(b);
        return aVolatile != bVolatile ? bVolatile : a.building->getHeight() > b.building->getHeight();
    });
    auto placed = [&summary](const Kind&) {
        ++summary.buildings;
        ++summary.everyKindBuildings;
    };
    auto unplaced = [&summary](const Kind& kind) {
        summary.unplacedKinds.push_back(kind.type->getId());
        delete kind.building;
    };
    // The plain ones go tallest first: where the next does not fit, the first of each other size
    // that does fills the gap. The cliffs and shores take a band of their own where the rows are
    // widest: in each stretch between two avenues a fisher hut (or its site) on the shore of a pond
    // dug beside the avenue, which it is entered from, then cliffs under the street, each a mine,
    // a vein, a site of a mine or a ruined mine (two cliffs, or four in a stretch without a hut).
    // What finds no place there is tried again on a second band.
    const game::map::GroundType* water = game::map::GroundType::getBuiltIn('w');
    int shoreBands = 0;
    while (!plain.empty() || (!shaped.empty() && shoreBands < kShoreBands)) {
        if (!shaped.empty() && shoreBands < kShoreBands && (plain.empty() || y >= size / 2 - kShoreRise)) {
            if (y + kShoreBandDepth > size) {
                break;
            }
            buildStreetRow(map, y, stone);
            std::vector<Kind> left;
            auto take = [&shaped](Kind::Ground ground) {
                const auto it = std::find_if(shaped.begin(), shaped.end(),
                                             [ground](const Kind& kind) { return kind.ground == ground; });
                if (it == shaped.end()) {
                    return Kind();
                }
                const Kind kind = *it;
                shaped.erase(it);
                return kind;
            };
            for (int avenueX = 0; avenueX + kAvenueSpacing <= size && !shaped.empty();
                 avenueX += kAvenueSpacing) {
                if (!map.isInPlayArea(avenueX + 1, y) || !map.isInPlayArea(avenueX + kAvenueSpacing - 1, y)) {
                    continue;
                }
                const Kind hut = take(Kind::Shore);
                bool shore = false;
                if (hut.building) {
                    map.getGround().setVertexGround(avenueX + 2, y + 2, kPondColumns, 5, water, 0);
                    shore = map.placeBuilding(avenueX + 1, y + 3, hut.building);
                    if (shore) {
                        placed(hut);
                    } else {
                        left.push_back(hut);
                    }
                }
                for (const int column : kCliffColumns) {
                    if (shore && column < kPondColumns + 2) {
                        continue;
                    }
                    const Kind cliff = take(Kind::Cliff);
                    if (!cliff.building) {
                        break;
                    }
                    const int x = avenueX + column;
                    shapeCliff(map, x, y + 1);
                    if (bordersStreet(map, x, y, cliff.building->getWidth()) &&
                        map.placeBuilding(x, y + 1, cliff.building)) {
                        placed(cliff);
                    } else {
                        left.push_back(cliff);
                    }
                }
            }
            shaped.insert(shaped.begin(), left.begin(), left.end());
            y += kShoreBandDepth;
            ++shoreBands;
            continue;
        }
        const int depth = plain.front().building->getHeight() + 1;
        const bool volatileBand = isVolatileApart(plain.front());
        if (y + depth > size) {
            break;
        }
        buildStreetRow(map, y, stone);
        int placedInBand = 0;
        for (int x = 0; x < size && !plain.empty();) {
            std::set<std::tuple<int, int, bool>> tried;
            bool fits = false;
            for (size_t i = 0; i < plain.size() && !fits; ++i) {
                game::map::Building* building = plain[i].building;
                if (isVolatileApart(plain[i]) != volatileBand) {
                    continue;
                }
                const bool planter = planterKinds.count(plain[i].type) != 0;
                const int columns = planter ? 2 * (building->getWidth() / 2) + 5 : building->getWidth();
                const int avenueX = (x / kAvenueSpacing + 1) * kAvenueSpacing;
                if ((planter && (x % kAvenueSpacing == 0 || x + columns > avenueX)) ||
                    !tried.emplace(building->getWidth(), building->getHeight(), planter).second) {
                    continue;
                }
                fits =
                    bordersStreet(map, x, y, building->getWidth()) && map.placeBuilding(x, y + 1, building);
                if (fits) {
                    placed(plain[i]);
                    if (planter) {
                        planters.push_back(building);
                    }
                    plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(i));
                    ++placedInBand;
                    x += columns;
                }
            }
            x += fits ? 0 : 1;
        }
        if (placedInBand == 0 && y > size / 2) {
            // Not even on an empty band where the rows grow shorter: it stands nowhere.
            unplaced(plain.front());
            plain.erase(plain.begin());
        }
        y += depth;
    }
    for (const Kind& kind : plain) {
        unplaced(kind);
    }
    for (const Kind& kind : shaped) {
        unplaced(kind);
    }
    return y;
}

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

const std::vector<std::pair<std::string, float>>& productionSeed()
{
    static const std::vector<std::pair<std::string, float>> seed = {
        {"coal", 60},  {"ore", 40},  {"nuggets", 40}, {"hops", 30},
        {"water", 40}, {"corn", 60}, {"fabric", 40},  {"skins", 40}};
    return seed;
}

const std::vector<std::string>& productionGoods()
{
    static const std::vector<std::string> goods = {"wood", "planks", "iron",   "gold",
                                                   "brew", "pig",    "cloths", "leather"};
    return goods;
}

TownSummary generateTown(game::GameInstance& game, const TownOptions& options)
{
    if (options.seed >= 0) {
        seedTownRandom(static_cast<std::uint32_t>(options.seed));
    }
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
    // church, and a tax collector's office, whose collectors fill the townhouses' treasuries.
    cycle.insert(cycle.end(), {statics.residences[0].get(), &statics.guardtowers[0], &classes.well,
                               &statics.churches[0], &statics.collectors[0]});
    if (options.production) {
        std::replace(cycle.begin(), cycle.end(), static_cast<BuildingClass*>(&classes.well),
                     static_cast<BuildingClass*>(&statics.well));
    }
    if (options.everyKind) {
        // The every-kind bands take the widest rows: a decoration beside each of the town's own
        // buildings but the wells keeps the town as full of buildings.
        for (auto it = cycle.begin(); it != cycle.end(); ++it) {
            if (*it == &classes.house || *it == &classes.forest || *it == &classes.lumberHut ||
                *it == &classes.workshop) {
                it = cycle.insert(it + 1, &classes.decoration);
            }
        }
    }
    if (options.townEvents) {
        // A town of a thousand has upgraded the buildings that answer its fires, plague and wear:
        // at the third level each takes three workers, and its medical centres three doctors.
        cycle.insert(cycle.end(), {&statics.firestations[2], &statics.medicalCenters[2],
                                   &statics.carpenters[2], &statics.medicalCenters[2]});
    }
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
    std::vector<BuildingClass*> square = {&statics.fairgrounds[0], &statics.markets[0],
                                          &statics.fairgrounds[1], &statics.markets[1]};
    // The band below the square is farmland, three rows deeper still: two farms and a hops farm,
    // each at the start of a stretch between two avenues, which plant a full block of their fields
    // beyond their lower right corner once the town stands; then a lumberjack between two forests,
    // a hunter's cabin, and the windmill and bakery that turn the farms' corn into flour and bread.
    // Nothing else stands in that band.
    const std::vector<BuildingClass*> farmland = {statics.farms[0].get(),        statics.farms[0].get(),
                                                  statics.hopsfarms[0].get(),    &statics.bigForest,
                                                  statics.lumberjacks[0].get(),  &statics.bigForest,
                                                  statics.huntersHomes[0].get(), statics.windmills[0].get(),
                                                  statics.bakeries[0].get()};
    const std::set<const BuildingClass*> planterClasses = {statics.farms[0].get(),
                                                           statics.hopsfarms[0].get()};
    // With mining, the band below the farmland holds a wine farm that plants its vine fields the
    // same way, beside the vineyard pressing its grapes; a farm whose farmers tend the herb
    // garden and sheep walk beside it (it plants no fields); the weaver spinning the wool; and a
    // mine over an ore vein on a cliff shaped where it stands.
    BuildingClass* const mineClass = statics.mines[1].get();
    const std::vector<BuildingClass*> miningBand = {statics.winefarms[0].get(),
                                                    statics.vineyards[0].get(),
                                                    statics.farms[0].get(),
                                                    &statics.herbgarden,
                                                    &statics.sheepwalk,
                                                    statics.weavers[0].get(),
                                                    mineClass};
    const std::set<const BuildingClass*> miningPlanters = {statics.winefarms[0].get()};
    const std::set<const BuildingClass*> miningClasses(miningBand.begin(), miningBand.end());
    std::map<game::map::Building*, std::vector<game::map::UnitClass*>> staffing;
    // The production quarter comes first: its buildings of four rows fit only the square's band.
    const std::vector<BuildingClass*> quarter = {statics.headquarters[0].get(), statics.warehouses[0].get(),
                                                 statics.sawmills[0].get(),     statics.sawmills[1].get(),
                                                 statics.mints[0].get(),        statics.monasteries[0].get(),
                                                 statics.pigfarms[0].get(),     statics.tailors[0].get(),
                                                 statics.tanneries[0].get(),    statics.warehouses[1].get()};
    if (options.production) {
        square.insert(square.begin(), quarter.begin(), quarter.end());
    }
    bool squareBuilt = false;
    std::vector<game::map::Building*> planters;
    // The avenues: a street down every sixteenth column joins the rows of street into one
    // network, so that every street tile reaches every other.
    for (int x = 0; x < size && dirt; x += kAvenueSpacing) {
        std::vector<std::pair<float, float>> avenue;
        for (int y = 0; y < size; ++y) {
            if (map.isInPlayArea(x, y)) {
                avenue.emplace_back(static_cast<float>(x), static_cast<float>(y));
            }
        }
        if (!avenue.empty()) {
            map.buildStreet(avenue, dirt);
        }
    }
    size_t next = 0;
    bool farmlandBuilt = false;
    bool miningBuilt = false;
    // Every kind stands from the first band a little above the middle on, where the play area is
    // widest; on a smaller map it needs about all of it, from the top.
    const int everyKindRow = size < 128 ? 0 : size / 2 - kEveryKindRise;
    bool everyKindBuilt = !options.everyKind;
    for (int y = 2, depth = 4; y + 3 < size && (summary.buildings < options.buildings || !everyKindBuilt);
         y += depth) {
        if (!everyKindBuilt && y >= everyKindRow) {
            everyKindBuilt = true;
            y = placeEveryKind(game, classes, statics, y, summary, planters);
            if (y + 3 >= size) {
                break;
            }
        }
        const bool isSquare = !squareBuilt && y >= size / 2 - 4;
        const bool isFarmland = squareBuilt && !farmlandBuilt;
        const bool isMining = options.mining && farmlandBuilt && !miningBuilt;
        miningBuilt = miningBuilt || isMining;
        farmlandBuilt = farmlandBuilt || isFarmland;
        squareBuilt = squareBuilt || isSquare;
        depth = isSquare ? 6 : (isFarmland || isMining ? 9 : 4);
        const bool isBand = isFarmland || isMining;
        const std::vector<BuildingClass*>& band = isMining ? miningBand : farmland;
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
        size_t bandNext = 0;
        while (x < size && summary.buildings < options.buildings && (!isBand || bandNext < band.size())) {
            const bool fromSquare = isSquare && squareNext < square.size();
            BuildingClass* buildingClass = isBand       ? band[bandNext]
                                           : fromSquare ? square[squareNext]
                                                        : cycle[next % cycle.size()];
            const bool planter =
                (isMining ? miningPlanters : planterClasses).count(buildingClass) != 0 && isBand;
            // The fields begin at the column x + 2 * (w / 2) + 1 and take three columns; with one
            // to spare they end before the next avenue.
            const int planterColumns = planter ? 2 * (buildingClass->getWidth() / 2) + 5 : 0;
            const int avenueX = (x / kAvenueSpacing + 1) * kAvenueSpacing;
            if (planter && (x % kAvenueSpacing == 0 || x + planterColumns > avenueX)) {
                x = x % kAvenueSpacing == 0 ? x + 1 : avenueX + 1;
                continue;
            }
            // The mine's cliff keeps clear of the avenues; the vein goes in first, and the mine
            // placed over it takes its deposit.
            game::map::Building* vein = nullptr;
            if (isMining && buildingClass == mineClass) {
                if (x % kAvenueSpacing == 0 || x + 2 >= avenueX) {
                    x = x % kAvenueSpacing == 0 ? x + 1 : avenueX + 1;
                    continue;
                }
                shapeCliff(map, x, y + 1);
                vein = statics.oreVeins[1]->createBuilding(&game);
                if (bordersStreet(map, x, y, 2) && map.placeBuilding(x, y + 1, vein)) {
                    vein->getResourceSlots()[0]->getStock()->setClamped(kVeinOre);
                } else {
                    delete vein;
                    vein = nullptr;
                }
            }
            game::map::Building* building = buildingClass
                                                ? buildingClass->createBuilding(&game)
                                                : sites.createSiteFor(&game, &classes.workshop, "site");
            // A building stands only where its whole top side borders the street, so that its
            // workers and visitors can reach it (at the tips of the play area the street is
            // shorter than the row of buildings below it).
            if (bordersStreet(map, x, y, building->getWidth()) && map.placeBuilding(x, y + 1, building)) {
                ++summary.buildings;
                if (fromSquare && squareNext < quarter.size() && options.production) {
                    ++summary.productionBuildings;
                }
                if (isMining && miningClasses.count(buildingClass) != 0) {
                    ++summary.miningBuildings;
                }
                if (isMining && buildingClass == statics.farms[0].get()) {
                    staffing[building] = {findJob(buildingClass, "harvester_wool"),
                                          findJob(buildingClass, "harvester_herbs")};
                } else if (buildingClass == mineClass) {
                    staffing[building] = {findJob(buildingClass, "ironminer"),
                                          findJob(buildingClass, "irongeologist")};
                }
                ++(isBand ? bandNext : (fromSquare ? squareNext : next));
                x += planter ? planterColumns : building->getWidth();
                if (planter) {
                    planters.push_back(building);
                }
            } else {
                delete building;
                if (vein) {
                    vein->demolish("town");
                }
                ++x;
            }
        }
    }
    // The farms are finished as the build mode finishes them: they plant their fields.
    const size_t beforePlanting = map.getBuildings().size();
    for (game::map::Building* planter : planters) {
        planter->getBuildingClass()->onConstructed(planter, &map, planter->getTileX(), planter->getTileY());
    }
    summary.fields = static_cast<int>(map.getBuildings().size() - beforePlanting);
    for (size_t i = beforePlanting; i < map.getBuildings().size(); ++i) {
        summary.vineFields += map.getBuildings()[i]->getBuildingClass() == &statics.vinefield;
    }
    if (options.mining) {
        game.unlockKey(varnholt::MineDiggerUnit::UnlockKey);
    }
    summary.buildings += summary.fields;
    summary.streetTiles = static_cast<int>(map.getStreetTiles().size());
    if (options.production && game.getGlobalStock()) {
        for (const auto& [id, seeded] : productionSeed()) {
            // With mining the mine brings the mint all its ore, and the mint gets more coal.
            const float amount = options.mining && id == "ore"    ? 0.0f
                                 : options.mining && id == "coal" ? seeded + kMiningCoal
                                                                  : seeded;
            if (game::eco::Stock* stock =
                    game.getGlobalStock()->getStock(game::eco::Resource::findByName(id))) {
                stock->add(amount);
            }
        }
    }
    {
        auto lock = map.lock();
        const std::pair<int, int> placed = placeTownUnits(game, options, staffing);
        summary.units = placed.first;
        summary.workers = placed.second;
    }
    summary.perSecondObjects = static_cast<int>(map.getSecondList().size());
    summary.perFrameObjects = static_cast<int>(map.getFrameList().size());
    return summary;
}

} // namespace vhtown
