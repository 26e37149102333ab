/*
 * Runs the raid effect against a real drawable: the fixture places a building on the map, hangs a
 * raid action on it and lets fighters join, and the tests then read what the effect node shows.
 * The sheet and the raid presentation are set up before the building is made, and the building's
 * node joins the running root so that time can be advanced. The effect is not handed over directly
 * but found among the children of the drawable's effect node. The tests cover icon fan and fade,
 * the change from status to fight, detaching, and buildings that cannot or must not show the
 * raid's status.
 */
#include "content/townsfolk/RaidAction.h"
#include "content/townsfolk/TownieController.h"
#include "content/townsfolk/drawables/RaidFxNode.h"
#include "engine/2d/Sprite.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/BuildingDrawable.h"
#include "game/drawables/IDrawable.h"
#include "game/world/Unit.h"
#include "tests/game/drawables/DrawableGlSupport.h"

#include <cmath>

namespace {

// A bandit controller without behaviour: it offers no task and its update does nothing, so the
// raid's state follows from the calls to join and not from what the unit decides.
class BanditSide : public game::map::UnitController {
public:
    BanditSide() : UnitController("test_bandit") {}
    std::string getDefaultName() override { return "bandits"; }
    bool isInhabitant() override { return false; }
    bool canWork() override { return false; }
    game::map::UnitTask* chooseTask(game::map::Unit*) override { return nullptr; }
    void update(game::map::Unit*, float) override {}
};

// Supplies a bare node in place of building artwork, so the tests need no house sprite while the
// drawable still is a BuildingDrawable.
class PlainBuildingDrawable : public game::drawables::BuildingDrawable {
public:
    using BuildingDrawable::BuildingDrawable;
    cocos2d::Node* createNode() override { return cocos2d::Node::create(); }
};

// The class that gives a building a drawable fit for the raid effect. The test with a plain
// BuildingClass is its counterpart: there the raid runs with a null effect.
class HouseClass : public game::map::BuildingClass {
public:
    HouseClass() : BuildingClass("house", 2, 2, 0) {}
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override
    {
        return new PlainBuildingDrawable(building);
    }
};

class RaidFxNodeGlTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        DrawableGlTest::SetUp();
        qvutil::SpriteSheetRequest request(qvutil::FilePath("images/units/raid_fx", qvutil::Resources),
                                           nullptr);
        request.keepPngExtension = 1;
        // A failed load ends SetUp here, and GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(qvutil::loadSpriteSheet(request));
        varnholt::installRaidPresentation();
        building = addBuilding(type, 4.0f, 4.0f);
        drawable = building->getDrawable();
        ASSERT_NE(drawable, nullptr);
        root()->addChild(drawable->getNode());
    }
    void TearDown() override
    {
        // The maker is set outside the fixture and would outlast it, so it is cleared before the
        // base class tears down.
        varnholt::setRaidFxMaker(nullptr);
        DrawableGlTest::TearDown();
    }
    game::map::Unit* fighter(bool bandit)
    {
        auto* unit = new game::map::Unit();
        // The cast gives both arms of the conditional one type; two pointers to unrelated
        // controller classes would not compile.
        unit->setController(bandit ? static_cast<game::map::UnitController*>(new BanditSide())
                                   : new varnholt::TownieController());
        unit->setPosition(8.0f, 8.0f);
        world->map->addObject(unit);
        return unit;
    }
    varnholt::RaidAction* raidOn(int kind)
    {
        auto* raid = new varnholt::RaidAction(kind, building);
        building->addAction(raid);
        return raid;
    }
    // Searches anew on each call, because detaching and attaching a raid changes what hangs there.
    // Null means that the drawable has no effect node or that none of its children is a
    // RaidFxNode.
    varnholt::RaidFxNode* fxNode() const
    {
        cocos2d::Node* holder = drawable->getEffectNode();
        if (!holder) {
            return nullptr;
        }
        for (cocos2d::Node* child : holder->getChildren()) {
            if (auto* node = dynamic_cast<varnholt::RaidFxNode*>(child)) {
                return node;
            }
        }
        return nullptr;
    }

    HouseClass type;
    game::map::Building* building = nullptr;
    game::drawables::IDrawable* drawable = nullptr;
};

} // namespace

