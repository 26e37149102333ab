// The placement markers (building, field block, street) and the build mode over a plain test
// map in a hidden window: the play-area pull, the snap order, the overlay colours, the
// placeholder rule, the block prices, the street prices and upgrades, bridges, and what the
// build mode pays, lays and refuses.
#include "content/buildings/ConstructionSitePlaceholder.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/Street.h"
#include "engine/2d/SpriteBatchNode.h"
#include "engine/textures/TextureAtlas.h"
#include "framework/controller/VHControllerManager.h"
#include "framework/l10n/Localization.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/quests/Analytics.h"
#include "game/quests/EventHandler.h"
#include "game/world/GroundType.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMapGround.h"
#include "game/world/TypesList.h"
#include "scenes/mapscene/ControllerHandlerMap.h"
#include "scenes/mapscene/modes/MapBuildMode.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "scenes/mapscene/modes/PlacementMarkerBuilding.h"
#include "scenes/mapscene/modes/PlacementMarkerField.h"
#include "scenes/mapscene/modes/PlacementMarkerStreet.h"
#include "scenes/mapscene/render/MapObjectsLayer.h"
#include "tests/scenes/mapscene/MapInputFixture.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/topbar/TopResourceCostsBarWidget.h"

#include <cmath>
#include <limits>

namespace {

using game::scenes::mapscene::MapBuildMode;
using game::scenes::mapscene::PlacementMarker;
using game::scenes::mapscene::PlacementMarkerBuilding;
using game::scenes::mapscene::PlacementMarkerField;
using game::scenes::mapscene::PlacementMarkerStreet;
using game::scenes::mapscene::TileCoord;
using mapinput::BoxClass;
using Look = PlacementMarkerBuilding::Look;

// Drives the placement markers and the build mode on a real map layer and checks what becomes of
// tiles, buildings, coins and the markers themselves. PlacementTest supplies points inside chosen
// tiles, water and a purse; BuildModeTest adds classes that menu entries find by id. A typical
// test makes the layer, creates a marker or a mode on it, moves it to a tile, confirms and reads
// the result back. The layer must exist before its markers, and a test that wants another map size
// replaces the world before it makes the layer.
const game::map::StreetType* dirt()
{
    return game::map::StreetType::getBuiltIn('g');
}
const game::map::StreetType* stone()
{
    return game::map::StreetType::getBuiltIn('s');
}

// The shared ground of the marker tests: it adds the frames markers draw with and helpers that
// speak in tiles, so that the tests need no layer coordinates of their own.
class PlacementTest : public mapinput::MapInputFixture {
protected:
    void SetUp() override
    {
        mapinput::MapInputFixture::SetUp();
        // The overlays, street points and cursor are drawn from frames found by name, so frames of
        // 64 x 32 are entered under these names once the base fixture stands.
        for (const char* frame : {"tile_overlay_green.png", "tile_overlay_red.png", "tile_overlay_white.png",
                                  "built_street_point.png", "map_street_cursor.png"}) {
            addFrame(frame, 64, 32);
        }
    }

    void TearDown() override
    {
        // The control mode lives in a singleton that outlasts the test. It goes back to desktop
        // here, or a gamepad test would hand its mode on to the next one.
        vhui::VHControllerManager::getInstance()->setControlMode(vhui::VHControllerManager::ModeDesktop);
        mapinput::MapInputFixture::TearDown();
    }

    // A layer point inside tile (x, y).
    cocos2d::Vec2 inTile(int x, int y) const
    {
        // A tile's position is the lowest corner of its diamond, a point it shares with its
        // neighbours. Four units higher lies inside, and the way back through positionToTile
        // confirms it. A mismatch is reported, but the point is returned all the same.
        const cocos2d::Vec2 p = layer->getTilePosition(x, y) + cocos2d::Vec2(0.0f, 4.0f);
        const TileCoord t = layer->positionToTile(p, true);
        EXPECT_TRUE(t.x == x && t.y == y) << "the point maps to " << t.x << "," << t.y;
        return p;
    }

    void setWater(int x, int y)
    {
        // The map keeps its step costs, so a change of ground has to be followed by invalidating
        // them, or a path search could still count the old ground.
        world->setTileGround(x, y, game::map::GroundType::getBuiltIn('w'));
        world->map->invalidateStepCosts();
    }

    float& coins()
    {
        game::eco::GlobalStock* stock = world->game.getGlobalStock();
        stock->addStock(&game::eco::Resources::coins, std::numeric_limits<float>::infinity());
        coinStock = stock->getStock(&game::eco::Resources::coins);
        return dummy;
    }
    // Sets the purse to this amount whatever it held before. The stock is looked up again on every
    // call, so this also works as the first use of coins in a test.
    void setCoins(float amount)
    {
        coins();
        coinStock->setClamped(amount);
    }
    // Reads 0 until setCoins has been called, as there is no stock to ask before that.
    float coinAmount() const { return coinStock ? coinStock->getAmount() : 0.0f; }

    // Borrowed from the game's global stock and null until the first setCoins. It belongs to the
    // game of the current world, so after replacing the world the coins have to be set again
    // before it is read.
    game::eco::Stock* coinStock = nullptr;
    float dummy = 0.0f;
};

TEST_F(PlacementTest, TheMarkerIsPulledIntoThePlayAreaOnSmallMaps)
{
    // 10 x 10: only the middle tile lies in the play area; from (5, 6) the old walk alternated
    // with (6, 5) for ever.
    world = std::make_unique<worldtest::GameMap>(10, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            world->setTileGround(x, y, game::map::GroundType::getBuiltIn('g'));
        }
    }
    makeLayer();
    PlacementMarkerStreet* marker = PlacementMarkerStreet::create(layer, dirt());
    ASSERT_NE(marker, nullptr);
    // Both tiles of the alternating pair, three corners of the map and the middle itself: each
    // start has to end on (5, 5). Snapping is off, so the pull into the play area alone moves the
    // marker.
    const struct {
        int x, y;
    } starts[] = {{5, 6}, {6, 5}, {0, 0}, {9, 9}, {9, 0}, {5, 5}};
    for (const auto& s : starts) {
        marker->moveTo(layer->getTilePosition(s.x, s.y).x, layer->getTilePosition(s.x, s.y).y + 4.0f, false);
        EXPECT_EQ(marker->getTile().x, 5) << s.x << "," << s.y;
        EXPECT_EQ(marker->getTile().y, 5) << s.x << "," << s.y;
    }

    // 8 x 8 has no tile in its play area: the walk stops in the middle, which is unplaceable.
    layer->onExit();
    layer->release();
    layer = nullptr;
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    world = std::make_unique<worldtest::GameMap>(8, 8);
    makeLayer();
    marker = PlacementMarkerStreet::create(layer, dirt());
    marker->moveTo(layer->getTilePosition(0, 7).x, layer->getTilePosition(0, 7).y, true);
    // The middle is 8 / 2 = 4 on both axes, as 10 / 2 = 5 was above. Snapping is on this time, yet
    // with no tile in the play area it has nowhere to go.
    EXPECT_EQ(marker->getTile().x, 4);
    EXPECT_EQ(marker->getTile().y, 4);
    EXPECT_FALSE(marker->isMarkerPlaceable());
}

