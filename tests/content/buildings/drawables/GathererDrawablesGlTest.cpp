// The drawables of the farm, the fisher hut, the forests and the special construction sites.
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/GathererDrawables.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/buildings/drawables/SpecialSiteDrawables.h"
#include "content/townsfolk/FireAction.h"
#include "engine/2d/Sprite.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/SelectionShape.h"
#include "game/eco/Stock.h"
#include "game/world/Unit.h"
#include "tests/game/drawables/DrawableGlSupport.h"

using game::drawables::FarmDrawable;
using game::drawables::FisherHutDrawable;
using game::map::Building;

namespace {

// Each test places a building, fetches its drawable with drawableOf, drives the drawable's
// callbacks by hand and reads the result back from the node tree by tag, parent, z order and child
// count.
class GathererDrawablesGlTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        DrawableGlTest::SetUp();
        for (const char* sheet : {"images/buildings/buildings_01", "images/buildings/buildings_03"}) {
            qvutil::SpriteSheetRequest request(qvutil::FilePath(sheet, qvutil::Resources), nullptr);
            request.keepPngExtension = 1;
            // A fatal failure in SetUp makes googletest skip the test body, so no test goes on
            // without its sheets.
            ASSERT_TRUE(qvutil::loadSpriteSheet(request));
        }
        varnholt::installBuildingDrawables();
    }

    // Bound while the fixture is constructed, before SetUp runs. It is a reference, so every test
    // works on the shared building classes and not on copies.
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
};

TEST_F(GathererDrawablesGlTest, TheFarmYardStopsWhileItBurnsAndItsSmokeFollowsTheWorkers)
{
    Building* farm = addBuilding(*statics.farms[0], 3, 3);
    auto* drawable = drawableOf<FarmDrawable>(farm);
    ASSERT_NE(drawable, nullptr);
    ASSERT_NE(drawable->getBase(), nullptr);
    cocos2d::Node* node = drawable->getNode();
    drawable->onBuildingChanged();
    cocos2d::Node* yard = node->getChildByTag(FarmDrawable::YardTag);
    ASSERT_NE(yard, nullptr);
    EXPECT_EQ(yard->getLocalZOrder(), 200);
    EXPECT_EQ(drawable->getSmokeSprite(), nullptr);

    // The test never deletes the action and still writes to it after addAction, so the building
    // has to keep it alive until the fire is put out below.
    auto* fire = new varnholt::FireAction();
    farm->addAction(fire);
    drawable->onBuildingChanged();
    EXPECT_EQ(node->getChildByTag(FarmDrawable::YardTag), nullptr) << "no yard animation while it burns";
    // The test only changes the state and leaves the action on the building, so the yard's return
    // must depend on the fire's state, not on the action being gone.
    fire->state = varnholt::FireAction::Extinguished;
    drawable->onBuildingChanged();
    EXPECT_NE(node->getChildByTag(FarmDrawable::YardTag), nullptr) << "back after the fire";

    // The worker lives on the stack and is taken off the farm again before the scope ends, so the
    // farm is not left holding its address.
    game::map::Unit worker;
    farm->addWorker(&worker);
    drawable->onWorkerAdded();
    EXPECT_NE(drawable->getSmokeSprite(), nullptr);
    farm->removeWorker(&worker);
    drawable->onWorkerRemoved();
    // Two outcomes pass: no smoke sprite at all, or one that is kept but hangs on no parent. The
    // conditional also keeps a null sprite from being dereferenced.
    EXPECT_EQ(drawable->getSmokeSprite() ? drawable->getSmokeSprite()->getParent() : nullptr, nullptr);
}

TEST_F(GathererDrawablesGlTest, TheFisherHutsStiltsAndFisherFollowItsOrientation)
{
    Building* hut = addBuilding(*statics.fisherHuts[0], 3, 3);
    hut->setOrientation(1);
    auto* drawable = drawableOf<FisherHutDrawable>(hut);
    ASSERT_NE(drawable, nullptr);
    ASSERT_NE(drawable->getBase(), nullptr);
    EXPECT_NE(drawable->getBase()->getChildByTag(FisherHutDrawable::WaterTag), nullptr);
    // Read three letters to a line, the g's fill one edge of a square: the last line for 1, the
    // last column for 3, the first line for 5 and the first column for 7. Each step of two in the
    // orientation moves them on by one edge.
    const struct {
        int orientation;
        const char* pattern;
    } rows[] = {{1, "wwwwwwggg"}, {3, "wwgwwgwwg"}, {5, "gggwwwwww"}, {7, "gwwgwwgww"}};
    for (const auto& row : rows) {
        // No callback is called by hand here, so turning the building must by itself leave the
        // drawable with stilts on its base.
        hut->setOrientation(row.orientation);
        ASSERT_NE(drawable->getStilts(), nullptr);
        EXPECT_EQ(drawable->getStilts()->getParent(), drawable->getBase());
        EXPECT_EQ(FisherHutDrawable::stiltsPattern(row.orientation), row.pattern);
    }
    // The count is taken after all the turns: a turn that left its old stilts behind would push it
    // above two.
    EXPECT_EQ(drawable->getBase()->getChildrenCount(), 2) << "one stilts sprite and the water";

    // The name differs from the real slot only by its last character, which shows that the match
    // is on the whole name and not on a prefix.
    auto* fishing1 = slots.addVisitor(hut, "fishing1", 9);
    drawable->onVisitorSlotChanged(slots.slot(fishing1), 3, slots.unit(fishing1));
    EXPECT_EQ(drawable->getNode()->getChildByTag(FisherHutDrawable::FisherTag), nullptr);
    auto* fishing = slots.addVisitor(hut, "fishing", 9);
    drawable->onVisitorSlotChanged(slots.slot(fishing), 3, slots.unit(fishing));
    cocos2d::Node* fisher = drawable->getNode()->getChildByTag(FisherHutDrawable::FisherTag);
    ASSERT_NE(fisher, nullptr);
    EXPECT_EQ(fisher->getLocalZOrder(), 150);
    // Slot and unit are the same as in the call that showed the fisher, so the change from 3 to 1
    // alone must remove him.
    drawable->onVisitorSlotChanged(slots.slot(fishing), 1, slots.unit(fishing));
    EXPECT_EQ(drawable->getNode()->getChildByTag(FisherHutDrawable::FisherTag), nullptr);
}

