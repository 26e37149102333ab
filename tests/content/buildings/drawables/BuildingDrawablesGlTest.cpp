/*
 * Checks how buildings are drawn: burned ground, construction sites and placeholders, decay and
 * theme overlays, smoke, repair effects, clouds, bubbles and decorations. The fixture loads the
 * sprite sheets, installs the drawables and lends a small hut class some borrowed frames. A test
 * then puts a building on the map, fetches its drawable and drives it, either by calling its event
 * methods directly or by changing the building's state, stocks and visitors. The results are read
 * back from child nodes, icons, recorded sounds and the hut's list of bubble texts. Building
 * classes local to a test must outlive their buildings, so such tests free the buildings before
 * they return.
 */
#include "audio/AudioController.h"
#include "content/buildings/AbstractBuildingClass.h"
#include "content/buildings/BurnedGround.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/AbstractBuildingDrawable.h"
#include "content/buildings/drawables/BurnedGroundDrawable.h"
#include "content/buildings/drawables/ConstructionSiteDrawable.h"
#include "content/buildings/drawables/ConstructionSitePlaceholderDrawable.h"
#include "content/buildings/drawables/DecoDrawables.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "framework/sprites/BitmapFont.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/BuildingEffects.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/drawables/tiles/TileFrame.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/eco/Resource.h"
#include "game/eco/Satisfaction.h"
#include "game/eco/Stock.h"
#include "game/instance/TicketCenter.h"
#include "game/world/GroundType.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"
#include "scenes/mapscene/TileMapProjection.h"
#include "tests/game/drawables/DrawableGlSupport.h"
#include "tests/support/audio/RecordingSoundComponent.h"

#include <algorithm>

using namespace game::map;
using game::eco::Resources;

namespace {

// A building of a test class with workers and durability levels, and its own base sprite.
class HutDrawable : public varnholt::VarnholtBuildingDrawable {
public:
    using VarnholtBuildingDrawable::VarnholtBuildingDrawable;
    // The marker is the node's first child, and the decay tests read the colour of child 0 to see
    // the tint. Overlays come after it, so they must not change that index.
    cocos2d::Node* createNode() override
    {
        cocos2d::Node* created = cocos2d::Node::create();
        created->addChild(game::drawables::createSpriteOfFrame("map_marker.png"));
        return created;
    }
    // Keeps the texts of the bubbles shown over the building: the icon, then sign and digits.
    void queueVolatileIcon(cocos2d::Node* icon) override
    {
        // The glyphs sit one level down, under the icon's first child. A child that is no label
        // counts as a picture, so a need's bubble reads "[icon]+4", while a bubble without a
        // picture reads just "+3".
        std::string text;
        for (cocos2d::Node* glyph : icon->getChildren().at(0)->getChildren()) {
            auto* label = dynamic_cast<glimmerix::BitmapLabel*>(glyph);
            text += label ? label->getString() : "[icon]";
        }
        bubbles.push_back(text);
        // The text is read before the icon is handed on, so the record does not depend on what the
        // base class does with the node.
        VarnholtBuildingDrawable::queueVolatileIcon(icon);
    }
    std::vector<std::string> bubbles;
};

// A hut with one job and nobody in it counts as asleep, which the icon tests rely on. The
// durability levels are what let it show decay; a class without them ignores the same event.
class HutClass : public BuildingClass {
public:
    // The 2 x 2 footprint matters to the site tests, which expect four ground pieces with a single
    // bare vertex in the middle.
    HutClass() : BuildingClass("test_hut", 2, 2, 0)
    {
        setMaxWorkers(1);
        setDurabilityLevels({0.0f, 0.25f, 0.5f});
    }
    game::drawables::IDrawable* createDrawable(Building* building) override
    {
        return new HutDrawable(building);
    }
};

// The hut with a pure out slot of wood and an in-and-out slot of stone.
class StoreHutClass : public HutClass {
public:
    // The order of the two calls fixes the indexes: the bubble test takes wood as slot 0 and stone
    // as slot 1.
    StoreHutClass()
    {
        addResourceSlot(ResourceSlotInfo(10.0f, &Resources::wood, ResourceSlotInfo::Output));
        addResourceSlot(
            ResourceSlotInfo(10.0f, &Resources::stone, ResourceSlotInfo::Input | ResourceSlotInfo::Output));
    }
};

// A target three tiles long and two deep.
class LongHutClass : public BuildingClass {
public:
    // Width and depth differ so that a patch laid with its axes swapped would fail; the square hut
    // could not show that.
    LongHutClass() : BuildingClass("test_long_hut", 3, 2, 0) {}
};

// The least a ticket needs for an alert icon: a picture that is already in the frame cache. The
// link to the building is made by postTicket, not by the ticket's subject.
class AlertTicket : public game::TicketInfo {
public:
    const void* getSubject() const override { return nullptr; }
    std::string getIcon() const override { return "map_marker.png"; }
};

// Googletest builds a new fixture for each test, so construction costs that one test adds to the
// hut are gone in the next.
class BuildingsGlTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        // Loading a sheet makes textures, which cocos2d can do only with a GL context, so the base
        // fixture is set up first.
        DrawableGlTest::SetUp();
        qvutil::SpriteSheetRequest request(
            qvutil::FilePath("images/buildings/buildings_01", qvutil::Resources), nullptr);
        // Frame names keep their ending, which the look-ups of "map_marker.png" and
        // "ruins_00.0.png" depend on.
        request.keepPngExtension = 1;
        // A failed assertion here ends SetUp, and googletest then skips the test body but still
        // runs TearDown.
        ASSERT_TRUE(qvutil::loadSpriteSheet(request));
        // The construction sites' ground pieces, at the ground's density, in their own table.
        using game::scenes::mapscene::TileFrameList;
        qvutil::SpriteSheetRequest sites(qvutil::FilePath(TileFrameList::SiteSheet, qvutil::Resources),
                                         nullptr);
        sites.keepPngExtension = 1;
        // The same scale as for the summer ground in the footprint test, where a piece has to
        // measure 32 by 16.
        sites.scale = 4.0f;
        ASSERT_TRUE(qvutil::loadSpriteSheet(sites));
        // Called after the sheet is loaded, because the list's groups hand out sprite frames of
        // that sheet.
        TileFrameList::getSiteInstance().load(TileFrameList::SiteSheet);
        // Installed before the first building exists, since the tests expect burned grounds, sites
        // and decorations to come with their own drawable types.
        varnholt::installBuildingDrawables();
        // The hut's decay and snow pictures borrow frames of the sheet.
        auto* cache = cocos2d::SpriteFrameCache::getInstance();
        // The same frame is registered again under a second name; no picture is copied. The new
        // names begin with the hut's class id, so the plain class in the sleeping test does not
        // share them.
        cache->addSpriteFrame(cache->getSpriteFrameByName("ruins_00.0.png"), "test_hut_decay_00.png");
        cache->addSpriteFrame(cache->getSpriteFrameByName("ruins_01.0.png"), "test_hut_decay_01.png");
        cache->addSpriteFrame(cache->getSpriteFrameByName("map_marker.png"), "test_hut_snow.png");
    }

    // The clouds' frames and the needs' wish icons.
    static void loadEffectFrames()
    {
        // A failed ASSERT leaves this helper but not the test that called it: the failure is
        // recorded and the caller runs on.
        for (const char* sheet : {"images/fx/fx", "images/units/townsfolk_fx"}) {
            qvutil::SpriteSheetRequest request(qvutil::FilePath(sheet, qvutil::Resources), nullptr);
            request.keepPngExtension = 1;
            ASSERT_TRUE(qvutil::loadSpriteSheet(request)) << sheet;
        }
    }

    void TearDown() override
    {
        DrawableGlTest::TearDown();
        // The lists live outside the fixture, so they would carry over into the next test. They
        // are cleared last, after the base fixture has been torn down.
        game::scenes::mapscene::clearTileFrameLists();
    }

    // A reference, not a copy: a change made through it does not vanish with the fixture, unlike a
    // change to the hut.
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    // Outlives the map and its buildings.
    HutClass hut;
};

} // namespace

