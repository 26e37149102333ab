// vh_mapgen: writes the shipped map files (".vhm") into the build's resource tree.
//
//     vh_mapgen --out <resource dir>/maps
//
// A map file is a chunk file whose root is a container (tag 100) holding the tile map's own
// chunks (ground, ambient objects, objects) and the map settings (tag 101: the map's name, its
// start stock, tax rate and modifiers as hundredths, and text properties). Each map has grass
// meadows and water bodies wide enough for deep water, so that a scenario start has terrain to
// populate. The starter and the coast sandbox also stand furnished: a headquarters with its
// place, a street of residences and forests; the coast sandbox has a plateau whose cliffs carry
// ore veins and a ruined mine. The six tutorial missions are small valleys with such a town, each
// with what its lesson starts from (a lumberjack's hut, a marketplace, a tax collector's office).
// The buildings are the game's own classes, placed on the map as the game places them, with a
// fixed random seed, so that every build writes the same maps.
#include "content/buildings/StaticBuildings.h"
#include "game/eco/Stock.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/GroundType.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "platform/chunks/DataChunk.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using game::map::Building;
using game::map::BuildingClass;
using game::map::GroundType;
using game::map::TileMap;

using Ground = std::function<char(int x, int y)>;

// Places buildings of the catalogue on a map; a building that must stand and cannot is an error.
class Furnisher {
public:
    Furnisher(TileMap& map, game::GameInstance& game) : m_map(map), m_game(game) {}

    Building* place(BuildingClass& buildingClass, int x, int y, bool required = true)
    {
        Building* building = buildingClass.createBuilding(&m_game);
        if (!building || !m_map.placeBuilding(x, y, building)) {
            delete building;
            if (required && m_error.empty()) {
                m_error = "cannot place " + buildingClass.getId() + " at " + std::to_string(x) + "," +
                          std::to_string(y);
            }
            return nullptr;
        }
        return building;
    }

    // An ore vein holding `amount` of its ore.
    Building* placeVein(BuildingClass& vein, int x, int y, float amount)
    {
        Building* building = place(vein, x, y);
        if (building && !building->getResourceSlots().empty()) {
            building->getResourceSlots()[0]->getStock()->setClamped(amount);
        }
        return building;
    }

    // A dirt street along the row y from x0 to x1.
    void street(int x0, int x1, int y)
    {
        std::vector<std::pair<float, float>> tiles;
        for (int x = x0; x <= x1; ++x) {
            tiles.emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
        m_map.buildStreet(tiles, game::map::StreetType::getBuiltIn('g'));
    }

    // Raises the vertices x0..x1, y0..y1 one level: its rim is a cliff of canyon ground, its inside
    // grass. A 2 x 2 building at (x, y1 - 1) straddles the south cliff, one at (x1 - 1, y) the
    // east cliff.
    void plateau(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const bool rim = x == x0 || x == x1 || y == y0 || y == y1;
                game::map::TileVertex* vertex = m_map.getVertex(x, y);
                vertex->ground = GroundType::getBuiltIn(rim ? 'c' : 'g');
                vertex->level = 1;
            }
        }
        m_map.invalidateStepCosts();
    }

    // Forests on every other tile of the area but the gaps of a fixed pattern: big ones on every
    // other diagonal, small ones between; those the ground refuses are left out.
    void grove(int x0, int y0, int x1, int y1)
    {
        varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
        for (int y = y0; y <= y1; y += 2) {
            for (int x = x0; x <= x1; x += 2) {
                if ((x * 7 + y * 13) % 5 == 0) {
                    continue;
                }
                const bool big = (x + y) % 4 == 0;
                place(big ? statics.bigForest : statics.smallForest, x, y, false);
            }
        }
    }

    const std::string& getError() const { return m_error; }

private:
    TileMap& m_map;
    game::GameInstance& m_game;
    std::string m_error;
};

using Furnish = std::function<void(Furnisher&)>;