TEST_F(RaidFxNodeGlTest, FourFightersShowFourIconsFannedOutAndFadingWithAge)
{
    varnholt::RaidAction* raid = raidOn(varnholt::RaidAction::KindFire);
    for (int i = 0; i < 4; ++i) {
        raid->join("bandits", fighter(true));
    }
    // Without a map view the icon layer hangs nowhere: run it under the test's root.
    ASSERT_NE(drawable->getIconLayer(), nullptr);
    // A cocos2d node can have one parent at a time, so the layer is added just when nothing holds
    // it yet.
    if (!drawable->getIconLayer()->getParent()) {
        root()->addChild(drawable->getIconLayer());
    }
    advance(0.5f);
    varnholt::RaidFxNode* node = fxNode();
    ASSERT_NE(node, nullptr);
    const auto& icons = node->getIcons(1);
    ASSERT_EQ(icons.size(), 4u);
    // The last icon is opaque and each one before it is 48 fainter: 255 - 3 * 48 = 111 for the
    // first.
    const int opacities[] = {111, 159, 207, 255};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(icons[i]->getOpacity(), opacities[i]) << i;
        // Neighbouring icons lie 20 degrees apart on a radius of 15. Icon 0 sits at y = 0, icon 3
        // at -sin(60°) * 15, about -12.99.
        const float angle = 20.0f * static_cast<float>(i) * 3.14159265f / 180.0f;
        EXPECT_NEAR(icons[i]->getPosition().y, -std::sin(angle) * 15.0f, 1e-3f) << i;
    }
    EXPECT_TRUE(node->isEffectShown()) << "bandits inside a kind-1 raid ignite the building";
    EXPECT_TRUE(drawable->hasIcon(varnholt::RaidFxNode::StatusIcon));
}

TEST_F(RaidFxNodeGlTest, ASoldiersRaidShowsTheSoldiersStatusAndABattleShowsTheFight)
{
    varnholt::RaidAction* raid = raidOn(varnholt::RaidAction::KindDemolish);
    raid->join("townies", fighter(false));
    varnholt::RaidFxNode* node = fxNode();
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->getStatusIcon(), nullptr);
    EXPECT_EQ(node->getStatusIcon()->getName(), "notification_building_soldier_attack.png");
    EXPECT_TRUE(node->isStatusShown());
    EXPECT_FALSE(node->isEffectShown()) << "soldiers light nothing";

    // The second side turns the raid into a battle. The drawable still reports StatusIcon
    // afterwards although isStatusShown is false, so hasIcon alone does not tell status from
    // fight.
    raid->join("bandits", fighter(true));
    EXPECT_TRUE(node->isFightShown());
    EXPECT_FALSE(node->isStatusShown());
    EXPECT_TRUE(drawable->hasIcon(varnholt::RaidFxNode::StatusIcon));

    raid->attachToMap(nullptr);
    EXPECT_EQ(fxNode(), nullptr) << "a detached raid has no effect";
    // The raid already has both sides when it comes back, with no further join to trigger the
    // display. The node is looked up again, as the earlier pointer belongs to the time before the
    // detachment.
    raid->attachToMap(world->map);
    ASSERT_NE(fxNode(), nullptr);
    EXPECT_TRUE(fxNode()->isFightShown()) << "a raid attached in battle shows its fight at once";
}

TEST_F(RaidFxNodeGlTest, ABuildingWithoutABuildingDrawableRaidsWithoutAnEffect)
{
    game::map::BuildingClass plain{"plain", 1, 1, 0};
    game::map::Building* other = addBuilding(plain, 9.0f, 9.0f);
    auto* raid = new varnholt::RaidAction(varnholt::RaidAction::KindFire, other);
    other->addAction(raid);
    EXPECT_EQ(raid->getFx(), nullptr);
    raid->join("bandits", fighter(true));
    EXPECT_EQ(raid->getState(), varnholt::RaidAction::Raiding);
    // The building leaves the map before it is deleted, so the map keeps no pointer to it, and
    // both happen before its class, a local of this test, goes out of scope.
    world->map->removeObject(other);
    delete other;
}

TEST_F(RaidFxNodeGlTest, ABuildingThatShowsARaidStatusAlreadyKeepsIt)
{
    cocos2d::Node* other = cocos2d::Node::create();
    // Takes the icon's key before the raid exists, so the raid's effect finds it occupied when the
    // bandit joins.
    drawable->showIcon(varnholt::RaidFxNode::StatusIcon, -9, other, 0);
    varnholt::RaidAction* raid = raidOn(varnholt::RaidAction::KindLoot);
    raid->join("bandits", fighter(true));
    ASSERT_NE(fxNode(), nullptr);
    EXPECT_FALSE(fxNode()->isStatusShown());
    EXPECT_EQ(other->getParent() != nullptr, true) << "the other status stays";
}
