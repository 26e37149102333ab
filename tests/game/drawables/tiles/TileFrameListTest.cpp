// The tile frame table without a window: the frame-name grammar, loading a list, the ground
// layout and the choice of street pieces.
#include "game/drawables/tiles/TileFrameList.h"
#include "engine/2d/Animation.h"
#include "engine/2d/SpriteFrame.h"
#include "game/world/GroundType.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapGround.h"
#include "platform/util/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using game::map::GroundType;
using game::map::StreetType;
using game::map::TileMap;
using game::scenes::mapscene::pickIndex;
using game::scenes::mapscene::TileFrame;
using game::scenes::mapscene::TileFrameList;
using game::scenes::mapscene::TileLayoutEntry;

// A frame without texture: the table only keeps and hands out the pointer.
cocos2d::SpriteFrame* dummyFrame()
{
    // The vector outlives each test, so a frame's pointer stays valid even after the table that
    // was handed it is gone.
    static std::vector<cocos2d::SpriteFrame*> frames;
    auto* frame = new cocos2d::SpriteFrame();
    frames.push_back(frame); // the test keeps one reference for the whole run
    return frame;
}

// Vertices are tile corners, so a map of w by h tiles has one more vertex than tiles each way, and
// the ground is set over w + 1 by h + 1. A smaller area would leave the last column and row of
// corners without the chosen ground, and border tiles would then match other pieces.
std::unique_ptr<TileMap> flatMap(int w, int h, char ground = 'g')
{
    auto map = std::make_unique<TileMap>(w, h, nullptr);
    map->setCornerHeights(w, h, 0.0f);
    map->resetGroundArea(w, h);
    map->getGround().setVertexGround(0, 0, w + 1, h + 1, GroundType::getBuiltIn(ground), 0);
    return map;
}