TEST_F(BuildingsGlTest, BurnedGroundScalesOnePictureAndPlacesTheSignBySize)
{
    struct Case {
        int size;
        bool known;
        float signY;
    };
    const Case cases[] = {{3, true, 8.0f}, {2, true, -1.0f}, {4, true, 16.0f}, {1, false, 0.0f}};
    float x = 1.0f;
    for (const Case& c : cases) {
        // The array starts with size 1, hence the index size - 1.
        Building* ground = statics.burnedGrounds[c.size - 1].createBuilding(&world->game);
        if (c.known) {
            // Set before the ground joins the map, so that the drawable finds it whenever it is
            // built.
            ground->getProperties().set("previous_building.class", std::string("building_x"));
        }
        world->map->addObject(ground);
        ground->setPosition(x, 2.0f);
        // The grounds overlap on the map, which does no harm here: the checked positions are
        // relative to each drawable's own node.
        x += 1.0f;
        auto* drawable = drawableOf<varnholt::BurnedGroundDrawable>(ground);
        ASSERT_NE(drawable, nullptr);
        ASSERT_NE(drawable->getGroundSprite(), nullptr);
        EXPECT_FLOAT_EQ(drawable->getGroundSprite()->getScale(), static_cast<float>(c.size) / 3.0f);
        EXPECT_EQ(drawable->getGroundSprite()->getPosition(), cocos2d::Vec2(0.0f, 16.0f));
        EXPECT_TRUE(drawable->isFlat());
        if (c.known) {
            ASSERT_NE(drawable->getSignSprite(), nullptr) << c.size;
            EXPECT_EQ(drawable->getSignSprite()->getPosition(), cocos2d::Vec2(0.0f, c.signY)) << c.size;
            // Children of equal z order are drawn in the order they were added, so a sign at index
            // 1 appears on top of the ground at index 0.
            EXPECT_EQ(drawable->getNode()->getChildren().at(1), drawable->getSignSprite()) << "ground first";
        } else {
            EXPECT_EQ(drawable->getSignSprite(), nullptr);
        }
    }
}

