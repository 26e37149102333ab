// The shipped tile sets cover the shipped maps and the generated test town: with every theme's
// frame lists, the ground layout gives every play-area tile a ground piece, and every street tile
// of the play area gets street or bridge pieces. A scenario started afresh is covered too, after
// the populator painted its random patches of grass variation and its deep water. The frame lists are read
// from the built resource tree; the frames themselves are not needed (no window).
#include "content/buildings/StaticBuildings.h"
#include "engine/2d/SpriteFrame.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/MapPopulator.h"
#include "game/instance/SaveGame.h"
#include "game/instance/Scenario.h"
#include "game/instance/ScenarioSaveGame.h"
#include "game/instance/Theme.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/GroundType.h"
#include "game/world/TileMap.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using game::scenes::mapscene::TileFrame;
using game::scenes::mapscene::TileFrameList;
using game::scenes::mapscene::TileLayoutEntry;

// Every name gets the same blank frame, made on the first call. It is created with new and never
// released here, so a pointer that a table keeps stays valid from one test to the next.
cocos2d::SpriteFrame* anyFrame(const std::string&)
{
    static cocos2d::SpriteFrame* frame = new cocos2d::SpriteFrame();
    return frame;
}

// A file that cannot be opened and a file without content both come back as an empty string, which
// loadTheme reports as a failure with the sheet's name.
std::string readResource(const std::string& path)
{
    qvutil::InputStreamHandle stream = qvutil::FilePath(path, qvutil::Resources).openInputStream();
    if (!stream.isOpen()) {
        return {};
    }
    qvutil::DataBuffer data = stream.readAll();
    // The text is copied out before the buffer is freed. A negative size counts as 0, because the
    // cast to size_t would turn it into a huge length.
    std::string text(reinterpret_cast<const char*>(data.data),
                     static_cast<std::size_t>(std::max<long long>(0, data.size)));
    qvutil::freeBuffer(data);
    return text;
}

// Returns void because the ASSERT macros need it. A failed one leaves only this helper, so the
// caller goes on to its own check of the table.
void loadTheme(TileFrameList& table, const game::Theme& theme)
{
    table.clear();
    for (const std::string& sheet : theme.tilesets) {
        const std::string xml = readResource(sheet + ".xml");
        ASSERT_FALSE(xml.empty()) << sheet;
        table.loadFromBytes(xml.data(), xml.size(), &anyFrame);
    }
    ASSERT_FALSE(table.getTiles().empty());
}

// The corners of a tile as "key level" pairs, for the failure message.
std::string describe(game::map::TileMap& map, int x, int y)
{
    std::ostringstream text;
    // Corners go row by row: for tile (3, 4) they are (3, 4), (4, 4), (3, 5) and (4, 5). A corner
    // without ground prints '?' as its key.
    for (int r = 0; r <= 1; ++r) {
        for (int c = 0; c <= 1; ++c) {
            const game::map::TileVertex* v = map.getVertex(x + c, y + r);
            text << (v->ground ? v->ground->getKey() : '?') << v->level << "/" << v->height << " ";
        }
    }
    return text.str();
}