TEST(TileFrameList, NameGrammar)
{
    // Rejected names give only the first two fields. The rest are value-initialised and not read,
    // because the loop leaves such a case before it looks for a group.
    struct Case {
        const char* name;
        bool accepted;
        const char* group; // base name of the group
        int width, height;
        // In reading order of the vertices, row by row: a 1x1 tile has 4 corners and a 2x1 tile
        // has 3 * 2 = 6. A single letter in the name stands for all the corners, so "g" becomes
        // "gggg".
        std::string grounds; // one key per corner
        std::vector<int> levels;
        // The expected heights agree with 1/d for a digit d, less the lowest of the corners. ':'
        // follows '9' in ASCII and so counts as 10. "2:2:" reads as 0.5, 0.1, 0.5, 0.1, and taking
        // 0.1 off gives 0.4, 0, 0.4, 0.
        std::vector<float> heights;
        // Bit 0 is the last character of the part, so "10000010" sets bits 1 and 7, which is 0x82.
        // In "110000000" the second character from the left is bit 7 and the first would be bit 8,
        // hence 0x80.
        int connections;
        // 0 stands for a plain tile and decides below which of the two size limits is checked and
        // that no street type is expected.
        char streetType;
        // The number between the last dot and ".png". It is cut from the group name, so that
        // variants share a group; a suffix that is no number, as in "wave.x", counts as variant 0,
        // while one too large for 32 bits refuses the name.
        int variant;
    };
    // The refused names each break one rule: the kind, the number of parts, the ending, the size,
    // or a part whose length is neither 1 nor the number of corners. An unknown ground or street
    // letter also refuses the whole name.
    const Case cases[] = {
        {"tile_1x1_g_0_0.png", true, "tile_1x1_g_0_0", 1, 1, "gggg", {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0},
        {"tile_1x1_gwgw_0101_0_07.png",
         true,
         "tile_1x1_gwgw_0101_0_07",
         1,
         1,
         "gwgw",
         {0, 1, 0, 1},
         {0, 0, 0, 0},
         0,
         0,
         0},
        // "2" gives 0.5 everywhere, which the lowest corner takes back to 0.
        {"tile_1x1_g_0_2.png", true, "tile_1x1_g_0_2", 1, 1, "gggg", {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0},
        {"tile_1x1_g_0_012:.png",
         true,
         "tile_1x1_g_0_012:",
         1,
         1,
         "gggg",
         {0, 0, 0, 0},
         {0, 1, 0.5f, 0.1f},
         0,
         0,
         0},
        {"tile_1x1_g_0_2:2:.png",
         true,
         "tile_1x1_g_0_2:2:",
         1,
         1,
         "gggg",
         {0, 0, 0, 0},
         {0.4f, 0, 0.4f, 0},
         0,
         0,
         0},
        {"tile_2x1_gggwwg_1_0.png",
         true,
         "tile_2x1_gggwwg_1_0",
         2,
         1,
         "gggwwg",
         {1, 1, 1, 1, 1, 1},
         {0, 0, 0, 0, 0, 0},
         0,
         0,
         0},
        // Connection bits read from the last character backwards; a ninth bit is dropped.
        {"street_1x1_g_00000001_0_g.png",
         true,
         "street_1x1_g_00000001_0_g",
         1,
         1,
         "gggg",
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         0x01,
         'g',
         0},
        {"street_1x1_g_10000010_0_s.png",
         true,
         "street_1x1_g_10000010_0_s",
         1,
         1,
         "gggg",
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         0x82,
         's',
         0},
        {"bridge_1x1_w_110000000_0_g_x.png",
         true,
         "bridge_1x1_w_110000000_0_g_x",
         1,
         1,
         "wwww",
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         0x80,
         'g',
         0},
        {"tile_1x1_g_0_0_wave.2.png",
         true,
         "tile_1x1_g_0_0_wave",
         1,
         1,
         "gggg",
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         0,
         0,
         2},
        {"tile_1x1_g_0_0_wave.x.png",
         true,
         "tile_1x1_g_0_0_wave",
         1,
         1,
         "gggg",
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         0,
         0,
         0},
        // Rejected names.
        {"road_1x1_g_0_0.png", false},
        {"tile_1x1_g_0.png", false},
        {"tile_1x1_g_0_0", false},
        {"tile_11_g_0_0.png", false},
        {"tile_1y1_g_0_0.png", false},
        {"tile_1x1_gg_0_0.png", false},
        {"tile_1x1_g_01_0.png", false},
        {"tile_1x1_g_0_00.png", false},
        {"tile_1x1_g_a_0.png", false},
        {"tile_1x1_z_0_0.png", false}, // no ground type "z"
        {"tile_1x1_gzgg_0_0.png", false},
        {"street_1x1_g_1_0.png", false}, // no street type part
        {"street_1x1_g_1_0_q.png", false},
        {"tile_1x1_g_0_0_w.99999999999.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table for each name keeps the groups and the size limits of earlier cases out of
        // the checks.
        TileFrameList table;
        EXPECT_EQ(table.addFrame(c.name, dummyFrame()), c.accepted);
        if (!c.accepted) {
            // A refused name must not leave a half-made group behind in either list.
            EXPECT_TRUE(table.getTiles().empty());
            EXPECT_TRUE(table.getStreets().empty());
            continue;
        }
        TileFrame* group = table.findGroup(c.group);
        // An ASSERT ends the whole test and not just this case, since the lines below dereference
        // the group.
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->width, c.width);
        EXPECT_EQ(group->height, c.height);
        ASSERT_EQ(group->corners.size(), c.grounds.size());
        for (std::size_t i = 0; i < c.grounds.size(); ++i) {
            EXPECT_EQ(group->corners[i].ground, GroundType::find(c.grounds[i])) << i;
            EXPECT_EQ(group->corners[i].level, c.levels[i]) << i;
            EXPECT_NEAR(group->corners[i].height, c.heights[i], 1e-6f) << i;
        }
        EXPECT_EQ(group->connections, c.connections);
        EXPECT_EQ(group->streetType, c.streetType ? StreetType::find(c.streetType) : nullptr);
        // Frames are stored at their variant number. "wave.2" alone therefore makes three slots,
        // with the frame in slot 2.
        EXPECT_EQ(group->frames.size(), static_cast<std::size_t>(c.variant + 1));
        EXPECT_NE(group->getFrame(static_cast<std::size_t>(c.variant)), nullptr);
        EXPECT_FLOAT_EQ(group->frameDelay, 0.1f);
        // The limit is the longer side of the largest piece, so a 2x1 tile gives 2. Streets and
        // tiles keep separate limits.
        EXPECT_EQ(c.streetType ? table.getMaxStreetSize() : table.getMaxTileSize(),
                  std::max(c.width, c.height));
    }
}

// Follows a list from XML to finished groups. Frames are gathered by variant first, and only when
// the whole list is read can a group without variant 0 be told apart and dropped.
TEST(TileFrameList, LoadingDropsGroupsWithoutFirstVariantAndAnimatesOverGaps)
{
    // Group "a" has variants 0, 2 and 3, and "b" has only variant 1. The second name lacks ".png",
    // which addFrame alone refuses, yet it counts here. The list also holds a nested sprite, a
    // sprite without a name and an element of another kind.
    const std::string xml = R"(<TextureAtlas imagePath="x.png">
        <sprite n="tile_1x1_g_0_0_a.0.png"/><sprite n="tile_1x1_g_0_0_a.2"/><sprite n="tile_1x1_g_0_0_a.3.png"/>
        <sprite n="tile_1x1_w_0_0_b.1.png"/>
        <group><sprite n="tile_2x2_g_0_0.png" x="1"/></group>
        <sprite n="tile_1x1_g_0_0_missing.png"/><sprite/><other n="tile_1x1_e_0_0.png"/>
    </TextureAtlas>)";
    TileFrameList table;
    // The lookup stands in for the sprite sheet. Returning null for a listed name means the sheet
    // has no such frame, and the loader must then make no group for it.
    table.loadFromBytes(xml.data(), xml.size(), [](const std::string& name) -> cocos2d::SpriteFrame* {
        return name.find("missing") == std::string::npos ? dummyFrame() : nullptr;
    });
    // What is left is "a" and the nested 2x2 tile, in list order.
    ASSERT_EQ(table.getTiles().size(), 2u);
    EXPECT_EQ(table.getTiles()[0]->name, "tile_1x1_g_0_0_a");
    EXPECT_EQ(table.getTiles()[1]->name, "tile_2x2_g_0_0");
    EXPECT_EQ(table.getMaxTileSize(), 2);
    TileFrame* animated = table.getTiles()[0];
    // Slots run up to the highest variant, 3, so there are four of them. Slot 1 stays empty, which
    // is why countFrames gives 3.
    EXPECT_EQ(animated->frames.size(), 4u);
    EXPECT_EQ(animated->countFrames(), 3);
    cocos2d::Animation* animation = animated->getAnimation();
    ASSERT_NE(animation, nullptr);
    // The animation takes the three real frames and passes over the gap, so no null frame is ever
    // shown.
    EXPECT_EQ(animation->getFrames().size(), 3u);
    // A group with a single frame has nothing to animate, and callers must expect null.
    EXPECT_EQ(table.getTiles()[1]->getAnimation(), nullptr);

    // A missing list adds nothing.
    TileFrameList missing;
    missing.load("images/tilesets/no_such_sheet");
    EXPECT_TRUE(missing.getTiles().empty());

    // The text ends inside the first element. Its name could still be read, but a list that does
    // not parse adds no group at all.
    const std::string broken = "<TextureAtlas><sprite n=\"tile_1x1_g_0_0.png\"";
    TileFrameList none;
    none.loadFromBytes(broken.data(), broken.size(), [](const std::string&) { return dummyFrame(); });
    EXPECT_TRUE(none.getTiles().empty());
}

// A piece fits when the ground of each corner agrees with the map, and so do the levels if the
// last argument asks for them, and the heights relative to the lowest corner.
TEST(TileFrameList, FitsComparesGroundLevelsAndRelativeHeights)
{
    auto map = flatMap(4, 4);
    // Vertex (1, 0) is the second corner of tile (0, 0) and the first corner of tile (1, 0). That
    // is why the piece "gwgg" with levels "0100" fits the one and not the other.
    map->getGround().setVertexGround(1, 0, 1, 1, GroundType::getBuiltIn('w'), 1);
    map->getVertex(2, 1)->height = 3.0f;
    map->getVertex(2, 2)->height = 3.5f;
    map->getVertex(3, 1)->height = 3.0f;
    map->getVertex(3, 2)->height = 3.0f;
    TileFrameList table;
    ASSERT_TRUE(table.addFrame("tile_1x1_gwgg_0100_0.png", dummyFrame()));
    ASSERT_TRUE(table.addFrame("tile_1x1_g_0_0020.png", dummyFrame()));
    const TileFrame& shore = *table.getTiles()[0];
    const TileFrame& slope = *table.getTiles()[1];
    EXPECT_TRUE(shore.fits(0, 0, *map, true));
    EXPECT_FALSE(shore.fits(1, 0, *map, true));
    // The ground still agrees but the level no longer does, so the next two checks differ only in
    // whether levels are compared.
    map->getVertex(1, 0)->level = 0;
    EXPECT_FALSE(shore.fits(0, 0, *map, true));
    EXPECT_TRUE(shore.fits(0, 0, *map, false));
    // Heights are taken above the lowest corner of the area: 3, 3, 3.5, 3 is 0, 0, 0.5, 0.
    EXPECT_TRUE(slope.fits(2, 1, *map, true));
    // The corners of tile (1, 1) are at 0, 3, 0 and 3.5, far from the piece's 0, 0, 0.5, 0.
    EXPECT_FALSE(slope.fits(1, 1, *map, true));
    // Tile columns run from 0 to 3 on this map. Vertex column 4 exists, but column 5, which the
    // piece would need, does not.
    EXPECT_FALSE(slope.fits(4, 3, *map, true)); // leaves the map
}

// With no pieces loaded both ways into the table must come back with nothing, so a game whose tile
// sheet is absent still gets an answer.
TEST(TileFrameList, EmptyTableLaysOutNothing)
{
    auto map = flatMap(8, 8);
    TileFrameList table;
    EXPECT_TRUE(table.createTileLayout(*map, false, 1).empty());
    std::vector<TileFrame*> out;
    EXPECT_FALSE(table.chooseStreetFrames(2, 2, map->getTile(2, 2), StreetType::find('g'), 0x22, *map, out,
                                          nullptr, true));
    EXPECT_TRUE(out.empty());
}

// Checks the rules the drawing code can rely on: base entries come first, each pass runs row by
// row, large pieces keep to even tiles and no tile gets two base pieces.
TEST(TileFrameList, LayoutPlacesLargePiecesOnEvenTilesAndSortsBaseBeforeOverlay)
{
    auto map = flatMap(12, 12);
    // A ford (drawn over water) in one corner area.
    map->getGround().setVertexGround(4, 4, 2, 2, GroundType::getBuiltIn('f'), 0);
    // Together with the ford vertices this makes tile (4, 4) "ffff", tile (5, 4) "fwfw" and tile
    // (3, 4) "gfgf". The table has a water counterpart for the base below each of them, such as
    // "gwgw" for "gfgf".
    map->getGround().setVertexGround(6, 4, 1, 2, GroundType::getBuiltIn('w'), 0);
    TileFrameList table;
    table.addFrame("tile_2x2_g_0_0.png", dummyFrame());
    table.addFrame("tile_1x1_g_0_0.png", dummyFrame());
    table.addFrame("tile_1x1_ffff_0_0.png", dummyFrame());
    table.addFrame("tile_1x1_fwfw_0_0.png", dummyFrame());
    table.addFrame("tile_1x1_wwww_0_0.png", dummyFrame());
    table.addFrame("tile_1x1_gfgf_0_0.png", dummyFrame());
    table.addFrame("tile_1x1_gwgw_0_0.png", dummyFrame());
    const std::vector<TileLayoutEntry> layout = table.createTileLayout(*map, false, 42);
    ASSERT_FALSE(layout.empty());
    std::set<std::pair<int, int>> covered;
    bool seenOverlay = false;
    // Some corner mixes, such as "gggf" at tile (3, 3), have no piece in this table, so the loop
    // asks for order and no overlap but not for full cover.
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const TileLayoutEntry& e = layout[i];
        if (e.frame->width == 2) {
            EXPECT_EQ(e.x % 2, 0);
            EXPECT_EQ(e.y % 2, 0);
        }
        // The order starts again with the overlays, so neighbours are compared only within the
        // same pass. Rows come first, then columns.
        if (i > 0 && e.overlay == layout[i - 1].overlay) {
            const TileLayoutEntry& p = layout[i - 1];
            EXPECT_TRUE(p.y < e.y || (p.y == e.y && p.x < e.x)) << i;
        }
        EXPECT_TRUE(!seenOverlay || e.overlay) << "a base entry after an overlay at " << i;
        seenOverlay = seenOverlay || e.overlay;
        if (!e.overlay) {
            for (int dy = 0; dy < e.frame->height; ++dy) {
                for (int dx = 0; dx < e.frame->width; ++dx) {
                    // The insert fails when the tile is in the set already, which shows that two
                    // base pieces overlap. Overlays are left out because they lie on top of a base
                    // by design.
                    EXPECT_TRUE(covered.insert({e.x + dx, e.y + dy}).second) << "covered twice";
                }
            }
        }
    }
    // The ford tile (4, 4) carries the water base under its overlay.
    int fordEntries = 0;
    for (const TileLayoutEntry& e : layout) {
        if (e.x == 4 && e.y == 4) {
            ++fordEntries;
            EXPECT_EQ(e.frame->name, e.overlay ? "tile_1x1_ffff_0_0" : "tile_1x1_wwww_0_0");
        }
    }
    // The count is needed because the loop above would also pass if the base or the overlay were
    // absent.
    EXPECT_EQ(fordEntries, 2);

    // On plain grass every tile of this small map lies near the play area and gets a piece.
    auto grass = flatMap(12, 12);
    int area = 0;
    for (const TileLayoutEntry& e : table.createTileLayout(*grass, false, 7)) {
        // A 2x2 piece counts 4 and a 1x1 piece counts 1, so a full cover of 12 by 12 tiles adds up
        // to 144 however the sizes are mixed.
        area += e.frame->width * e.frame->height;
    }
    EXPECT_EQ(area, 144);
}