TEST_F(BuildingsGlTest, TheSiteShowsItsProgressInABarFromRedToGreen)
{
    using varnholt::ConstructionSiteDrawable;
    // The colour runs in two halves. Green rises while red stays full up to yellow at 0.5, then
    // red falls while green stays full.
    EXPECT_EQ(ConstructionSiteDrawable::getBarColour(0.0f), cocos2d::Color3B(255, 0, 0));
    EXPECT_EQ(ConstructionSiteDrawable::getBarColour(0.5f), cocos2d::Color3B(255, 255, 0));
    EXPECT_EQ(ConstructionSiteDrawable::getBarColour(1.0f), cocos2d::Color3B(0, 255, 0));
    const game::eco::ResourceList costs{{&Resources::coins, 100.0f}, {&Resources::wood, 10.0f}};
    EXPECT_FLOAT_EQ(ConstructionSiteDrawable::getProgressValue(
                        {{&Resources::coins, 10.0f}, {&Resources::wood, 1.0f}}, costs),
                    0.1f)
        << "ten coins weigh like one unit";
    EXPECT_FLOAT_EQ(ConstructionSiteDrawable::getProgressValue({{&Resources::coins, 100.0f}}, costs), 0.3f);
    // Without any costs there is nothing to divide by, and the result is 0 rather than an invalid
    // number.
    EXPECT_EQ(ConstructionSiteDrawable::getProgressValue({{&Resources::wood, 1.0f}}, {}), 0.0f);

    // The cost is added before the site is created, because the site's resource slot 0 comes from
    // it.
    hut.addConstructionCost(&Resources::wood, 4.0f);
    Building* site = statics.constructionSite.createSiteFor(&world->game, &hut, "site");
    world->map->addObject(site);
    site->setPosition(2.0f, 2.0f);
    auto* drawable = drawableOf<ConstructionSiteDrawable>(site);
    ASSERT_NE(drawable, nullptr);
    EXPECT_TRUE(drawable->hasIcon(ConstructionSiteDrawable::ProgressIcon));
    EXPECT_TRUE(drawable->hasIcon(varnholt::VarnholtBuildingDrawable::SleepingIcon)) << "no builders yet";
    ASSERT_NE(drawable->getBar(), nullptr);
    EXPECT_EQ(drawable->getBar()->getParent(), drawable->getBackground());
    EXPECT_EQ(drawable->getBar()->getColor(), cocos2d::Color3B(255, 0, 0));
    // Four of four wood makes the progress 1. The test makes no call to the drawable here: the
    // change in the stock alone has to turn the bar green and stretch it to full width.
    site->getResourceSlots()[0]->getStock()->add(4.0f);
    EXPECT_EQ(drawable->getBar()->getColor(), cocos2d::Color3B(0, 255, 0));
    EXPECT_FLOAT_EQ(drawable->getBar()->getScaleX(), 1.0f);
    EXPECT_TRUE(drawable->getThemeNodes().empty());
    world->game.setTheme(winter.get());
    // The test passes on the theme events itself, in the order a drawable expects: the old theme
    // unloads, then the new one is loaded.
    drawable->onThemeUnloading(summer.get());
    drawable->onThemeLoaded(winter.get());
    EXPECT_TRUE(drawable->getThemeNodes().empty()) << "a site has no snow";
    site->demolish("other");
    world->map->deleteReleased();
}

TEST_F(BuildingsGlTest, DecayOverlaysStackAndFadeAwayOnRepair)
{
    Building* building = addBuilding(hut, 3, 3);
    auto* drawable = drawableOf<HutDrawable>(building);
    ASSERT_NE(drawable, nullptr);
    cocos2d::Node* node = drawable->getNode();
    const auto childrenBefore = node->getChildrenCount();
    // The new level comes first, the old one second. A jump from 0 to 3 has to build the overlays
    // of all levels in between in one call, not just the last.
    drawable->onDurabilityLevelChanged(3, 0);
    const std::vector<cocos2d::Sprite*>& overlays = drawable->getDecayOverlays();
    ASSERT_EQ(overlays.size(), 3u);
    ASSERT_NE(overlays[0], nullptr);
    EXPECT_EQ(overlays[0]->getLocalZOrder(), 100);
    // A level without a picture still takes a place in the list as null, so that an index keeps
    // naming its level. Code that walks the list must check for null.
    EXPECT_EQ(overlays[1], nullptr) << "level 1 has no picture";
    ASSERT_NE(overlays[2], nullptr);
    // The z orders leave room by level: index 0 has 100 and index 2 has 120, so a later level
    // covers an earlier one.
    EXPECT_EQ(overlays[2]->getLocalZOrder(), 120);
    // Three entries but two new children, as the null entry adds no node.
    EXPECT_EQ(node->getChildrenCount(), childrenBefore + 2);
    // The tint is a running action, so the colour is compared only after enough time has passed
    // for it to end.
    advance(1.1f);
    EXPECT_EQ(node->getChildren().at(0)->getColor(), cocos2d::Color3B(255, 244, 233));

    drawable->onDurabilityLevelChanged(0, 3);
    // The list is emptied at once, while the sprites stay on the node until their fade ends. That
    // is why the child count is checked only after the 1.2 s.
    EXPECT_TRUE(drawable->getDecayOverlays().empty());
    advance(1.2f);
    EXPECT_EQ(node->getChildrenCount(), childrenBefore) << "the overlays faded out and left";
    EXPECT_EQ(node->getChildren().at(0)->getColor(), cocos2d::Color3B(255, 255, 255));
}