TEST_F(PlacementTest, SnappingTakesTheFirstPlaceableNeighbourInOrderInsideTheAllowedRectangle)
{
    BoxClass hut("hut", 1, 0);
    BoxClass wall("wall", 1, 0);
    makeLayer();
    PlacementMarkerBuilding* marker = PlacementMarkerBuilding::create(layer, &hut, "hut");
    ASSERT_NE(marker, nullptr);
    // Walls on the target and, one after another, on the candidates in the search order.
    place(wall, 20, 20);
    const TileCoord order[] = {{21, 21}, {20, 21}, {19, 21}, {21, 20}};
    // Each round asks for (20, 20) again. With only that tile taken the marker goes to (21, 21); a
    // wall is then put there, so the next round has to take (20, 21), then (19, 21), then (21,
    // 20). A change in the search order fails at the round where it shows.
    for (const TileCoord& expected : order) {
        marker->moveTo(inTile(20, 20).x, inTile(20, 20).y, true);
        EXPECT_EQ(marker->getTile().x, expected.x);
        EXPECT_EQ(marker->getTile().y, expected.y);
        // After a snap the marker stands exactly on its tile's position, raised by tileRaise, and
        // no longer where the pointer was.
        EXPECT_EQ(marker->getPosition(),
                  layer->getTilePosition(expected.x, expected.y) + cocos2d::Vec2(0, marker->tileRaise()));
        place(wall, expected.x, expected.y);
    }
    // Without a snap the marker stands where it was put, on the unplaceable tile.
    marker->moveTo(inTile(20, 20).x, inTile(20, 20).y, false);
    EXPECT_EQ(marker->getTile().x, 20);
    EXPECT_FALSE(marker->isMarkerPlaceable());

    // The allowed rectangle: the visible one less the bottom margin and room for the footprint.
    const cocos2d::Rect allowed = marker->getAllowedRect();
    const cocos2d::Rect visible = layer->getVisibleRect();
    // The hut's single tile needs 16 units to the left and right, 32 in all, and 16 at the top.
    // The bottom margin is 25 window pixels, so it is divided by the scale: at a scale of 0.5 it
    // takes 50 layer units.
    EXPECT_FLOAT_EQ(allowed.origin.x, visible.origin.x + 16.0f);
    EXPECT_FLOAT_EQ(allowed.size.width, visible.size.width - 32.0f);
    EXPECT_FLOAT_EQ(allowed.origin.y, visible.origin.y + 25.0f / layer->getScale());
    EXPECT_FLOAT_EQ(allowed.size.height, visible.size.height - 25.0f / layer->getScale() - 16.0f);
}

TEST_F(PlacementTest, TheBuildingMarkerColoursItsTilesAndPlacesOnlyWhenAllowed)
{
    BoxClass hall("hall", 2, 0);
    hall.setInfluenceRange(2);
    makeLayer();
    PlacementMarkerBuilding* marker = PlacementMarkerBuilding::create(layer, &hall, "hall");
    ASSERT_NE(marker, nullptr);
    layer->getObjectsLayer()->addChild(marker);
    // A wall on one footprint tile: that tile red, the rest green, the preview refused.
    BoxClass wall("wall", 1, 0);
    place(wall, 19, 20);
    // The marker's tile is the far corner of the footprint: at (20, 20) the hall of 2 x 2 covers
    // 19 to 20 on both axes, so the wall at (19, 20) lies under one of its four tiles.
    marker->moveTo(inTile(20, 20).x, inTile(20, 20).y, false);
    EXPECT_FALSE(marker->isMarkerPlaceable());
    EXPECT_FALSE(marker->getLookValid());
    const auto& tiles = marker->getOverlayTiles();
    // Relative (w - 1, h - 1) is the marker's tile; (0, 1) is map tile (19, 20).
    EXPECT_EQ(tiles.at({0, 1}).look, Look::Red);
    EXPECT_EQ(tiles.at({1, 1}).look, Look::Green);
    EXPECT_EQ(tiles.at({0, 0}).look, Look::Green);
    // Range tiles within the radius are white, those beyond it stay empty.
    EXPECT_EQ(tiles.at({2, 0}).look, Look::White);
    EXPECT_EQ(tiles.at({4, 4}).look, Look::None);
    marker->confirm();
    EXPECT_EQ(world->map->getTile(20, 20)->building, nullptr) << "a refused confirmation changes nothing";
    EXPECT_NE(marker->getActionByTag(0x5f1c), nullptr) << "a refused confirmation flickers the marker";

    marker->moveTo(inTile(24, 24).x, inTile(24, 24).y, false);
    EXPECT_TRUE(marker->isMarkerPlaceable());
    EXPECT_TRUE(marker->getLookValid());
    // Nothing has drawn the marker yet, so the quads are built by hand before the atlas is read.
    marker->rebuildQuads();
    ASSERT_NE(marker->getOverlayAtlas(), nullptr);
    EXPECT_GT(marker->getOverlayAtlas()->getTotalQuads(), 4);
    // Footprint tiles show their frame's own green or red; range tiles the coverage colour of a
    // highlighted building at half strength, never a red tint.
    const cocos2d::V3F_C4B_T2F_Quad* quads = marker->getOverlayAtlas()->getQuads();
    ssize_t quad = 0;
    // Quads follow the order of the entries, and an entry without a look has none. The quad index
    // therefore moves on only for shown tiles; counting the empty ones would compare a tile with
    // another tile's colour.
    for (const auto& [at, entry] : marker->getOverlayTiles()) {
        if (entry.look == Look::None) {
            continue;
        }
        const cocos2d::Color4B expected = entry.kind == PlacementMarkerBuilding::KindFootprint
                                              ? cocos2d::Color4B(255, 255, 255, 255)
                                              : cocos2d::Color4B(63, 127, 127, 127);
        const cocos2d::Color4B got = quads[quad++].bl.colors;
        EXPECT_TRUE(got == expected) << at.first << "," << at.second << ": " << int(got.r) << " "
                                     << int(got.g) << " " << int(got.b) << " " << int(got.a);
    }
    int placed = 0;
    marker->onPlaced = [&placed](PlacementMarker*) { ++placed; };
    marker->confirm();
    EXPECT_EQ(placed, 1);
    // The marker's tile was (24, 24), so (23, 23) is the opposite corner of the footprint: finding
    // the hall there shows that it was laid over its whole size.
    ASSERT_NE(world->map->getTile(23, 23)->building, nullptr);
    EXPECT_EQ(world->map->getTile(23, 23)->building->getBuildingClass(), &hall);

    // Disabled, the marker refuses without placing, back on its tile.
    int refused = 0;
    marker->onRefused = [&refused](PlacementMarker*) { ++refused; };
    // The tile itself is free, so only the disabled state can refuse it. The 3 units to the side
    // put the marker off its tile's anchor, which lets the last check see that the refusal set it
    // back.
    marker->moveTo(inTile(14, 20).x + 3.0f, inTile(14, 20).y, false);
    marker->setEnabled(false);
    EXPECT_FALSE(marker->isMarkerPlaceable());
    marker->confirm();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(world->map->getTile(14, 20)->building, nullptr);
    EXPECT_EQ(marker->getPosition(), layer->getTilePosition(14, 20) + cocos2d::Vec2(0, marker->tileRaise()));
}