// Repeats the layout's draws by hand, so a changed walk, a changed candidate order or an extra
// draw shows up as a different piece.
TEST(TileFrameList, LayoutDrawsFromItsOwnGeneratorOverCandidatesLastToFirst)
{
    auto map = flatMap(6, 6);
    TileFrameList table;
    table.addFrame("tile_1x1_g_0_0_a.png", dummyFrame());
    table.addFrame("tile_1x1_g_0_0_b.png", dummyFrame());
    table.addFrame("tile_1x1_g_0_0_c.png", dummyFrame());
    for (std::uint32_t seed : {1u, 7u, 12345u}) {
        // The layout must leave the shared generator alone. Otherwise drawing the map would shift
        // every later random result of the game.
        const std::uint32_t globalBefore = qvutil::globalRandom.getState();
        const std::vector<TileLayoutEntry> layout = table.createTileLayout(*map, false, seed);
        EXPECT_EQ(qvutil::globalRandom.getState(), globalBefore);
        // The walk starts at the last column and row; the candidates are c, b, a.
        qvutil::Random random(seed);
        std::vector<std::string> expected;
        const char* reversed[] = {"tile_1x1_g_0_0_c", "tile_1x1_g_0_0_b", "tile_1x1_g_0_0_a"};
        std::map<std::pair<int, int>, std::string> chosen;
        // Columns are the outer loop and both run downwards, so the draws go to (5, 5), (5, 4) and
        // so on to (5, 0), then (4, 5). Swapping the loops would give the same draws to other
        // tiles.
        for (int x = 5; x >= 0; --x) {
            for (int y = 5; y >= 0; --y) {
                chosen[{x, y}] = reversed[pickIndex(random.nextUInt32(), 3)];
            }
        }
        ASSERT_EQ(layout.size(), 36u);
        for (const TileLayoutEntry& e : layout) {
            // Looked up by position, since the layout is sorted by row and does not keep the order
            // of the draws.
            EXPECT_EQ(e.frame->name, (chosen[{e.x, e.y}])) << e.x << "," << e.y;
        }
    }
}