TEST_F(BuildingsGlTest, SleepingSnowSmokeAndAlertIcons)
{
    Building* building = addBuilding(hut, 3, 3);
    auto* drawable = drawableOf<HutDrawable>(building);
    ASSERT_NE(drawable, nullptr);
    EXPECT_TRUE(drawable->hasIcon(varnholt::VarnholtBuildingDrawable::SleepingIcon));
    EXPECT_TRUE(drawable->getThemeNodes().empty()) << "no snow in summer";

    world->game.setTheme(winter.get());
    drawable->onThemeUnloading(summer.get());
    drawable->onThemeLoaded(winter.get());
    ASSERT_EQ(drawable->getThemeNodes().size(), 1u);
    EXPECT_EQ(drawable->getThemeNodes()[0].second, 115);
    EXPECT_EQ(drawable->getThemeNodes()[0].first->getParent(), drawable->getNode());
    // Unloading alone must take the snow away, without waiting for another theme to be loaded.
    drawable->onThemeUnloading(winter.get());
    EXPECT_TRUE(drawable->getThemeNodes().empty());

    drawable->startSmoke(nullptr, 4.0f, 20.0f, 0.5f);
    cocos2d::Sprite* first = drawable->getSmokeSprite();
    // A second start replaces the running smoke instead of adding to it. The pointer to the first
    // sprite serves only for comparing addresses and must not be dereferenced after this call.
    drawable->startSmoke(nullptr, 4.0f, 20.0f, 0.5f);
    ASSERT_NE(drawable->getSmokeSprite(), nullptr);
    EXPECT_NE(drawable->getSmokeSprite(), first);
    EXPECT_EQ(drawable->getEffectNode()->getChildrenCount(), 1) << "one smoke at a time";
    EXPECT_EQ(drawable->getSmokeSprite()->getPosition(), cocos2d::Vec2(4.0f, 20.0f));

    auto ticket = std::make_shared<AlertTicket>();
    game::TicketEntry entry = world->game.getTicketCenter()->postTicket(building, ticket);
    drawable->onTicketPosted(entry);
    // The icon's key holds the entry's id, so a removal finds the icon of that very ticket.
    EXPECT_TRUE(drawable->hasIcon("ALERT_" + entry.getIdString()));
    drawable->onTicketRemoved(entry);
    EXPECT_FALSE(drawable->hasIcon("ALERT_" + entry.getIdString()));
}

TEST_F(BuildingsGlTest, SleepingFollowsTheWorkersAndAPlainClassNeitherSleepsNorDecays)
{
    Building* building = addBuilding(hut, 3, 3);
    auto* drawable = drawableOf<HutDrawable>(building);
    ASSERT_NE(drawable, nullptr);
    auto worker = std::make_unique<Unit>();
    building->addWorker(worker.get());
    EXPECT_FALSE(drawable->hasIcon(varnholt::VarnholtBuildingDrawable::SleepingIcon));
    // The worker belongs to the test and is freed at its end while the hut is still on the map, so
    // it must be taken out of the building first.
    building->removeWorker(worker.get());
    EXPECT_TRUE(drawable->hasIcon(varnholt::VarnholtBuildingDrawable::SleepingIcon));

    // No jobs and no durability levels.
    struct PlainClass : BuildingClass {
        // It uses the same drawable as the hut, so any difference in behaviour comes from the
        // class's data and not from the drawable.
        PlainClass() : BuildingClass("test_plain", 1, 1, 0) {}
        game::drawables::IDrawable* createDrawable(Building* b) override { return new HutDrawable(b); }
    } plain;
    Building* shed = addBuilding(plain, 6, 6);
    auto* plainDrawable = drawableOf<HutDrawable>(shed);
    ASSERT_NE(plainDrawable, nullptr);
    EXPECT_FALSE(plainDrawable->hasIcon(varnholt::VarnholtBuildingDrawable::SleepingIcon));
    const auto children = plainDrawable->getNode()->getChildrenCount();
    // The same event that gives the hut three overlays. Without durability levels it must leave no
    // overlay, no new child and no tint.
    plainDrawable->onDurabilityLevelChanged(3, 0);
    advance(1.1f);
    EXPECT_TRUE(plainDrawable->getDecayOverlays().empty());
    EXPECT_EQ(plainDrawable->getNode()->getChildrenCount(), children);
    EXPECT_EQ(plainDrawable->getNode()->getChildren().at(0)->getColor(), cocos2d::Color3B(255, 255, 255));
    // The class is a local object that dies with the test, so its building is taken off the map
    // and deleted here.
    world->map->removeObject(shed);
    delete shed;
}

TEST_F(BuildingsGlTest, DecorativeForestsDrawAForestFromTheirListAndRerollOnThemeChange)
{
    Building* forest = addBuilding(*statics.decoForests[0], 3, 3);
    auto* drawable = drawableOf<varnholt::DecoForestDrawable>(forest);
    ASSERT_NE(drawable, nullptr);
    const auto& frames = varnholt::DecoForestDrawable::smallForestFrames();
    // Which forest is drawn can differ from run to run, so the test asks whether the name is in
    // the list instead of expecting a certain one.
    EXPECT_NE(std::find(frames.begin(), frames.end(), drawable->getFrameName()), frames.end());
    ASSERT_NE(drawable->getSprite(), nullptr);
    drawable->onThemeUnloading(summer.get());
    // The sprite is dropped on unloading, leaving the node empty; the next theme load picks and
    // adds a new one under the same node.
    EXPECT_EQ(drawable->getSprite(), nullptr);
    EXPECT_EQ(drawable->getNode()->getChildrenCount(), 0);
    drawable->onThemeLoaded(summer.get());
    ASSERT_NE(drawable->getSprite(), nullptr);
    EXPECT_EQ(drawable->getSprite()->getParent(), drawable->getNode());
    EXPECT_TRUE(drawable->getSelectionShape()->contains(cocos2d::Vec2(0.0f, 20.0f)));

    Building* dixi = addBuilding(statics.dixi, 6, 6);
    // The picture is chosen by the object's name, so the name is set before the drawable is
    // fetched and checked.
    dixi->setObjectName("ambient_1x1_dixi");
    auto* dixiDrawable = drawableOf<varnholt::DecoDixiDrawable>(dixi);
    ASSERT_NE(dixiDrawable, nullptr);
    ASSERT_NE(dixiDrawable->getSprite(), nullptr) << "the sprite named after the object";
}