// The pointer's tile is the tile the marker checks, draws as its own and places: wherever in the
// tile's diamond the pointer stands, that diamond drawn by the marker (where its preview stands and
// its overlay frame lies) holds the pointer; snapped where it stands, it keeps the tile; and the
// building goes where its preview stood.
TEST_F(PlacementTest, TheMarkerDrawsChecksAndPlacesTheTileUnderThePointer)
{
    BoxClass hall("hall", 2, 0);
    // A theme gives the placed building's drawable the tile metrics to stand by.
    world->game.setThemeById("summer");
    ASSERT_NE(world->game.getTheme(), nullptr);
    makeLayer();
    PlacementMarkerBuilding* marker = PlacementMarkerBuilding::create(layer, &hall, "hall");
    ASSERT_NE(marker, nullptr);
    layer->getObjectsLayer()->addChild(marker);
    const float tw = static_cast<float>(layer->getProjection().tileWidth());
    const float th = static_cast<float>(layer->getProjection().tileHeight());
    // The diamond reaches tw / 4 to each side and th / 4 up and down from its middle, and the
    // middle lies th / 4 above the tile's position.
    const cocos2d::Vec2 middle = layer->getTilePosition(20, 20) + cocos2d::Vec2(0.0f, th / 4.0f);
    // The middle and four points just inside the corners, where a wrong offset would first lead to
    // a neighbouring tile. With tiles of 64 x 32 they lie 14 units to either side and 7 above and
    // below.
    const cocos2d::Vec2 offsets[] = {{0.0f, 0.0f},
                                     {2.0f - tw / 4.0f, 0.0f},
                                     {tw / 4.0f - 2.0f, 0.0f},
                                     {0.0f, th / 4.0f - 1.0f},
                                     {0.0f, 1.0f - th / 4.0f}};
    for (const cocos2d::Vec2& offset : offsets) {
        const cocos2d::Vec2 pointer = middle + offset;
        // Checks the test's own premise first: a point that belonged to another tile would make
        // the comparisons below meaningless.
        ASSERT_TRUE(layer->positionToTile(pointer, true) == (TileCoord{20, 20}));
        marker->moveTo(pointer.x, pointer.y, false);
        EXPECT_EQ(marker->getTile().x, 20) << offset.x << "," << offset.y;
        EXPECT_EQ(marker->getTile().y, 20) << offset.x << "," << offset.y;
        const cocos2d::Vec2 drawn =
            marker->getPosition() + marker->getPreviewNode()->getPosition() + cocos2d::Vec2(0.0f, th / 4.0f);
        // The sum is 0 in the middle of the diamond, 1 on its edge and more outside. With tiles of
        // 64 x 32, a pointer 14 units to the side gives 14 / 16 = 0.875. The extra 0.001 is for
        // rounding.
        EXPECT_LE(std::fabs(pointer.x - drawn.x) / (tw / 4.0f) + std::fabs(pointer.y - drawn.y) / (th / 4.0f),
                  1.001f)
            << "the pointer at " << offset.x << "," << offset.y << " lies outside the tile the marker draws";
    }

    // The marker's own tile, relative (1, 1), is the last overlay frame: it lies on the drawn tile.
    marker->moveTo(middle.x, middle.y, false);
    marker->rebuildQuads();
    cocos2d::TextureAtlas* atlas = marker->getOverlayAtlas();
    ASSERT_NE(atlas, nullptr);
    // Entries are sorted by their relative tile. This hall was given no influence range, so no
    // range tile sorts behind (1, 1), and the last quad of the atlas must be the marker's own
    // tile.
    ASSERT_EQ(marker->getOverlayTiles().rbegin()->first, std::make_pair(1, 1));
    const cocos2d::V3F_C4B_T2F_Quad& own = atlas->getQuads()[atlas->getTotalQuads() - 1];
    // The middle between two opposite corners of the quad. Quads and preview are both placed
    // relative to the marker, so they are compared without its position.
    const cocos2d::Vec2 frameMiddle((own.bl.vertices.x + own.tr.vertices.x) / 2.0f,
                                    (own.bl.vertices.y + own.tr.vertices.y) / 2.0f);
    const cocos2d::Vec2 tileMiddle = marker->getPreviewNode()->getPosition() + cocos2d::Vec2(0.0f, th / 4.0f);
    EXPECT_NEAR(frameMiddle.x, tileMiddle.x, 0.01f);
    EXPECT_NEAR(frameMiddle.y, tileMiddle.y, 0.01f);

    // Snapped, and snapped again where it stands (as once the camera rests), it keeps its tile.
    marker->moveTo(middle.x, middle.y, true);
    for (int again = 0; again < 3; ++again) {
        // The marker's own position, which includes tileRaise, is fed back in. If the raise led
        // out of the tile's diamond, the marker would creep to a neighbouring tile with each
        // round.
        marker->moveTo(marker->getPosition().x, marker->getPosition().y, true);
        EXPECT_EQ(marker->getTile().x, 20) << again;
        EXPECT_EQ(marker->getTile().y, 20) << again;
    }
    // Noted before the confirmation, which may move the marker or change its preview.
    const cocos2d::Vec2 preview = marker->getPosition() + marker->getPreviewNode()->getPosition();
    marker->confirm();
    game::map::Building* placed = world->map->getTile(20, 20)->building;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(world->map->getTile(19, 19)->building, placed) << "the marker's tile is the far corner";
    game::drawables::IDrawable* drawable = placed->getDrawable();
    ASSERT_NE(drawable, nullptr);
    // A drawable with a wrapper stands on the map by the wrapper's position, one without by its
    // own node; the comparison needs whichever of them is placed.
    cocos2d::Node* standing = drawable->getWrapperNode() ? drawable->getWrapperNode() : drawable->getNode();
    EXPECT_LT(standing->getPosition().distance(preview), 0.01f)
        << "the building stands where its preview stood";
}

TEST_F(PlacementTest, ADirectPlacementReportsTheBuildingConstructedOnce)
{
    // The event sink hears the game's notice of a finished building and sends the analytics
    // event; the marker sends no second one and no instant-build mark.
    struct Sink : varnholt::AnalyticsSink {
        void logEvent(const std::string& name, const std::string& key, const std::string& value) override
        {
            events.push_back(name + " " + key + " " + value);
        }
        void setCurrentMap(const std::string&) override {}
        std::vector<std::string> events;
    } sink;
    varnholt::setAnalyticsSink(&sink);
    varnholt::EventHandler* handler = varnholt::EventHandler::getInstance();
    // The cast picks the listener role in which the handler is registered; the removal below names
    // the same one, so that it takes away exactly this registration.
    world->game.addListener(static_cast<game::ConstructionListener*>(handler));
    BoxClass hut("hut", 1, 0);
    hut.setAnalyticsKey("HUT");
    makeLayer();
    PlacementMarkerBuilding* marker = PlacementMarkerBuilding::create(layer, &hut, "hut");
    ASSERT_NE(marker, nullptr);
    marker->moveTo(inTile(20, 20).x, inTile(20, 20).y, false);
    marker->confirm();
    // Listener and sink are taken off before the next assertion, which would leave the function on
    // failure: the sink is a local object and must not stay registered beyond it.
    world->game.removeListener(static_cast<game::ConstructionListener*>(handler));
    varnholt::setAnalyticsSink(nullptr);
    ASSERT_NE(world->map->getTile(20, 20)->building, nullptr);
    // The whole list is compared, so a second notice of the same building would fail here just as
    // a missing one would.
    EXPECT_EQ(sink.events, std::vector<std::string>{"BUILDING_CONSTRUCTED CONSTRUCT HUT"});
}