// Checks ground and streets separately: ground by marking what the finished layout covers, streets
// by asking the table again for each tile. Missing pieces are non-fatal failures, so one run lists
// them all for both themes.
void expectCovered(game::map::TileMap& map, const std::string& label)
{
    for (const char* themeId : {"summer", "winter"}) {
        SCOPED_TRACE(label + " in " + themeId);
        const game::Theme* theme = game::Theme::getById(themeId);
        ASSERT_NE(theme, nullptr);
        TileFrameList table;
        loadTheme(table, *theme);
        // One known street group must have been read, so an incomplete table stops here instead of
        // failing on tile after tile.
        ASSERT_NE(table.findGroup("street_1x1_g_00000001_0_g"), nullptr);
        const std::vector<TileLayoutEntry> layout = table.createTileLayout(map, false, 99);
        std::vector<bool> covered(static_cast<std::size_t>(map.getWidth() * map.getHeight()), false);
        for (const TileLayoutEntry& entry : layout) {
            for (int dy = 0; dy < entry.frame->height; ++dy) {
                for (int dx = 0; dx < entry.frame->width; ++dx) {
                    // A piece may span several tiles. On a map 10 wide, a 2 x 2 piece at (3, 4)
                    // marks the indices 43, 44, 53 and 54.
                    covered[static_cast<std::size_t>(entry.x + dx + (entry.y + dy) * map.getWidth())] = true;
                }
            }
        }
        // Keyed by the corner text, so a hundred bare tiles with the same corners give one failure
        // rather than a hundred.
        std::set<std::string> missing;
        int missingStreets = 0;
        for (int y = 0; y < map.getHeight(); ++y) {
            for (int x = 0; x < map.getWidth(); ++x) {
                if (!map.isInPlayArea(x, y)) {
                    continue;
                }
                if (!covered[static_cast<std::size_t>(x + y * map.getWidth())]) {
                    missing.insert(describe(map, x, y));
                }
                const game::map::Tile* tile = map.getTile(x, y);
                if (tile->street && tile->streetConnections) {
                    std::vector<TileFrame*> pieces;
                    // Asked directly, since the marks above only tell that some piece lies on the
                    // tile, not that it is a street piece.
                    if (!table.chooseStreetFrames(x, y, tile, tile->street, tile->streetConnections, map,
                                                  pieces, nullptr, true)) {
                        ++missingStreets;
                        ADD_FAILURE() << "no street piece at " << x << "," << y << " for bits "
                                      << int(tile->streetConnections) << " on " << describe(map, x, y);
                    }
                }
            }
        }
        for (const std::string& corners : missing) {
            ADD_FAILURE() << "no ground piece for corners " << corners;
        }
        EXPECT_EQ(missingStreets, 0);
    }
}

// Each shipped scenario as loaded; with `populatorSeeds`, also as a new game with each seed makes
// it (patches of grass levels 1 to 3, deep water).
void expectScenariosCovered(const std::vector<std::uint32_t>& populatorSeeds)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
    vhtown::useBuiltResources();
    varnholt::getStaticBuildings();
    varnholt::MapPopulator::getInstance();
    for (const char* id : {"starter", "sandbox_coast", "test"}) {
        const std::shared_ptr<game::Scenario> scenario = game::Scenario::find(id);
        ASSERT_NE(scenario, nullptr) << id;
        // Run 0 checks the map as loaded and run n uses seed n - 1, hence the <=. Five seeds make
        // six runs for each scenario, an empty list makes one.
        for (std::size_t run = 0; run <= populatorSeeds.size(); ++run) {
            // A new save and game for each run, so that one seed's patches never lie on top of
            // another's.
            std::shared_ptr<game::SaveGame> save = game::ScenarioSaveGame::create(*scenario);
            ASSERT_TRUE(save->loadData()) << id;
            std::string error;
            std::unique_ptr<varnholt::VarnholtGameInstance> game = varnholt::createGameInstance(save, &error);
            ASSERT_NE(game, nullptr) << error;
            ASSERT_TRUE(game->loadMap(*save)) << game->getLoadError();
            std::string label = id;
            if (run > 0) {
                const std::uint32_t seed = populatorSeeds[run - 1];
                // A populator of its own with a fixed seed, not the shared instance, so a failure
                // can be repeated from the seed in the label.
                varnholt::MapPopulator(seed).paintGroundPatches(game->getMap());
                label += " populated with seed " + std::to_string(seed);
            }
            expectCovered(*game->getMap(), label);
            game->destroySubsystems();
        }
    }
}

TEST(ShippedGround, EveryShippedMapIsCovered)
{
    // No seeds, so only run 0 takes place.
    expectScenariosCovered({});
}

TEST(ShippedGround, EveryShippedMapIsCoveredAfterThePopulatorPaintedIt)
{
    expectScenariosCovered({1u, 20u, 333u, 4444u, 1765000000u});
}

TEST(ShippedGround, TheTestTownIsCovered)
{
    // Comes before the towns are made, and expectCovered needs it too, as it reads the tile sheets
    // from the resource root.
    vhtown::useBuiltResources();
    for (bool everyKind : {false, true}) {
        vhtown::HeadlessGame game;
        vhtown::TownOptions options;
        options.production = true;
        options.mining = true;
        options.everyKind = everyKind;
        vhtown::generateTown(game, options);
        expectCovered(*game.getMap(), everyKind ? "every-kind town" : "town");
        game.destroySubsystems();
    }
}

} // namespace