// A headquarters at (x, y) with its place below it, a street below the place and a row of
// townhouses, a country home and a well along it.
void town(Furnisher& furnisher, int x, int y, int townhouses)
{
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    furnisher.place(*statics.headquarters[0], x, y);
    furnisher.place(statics.headquartersPlace, x, y + 5);
    const int streetY = y + 7;
    const int width = 3 * townhouses + 9;
    furnisher.street(x - 4, x - 4 + width, streetY);
    for (int i = 0; i < townhouses; ++i) {
        furnisher.place(*statics.residences[0], x - 4 + 3 * i, streetY + 1);
    }
    furnisher.place(*statics.countryHomes[0], x - 4 + 3 * townhouses, streetY + 1);
    furnisher.place(statics.well, x + 2 + 3 * townhouses, streetY + 1);
}

void furnishStarter(Furnisher& furnisher)
{
    town(furnisher, 26, 18, 3);
    furnisher.grove(30, 34, 42, 44);
}

void furnishCoast(Furnisher& furnisher)
{
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    town(furnisher, 56, 48, 6);
    furnisher.grove(28, 70, 52, 80);
    furnisher.grove(80, 44, 88, 56);
    // The plateau north of the town: veins and a ruined mine on its south cliff, a vein on its
    // east cliff.
    furnisher.plateau(50, 12, 78, 24);
    furnisher.placeVein(*statics.oreVeins[1], 52, 23, 800.0f);
    furnisher.placeVein(*statics.oreVeins[0], 56, 23, 600.0f);
    furnisher.placeVein(*statics.oreVeins[1], 60, 23, 700.0f);
    furnisher.placeVein(*statics.oreVeins[1], 77, 17, 900.0f);
    // The mine that stood here left its ruin, with ore still in it.
    furnisher.placeVein(*statics.oreVeins[1], 66, 23, 300.0f);
    furnisher.place(statics.ruinMine, 66, 23);
}

// The tutorial missions' towns: the headquarters at (26, 18), its street of townhouses, a forest to
// the south-east, and what the lesson begins with beside the headquarters, north of the street.
enum class Lesson { Streets, Workers, Trade, Taxes, Research, Soldiers };

void furnishTutorial(Furnisher& furnisher, Lesson lesson)
{
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    const int townhouses = lesson == Lesson::Taxes ? 5 : lesson == Lesson::Streets ? 2 : 3;
    town(furnisher, 26, 18, townhouses);
    furnisher.grove(32, 34, 44, 44);
    switch (lesson) {
    case Lesson::Workers:
        furnisher.place(*statics.lumberjacks[0], 34, 22);
        break;
    case Lesson::Trade:
        furnisher.place(statics.markets[0], 33, 20);
        break;
    case Lesson::Taxes:
        furnisher.place(statics.collectors[0], 34, 22);
        break;
    default:
        break;
    }
}

struct MapLayout {
    const char* file;
    int size;
    const char* name;
    // (key, hundredths): resource ids give start stock, "taxrate" the tax rate, "mod_..." keys
    // map modifiers.
    std::vector<std::pair<std::string, std::int16_t>> values;
    std::vector<std::pair<std::string, std::string>> texts;
    Ground ground;
    // Null for a map of ground only.
    Furnish furnish;
};