TEST_F(PlacementTest, TheMarkerKeepsItsPlaceOnTheScreenWhileKeysScrollAndSnapsOnceTheCameraRests)
{
    // A large map of grass leaves room to scroll in any direction and gives the marker a free tile
    // wherever it comes to rest.
    world = std::make_unique<worldtest::GameMap>(96, 96);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            world->setTileGround(x, y, game::map::GroundType::getBuiltIn('g'));
        }
    }
    vhui::VHControllerManager::getInstance()->setControlMode(vhui::VHControllerManager::ModeDesktop);
    makeLayer();
    // A layer point appears in the view at position + point * scale. Solved for the position, this
    // puts tile (48, 48) at the centre of the view: centre 640, point 1000 and scale 0.5 give 640
    // - 500 = 140.
    layer->setPosition(layer->getViewCentre() - layer->getTilePosition(48, 48) * layer->getScale());
    BoxClass hut("hut", 1, 0);
    PlacementMarkerBuilding* marker = PlacementMarkerBuilding::create(layer, &hut, "hut");
    ASSERT_NE(marker, nullptr);
    layer->getObjectsLayer()->addChild(marker);
    EXPECT_EQ(layer->getBuildMarker(), marker);
    // Off its tile's anchor, as under a pointer.
    const cocos2d::Vec2 start = inTile(48, 48) + cocos2d::Vec2(5.0f, 2.0f);
    marker->moveTo(start.x, start.y, false);
    // Kept in view coordinates: while the camera moves, the marker's layer position has to change
    // so that this one can stay the same.
    const cocos2d::Vec2 onScreen = layer->layerToView(marker->getPosition());
    const TileCoord firstTile = marker->getTile();
    const cocos2d::Vec2 camera = layer->getPosition();

    // A third of a second with the key held: the key is reported before every update, as a held
    // key would be, and the marker is checked in each frame and not just at the end.
    for (int frame = 0; frame < 20; ++frame) {
        layer->scrollWithKey(3);
        layer->update(1.0f / 60.0f);
        const cocos2d::Vec2 now = layer->layerToView(marker->getPosition());
        ASSERT_NEAR(now.x, onScreen.x, 0.01f) << "frame " << frame;
        ASSERT_NEAR(now.y, onScreen.y, 0.01f) << "frame " << frame;
    }
    ASSERT_GT(layer->getPosition().distance(camera), 40.0f) << "the keys did not scroll";
    EXPECT_FALSE(marker->getTile() == firstTile) << "the map moved under the marker";

    // The camera glides out and rests: the marker stands on its tile, within its allowed area.
    for (int frame = 0; frame < 300 && layer->getScrollState().velocity != cocos2d::Vec2::ZERO; ++frame) {
        layer->update(1.0f / 60.0f);
    }
    ASSERT_EQ(layer->getScrollState().velocity, cocos2d::Vec2::ZERO);
    const TileCoord t = marker->getTile();
    EXPECT_EQ(marker->getPosition(),
              layer->getTilePosition(t.x, t.y) + cocos2d::Vec2(0.0f, marker->tileRaise()));
    EXPECT_TRUE(marker->getAllowedRect().containsPoint(layer->getTilePosition(t.x, t.y)));
    EXPECT_LT(layer->getMapSelector()->getPosition().distance(marker->getPosition()), 32.0f)
        << "the cursor joins the marker before it snaps";

    // Gone from the layer, the marker is forgotten.
    marker->removeFromParent();
    EXPECT_EQ(layer->getBuildMarker(), nullptr);
}

TEST_F(PlacementTest, WhileTheRightStickScrollsTheMarkerKeepsItsTileUntilTheViewsEdgePushesTheCursor)
{
    using game::scenes::mapscene::ControllerHandlerMap;
    world = std::make_unique<worldtest::GameMap>(96, 96);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            world->setTileGround(x, y, game::map::GroundType::getBuiltIn('g'));
        }
    }
    vhui::VHControllerManager::getInstance()->setControlMode(vhui::VHControllerManager::ModeController);
    makeLayer();
    layer->setPosition(layer->getViewCentre() - layer->getTilePosition(48, 48) * layer->getScale());
    BoxClass hut("hut", 1, 0);
    PlacementMarkerBuilding* marker = PlacementMarkerBuilding::create(layer, &hut, "hut");
    ASSERT_NE(marker, nullptr);
    layer->getObjectsLayer()->addChild(marker);
    // Snapped from the start, so the marker stands on its tile's anchor, and any later move shows
    // as a change from this position.
    marker->moveTo(inTile(48, 48).x, inTile(48, 48).y, true);
    const cocos2d::Vec2 placed = marker->getPosition();

    glimmerix::ui::RefPtr<ControllerHandlerMap> pad(new ControllerHandlerMap());
    // RefPtr takes a reference of its own; releasing the one that came with new leaves it the only
    // holder, and the handler goes when the test ends.
    pad->release();
    pad->setScene(nullptr, layer);
    // Taking up the gamepad while placing puts the cursor on the marker.
    vhui::VHControllerManager* manager = vhui::VHControllerManager::getInstance();
    // The cursor is first put on a distant tile. The mode is already the gamepad's, so it goes to
    // desktop and back to make a real change, and that change has to bring the cursor onto the
    // marker.
    layer->getMapSelector()->setPosition(inTile(40, 40));
    manager->setControlMode(vhui::VHControllerManager::ModeDesktop);
    manager->setControlMode(vhui::VHControllerManager::ModeController);
    ASSERT_EQ(layer->getMapSelector()->getPosition(), placed);
    pad->onControllerAxis(3, 1.0f, 0.0f);
    const cocos2d::Vec2 camera = layer->getPosition();
    int frame = 0;
    // Runs until the edge of the view pushes the cursor off the marker's place, for 600 frames or
    // 10 s at most. The marker is compared before each update, so the frame in which the cursor
    // starts to move is not held against it.
    for (; frame < 600 && layer->getMapSelector()->getPosition() == placed; ++frame) {
        EXPECT_EQ(marker->getPosition(), placed) << "frame " << frame;
        pad->update(1.0f / 60.0f);
    }
    ASSERT_NE(layer->getPosition(), camera) << "the right stick did not scroll";
    ASSERT_LT(frame, 600) << "the view's edge never reached the cursor";
    // Once pushed, the marker goes with the cursor and stands where the cursor stands. The stick
    // is still held, so the snap to a tile is only pending here.
    EXPECT_EQ(marker->getPosition(), layer->getMapSelector()->getPosition());
    EXPECT_TRUE(marker->isSnapPending());
    pad->onControllerAxis(3, 0.0f, 0.0f);
}

TEST_F(PlacementTest, AWaitingPlaceholderIsTheOnlyPlaceForItsClass)
{
    makeLayer();
    BoxClass hut("hut", 1, 0);
    hut.addConstructionCost(&game::eco::Resources::wood, 5.0f);
    // The comparison case: with no reserved site on the map, any free tile will do for the class.
    PlacementMarkerBuilding* free = PlacementMarkerBuilding::create(layer, &hut, "hut");
    ASSERT_NE(free, nullptr);
    EXPECT_FALSE(free->isPlaceholderWaiting());
    EXPECT_TRUE(free->isPlaceable({24, 24}));

    varnholt::ConstructionSitePlaceholder placeholders;
    game::map::Building* reserved = placeholders.createSiteFor(&world->game, &hut, "");
    ASSERT_NE(reserved, nullptr);
    ASSERT_TRUE(world->map->placeBuilding(20, 20, reserved));
    // A new marker is created now that the reserved site stands on the map, and it has to find the
    // site waiting.
    PlacementMarkerBuilding* marker = PlacementMarkerBuilding::create(layer, &hut, "hut");
    EXPECT_TRUE(marker->isPlaceholderWaiting());
    // The reserved tile is allowed although a building stands on it, and free grass is refused:
    // the waiting site turns the usual rule round for its class.
    EXPECT_TRUE(marker->isPlaceable({20, 20}));
    EXPECT_FALSE(marker->isPlaceable({24, 24}));
    // The marker has not been moved onto the reserved site, so its whole footprint has to be red.
    for (const auto& [tile, entry] : marker->getOverlayTiles()) {
        if (entry.kind == PlacementMarkerBuilding::KindFootprint) {
            EXPECT_EQ(entry.look, Look::Red) << tile.first << "," << tile.second;
        }
    }
}