// The values agree with draw * count / 2^32, rounded down: 0x80000000 of 2 gives 1. A remainder
// would give 0 there, and 0 for 0xFFFFFFFF of 3 where 2 is expected.
TEST(TileFrameList, PickIndexSpreadsTheDrawOverTheCandidates)
{
    EXPECT_EQ(pickIndex(0, 3), 0u);
    EXPECT_EQ(pickIndex(0xFFFFFFFFu, 3), 2u);
    EXPECT_EQ(pickIndex(0x80000000u, 2), 1u);
    EXPECT_EQ(pickIndex(0x7FFFFFFFu, 2), 0u);
    EXPECT_EQ(pickIndex(12345u, 1), 0u);
}

// A piece that matches all connections wins. Failing that the connections are split, and each bit
// looks for its own piece and then for the straight through the tile, which pairs it with the bit
// 4 away (1 with 5).
TEST(TileFrameList, StreetSplittingTriesEachBitThenItsStraight)
{
    auto map = flatMap(6, 6);
    TileFrameList table;
    const StreetType* dirt = StreetType::find('g');
    table.addFrame("street_1x1_g_00000010_0_g.png", dummyFrame()); // bit 1
    table.addFrame("street_1x1_g_00001000_0_g.png", dummyFrame()); // bit 3
    table.addFrame("street_1x1_g_00100010_0_g.png", dummyFrame()); // bits 1 and 5
    table.addFrame("street_1x1_g_00100000_0_s.png", dummyFrame()); // bit 5, stone
    // Has the same bits and street type as the dirt straight above, so only the ground decides
    // between the two.
    table.addFrame("bridge_1x1_w_00100010_0_g.png", dummyFrame()); // on water only
    std::vector<TileFrame*> out;
    // Bits 1, 3 and 5: no piece has all three; 5 alone exists only for stone, so its straight.
    EXPECT_TRUE(table.chooseStreetFrames(2, 2, map->getTile(2, 2), dirt, 0x2A, *map, out, nullptr, true));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0]->name, "street_1x1_g_00000010_0_g");
    EXPECT_EQ(out[1]->name, "street_1x1_g_00001000_0_g");
    EXPECT_EQ(out[2]->name, "street_1x1_g_00100010_0_g");
    // An exact piece is taken whole.
    out.clear();
    EXPECT_TRUE(table.chooseStreetFrames(2, 2, map->getTile(2, 2), dirt, 0x22, *map, out, nullptr, true));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->name, "street_1x1_g_00100010_0_g");
    // Without splitting, or with a single bit that has no piece, nothing is chosen.
    out.clear();
    EXPECT_FALSE(table.chooseStreetFrames(2, 2, map->getTile(2, 2), dirt, 0x2A, *map, out, nullptr, false));
    // Neither bit 0 alone (0x01) nor its straight (0x11) is in the table. A failed call leaves the
    // vector as it was.
    EXPECT_FALSE(table.chooseStreetFrames(2, 2, map->getTile(2, 2), dirt, 0x01, *map, out, nullptr, true));
    EXPECT_TRUE(out.empty());
    // The bridge lies only on water.
    auto water = flatMap(6, 6, 'w');
    EXPECT_TRUE(table.chooseStreetFrames(2, 2, water->getTile(2, 2), dirt, 0x22, *water, out, nullptr, true));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->name, "bridge_1x1_w_00100010_0_g");
}