bool inCircle(int x, int y, double cx, double cy, double radius)
{
    const double dx = x - cx;
    const double dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

// A small valley: meadows around a lake in the north-east and a pond in the west, a patch of bare
// earth south of the forest and a rocky ridge in the south. The shores that face the town run
// straight for their whole length, as fisher huts need: the lake's west shore and its south shore
// above the town's street, the pond's north and east shores beside the street's west end. The
// lake's far side is round; meadows, walkable, surround the pond.
char starterGround(int x, int y)
{
    if (x >= 34 && y >= 3 && y <= 22 && (x <= 46 || inCircle(x, y, 46.0, 12.0, 12.0))) {
        return 'w';
    }
    if (x >= 11 && x <= 19 && y >= 27 && y <= 34) {
        return 'w';
    }
    if (y > 56 && (x + y) % 7 < 3) {
        return 'r';
    }
    if (inCircle(x, y, 40.0, 50.0, 5.0)) {
        return 'e';
    }
    return 'g';
}

// A wide coast: the sea fills the east, two rivers wind from the west into it, the north one
// through a pond north of the town, and a bay in the south-east is deep enough for deep water.
char coastGround(int x, int y)
{
    const double shore = 96.0 + 6.0 * std::sin(y / 11.0);
    if (x >= shore) {
        return 'w';
    }
    const double north = 36.0 + 5.0 * std::sin(x / 9.0);
    const double south = 88.0 + 6.0 * std::cos(x / 13.0);
    if (std::fabs(y - north) <= 1.5 || std::fabs(y - south) <= 2.0) {
        return 'w';
    }
    // Where the north river passes the town it widens into a pond whose straight shores take
    // the town's first fisher huts.
    if (x >= 46 && x <= 60 && y >= 27 && y <= 39) {
        return 'w';
    }
    if (inCircle(x, y, 30.0, 62.0, 8.0)) {
        return 'e';
    }
    if (x < 6 && y > 100) {
        return 'r';
    }
    return 'g';
}

// A tutorial valley: meadows with a pond in the north-east, a little east-west for each mission,
// and a rocky strip along the south edge.
char tutorialGround(int mission, int x, int y)
{
    if (inCircle(x, y, 46.0 + mission, 10.0, 6.0)) {
        return 'w';
    }
    if (y > 58 && (x + y) % 5 < 2) {
        return 'r';
    }
    return 'g';
}

MapLayout tutorialMap(int mission, const char* file, const char* title, Lesson lesson,
                      std::vector<std::pair<std::string, std::int16_t>> values)
{
    return {file,
            64,
            title,
            std::move(values),
            {{"mode", "tutorial"}, {"season", "summer"}},
            [mission](int x, int y) { return tutorialGround(mission, x, y); },
            [lesson](Furnisher& furnisher) { furnishTutorial(furnisher, lesson); }};
}

// The benchmarks' map: open meadows with one large lake.
char testGround(int x, int y)
{
    return inCircle(x, y, 100.0, 100.0, 14.0) ? 'w' : 'g';
}

// The map's root chunk; null with the reason in `error` when a building cannot stand.
std::shared_ptr<game::DataChunk> buildMap(const MapLayout& layout, std::string& error)
{
    vhtown::HeadlessGame game;
    if (game::TypesList* types = game.getTypes()) {
        types->addPackage("global/buildings", varnholt::VarnholtGameInstance::getGlobalBuildingsPackage());
    }
    vhtown::seedTownRandom(2903);
    game.setMap(std::make_unique<TileMap>(layout.size, layout.size, game.getMutex()));
    TileMap& map = *game.getMap();
    for (int y = 0; y <= layout.size; ++y) {
        for (int x = 0; x <= layout.size; ++x) {
            game::map::TileVertex* vertex = map.getVertex(x, y);
            vertex->ground = game::map::GroundType::getBuiltIn(layout.ground(x, y));
            vertex->level = 0;
            vertex->height = 0.0f;
        }
    }
    map.invalidateStepCosts();
    if (layout.furnish) {
        Furnisher furnisher(map, game);
        layout.furnish(furnisher);
        if (!furnisher.getError().empty()) {
            error = furnisher.getError();
            game.destroySubsystems();
            return nullptr;
        }
    }
    const std::shared_ptr<game::DataChunk> tileChunk = map.createChunk();
    game.destroySubsystems();

    auto root = std::make_shared<game::DataChunk>(game::DataChunk::KindContainer,
                                                  game::DataChunk::FlagCompressed, 100, 0);
    for (const auto& child : tileChunk->getChildren()) {
        root->addChild(child);
    }
    auto settings = std::make_shared<game::DataChunk>(game::DataChunk::KindData, 0, 101, 1);
    settings->writeString(layout.name);
    settings->write8(static_cast<std::uint8_t>(layout.values.size()));
    for (const auto& [key, value] : layout.values) {
        settings->writeString(key);
        settings->write16(value);
    }
    settings->write8(static_cast<std::uint8_t>(layout.texts.size()));
    for (const auto& [key, value] : layout.texts) {
        settings->writeString(key);
        settings->writeString(value);
    }
    root->addChild(settings);
    return root;
}

bool writeMap(const std::string& path, game::DataChunk& root)
{
    const std::string bytes = root.encode();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(game::DataChunk::Magic, sizeof(game::DataChunk::Magic));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    std::string out;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--out") == 0) {
            out = argv[i + 1];
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: %s --out <maps dir>\n", argv[0]);
        return 2;
    }

    const std::vector<MapLayout> maps = {
        {"starter.vhm",
         64,
         "T_MAP_STARTER_TITLE",
         {{"wood", 150}, {"planks", 40}, {"stone", 30}, {"bread", 150}, {"coins", 300}, {"taxrate", 15}},
         {{"mode", "scenario"}, {"season", "summer"}},
         starterGround,
         furnishStarter},
        {"sandbox_coast.vhm",
         128,
         "T_MAP_SANDBOX_COAST_TITLE",
         {{"wood", 100},
          {"planks", 80},
          {"stone", 60},
          {"bread", 150},
          {"coins", 1000},
          {"taxrate", 20},
          {"mod_decay", 80}},
         {{"mode", "sandbox"}, {"season", "spring"}},
         coastGround,
         furnishCoast},
        {"test.vhm",
         128,
         "T_MAP_TEST_TITLE",
         {{"wood", 200}, {"stone", 100}},
         {{"mode", "test"}, {"season", "summer"}},
         testGround,
         nullptr},
        tutorialMap(
            1, "tutorial_campaign_mission01.vhm", "T_MAP_TUTORIAL_01_TITLE", Lesson::Streets,
            {{"wood", 80}, {"planks", 40}, {"stone", 30}, {"bread", 220}, {"coins", 300}, {"taxrate", 10}}),
        tutorialMap(
            2, "tutorial_campaign_mission02.vhm", "T_MAP_TUTORIAL_02_TITLE", Lesson::Workers,
            {{"wood", 80}, {"planks", 30}, {"stone", 30}, {"bread", 250}, {"coins", 450}, {"taxrate", 10}}),
        tutorialMap(
            3, "tutorial_campaign_mission03.vhm", "T_MAP_TUTORIAL_03_TITLE", Lesson::Trade,
            {{"wood", 60}, {"planks", 40}, {"stone", 30}, {"bread", 250}, {"coins", 400}, {"taxrate", 10}}),
        tutorialMap(
            4, "tutorial_campaign_mission04.vhm", "T_MAP_TUTORIAL_04_TITLE", Lesson::Taxes,
            {{"wood", 60}, {"planks", 40}, {"stone", 30}, {"bread", 330}, {"coins", 100}, {"taxrate", 10}}),
        tutorialMap(
            5, "tutorial_campaign_mission05.vhm", "T_MAP_TUTORIAL_05_TITLE", Lesson::Research,
            {{"wood", 60}, {"planks", 40}, {"stone", 30}, {"bread", 250}, {"coins", 300}, {"taxrate", 15}}),
        tutorialMap(6, "tutorial_campaign_mission06.vhm", "T_MAP_TUTORIAL_06_TITLE", Lesson::Soldiers,
                    {{"wood", 80},
                     {"planks", 60},
                     {"stone", 60},
                     {"bread", 250},
                     {"tools", 15},
                     {"weapons", 20},
                     {"coins", 2000},
                     {"taxrate", 15}}),
    };
    vhtown::useBuiltResources();
    varnholt::getStaticBuildings();
    for (const MapLayout& layout : maps) {
        std::string error;
        const std::shared_ptr<game::DataChunk> root = buildMap(layout, error);
        if (!root) {
            std::fprintf(stderr, "vh_mapgen: %s: %s\n", layout.file, error.c_str());
            return 1;
        }
        const std::string path = out + "/" + layout.file;
        if (!writeMap(path, *root)) {
            std::fprintf(stderr, "vh_mapgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