TEST_F(PlacementTest, AFieldBlockCountsItsUsableTiles)
{
    // Each field is a building of one tile; the marker lays a block of four, each judged and paid
    // for on its own.
    BoxClass field("field_corn", 1,
                   game::map::BuildingClass::UseFieldPlacement | game::map::BuildingClass::Volatile);
    game::map::ResourceSlotInfo crop(10.0f, &game::eco::Resources::wood,
                                     game::map::ResourceSlotInfo::Harvest);
    field.addResourceSlot(crop);
    makeLayer();
    PlacementMarkerField* marker = PlacementMarkerField::create(layer, &field, &game::eco::Resources::wood);
    ASSERT_NE(marker, nullptr);
    const game::eco::ResourceList price{{&game::eco::Resources::coins, 5.0f}};
    // The two back tiles (y - 1) are taken.
    BoxClass wall("wall", 1, 0);
    place(wall, 20, 16);
    place(wall, 19, 16);
    marker->moveTo(inTile(20, 17).x, inTile(20, 17).y, false);
    EXPECT_TRUE(marker->isMarkerPlaceable());
    // Entries 1 and 3 are the back tiles with the walls, 0 and 2 the free ones. Two usable tiles
    // at 5 coins give a price of 10.
    EXPECT_EQ(marker->getTileUsable(), (std::array<bool, 4>{true, false, true, false}));
    EXPECT_FLOAT_EQ(marker->computeCosts(price).getAmount(&game::eco::Resources::coins), 10.0f);
    // Disabled: every preview refused, the price still counts the usable tiles.
    marker->setEnabled(false);
    EXPECT_EQ(marker->getTilePlaceable(), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_FLOAT_EQ(marker->computeCosts(price).getAmount(&game::eco::Resources::coins), 10.0f);
    marker->setEnabled(true);
    // One usable tile is enough to place the block: the two free tiles get their fields and the
    // walls on the others stay.
    EXPECT_TRUE(marker->place());
    ASSERT_NE(world->map->getTile(20, 17)->building, nullptr);
    ASSERT_NE(world->map->getTile(19, 17)->building, nullptr);
    EXPECT_EQ(world->map->getTile(20, 16)->building->getBuildingClass(), &wall);
    game::map::Building* placed = world->map->getTile(20, 17)->building;
    EXPECT_EQ(placed->getState(), game::map::Building::StateRegrow);
    game::map::ResourceSlot* slot =
        placed->findResourceSlot(&game::eco::Resources::wood, game::map::ResourceSlotInfo::Harvest);
    ASSERT_NE(slot, nullptr);
    // A newly laid field starts to regrow with 2 in its stock, neither empty nor at the slot's 10.
    EXPECT_FLOAT_EQ(slot->getStock()->getAmount(), 2.0f);
}

TEST_F(PlacementTest, StreetPricesChargeTilesBridgesAndOnlyTheDifferenceOfAnUpgrade)
{
    makeLayer();
    // Six tiles, with both ends counted: x runs from 16 to 21.
    game::map::Path line({16, 20}, {21, 20});
    // Dirt costs 3 a tile and stone 12. Stone over dirt pays only 12 - 3 = 9 for each tile, 54 in
    // all, while laying the cheaper type over the dearer one costs nothing and gives nothing back.
    struct Case {
        const char* what;
        const game::map::StreetType* existing;
        const game::map::StreetType* laid;
        float expected;
    } cases[] = {
        {"new dirt", nullptr, dirt(), 6 * 3.0f},        {"new stone", nullptr, stone(), 6 * 12.0f},
        {"stone over dirt", dirt(), stone(), 6 * 9.0f}, {"dirt over stone", stone(), dirt(), 0.0f},
        {"dirt over dirt", dirt(), dirt(), 0.0f},
    };
    for (const Case& c : cases) {
        // The streets are written straight into the tiles, unpaid, and each case rewrites the
        // whole line, so no case depends on the one before. The same loop with null clears the
        // line for the bridge.
        for (int x = 16; x <= 21; ++x) {
            world->map->getTile(x, 20)->street = c.existing;
        }
        EXPECT_FLOAT_EQ(PlacementMarkerStreet::pathPrice(*world->map, line, c.laid), c.expected) << c.what;
    }
    for (int x = 16; x <= 21; ++x) {
        world->map->getTile(x, 20)->street = nullptr;
    }
    // Over water the straight run pays the bridge price, the banks (with water corners) too.
    for (int x = 18; x <= 19; ++x) {
        for (int y = 19; y <= 21; ++y) {
            setWater(x, y);
        }
    }
    EXPECT_FLOAT_EQ(PlacementMarkerStreet::pathPrice(*world->map, line, dirt()), 2 * 3.0f + 4 * 9.0f);
}

TEST_F(PlacementTest, TheStreetMarkerSearchesFromTheStartAndLaysTheStartTileAlone)
{
    makeLayer();
    PlacementMarkerStreet* marker = PlacementMarkerStreet::create(layer, dirt());
    ASSERT_NE(marker, nullptr);
    layer->getObjectsLayer()->addChild(marker);
    std::vector<game::map::Path> laid;
    // The path is copied at the moment of placing, because the marker goes back to its first stage
    // afterwards.
    marker->onPlaced = [&laid](PlacementMarker* m) {
        laid.push_back(static_cast<PlacementMarkerStreet*>(m)->getPath());
    };
    int refused = 0;
    marker->onRefused = [&refused](PlacementMarker*) { ++refused; };

    marker->moveTo(inTile(15, 20).x, inTile(15, 20).y, false);
    // The first confirmation only sets the start and moves the marker to stage 1; the second one
    // lays the street.
    marker->confirm();
    ASSERT_EQ(marker->getStage(), 1);
    EXPECT_TRUE(marker->isPathValid()) << "searched when the start is set";
    // Confirming on the start tile lays that tile.
    marker->confirm();
    ASSERT_EQ(laid.size(), 1u);
    ASSERT_EQ(laid[0].size(), 1);
    EXPECT_EQ(laid[0].tileAt(0), (game::map::Coordinate{15, 20}));
    EXPECT_EQ(marker->getStage(), 0);

    // A path of 8 tiles includes its start and end.
    marker->confirm();
    marker->moveTo(inTile(22, 20).x, inTile(22, 20).y, false);
    EXPECT_TRUE(marker->isPathValid());
    EXPECT_EQ(marker->getPath().size(), 8);
    EXPECT_EQ(marker->getPath().tileAt(0), (game::map::Coordinate{15, 20}));
    // The list passed in is empty: the price comes from the street type and the path, 8 tiles at 3
    // coins, 24 in all.
    EXPECT_FLOAT_EQ(marker->computeCosts({}).getAmount(&game::eco::Resources::coins), 8 * 3.0f);
    ASSERT_NE(marker->getPointBatch(), nullptr);
    EXPECT_EQ(marker->getPointBatch()->getChildrenCount(), 8);

    // A wall of buildings across the way: no path, the straight line in red, refused.
    BoxClass wall("wall", 1, 0);
    // The wall covers the column over the whole play area, so that no detour is left; beyond it
    // nothing can be built anyway.
    for (int y = 0; y < 40; ++y) {
        if (world->map->isInPlayArea(19, y)) {
            place(wall, 19, y);
        }
    }
    marker->moveTo(inTile(22, 20).x + 3.0f, inTile(22, 20).y, false);
    // Going on to another tile makes the marker search again, now against the walls. With no way
    // through it falls back to the straight line of 23 - 15 + 1 = 9 tiles, which is shown but
    // cannot be laid.
    marker->moveTo(inTile(23, 20).x, inTile(23, 20).y, false);
    EXPECT_FALSE(marker->isPathValid());
    EXPECT_EQ(marker->getPath().size(), 9) << "the straight line from the start";
    marker->confirm();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(marker->getStage(), 1) << "a refusal keeps the start";

    // Cancel returns to the start, a second cancel reports.
    int cancelled = 0;
    marker->onCancelled = [&cancelled](PlacementMarker*) { ++cancelled; };
    marker->cancel();
    EXPECT_EQ(marker->getStage(), 0);
    EXPECT_EQ(marker->getTile().x, 15);
    EXPECT_EQ(cancelled, 0);
    marker->cancel();
    EXPECT_EQ(cancelled, 1);
}

TEST_F(PlacementTest, SnappingJoinsAStreetBesideTheMarkerOrthogonalFirst)
{
    makeLayer();
    PlacementMarkerStreet* marker = PlacementMarkerStreet::create(layer, dirt());
    // The streets come in the reverse of their rank: first the diagonal (21, 21), then (20, 21),
    // then (19, 20). Each new one has to win over those already there, which fixes the order of
    // the search.
    world->map->buildStreet({{21.0f, 21.0f}}, dirt());
    EXPECT_EQ(marker->adjustTile({20, 20}).x, 21) << "a diagonal neighbour when no orthogonal one";
    world->map->buildStreet({{20.0f, 21.0f}}, dirt());
    const TileCoord t = marker->adjustTile({20, 20});
    EXPECT_EQ(t.x, 20);
    EXPECT_EQ(t.y, 21);
    world->map->buildStreet({{19.0f, 20.0f}}, dirt());
    EXPECT_EQ(marker->adjustTile({20, 20}).x, 19) << "(x - 1, y) first";
    EXPECT_EQ(marker->adjustTile({19, 20}).x, 19) << "a street tile keeps its place";
}

// Adds to the marker tests a set of classes with known prices, registered with the game's types,
// so that the mode can find them by the ids of its menu entries.
class BuildModeTest : public PlacementTest {
protected:
    void SetUp() override
    {
        PlacementTest::SetUp();
        field.addResourceSlot(game::map::ResourceSlotInfo(10.0f, &game::eco::Resources::wood,
                                                          game::map::ResourceSlotInfo::Harvest));
        field.addConstructionCost(&game::eco::Resources::coins, 5.0f);
        kiosk.addConstructionCost(&game::eco::Resources::coins, 20.0f);
        // The package only borrows the classes: they are members of this fixture and are not to be
        // deleted with the types list.
        world->game.getTypes()->addPackage(
            "build",
            game::TypesList::makeUnownedPackage("build", {&dirtStreet, &stoneStreet, &hut, &field, &kiosk}));
    }

    MapBuildMode* streetMode()
    {
        game::BuildMenuEntry entry;
        entry.kind = game::BuildMenuEntry::Group;
        entry.id = "group_streets";
        // The order of the items gives the indices used with onGroupEntrySelected: 0 is dirt, 1 is
        // stone.
        entry.items = {"build_street", "build_street_stone"};
        MapBuildMode* mode = MapBuildMode::create(nullptr, layer, entry, MapBuildMode::Group);
        EXPECT_NE(mode, nullptr);
        return mode;
    }

    varnholt::Street dirtStreet{"build_street", dirt()};
    varnholt::Street stoneStreet{"build_street_stone", stone()};
    BoxClass hut{"hut", 1, 0};
    // These flags make the mode treat the class as a field: it is laid in blocks of four and paid
    // by the tile.
    BoxClass field{"build_field", 1,
                   game::map::BuildingClass::UseFieldPlacement | game::map::BuildingClass::Volatile};
    // Built at once, so its 20 coins are due on confirmation, whereas the hut is paid on its site
    // and can be placed with an empty purse.
    BoxClass kiosk{"kiosk", 1, game::map::BuildingClass::AlwaysInstantBuild};
};

TEST_F(BuildModeTest, EntriesWithoutAClassMakeNoMode)
{
    makeLayer();
    game::BuildMenuEntry single;
    single.id = "no_such_class";
    EXPECT_EQ(MapBuildMode::create(nullptr, layer, single, MapBuildMode::SingleBuilding), nullptr);
    game::BuildMenuEntry group;
    group.kind = game::BuildMenuEntry::Group;
    group.id = "group_empty";
    EXPECT_EQ(MapBuildMode::create(nullptr, layer, group, MapBuildMode::Group), nullptr);
    // One unknown id spoils the whole group, even though the first item exists; the mode does not
    // offer just the entries it can find.
    group.items = {"build_street", "no_such_class"};
    EXPECT_EQ(MapBuildMode::create(nullptr, layer, group, MapBuildMode::Group), nullptr);
    single.id = "hut";
    MapBuildMode* mode = MapBuildMode::create(nullptr, layer, single, MapBuildMode::SingleBuilding);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->getId(), "build_mode");
    EXPECT_EQ(mode->getMarkerKind(), MapBuildMode::MarkerBuilding);
    EXPECT_TRUE(mode->isPersistent());
}