TEST_F(BuildingsGlTest, TheSitesGroundPatchShowsABuilderWhereOneWorks)
{
    hut.addConstructionCost(&Resources::wood, 4.0f);
    Building* site = statics.constructionSite.createSiteFor(&world->game, &hut, "site");
    world->map->addObject(site);
    site->setPosition(2.0f, 2.0f);
    auto* drawable = drawableOf<varnholt::ConstructionSiteDrawable>(site);
    ASSERT_NE(drawable, nullptr);
    cocos2d::Node* ground = drawable->getGroundNode();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getParent(), drawable->getNode());
    // A 2 x 2 patch: bare ground only at the middle vertex, so every tile has one bare corner.
    EXPECT_EQ(ground->getChildrenCount(), 4);
    // A 2 x 2 patch has 3 x 3 vertices. Its four tiles each touch the bare middle one with a
    // different corner, which gives four different keys, and gggc is one of them.
    ASSERT_EQ(drawable->getBuilderSpots().size(), 1u) << "only the gggc tile has a builder animation";
    cocos2d::Sprite* spot = drawable->getBuilderSpots()[0].sprite;
    EXPECT_FALSE(spot->isVisible());

    VisitorSlot* worker = site->getVisitorSlots()[0];
    // The handler is called directly with a status, so no unit has to stand in the slot.
    drawable->onVisitorSlotChanged(worker, VisitorSlot::StatusWorking, nullptr);
    EXPECT_TRUE(spot->isVisible());
    EXPECT_EQ(drawable->getBuilderSpots()[0].slots, std::set<std::string>{"worker1"});
    drawable->onVisitorSlotChanged(site->getVisitorSlots()[1], VisitorSlot::StatusWorking, nullptr);
    // A spot remembers the names of the slots working there as a set. It stays visible while one
    // name is left and is hidden when the last goes: after worker1 stops it still shows, and after
    // the second builder stops it does not.
    EXPECT_EQ(drawable->getBuilderSpots()[0].slots.size(), 2u) << "both builders share the only spot";
    drawable->onVisitorSlotChanged(worker, VisitorSlot::StatusNone, nullptr);
    EXPECT_TRUE(spot->isVisible());
    drawable->onVisitorSlotChanged(site->getVisitorSlots()[1], VisitorSlot::StatusNone, nullptr);
    EXPECT_FALSE(spot->isVisible());

    // The patch and its builder spots go together, so the sprite pointer taken above must not be
    // used from here on. Loading a theme builds both anew.
    drawable->onThemeUnloading(summer.get());
    EXPECT_EQ(drawable->getGroundNode(), nullptr);
    EXPECT_TRUE(drawable->getBuilderSpots().empty());
    drawable->onThemeLoaded(summer.get());
    ASSERT_NE(drawable->getGroundNode(), nullptr);
    EXPECT_EQ(drawable->getBuilderSpots().size(), 1u);
    site->demolish("other");
    world->map->deleteReleased();
}

