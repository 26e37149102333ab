// The fire's and the plague's effect nodes over a building's drawable: a fire loaded while it
// burns shows its flames at once, the flames follow the burn progress and go when the fire is out,
// and the effect leaves the drawable with its action.
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/PlagueAction.h"
#include "content/townsfolk/TownEventEffects.h"
#include "content/townsfolk/drawables/TownEventEffectNodes.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/IDrawable.h"
#include "game/world/Building.h"
#include "tests/game/drawables/DrawableGlSupport.h"

namespace {

class TownEventEffectsGlTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        DrawableGlTest::SetUp();
        qvutil::SpriteSheetRequest request(qvutil::FilePath("images/units/townevents_fx", qvutil::Resources),
                                           nullptr);
        request.keepPngExtension = 1;
        ASSERT_TRUE(qvutil::loadSpriteSheet(request));
        varnholt::installTownEventEffects();
        type.setDecayRate(0.01f);
        building = type.createBuilding(&world->game);
        building->setPosition(18.0f, 18.0f);
        world->map->addObject(building);
        ASSERT_NE(building->getDrawable(), nullptr);
        root()->addChild(building->getDrawable()->getNode());
    }
    void TearDown() override
    {
        world->map->clear();
        varnholt::setTownEventEffects(nullptr);
        DrawableGlTest::TearDown();
    }

    worldtest::TestClass type{"hut", 2, 2};
    game::map::Building* building = nullptr;
};

} // namespace

TEST_F(TownEventEffectsGlTest, ABurningFireShowsItsFlamesAtOnceAndLosesThemWhenOut)
{
    auto* fire = new varnholt::FireAction(building);
    fire->state = varnholt::FireAction::Burning;
    fire->progress = 0.5f;
    building->addAction(fire);
    auto* node = static_cast<varnholt::FireFxNode*>(fire->getEffect());
    ASSERT_NE(node, nullptr);
    cocos2d::Node* layer = building->getDrawable()->getEffectNode();
    EXPECT_EQ(node->getParent(), layer);
    // On the map the layer is the map's; here it joins the running root.
    root()->addChild(layer);
    EXPECT_EQ(node->getFlameCount(), 4u) << "progress 0.5 burns with four flames";
    fire->progress = 0.9f;
    advance(6.0f);
    EXPECT_GT(node->getFlameCount(), 4u) << "more flames as the fire grows";
    fire->extinguish(1.0f, "test");
    EXPECT_EQ(node->getFlameCount(), 0u);

    auto* plague = new varnholt::PlagueAction(building);
    building->addAction(plague);
    ASSERT_NE(plague->getEffect(), nullptr);
    plague->update(1.0f);
    advance(12.0f); // clouds come and go without a fault
    // The building goes with its actions; their effects leave with them.
    building->demolish("other");
    world->map->deleteReleased();
}