TEST_F(BuildModeTest, TheStreetGroupLaysAndPaysAndKeepsItsStartAcrossTypes)
{
    makeLayer();
    setCoins(100.0f);
    MapBuildMode* mode = streetMode();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->getMarker(), nullptr) << "the first marker comes with the first selection";
    mode->onGroupEntrySelected(0);
    auto* marker = dynamic_cast<PlacementMarkerStreet*>(mode->getMarker());
    ASSERT_NE(marker, nullptr);
    mode->moveMarkerTo(inTile(15, 20), false);
    mode->confirmPlacement();
    mode->moveMarkerTo(inTile(24, 20), false);
    // From x = 15 to 24 are 10 tiles: 30 coins in dirt, which the purse of 100 covers, but 120 in
    // stone, which it does not.
    EXPECT_FLOAT_EQ(mode->getCurrentCosts().getAmount(&game::eco::Resources::coins), 10 * 3.0f);
    // The stone street keeps the marker and its start, priced anew.
    mode->onGroupEntrySelected(1);
    EXPECT_EQ(mode->getMarker(), marker);
    EXPECT_EQ(marker->getStage(), 1);
    EXPECT_EQ(marker->getStreetType(), stone());
    EXPECT_FLOAT_EQ(mode->getCurrentCosts().getAmount(&game::eco::Resources::coins), 10 * 12.0f);
    EXPECT_FALSE(marker->isEnabled()) << "100 coins do not pay 120";
    // The path is free and only the price stands in the way, so the refusal must leave the ground
    // as it was.
    mode->confirmPlacement();
    EXPECT_EQ(mode->getLastSound(), MapBuildMode::RefusedSound);
    EXPECT_EQ(world->map->getTile(20, 20)->street, nullptr);

    // Back to dirt: affordable again, and searched again at the next tile.
    mode->onGroupEntrySelected(0);
    EXPECT_TRUE(marker->isEnabled());
    EXPECT_FALSE(marker->isPathValid());
    // A change of type drops the path without searching again, and only a change of tile starts a
    // search. The marker therefore steps to 23 and back to 24 to get its 10 tiles again.
    mode->moveMarkerTo(inTile(23, 20), false);
    mode->moveMarkerTo(inTile(24, 20), false);
    EXPECT_TRUE(marker->isEnabled());
    mode->confirmPlacement();
    EXPECT_EQ(mode->getLastSound(), MapBuildMode::StreetSound);
    for (int x = 15; x <= 24; ++x) {
        EXPECT_EQ(world->map->getTile(x, 20)->street, dirt()) << x;
    }
    // 100 - 10 * 3 = 70: only the dirt that was laid is paid for, and the stone that was tried
    // before costs nothing.
    EXPECT_FLOAT_EQ(coinAmount(), 70.0f);
    EXPECT_EQ(mode->getMarker(), marker) << "streets place many";
    EXPECT_EQ(marker->getStage(), 0);
}