TEST_F(GathererDrawablesGlTest, ForestsShowTheirGrowthStageWithTheirOwnOutline)
{
    Building* small = addBuilding(statics.smallForest, 3, 3);
    Building* big = addBuilding(statics.bigForest, 8, 8);
    auto* smallDrawable = drawableOf<game::drawables::ForestDrawable>(small);
    auto* bigDrawable = drawableOf<game::drawables::ForestDrawable>(big);
    ASSERT_TRUE(smallDrawable && bigDrawable);
    EXPECT_NE(smallDrawable->getStageSprite(), nullptr);
    EXPECT_NE(bigDrawable->getStageSprite(), nullptr);
    // This compares addresses, so it only proves two shape objects. The point (18, 40) below
    // proves that they differ in extent: outside the small outline, inside the big one.
    EXPECT_NE(smallDrawable->getSelectionShape(), bigDrawable->getSelectionShape());
    EXPECT_TRUE(smallDrawable->getSelectionShape()->contains(cocos2d::Vec2(0, 40)));
    EXPECT_FALSE(smallDrawable->getSelectionShape()->contains(cocos2d::Vec2(18, 40)));
    EXPECT_TRUE(bigDrawable->getSelectionShape()->contains(cocos2d::Vec2(18, 40)));
}

TEST_F(GathererDrawablesGlTest, TheMineSiteShowsItsVeinOutsideThePreviewAndMirrorsItsBuilder)
{
    varnholt::Mine& mine = *statics.mines[0];
    // Both sides are built as new sites, so neither run can inherit sprites from the other.
    for (int orientation : {7, 1}) {
        SCOPED_TRACE(orientation);
        Building* site = mine.createConstructionSite(&world->game, "");
        ASSERT_NE(site, nullptr);
        world->map->addObject(site);
        site->setOrientation(orientation);
        // The slot is described by the first slot of the second ore vein class. The returned slot
        // gives access to the stock, which is filled before the drawable is asked for.
        game::map::ResourceSlot* deposit =
            site->insertResourceSlot(&world->game, &statics.oreVeins[1]->getResourceSlots()[0]);
        deposit->getStock()->setClamped(300.0f);
        auto* drawable = drawableOf<varnholt::ConstructionSiteMineDrawable>(site);
        ASSERT_NE(drawable, nullptr);
        EXPECT_NE(drawable->getVein(), nullptr);
        ASSERT_NE(drawable->getSiteSprite(), nullptr);
        ASSERT_NE(drawable->getBuilder(), nullptr);
        // Orientation 7 expects an unflipped builder, orientation 1 a flipped one.
        EXPECT_EQ(drawable->getBuilder()->isFlippedX(), orientation != 7);
        EXPECT_EQ(drawable->getBuilderSpots().size(), 1u);
    }
    Building* preview = mine.createConstructionSite(&world->game, "");
    // The state is set before the deposit goes in and before the drawable is fetched, so the
    // missing vein is due to the preview and not to a missing deposit.
    preview->setState(Building::StatePreview);
    preview->insertResourceSlot(&world->game, &statics.oreVeins[1]->getResourceSlots()[0]);
    auto* drawable = drawableOf<varnholt::ConstructionSiteMineDrawable>(preview);
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->getVein(), nullptr) << "a preview shows no vein";
    // Unlike the sites above, the preview was never added to the map, so the test has to free it,
    // and only after the last use of its drawable.
    delete preview;
}

TEST_F(GathererDrawablesGlTest, TheFisherHutSiteKeepsItsStiltsInStepWithItsOrientation)
{
    Building* site = statics.fisherHuts[0]->createConstructionSite(&world->game, "");
    ASSERT_NE(site, nullptr);
    world->map->addObject(site);
    auto* drawable = drawableOf<varnholt::ConstructionSiteFisherHutDrawable>(site);
    ASSERT_NE(drawable, nullptr);
    ASSERT_NE(drawable->getSiteSprite(), nullptr);
    // Kept so that its address can be compared after the turn. It is not dereferenced once the
    // site has been turned.
    cocos2d::Sprite* before = drawable->getStilts();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->getParent(), drawable->getSiteSprite());
    site->setOrientation(3);
    drawable->onResourceSlotChanged(site->getResourceSlots()[0], 0.0f, 1.0f);
    EXPECT_NE(drawable->getStilts(), before);
    // A different pointer alone would also fit a second sprite beside the first. The single child
    // shows that the old stilts were replaced.
    EXPECT_EQ(drawable->getSiteSprite()->getChildrenCount(), 1) << "one stilts sprite";
    EXPECT_EQ(drawable->getBuilderSpots().size(), 1u);
    EXPECT_TRUE(drawable->getSelectionShape()->contains(cocos2d::Vec2(0, 32)));
}

} // namespace