// A site's patch is laid from the sites' own pieces, also with the map's ground table loaded,
// whose cliff rims share the bare earth's key and level: one diamond piece of a tile's size on
// every tile of the footprint, each where the map draws that tile, also on a footprint longer than
// it is wide, and lifted where the ground under a tile lies higher.
TEST_F(BuildingsGlTest, ASitesPatchLiesOnItsFootprintWhereTheMapDrawsItsTiles)
{
    using game::scenes::mapscene::TileFrameList;
    // The map's own ground is loaded next to the site pieces on purpose, so that a look-up in the
    // wrong table would find something and lay the wrong piece.
    qvutil::SpriteSheetRequest summerGround(
        qvutil::FilePath("images/tilesets/tiles_summer_1", qvutil::Resources), nullptr);
    summerGround.keepPngExtension = 1;
    summerGround.scale = 4.0f;
    ASSERT_TRUE(qvutil::loadSpriteSheet(summerGround));
    TileFrameList::getInstance().load("images/tilesets/tiles_summer_1");
    // Makes sure the trap is set: without this rim in the map's table, the check on the pieces
    // below would prove less.
    ASSERT_NE(TileFrameList::getInstance().findGroup("tile_1x1_ggcc_1111_0"), nullptr) << "a cliff rim";
    std::set<cocos2d::SpriteFrame*> sitePieces;
    for (game::scenes::mapscene::TileFrame* group : TileFrameList::getSiteInstance().getTiles()) {
        // Pieces are told apart by the frame object itself, not by name or size, as both tables
        // can hold similar keys.
        sitePieces.insert(group->getFrame(0));
    }
    ASSERT_FALSE(sitePieces.empty());

    LongHutClass longHut;
    longHut.addConstructionCost(&Resources::wood, 4.0f);
    hut.addConstructionCost(&Resources::wood, 4.0f);
    struct Case {
        BuildingClass* target;
        int raisedX; // a footprint column whose first tile lies a step higher, or -1
    };
    for (const Case& c : {Case{&hut, -1}, Case{&longHut, -1}, Case{&longHut, 1}}) {
        SCOPED_TRACE(c.target->getId() + (c.raisedX >= 0 ? " on a raised tile" : ""));
        // A fresh map for each case, so raised vertices do not reach the next one. The theme
        // belongs to the game inside it and has to be set again.
        world = std::make_unique<worldtest::GameMap>(10, 10);
        world->game.setTheme(summer.get());
        const int x = 3;
        const int y = 4;
        if (c.raisedX >= 0) {
            // Raises the four corners of one tile. With x = 3 and raisedX = 1 these are the
            // vertices (4..5, 4..5), so tile (4, 4) has a lowest corner of 1, while its neighbours
            // keep a corner at 0 and stay low.
            for (int vy = y; vy <= y + 1; ++vy) {
                for (int vx = x + c.raisedX; vx <= x + c.raisedX + 1; ++vx) {
                    world->map->getVertex(vx, vy)->height = 1.0f;
                }
            }
        }
        Building* site = statics.constructionSite.createSiteFor(&world->game, c.target, "site");
        world->map->addObject(site);
        site->setPosition(float(x), float(y));
        auto* drawable = drawableOf<varnholt::ConstructionSiteDrawable>(site);
        ASSERT_NE(drawable, nullptr);
        cocos2d::Node* ground = drawable->getGroundNode();
        ASSERT_NE(ground, nullptr);

        // Where the map draws each tile of the footprint, from the footprint's last tile, on
        // whose lowest corner the site's node stands at the footprint's lowest ground.
        const int w = c.target->getWidth();
        const int h = c.target->getHeight();
        const game::scenes::mapscene::TileMapProjection projection(10, 10, 64, 32, 32);
        // For the long hut at (3, 4) the last tile is (5, 5). The height is the lowest of the
        // whole footprint, which stays 0 even in the raised case.
        const cocos2d::Vec2 node = projection.tileToPosition(float(x + w - 1), float(y + h - 1),
                                                             world->map->getMinHeight(x, y, w, h));
        std::vector<cocos2d::Vec2> expected;
        for (int ty = 0; ty < h; ++ty) {
            for (int tx = 0; tx < w; ++tx) {
                // Each tile uses its own lowest corner, so the raised tile's offset from the node
                // is lifted by a step while the others are not. On flat ground the last tile's
                // offset is zero.
                expected.push_back(projection.tileToPosition(float(x + tx), float(y + ty),
                                                             world->map->getMinHeight(x + tx, y + ty, 1, 1)) -
                                   node);
            }
        }
        ASSERT_EQ(ground->getChildrenCount(), w * h);
        for (cocos2d::Node* child : ground->getChildren()) {
            auto* piece = dynamic_cast<cocos2d::Sprite*>(child);
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(sitePieces.count(piece->getSpriteFrame()), 1u) << "a piece of the map's own ground";
            EXPECT_EQ(piece->getContentSize(), cocos2d::Size(32.0f, 16.0f)) << "not one tile's diamond";
            // Anchored at the middle of the bottom edge, so a piece's position is the lowest
            // corner of its diamond, the same point the projection gives for a tile.
            EXPECT_EQ(piece->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.0f));
            const auto at = std::find_if(expected.begin(), expected.end(), [piece](const cocos2d::Vec2& p) {
                return p.distance(piece->getPosition()) < 0.01f;
            });
            ASSERT_NE(at, expected.end()) << "a piece at (" << piece->getPosition().x << ", "
                                          << piece->getPosition().y << ") stands on no tile of the footprint";
            // A matched tile is struck off, so two pieces cannot claim the same one. Together with
            // the count of w * h above, this proves that every tile is covered once.
            expected.erase(at);
        }
        // The site is freed before the next round replaces the world, and before the local class
        // it was made for goes out of scope.
        site->demolish("other");
        world->map->deleteReleased();
    }
}

TEST_F(BuildingsGlTest, APlaceholderMarksItsGroundAndShowsTheMarkerForItsClass)
{
    hut.addConstructionCost(&Resources::wood, 4.0f);
    Building* placeholder = statics.constructionPlaceholder.createSiteFor(&world->game, &hut, "p");
    world->map->addObject(placeholder);
    placeholder->setPosition(2.0f, 2.0f);
    auto* drawable = drawableOf<varnholt::ConstructionSitePlaceholderDrawable>(placeholder);
    ASSERT_NE(drawable, nullptr);
    ASSERT_NE(drawable->getGroundNode(), nullptr);
    EXPECT_EQ(drawable->getGroundNode()->getChildrenCount(), 4);

    // The question also switches the marker: a match shows it, another class leaves it as it is,
    // and null takes it away. The calls therefore depend on their order.
    EXPECT_FALSE(drawable->matchesBuildingClass(&statics.ruin));
    EXPECT_FALSE(drawable->hasIcon(varnholt::ConstructionSitePlaceholderDrawable::PlacementIcon));
    EXPECT_TRUE(drawable->matchesBuildingClass(&hut));
    EXPECT_TRUE(drawable->hasIcon(varnholt::ConstructionSitePlaceholderDrawable::PlacementIcon));
    EXPECT_FALSE(drawable->matchesBuildingClass(&statics.ruin));
    EXPECT_TRUE(drawable->hasIcon(varnholt::ConstructionSitePlaceholderDrawable::PlacementIcon))
        << "only the end of the placement takes the marker away";
    EXPECT_FALSE(drawable->matchesBuildingClass(nullptr));
    EXPECT_FALSE(drawable->hasIcon(varnholt::ConstructionSitePlaceholderDrawable::PlacementIcon));
    placeholder->demolish("other");
    world->map->deleteReleased();
}