TEST(TileFrameList, LargeStreetPiecesAvoidOccupiedTiles)
{
    auto map = flatMap(6, 6);
    TileFrameList table;
    table.addFrame("street_2x1_g_00100010_0_g.png", dummyFrame());
    table.addFrame("street_1x1_g_00100010_0_g.png", dummyFrame());
    const StreetType* dirt = StreetType::find('g');
    std::vector<TileFrame*> out;
    // One byte per tile, row by row, so its size must be the 6 * 6 tiles of the map.
    std::vector<std::uint8_t> occupied(36, 0);
    EXPECT_TRUE(
        table.chooseStreetFrames(1, 1, map->getTile(1, 1), dirt, 0x22, *map, out, occupied.data(), true));
    // Both pieces have the right connections, and the larger one is taken while tiles (1, 1) and
    // (2, 1) are free.
    EXPECT_EQ(out.back()->width, 2);
    // Tile (2, 1) is at index 2 + 1 * 6 = 8. It is the second tile of the large piece, so only the
    // 1x1 piece is left.
    occupied[2 + 1 * 6] = 1;
    EXPECT_TRUE(
        table.chooseStreetFrames(1, 1, map->getTile(1, 1), dirt, 0x22, *map, out, occupied.data(), true));
    EXPECT_EQ(out.back()->width, 1);
    // At the map's edge the large piece does not fit either.
    EXPECT_TRUE(table.chooseStreetFrames(5, 1, map->getTile(5, 1), dirt, 0x22, *map, out, nullptr, true));
    EXPECT_EQ(out.back()->width, 1);
}

} // namespace
