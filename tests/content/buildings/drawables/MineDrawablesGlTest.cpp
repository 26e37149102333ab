// The drawables of the mine, the ore vein, the ruin pile and the ruined mine.
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/buildings/drawables/MineDrawables.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Unit.h"
#include "tests/game/drawables/DrawableGlSupport.h"

using game::map::Building;
using game::map::ResourceSlotInfo;

namespace {

// The tests set up orientation, deposits and stocks before they first fetch a drawable, then
// report later changes through its callbacks. The sprites are checked by frame name, so the sheets
// must be loaded first.
class MineDrawablesGlTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        DrawableGlTest::SetUp();
        for (const char* sheet : {"images/buildings/buildings_01", "images/buildings/buildings_03",
                                  "images/buildings/buildings_mines", "images/hud/resources"}) {
            qvutil::SpriteSheetRequest request(qvutil::FilePath(sheet, qvutil::Resources), nullptr);
            request.keepPngExtension = 1;
            ASSERT_TRUE(qvutil::loadSpriteSheet(request)) << sheet;
        }
        varnholt::installBuildingDrawables();
    }

    // Takes any node, since icons are handed out as plain nodes. A null pointer or a node that is
    // no sprite gives false instead of a crash.
    static bool shows(cocos2d::Node* node, const std::string& frame)
    {
        auto* sprite = dynamic_cast<cocos2d::Sprite*>(node);
        return sprite && sprite->isFrameDisplayed(
                             cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }

    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
};

TEST_F(MineDrawablesGlTest, TheMineShowsItsSideItsDepositAndItsMinerAtWork)
{
    Building* mine = addBuilding(*statics.mines[0], 3, 3);
    mine->setOrientation(7);
    // The deposit is appended before the drawable is fetched. It comes from the second ore vein
    // class, which is why the mine's vein must show ore_vein_00 and not the nuggets of the first
    // class.
    mine->appendResourceSlot(&world->game, &statics.oreVeins[1]->getResourceSlots()[0]);
    auto* drawable = drawableOf<varnholt::MineDrawable>(mine);
    ASSERT_NE(drawable, nullptr);
    ASSERT_NE(drawable->getMainSprite(), nullptr);
    EXPECT_EQ(drawable->getMainSprite()->getLocalZOrder(), 10);
    ASSERT_NE(drawable->getVein(), nullptr);
    EXPECT_TRUE(shows(drawable->getVein(), "ore_vein_00.0.png"));
    EXPECT_FALSE(drawable->getVein()->isFlippedX());
    ASSERT_NE(drawable->getWorker(), nullptr);
    EXPECT_EQ(drawable->getWorker()->getLocalZOrder(), 200);
    // The miner's sprite exists from the start and is only hidden. Later checks therefore look at
    // its visibility and not at whether there is one.
    EXPECT_FALSE(drawable->getWorker()->isVisible());
    // The name combines side and work: l for orientation 7, r for 1, then 00 without a worker and
    // 01 with one. One worker at orientation 7 gives building_mine_l_01.
    EXPECT_EQ(drawable->getMainAnimation(), "building_mine_l_00");

    game::map::Unit worker;
    mine->addWorker(&worker);
    drawable->onWorkerAdded();
    EXPECT_EQ(drawable->getMainAnimation(), "building_mine_l_01");
    // onWorkerRemoved is not called here, so the single onBuildingChanged after the turn must
    // bring both parts of the name up to date, from l_01 to r_00.
    mine->removeWorker(&worker);
    mine->setOrientation(1);
    drawable->onBuildingChanged();
    EXPECT_EQ(drawable->getMainAnimation(), "building_mine_r_00");
    EXPECT_TRUE(drawable->getVein()->isFlippedX());

    auto* miner = slots.addVisitor(mine, "miner", game::map::Unit::StateHiddenAction);
    drawable->onVisitorSlotChanged(drawabletest::FakeSlots::slot(miner), 3,
                                   drawabletest::FakeSlots::unit(miner));
    EXPECT_TRUE(drawable->getWorker()->isVisible());
    // Going from 3 to 2 hides the miner although slot and unit are unchanged.
    drawable->onVisitorSlotChanged(drawabletest::FakeSlots::slot(miner), 2,
                                   drawabletest::FakeSlots::unit(miner));
    EXPECT_FALSE(drawable->getWorker()->isVisible());

    // The mine still has orientation 1, so the decay picture must be the one of the r side. Decay
    // sprites exist for some numbers only: 2 has one, 1 gives null.
    cocos2d::Sprite* decay = drawable->getDecaySprite(2);
    ASSERT_NE(decay, nullptr);
    EXPECT_TRUE(shows(decay, "building_mine_r_decay_00.0.png"));
    EXPECT_EQ(drawable->getDecaySprite(1), nullptr);
    std::vector<std::pair<cocos2d::Node*, int>> snow;
    drawable->createThemeNodes(snow, winter.get());
    ASSERT_EQ(snow.size(), 1u);
    EXPECT_EQ(snow[0].second, drawable->getEffectZOrder() + 15);
}