TEST_F(BuildingsGlTest, AWorkingBuilderRaisesShovelSoundsEveryOneAndAHalfSeconds)
{
    hut.addConstructionCost(&Resources::wood, 4.0f);
    Building* site = statics.constructionSite.createSiteFor(&world->game, &hut, "site");
    world->map->addObject(site);
    site->setPosition(2.0f, 2.0f);
    auto* drawable = drawableOf<varnholt::ConstructionSiteDrawable>(site);
    ASSERT_NE(drawable, nullptr);
    testsupport::ScopedSoundRecorder audio;
    // An update without workers makes no sound and does not start the interval either, so the
    // first update with a builder can sound at once.
    drawable->update(0.1f);
    EXPECT_TRUE(audio.getRequests().empty()) << "nobody works yet";

    auto builder = std::make_unique<Unit>();
    builder->setState(Unit::StateVisibleWork);
    site->getVisitorSlots()[0]->setVisitor(builder.get());
    // Seventeen steps make 3.4 s. The sounds fall on steps 1, 9 and 17, since eight steps of 0.2 s
    // are the first to reach 1.5 s; one step fewer would give two sounds.
    for (int step = 0; step < 17; ++step) {
        drawable->update(0.2f);
    }
    const auto requests = audio.getRequests();
    ASSERT_EQ(requests.size(), 3u)
        << "on the first update, then after 1.5 s have run out (eight steps of 0.2 s)";
    for (const auto& request : requests) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix and accepts any variant of the sound.
        EXPECT_EQ(request.soundId.rfind("sfx_building_construction_site_shovel_00", 0), 0u)
            << request.soundId;
        EXPECT_EQ(request.object, site);
    }
    // The builder is freed at the end of the test while the site still stands, so the slot must
    // let go of it first.
    site->getVisitorSlots()[0]->setVisitor(nullptr);
    audio.clearRequests();
}

TEST_F(BuildingsGlTest, ACarpenterAtWorkRepairsVisiblyEveryTwoSecondsOfItsTimer)
{
    loadEffectFrames();
    struct ShedDrawable : game::drawables::AbstractBuildingDrawable {
        using AbstractBuildingDrawable::AbstractBuildingDrawable;
        cocos2d::Node* createNode() override { return cocos2d::Node::create(); }
    };
    // Neither local type adds a slot or an effect: the carpenter's slot and the repair effect are
    // inherited from the two abstract bases.
    struct ShedClass : varnholt::AbstractBuildingClass {
        ShedClass() : AbstractBuildingClass("building_test", 1, 2, 2, 0) {}
        game::drawables::IDrawable* createDrawable(Building* building) override
        {
            return new ShedDrawable(building);
        }
    } shed;
    Building* building = addBuilding(shed, 3, 3);
    auto* drawable = drawableOf<ShedDrawable>(building);
    ASSERT_NE(drawable, nullptr);
    testsupport::ScopedSoundRecorder audio;
    auto carpenter = std::make_unique<Unit>();
    VisitorSlot* slot = building->chooseVisitorSlot("carpenter");
    ASSERT_NE(slot, nullptr);
    slot->setVisitor(carpenter.get());

    // The carpenter's timer runs down from 5 s as it works; the effect plays as it passes 4 and 2.
    const auto childrenBefore = root()->getChildrenCount();
    auto work = [&](int state) {
        carpenter->changeState(state, 5.0f);
        for (int step = 0; step < 50; ++step) {
            // Nothing else runs the unit here, so the test counts its timer down itself, before
            // each update. From 5 s it passes 4 after about ten steps and 2 after about thirty.
            carpenter->setStateTimer(carpenter->getStateTimer() - 0.1f);
            drawable->update(0.1f);
        }
    };
    // Resting comes first with the very same countdown, which shows that the effect depends on the
    // unit's state and not just on its timer.
    work(Unit::StatePause);
    EXPECT_TRUE(audio.getRequests().empty()) << "resting is no work";
    work(Unit::StateHiddenWork);
    const auto requests = audio.getRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].soundId, "sfx_buildings_carpenter");
    EXPECT_EQ(requests[0].object, building);
    EXPECT_EQ(root()->getChildrenCount(), childrenBefore + 2) << "two repair clouds beside the building";
    slot->setVisitor(nullptr);
    // With the slot empty again, an update must cope with having no visitor and add no sound.
    drawable->update(0.1f);
    EXPECT_EQ(audio.getRequests().size(), 2u);
    world->map->removeObject(building);
    delete building;
    audio.clearRequests();
}