TEST_F(BuildModeTest, AStreetThatCannotBePaidWhenLaidFlickersAndLaysNothing)
{
    makeLayer();
    setCoins(100.0f);
    MapBuildMode* mode = streetMode();
    mode->onGroupEntrySelected(0);
    mode->moveMarkerTo(inTile(15, 20), false);
    mode->confirmPlacement();
    mode->moveMarkerTo(inTile(20, 20), false);
    // The coins go between the pricing and the confirmation.
    setCoins(5.0f);
    // The six tiles cost 18 coins and only 5 are left. Payment is tried again when the street is
    // laid, so neither the price from the last move nor part of the street goes through.
    mode->confirmPlacement();
    EXPECT_EQ(world->map->getTile(17, 20)->street, nullptr);
    EXPECT_FLOAT_EQ(coinAmount(), 5.0f);
    EXPECT_NE(mode->getMarker()->getActionByTag(0x5f1c), nullptr) << "the marker flickers";
}

TEST_F(BuildModeTest, ASingleBuildingIsPlacedAndEndsTheMode)
{
    makeLayer();
    game::BuildMenuEntry single;
    single.id = "hut";
    // The reference keeps the mode alive after a successful placement has ended it, so that its
    // last sound can still be read.
    glimmerix::ui::RefPtr<MapBuildMode> mode(
        MapBuildMode::create(nullptr, layer, single, MapBuildMode::SingleBuilding));
    ASSERT_NE(mode.get(), nullptr);
    mode->moveMarkerTo(inTile(20, 20), true);
    // The ground turns to water after the marker was moved there and found a place, so the
    // confirmation has to judge the tile afresh and not rely on that earlier answer.
    setWater(mode->getMarker()->getTile().x, mode->getMarker()->getTile().y);
    mode->confirmPlacement();
    EXPECT_EQ(mode->getLastSound(), MapBuildMode::RefusedSound);
    EXPECT_NE(mode->getMarker()->getActionByTag(0x5f1c), nullptr) << "the refused marker flickers";
    EXPECT_EQ(world->map->getBuildings().size(), 0u);
    mode->moveMarkerTo(inTile(24, 24), true);
    mode->confirmPlacement();
    EXPECT_EQ(mode->getLastSound(), MapBuildMode::PlaceSound);
    EXPECT_EQ(world->map->getBuildings().size(), 1u);
}

TEST_F(BuildModeTest, FieldsAndInstantBuildingsAreRefusedWhenTheCoinsWentSinceTheMarkerMoved)
{
    makeLayer();
    struct Case {
        const char* id;
        int x;
        const char* placed;
        float price;
    };
    // A block of four field tiles at 5 coins each; a kiosk built at once for 20.
    for (const Case& c : {Case{"build_field", 18, MapBuildMode::FieldSound, 20.0f},
                          Case{"kiosk", 24, MapBuildMode::PlaceSound, 20.0f}}) {
        setCoins(100.0f);
        game::BuildMenuEntry single;
        single.id = c.id;
        glimmerix::ui::RefPtr<MapBuildMode> mode(
            MapBuildMode::create(nullptr, layer, single, MapBuildMode::SingleBuilding));
        ASSERT_NE(mode.get(), nullptr) << c.id;
        mode->moveMarkerTo(inTile(c.x, 20), true);
        EXPECT_TRUE(mode->getMarker()->isEnabled()) << c.id << ": priced while the coins were there";
        // Counted anew for each case, because the fields laid by the first one stay on the map.
        const std::size_t before = world->map->getBuildings().size();
        // The coins go between the pricing and the confirmation.
        setCoins(5.0f);
        mode->confirmPlacement();
        EXPECT_EQ(mode->getLastSound(), MapBuildMode::RefusedSound) << c.id;
        EXPECT_EQ(world->map->getBuildings().size(), before) << c.id << ": nothing is placed unpaid";
        EXPECT_FLOAT_EQ(coinAmount(), 5.0f) << c.id;
        // Back in time for the next confirmation: placed and paid.
        setCoins(100.0f);
        // The marker has not moved since the refusal: the confirmation itself looks at the purse
        // again and has to succeed without another move.
        mode->confirmPlacement();
        EXPECT_EQ(mode->getLastSound(), c.placed) << c.id;
        EXPECT_GT(world->map->getBuildings().size(), before) << c.id;
        // Four fields at 5 coins and one kiosk at 20 both leave 80. The refused attempt before
        // must not have taken anything.
        EXPECT_FLOAT_EQ(coinAmount(), 100.0f - c.price) << c.id;
    }
}

TEST_F(BuildModeTest, ARefusedMarkerShowsItsClassTextOrThatTheCoinsAreMissing)
{
    makeLayer();
    hut.setPlacementTextId("T_GAME_CONSTRUCT_ON_COAST");
    setCoins(100.0f);
    // An empty text means that the marker is not refused, so the same field also says whether the
    // step expects a placeable marker.
    struct Step {
        const char* id;
        int x;
        bool water;
        float coins;
        std::string shown;
    };
    // The hut is paid on its site: only its ground refuses it. The kiosk is built at once for 20
    // coins: without them it is refused everywhere, and says so before its ground.
    for (const Step& step :
         {Step{"hut", 20, false, 100.0f, ""}, Step{"hut", 20, true, 100.0f, "T_GAME_CONSTRUCT_ON_COAST"},
          Step{"hut", 20, true, 5.0f, "T_GAME_CONSTRUCT_ON_COAST"}, Step{"kiosk", 24, false, 100.0f, ""},
          Step{"kiosk", 24, false, 5.0f, MapBuildMode::NoCoinsText},
          Step{"kiosk", 24, true, 5.0f, MapBuildMode::NoCoinsText},
          Step{"kiosk", 24, true, 100.0f, "T_GAME_CONSTRUCT_ON_DIRT"}}) {
        SCOPED_TRACE(std::string(step.id) + " at " + std::to_string(step.x) +
                     (step.water ? " in water" : "") + " with " + std::to_string(int(step.coins)) + " coins");
        // Each step sets the ground of its tile both ways, water or grass, because the steps share
        // one map and the one before may have left water there.
        world->setTileGround(step.x, 20, game::map::GroundType::getBuiltIn(step.water ? 'w' : 'g'));
        world->map->invalidateStepCosts();
        setCoins(step.coins);
        game::BuildMenuEntry single;
        single.id = step.id;
        glimmerix::ui::RefPtr<MapBuildMode> mode(
            MapBuildMode::create(nullptr, layer, single, MapBuildMode::SingleBuilding));
        ASSERT_NE(mode.get(), nullptr);
        // Without snapping, the marker stays on the tile in question; with it, it could slip to a
        // free neighbour and have nothing to say.
        mode->moveMarkerTo(inTile(step.x, 20), false);
        EXPECT_EQ(mode->getMarker()->isMarkerPlaceable(), step.shown.empty());
        EXPECT_EQ(mode->getRefusalTextId(), step.shown);
        ASSERT_NE(mode->getRefusalPanel(), nullptr);
        EXPECT_EQ(mode->getRefusalPanel()->getVisibility() == glimmerix::ui::Visible, !step.shown.empty());
        if (!step.shown.empty()) {
            EXPECT_EQ(mode->getRefusalText()->getText(), qvutil::Localization::getTextRef(step.shown));
        }
        // The marker goes where it may stand, and the line goes.
        if (step.coins > 20.0f) {
            mode->moveMarkerTo(inTile(step.x + 4, 24), false);
            EXPECT_TRUE(mode->getMarker()->isMarkerPlaceable());
            EXPECT_EQ(mode->getRefusalTextId(), "");
            EXPECT_NE(mode->getRefusalPanel()->getVisibility(), glimmerix::ui::Visible);
        }
    }
}