TEST_F(MineDrawablesGlTest, APreviewMineWithoutDepositShowsTheMineAlone)
{
    // No deposit is appended, so neither vein nor miner may appear, and callers of both getters
    // must be ready for null.
    Building* mine = statics.mines[0]->createPreviewBuilding(&world->game, "");
    world->map->addObject(mine);
    auto* drawable = drawableOf<varnholt::MineDrawable>(mine);
    ASSERT_NE(drawable, nullptr);
    EXPECT_NE(drawable->getMainSprite(), nullptr);
    EXPECT_EQ(drawable->getVein(), nullptr);
    EXPECT_EQ(drawable->getWorker(), nullptr);
}

TEST_F(MineDrawablesGlTest, TheVeinFollowsItsSideComesBackAfterAThemeChangeAndMarksItsDepositForAMine)
{
    Building* vein = addBuilding(*statics.oreVeins[0], 3, 3);
    vein->setOrientation(1);
    auto* drawable = drawableOf<varnholt::OreVeinDrawable>(vein);
    ASSERT_NE(drawable, nullptr);
    ASSERT_NE(drawable->getVein(), nullptr);
    ASSERT_NE(drawable->getGlitter(), nullptr);
    EXPECT_TRUE(shows(drawable->getVein(), "nuggets_vein_00.0.png"));
    EXPECT_TRUE(drawable->getVein()->isFlippedX());
    EXPECT_TRUE(drawable->getGlitter()->isFlippedX());

    // The vein must be gone between the two calls and not just replaced in the second, so no
    // sprite of the old theme stays on the node.
    drawable->onThemeUnloading(summer.get());
    EXPECT_EQ(drawable->getVein(), nullptr);
    drawable->onThemeLoaded(winter.get());
    ASSERT_NE(drawable->getVein(), nullptr);
    EXPECT_EQ(drawable->getVein()->getParent(), drawable->getNode());

    // The call answers false and yet puts up the placement icon: the test relies on this side
    // effect. Passing null afterwards takes the icon away again, and there the answer does not
    // matter.
    EXPECT_FALSE(drawable->matchesBuildingClass(statics.mines[0].get()));
    EXPECT_TRUE(drawable->hasIcon("Placement"));
    drawable->matchesBuildingClass(nullptr);
    EXPECT_FALSE(drawable->hasIcon("Placement"));
}

TEST_F(MineDrawablesGlTest, ARuinPopsUpItsLastFilledResourceOnce)
{
    // Fills the slots before the drawable is fetched, so the drawable finds the stocks in place.
    // It returns a pointer, and googletest allows the fatal ASSERT macros only in functions
    // returning void, hence EXPECT inside.
    auto ruinHolding = [this](std::vector<const game::eco::Resource*> filled) {
        Building* ruin = addBuilding(statics.ruin, 3, 3);
        for (const game::eco::Resource* resource : filled) {
            ruin->findResourceSlot(resource, ResourceSlotInfo::Output)->getStock()->setClamped(3.0f);
        }
        auto* drawable = drawableOf<varnholt::RuinDrawable>(ruin);
        EXPECT_EQ(drawable->getNode()->getChildrenCount(), 1u) << "the pile's picture";
        return drawable;
    };
    EXPECT_FALSE(ruinHolding({})->hasIcon(varnholt::RuinDrawable::PopupIcon));

    const std::vector<const game::eco::Resource*> woodAndStone = {&game::eco::Resources::wood,
                                                                  &game::eco::Resources::stone};
    varnholt::RuinDrawable* popping = ruinHolding(woodAndStone);
    EXPECT_TRUE(popping->hasIcon(varnholt::RuinDrawable::PopupIcon));
    ASSERT_NE(popping->getIconLayer(), nullptr);
    // Actions run only on nodes in the running scene, so the icon layer must hang under the root
    // before time is advanced.
    root()->addChild(popping->getIconLayer());
    advance(4.0f);
    EXPECT_FALSE(popping->hasIcon(varnholt::RuinDrawable::PopupIcon)) << "it goes after its run";

    // A fresh ruin is used because the icon of the first has already run out. No time passes
    // before the check, so the scale is still the starting one.
    cocos2d::Node* icon = ruinHolding(woodAndStone)->detachIcon(varnholt::RuinDrawable::PopupIcon);
    EXPECT_TRUE(shows(icon, "res_stone.png")) << "the later of the two slots";
    // The fallback of -1 makes a missing icon fail the comparison without being dereferenced.
    EXPECT_FLOAT_EQ(icon ? icon->getScale() : -1.0f, 0.0f) << "it grows from nothing";
}

TEST_F(MineDrawablesGlTest, TheRuinedMinePlaysTheAnimationOfItsSide)
{
    Building* ruin = addBuilding(statics.ruinMine, 3, 3);
    ruin->setOrientation(7);
    auto* drawable = drawableOf<varnholt::RuinMineDrawable>(ruin);
    ASSERT_NE(drawable, nullptr);
    ASSERT_NE(drawable->getSprite(), nullptr);
    EXPECT_EQ(drawable->getAnimation(), "ruin_mine_l_00");
    ruin->setOrientation(1);
    // No change is reported by hand after the turn, so the name must follow setOrientation
    // directly.
    EXPECT_EQ(drawable->getAnimation(), "ruin_mine_r_00");
    std::vector<std::pair<cocos2d::Node*, int>> snow;
    drawable->createThemeNodes(snow, winter.get());
    EXPECT_EQ(snow.size(), 1u);
}

} // namespace