TEST_F(BuildingsGlTest, CloudsAndBubblesFollowTheBuildingsEvents)
{
    loadEffectFrames();
    StoreHutClass store;
    Building* building = addBuilding(store, 3, 3);
    auto* drawable = drawableOf<HutDrawable>(building);
    ASSERT_NE(drawable, nullptr);
    testsupport::ScopedSoundRecorder audio;

    // Clouds beside the node for a finished and a destroyed building, nothing for other states.
    const auto childrenBefore = root()->getChildrenCount();
    // The events are raised by the building itself; the test never calls the drawable for them.
    building->setState(Building::StateWorking);
    EXPECT_EQ(root()->getChildrenCount(), childrenBefore);
    building->setState(Building::StateConstructed);
    EXPECT_EQ(root()->getChildrenCount(), childrenBefore + 1);
    building->setState(Building::StateDestroyed);
    EXPECT_EQ(root()->getChildrenCount(), childrenBefore + 2);
    std::vector<std::string> sounds;
    for (const auto& request : audio.getRequests()) {
        sounds.push_back(request.soundId);
    }
    EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_ui_building_finished", "sfx_ui_building_collapse"}));
    building->setState(Building::StateIdle);

    // Only a rise in the pure out slot shows; the in-and-out slot and falls show nothing.
    ResourceSlot* wood = building->getResourceSlots()[0];
    ResourceSlot* stone = building->getResourceSlots()[1];
    wood->getStock()->setClamped(2.0f);
    stone->getStock()->setClamped(2.0f);
    // The first fill is only a starting point, so its bubbles are thrown away. After that wood
    // goes from 2 to 5, giving "+3", and stone goes from 2 to 6 without a bubble.
    drawable->bubbles.clear();
    wood->getStock()->setClamped(5.0f);
    stone->getStock()->setClamped(6.0f);
    EXPECT_EQ(drawable->bubbles, std::vector<std::string>{"+3"}) << "the resource icons are not loaded here";

    // A served need: +trunc(value * 10 + 0.5); a failed visit -10 while the need stands above 0.
    drawable->bubbles.clear();
    game::eco::Satisfaction served(0.5f, "water", 10);
    game::eco::Satisfaction empty(0.0f, "food", 10);
    // 0.44 gives 4.9, cut to 4, and 0.04 gives 0.9, cut to 0, which shows no bubble. A value of
    // exactly 0 is a failed visit: it shows -10 for the need at 0.5 and nothing for the need
    // already at 0.
    drawable->onNeedSatisfied(&served, 0.44f);
    drawable->onNeedSatisfied(&served, 0.04f);
    drawable->onNeedSatisfied(&served, 0.0f);
    drawable->onNeedSatisfied(&empty, 0.0f);
    EXPECT_EQ(drawable->bubbles, (std::vector<std::string>{"[icon]+4", "[icon]-10"}));

    drawable->bubbles.clear();
    // No resource, an amount of 0 and the resource none are each ignored without a bubble.
    drawable->showResourceGain(nullptr, 3.0f);
    drawable->showResourceGain(&Resources::wood, 0.0f);
    drawable->showResourceLoss(&Resources::none, 2.0f);
    EXPECT_TRUE(drawable->bubbles.empty());
    drawable->showResourceLoss(&Resources::wood, 2.0f);
    // The minus sign comes from the method, not from the argument: a loss of 2 and a loss of -3
    // show as "-2" and "-3".
    drawable->showResourceLoss(&Resources::wood, -3.0f);
    EXPECT_EQ(drawable->bubbles, (std::vector<std::string>{"-2", "-3"}));
    audio.clearRequests();
    // The class is the test's own.
    world->map->removeObject(building);
    delete building;
}

TEST_F(BuildingsGlTest, EveryShippedDecorationShowsItsPicture)
{
    game::TypesList types;
    ASSERT_TRUE(types.load("buildings/default.list"));
    int decorations = 0;
    std::vector<Building*> placed;
    for (BuildingClass* type : types.getBuildingClasses()) {
        if (!type->hasFlag(BuildingClass::IsDecorationObject)) {
            continue;
        }
        ++decorations;
        SCOPED_TRACE(type->getId());
        // The counter has already gone up, so the first decoration stands at x = 3 and each next
        // one a column further.
        Building* building = addBuilding(*type, 2.0f + decorations, 2.0f);
        placed.push_back(building);
        game::drawables::IDrawable* drawable = building->getDrawable();
        ASSERT_NE(drawable, nullptr);
        ASSERT_NE(drawable->getNode(), nullptr);
        // Exactly one child means that the frame named after the class id was found; the height
        // check below then rules out an empty picture.
        ASSERT_EQ(drawable->getNode()->getChildrenCount(), 1) << "the frame " << type->getId() << "_00.0.png";
        EXPECT_GT(drawable->getNode()->getChildren().at(0)->getContentSize().height, 0.0f);
    }
    // Without a lower bound the test would also pass if the list held no decorations and the loop
    // checked nothing.
    EXPECT_GE(decorations, 6);
    // The classes go with the list.
    for (Building* building : placed) {
        world->map->removeObject(building);
        // Queued here and freed together by deleteReleased below, while the list that owns their
        // classes is still alive.
        world->map->releaseLater(building);
    }
    world->map->deleteReleased();
}