// A street follows its own rules: where it may not start it says so in a street's words, never
// in the class's building text, and says nothing where it may.
TEST_F(BuildModeTest, ARefusedStreetNamesAStreetsRule)
{
    makeLayer();
    // Enough coins for the start tile, so the ground alone can be the reason for a refusal.
    setCoins(100.0f);
    place(hut, 24, 24);
    setWater(18, 20);
    MapBuildMode* mode = streetMode();
    mode->onGroupEntrySelected(0);
    struct Case {
        const char* what;
        int x, y;
        std::string shown;
    };
    for (const Case& c :
         {Case{"on water", 18, 20, PlacementMarkerStreet::RefusalText},
          Case{"on a building", 24, 24, PlacementMarkerStreet::RefusalText}, Case{"on grass", 15, 20, ""}}) {
        SCOPED_TRACE(c.what);
        mode->moveMarkerTo(inTile(c.x, c.y), false);
        // Makes sure that the marker was not pulled to another tile, since the text would then
        // speak of the wrong ground.
        ASSERT_EQ(mode->getMarker()->getTile().x, c.x);
        EXPECT_EQ(mode->getMarker()->isMarkerPlaceable(), c.shown.empty());
        EXPECT_EQ(mode->getRefusalTextId(), c.shown);
    }
}

TEST_F(BuildModeTest, ARefusedMarkerNamesTheRuleThatRefusedIt)
{
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    game::map::BuildingClass& tower = statics.guardtowers[0];
    game::map::BuildingClass& fisher = *statics.fisherHuts[0];
    // The real classes are registered without ownership, as they belong to the static catalogue;
    // the mode finds them by id below.
    world->game.getTypes()->addPackage("catalogue",
                                       game::TypesList::makeUnownedPackage("catalogue", {&tower, &fisher}));
    // Water east of the vertex column 26: a shore along which fisher huts face east.
    for (int y = 0; y <= 40; ++y) {
        for (int x = 27; x <= 40; ++x) {
            // The ground is set by vertices and not by tiles, so tiles between the last land
            // vertex and the first water vertex have both at their corners, and those make the
            // shore.
            world->map->getGround().setVertexGround(x, y, 1, 1, game::map::GroundType::getBuiltIn('w'), 0);
        }
    }
    world->map->invalidateStepCosts();
    makeLayer();
    struct Case {
        const char* what;
        game::map::BuildingClass* placed;
        int x, y;
        // What stands on the map meanwhile: the barracks west of (22, 20), a well on that spot,
        // a fisher hut on the shore at (26, 18).
        bool barracks, well, otherHut;
        std::string shown;
    };
    // The tower cases keep a barracks standing, so that its absence is not the rule that refuses
    // the tower. The last two cases use the same shore tile and differ only in the second hut, so
    // the distance rule alone decides between them.
    for (const Case& c : {
             Case{"a guard tower two tiles from its barracks, on a well", &tower, 23, 21, true, true, false,
                  "T_GAME_CONSTRUCT_TILES_TAKEN"},
             Case{"a guard tower near its barracks, in the water", &tower, 29, 17, true, false, false,
                  "T_GAME_CONSTRUCT_ON_DIRT"},
             Case{"a guard tower near its barracks, its footprint over the land's edge", &tower, 20, 5, true,
                  false, false, "T_GAME_CONSTRUCT_OUTSIDE_MAP"},
             Case{"a fisher hut on grass", &fisher, 15, 26, false, false, false, "T_GAME_CONSTRUCT_ON_COAST"},
             Case{"a fisher hut on the shore, alone", &fisher, 27, 22, false, false, false, ""},
             Case{"a fisher hut on the shore, two tiles from another", &fisher, 27, 22, false, false, true,
                  "T_GAME_CONSTRUCT_TOO_CLOSE"},
         }) {
        SCOPED_TRACE(c.what);
        // Remembers what this case put on the map, so that it can be removed again and the next
        // case starts with an empty one.
        std::vector<game::map::Building*> standing;
        if (c.barracks) {
            standing.push_back(place(statics.barracks[0], 16, 19));
        }
        if (c.well) {
            standing.push_back(place(statics.well, 22, 20));
        }
        if (c.otherHut) {
            standing.push_back(place(fisher, 26, 18));
        }
        game::BuildMenuEntry single;
        single.id = c.placed->getId();
        {
            // The inner block gives up its hold on the mode before the buildings are removed from
            // under its marker.
            glimmerix::ui::RefPtr<MapBuildMode> mode(
                MapBuildMode::create(nullptr, layer, single, MapBuildMode::SingleBuilding));
            ASSERT_NE(mode.get(), nullptr);
            // Not snapped, so the tile named by the case is the one that is judged.
            mode->moveMarkerTo(inTile(c.x, c.y), false);
            EXPECT_EQ(mode->getMarker()->isMarkerPlaceable(), c.shown.empty());
            EXPECT_EQ(mode->getRefusalTextId(), c.shown);
            if (!c.shown.empty()) {
                EXPECT_EQ(mode->getRefusalText()->getText(), qvutil::Localization::getTextRef(c.shown));
            }
        }
        for (game::map::Building* building : standing) {
            remove(building);
        }
    }
}

TEST(BuildModeRules, StarsCountStartedEights)
{
    // Each started eight gives a star, as (n + 7) / 8 without its remainder: 8 gives 15 / 8 = 1, 9
    // gives 16 / 8 = 2, 17 gives 24 / 8 = 3. No decoration gives none.
    const int expected[][2] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}};
    for (const auto& e : expected) {
        EXPECT_EQ(MapBuildMode::decorationStars(e[0]), e[1]) << e[0];
    }
    EXPECT_EQ(MapBuildMode::drawVariant("building_bakery", false), "building_bakery");
    // The variant may change from call to call, so it is drawn twenty times. Every result must
    // carry one of the three endings; that each of them turns up is not required.
    for (int i = 0; i < 20; ++i) {
        const std::string forest = MapBuildMode::drawVariant("forest_2x2", true);
        EXPECT_TRUE(forest == "forest_2x2_0" || forest == "forest_2x2_1" || forest == "forest_2x2_2")
            << forest;
    }
}

} // namespace
