// The drawables of the harvest fields and of the vineyard, weaver, windmill and wine farm.
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/FieldDrawables.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/buildings/drawables/SecondProducerDrawables.h"
#include "content/townsfolk/FireAction.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/SelectionShape.h"
#include "game/drawables/UnitSkin.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "tests/game/drawables/DrawableGlSupport.h"

#include <algorithm>

using game::map::Building;
using game::map::BuildingClass;

namespace {

// Loads the building sheets and installs the drawables before each test. The tests then add a
// building, fetch its drawable and call its notification methods by hand, with made-up slots from
// the base fixture, so each visual change can be tied to a single notice.
class FieldDrawablesGlTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        DrawableGlTest::SetUp();
        for (const char* sheet : {"images/buildings/buildings_01", "images/buildings/buildings_fields"}) {
            qvutil::SpriteSheetRequest request(qvutil::FilePath(sheet, qvutil::Resources), nullptr);
            request.keepPngExtension = 1;
            // A fatal failure here leaves SetUp before the drawables are installed, and GoogleTest
            // then skips the test body, so no test runs with half of its frames loaded.
            ASSERT_TRUE(qvutil::loadSpriteSheet(request));
        }
        // Has to come before any test adds a building, because the tests ask for concrete drawable
        // classes such as CornfieldDrawable and give up when they get null.
        varnholt::installBuildingDrawables();
    }

    // Collects the tags of the direct children only. Sorting makes the result independent of the
    // order in which children were added or put back, and duplicates stay in, so a node added
    // twice would fail a comparison.
    std::vector<int> childTags(cocos2d::Node* node)
    {
        std::vector<int> tags;
        for (cocos2d::Node* child : node->getChildren()) {
            tags.push_back(child->getTag());
        }
        std::sort(tags.begin(), tags.end());
        return tags;
    }

    // A reference to the shared building classes, not a copy. It is bound when the fixture is
    // constructed, which is before SetUp runs.
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
};

TEST_F(FieldDrawablesGlTest, FieldStagesRotWhileTheFieldCannotGrow)
{
    Building* corn = addBuilding(statics.cornfield, 3, 3);
    // The growth key switched for each row below shares the stem cornfield_1x1 with this name, so
    // change the two together.
    corn->setObjectName("cornfield_1x1_0");
    auto* drawable = drawableOf<game::drawables::CornfieldDrawable>(corn);
    ASSERT_NE(drawable, nullptr);
    const struct {
        const char* theme;
        bool disallowed;
        std::vector<std::string> stages;
    } rows[] = {
        {"summer", false, {"c0", "c1", "c2", "c3"}},
        {"winter", false, {"c0_rotten", "c1_rotten", "c2_rotten", "c3_rotten"}},
        {"summer", true, {"c0_rotten", "c1_rotten", "c3_rotten", "c3_rotten"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.theme) + (row.disallowed ? " disallowed" : ""));
        // Theme and key are both set for every row because the rows share one world. Without this
        // the winter of the second row would carry over into the third, which expects summer.
        world->game.setTheme(game::Theme::getById(row.theme));
        world->game.setKeyAllowed("cornfield_1x1_growth", !row.disallowed);
        // Sized to four up front, as the drawable writes each stage name through a pointer to an
        // element.
        std::vector<std::string> stages(4);
        drawable->getStageFrameNames("c", nullptr, &stages[0], &stages[1], &stages[2], &stages[3]);
        EXPECT_EQ(stages, row.stages);
    }
}

// Runs each field through a drop to empty and a refill. Only the cornfield may be flat when empty;
// after the refill none of the three may be.
TEST_F(FieldDrawablesGlTest, HopAndVineFieldsEndEveryStockChangeDrawnHigh)
{
    const struct {
        varnholt::AbstractHarvestResourceBuilding* type;
        bool flatWhenEmpty;
    } rows[] = {{&statics.cornfield, true}, {&statics.hopsfield, false}, {&statics.vinefield, false}};
    float x = 2;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type->getId());
        Building* field = addBuilding(*row.type, x, 2);
        x += 2;
        auto* drawable = dynamic_cast<game::drawables::ResourceObjectDrawable*>(field->getDrawable());
        ASSERT_NE(drawable, nullptr);
        root()->addChild(drawable->getNode());
        drawabletest::FakeSlots::Resource* stock = slots.addResource(field, "harvest", 0.0f);
        // The last two arguments are the old and the new amount, here 10 down to 0. The slot was
        // created with 0, so it already agrees with the reported new amount.
        drawable->onResourceSlotChanged(slots.slot(stock), 10.0f, 0.0f);
        EXPECT_EQ(drawable->isFlat(), row.flatWhenEmpty);
        // The slot is updated before the notice, so a drawable that reads the slot and one that
        // reads the arguments both see 5.
        stock->amount = 5.0f;
        drawable->onResourceSlotChanged(slots.slot(stock), 0.0f, 5.0f);
        EXPECT_FALSE(drawable->isFlat());
        // Compares the stored draw order with a freshly computed one, which catches a change of
        // flatness that leaves the old order in place.
        EXPECT_EQ(drawable->getDrawOrder(), drawable->computeDrawOrder());
    }
}

// A controller whose units wear the townsfolk's frame names.
class SkinnedController : public game::map::UnitController {
public:
    SkinnedController() : UnitController("skinned") {}
    const game::drawables::UnitSkin* getSkin() override { return skin.get(); }
    bool isInhabitant() override { return true; }
    bool canWork() override { return true; }
    game::map::UnitTask* chooseTask(game::map::Unit*) override { return nullptr; }
    void update(game::map::Unit*, float) override {}

    // Owned by the controller; getSkin only lends the raw pointer. With the single layer "body"
    // and the separator "_", a unit whose body attribute is "monk" gets frames starting with
    // townie_monk, as in townie_monk_work_1.0.png.
    std::unique_ptr<game::drawables::UnitSkin> skin = game::drawables::UnitSkin::parse(
        R"({"path": "townie", "member-separator": "_", "layers": {"body": {}}})");
};

// Follows one work sprite from start to end: a notice for a foreign place creates none, state 3 at
// the field's own place creates it, a repeated notice keeps it and state 0 removes it.
TEST_F(FieldDrawablesGlTest, HarvestersWorkInTheirFieldInTheirOwnLook)
{
    const struct {
        BuildingClass* type;
        const char* place;
        const char* body;
        // The expected horizontal scale; -1 means the hops harvester is drawn mirrored.
        float scaleX;
    } rows[] = {{&statics.hopsfield, "hops", "monk", -1.0f}, {&statics.vinefield, "grapes", "juicer", 1.0f}};
    float x = 2;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.place);
        Building* field = addBuilding(*row.type, x, 2);
        x += 3;
        auto* drawable = drawableOf<game::drawables::WorkedFieldDrawable>(field);
        ASSERT_NE(drawable, nullptr);
        game::map::Unit harvester;
        harvester.setController(new SkinnedController());
        // Set before the first notice, since the body value becomes part of the expected frame
        // name.
        harvester.getAttributes().set("body", row.body);
        auto* other = slots.addVisitor(field, "carpenter", 9);
        drawable->onVisitorSlotChanged(slots.slot(other), 3, &harvester);
        EXPECT_EQ(drawable->getWorkSprite(), nullptr);
        auto* place = slots.addVisitor(field, row.place, 9);
        drawable->onVisitorSlotChanged(slots.slot(place), 3, &harvester);
        cocos2d::Sprite* work = drawable->getWorkSprite();
        ASSERT_NE(work, nullptr);
        EXPECT_EQ(work->getParent(), drawable->getNode());
        EXPECT_TRUE(work->isFrameDisplayed(cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(
            std::string("townie_") + row.body + "_work_1.0.png")));
        EXPECT_EQ(work->getScaleX(), row.scaleX);
        EXPECT_EQ(work->getNumberOfRunningActions(), 1);
        // The same notice again has to leave the sprite alone. Comparing pointers shows that it
        // was not replaced, which would restart its animation.
        drawable->onVisitorSlotChanged(slots.slot(place), 3, &harvester);
        EXPECT_EQ(drawable->getWorkSprite(), work) << "one sprite while the work goes on";
        drawable->onVisitorSlotChanged(slots.slot(place), 0, nullptr);
        EXPECT_EQ(drawable->getWorkSprite(), nullptr);
    }
}

TEST_F(FieldDrawablesGlTest, TheHerbGardenShowsItsRegrowthItsGardenerAndSnow)
{
    Building* garden = addBuilding(statics.herbgarden, 4, 4);
    auto* drawable = drawableOf<game::drawables::HerbgardenDrawable>(garden);
    ASSERT_NE(drawable, nullptr);
    ASSERT_NE(drawable->getBase(), nullptr);
    auto frameOf = [](const char* name) {
        return cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    };
    // No notification is called by hand here, so the state change itself has to reach the
    // drawable.
    garden->setState(Building::StateRegrow);
    EXPECT_TRUE(drawable->getBase()->isFrameDisplayed(frameOf("building_herbgarden_02.0.png")));
    garden->setState(Building::StateIdle);
    EXPECT_TRUE(drawable->getBase()->isFrameDisplayed(frameOf("building_herbgarden_00.0.png")));

    auto* other = slots.addVisitor(garden, "carpenter", 9);
    drawable->onVisitorSlotChanged(slots.slot(other), 3, nullptr);
    EXPECT_EQ(drawable->getNode()->getChildByTag(game::drawables::HerbgardenDrawable::GardenerTag), nullptr);
    // The gardener's sequence of the animation script is the one named by the unit's look.
    auto* bed = slots.addVisitor(garden, "herbgarden1", 9);
    game::map::Unit farmer;
    farmer.setAppearance("townie_farmer");
    drawable->onVisitorSlotChanged(slots.slot(bed), 3, &farmer);
    cocos2d::Node* gardener =
        drawable->getNode()->getChildByTag(game::drawables::HerbgardenDrawable::GardenerTag);
    ASSERT_NE(gardener, nullptr);
    EXPECT_EQ(gardener->getLocalZOrder(), 200);
    EXPECT_EQ(gardener->getNumberOfRunningActions(), 1);
    // The farmer is still passed along, so it is the state leaving 3 that removes the gardener,
    // not a missing unit.
    drawable->onVisitorSlotChanged(slots.slot(bed), 1, &farmer);
    EXPECT_EQ(drawable->getNode()->getChildByTag(game::drawables::HerbgardenDrawable::GardenerTag), nullptr);

    std::vector<std::pair<cocos2d::Node*, int>> snow;
    drawable->createThemeNodes(snow, game::Theme::getById("summer"));
    // Summer adds nothing, which is why the same vector can be reused for winter and its size
    // compared with exactly 1.
    EXPECT_TRUE(snow.empty());
    drawable->createThemeNodes(snow, game::Theme::getById("winter"));
    ASSERT_EQ(snow.size(), 1u);
    EXPECT_EQ(snow[0].second, 5);
}

// Five sheep carry the tags 100 to 104 and the three shearings 105 to 107. Starting a shearing
// removes one sheep and adds one shearing node; ending it restores the original five.
TEST_F(FieldDrawablesGlTest, EachShearingTakesOneSheepAwayAndTheSheepComesBack)
{
    Building* walk = addBuilding(statics.sheepwalk, 4, 4);
    auto* drawable = drawableOf<game::drawables::SheepwalkDrawable>(walk);
    ASSERT_NE(drawable, nullptr);
    cocos2d::Node* node = drawable->getNode();
    const std::vector<int> grazing = {100, 101, 102, 103, 104};
    ASSERT_EQ(childTags(node), grazing);
    EXPECT_EQ(node->getChildByTag(101)->getLocalZOrder(), 106);
    EXPECT_EQ(node->getChildByTag(104)->getLocalZOrder(), 110);

    const struct {
        // The order is the shearing's local z-order. For variant 1 it is 106, the same as that of
        // sheep 101, whose place it takes.
        int variant, sheep, shearing, order;
    } rows[] = {{0, 100, 105, 107}, {1, 101, 106, 106}, {2, 102, 107, 109}};
    auto* pen = slots.addVisitor(walk, "sheep1", 9);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.variant);
        // Started directly rather than through the slot, so that the row decides the variant and
        // the test knows which sheep must vanish.
        drawable->startShearing(row.variant, nullptr);
        EXPECT_EQ(node->getChildByTag(row.sheep), nullptr);
        ASSERT_NE(node->getChildByTag(row.shearing), nullptr);
        EXPECT_EQ(node->getChildByTag(row.shearing)->getLocalZOrder(), row.order);
        // A general refresh in the middle of a shearing must not bring the sheep back; only the
        // slot notice below does.
        drawable->onBuildingChanged();
        EXPECT_EQ(node->getChildByTag(row.sheep), nullptr) << "not back while it is shorn";
        drawable->onVisitorSlotChanged(slots.slot(pen), 1, nullptr);
        EXPECT_EQ(childTags(node), grazing);
    }
    // Counts the shearing nodes present whatever their variant, so the loop below holds no matter
    // which one a slot notice picks.
    auto shearings = [&] {
        int count = 0;
        for (int tag : game::drawables::SheepwalkDrawable::ShearingTags) {
            count += node->getChildByTag(tag) ? 1 : 0;
        }
        return count;
    };
    // State 3 is reported five times without an end in between. The child count stays at 5, four
    // grazing sheep and one shearing, so repeated notices neither pile up shearings nor take away
    // more sheep.
    for (int notice = 0; notice < 5; ++notice) {
        drawable->onVisitorSlotChanged(slots.slot(pen), 3, nullptr);
        EXPECT_EQ(shearings(), 1) << "one shearing at a time";
        EXPECT_EQ(node->getChildrenCount(), 5) << "it replaces one sheep";
    }

    std::vector<std::pair<cocos2d::Node*, int>> snow;
    drawable->createThemeNodes(snow, game::Theme::getById("winter"));
    ASSERT_EQ(snow.size(), 2u);
    EXPECT_EQ(snow[0].second, 5);
    EXPECT_EQ(snow[1].second, 115);
}

// The sails need both a worker and no burning fire. The test changes one condition at a time:
// worker arrives, fire starts, fire goes out, worker leaves.
TEST_F(FieldDrawablesGlTest, TheWindmillsSailsTurnWithAWorkerAndNoFire)
{
    Building* mill = addBuilding(*statics.windmills[0], 4, 4);
    auto* drawable = drawableOf<game::drawables::WindmillDrawable>(mill);
    ASSERT_NE(drawable, nullptr);
    ASSERT_NE(drawable->getSails(), nullptr);
    EXPECT_EQ(
        drawable->getNode()->getChildByTag(game::drawables::WindmillDrawable::SailsTag)->getLocalZOrder(),
        200);
    EXPECT_FALSE(drawable->areSailsTurning());

    game::map::Unit miller;
    mill->addWorker(&miller);
    // The notification carries no arguments, so the mill has to hold the worker before it is
    // called.
    drawable->onWorkerAdded();
    EXPECT_TRUE(drawable->areSailsTurning());
    EXPECT_EQ(drawable->getSails()->getNumberOfRunningActions(), 1);

    auto* fire = new varnholt::FireAction();
    mill->addAction(fire);
    drawable->onBuildingChanged();
    EXPECT_FALSE(drawable->areSailsTurning());
    // Checked as well as the flag, to show that the rotation has really ended on the sprite.
    EXPECT_EQ(drawable->getSails()->getNumberOfRunningActions(), 0);
    // The action stays on the mill and only its state changes, so the sails must go by the state
    // of the fire and not by its mere presence.
    fire->state = varnholt::FireAction::Extinguished;
    drawable->onBuildingChanged();
    EXPECT_TRUE(drawable->areSailsTurning());

    // The miller is a local variable and is taken off the mill before it goes out of scope.
    mill->removeWorker(&miller);
    drawable->onWorkerRemoved();
    EXPECT_FALSE(drawable->areSailsTurning());
    EXPECT_TRUE(drawable->getSelectionShape()->contains(cocos2d::Vec2(0, 60)));
}

// Each shop has two work places, of which only one gets an animation. Smoke is checked separately,
// since it follows the worker and not the slot.
TEST_F(FieldDrawablesGlTest, OnlyTheFirstWorkPlaceOfVineyardAndWeaverShowsWork)
{
    const struct {
        BuildingClass* type;
        const char* shown;
        const char* silent;
        bool smokes;
    } rows[] = {{statics.vineyards[0].get(), "stove", "stove2", true},
                {statics.weavers[0].get(), "weaver1", "weaver2", false}};
    float at = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type->getId());
        Building* shop = addBuilding(*row.type, at, at);
        // Moves the next shop away along both axes: the first stands at 1, 1 and the second at 6,
        // 6.
        at += 5;
        auto* drawable = drawableOf<game::drawables::WorkshopDrawable>(shop);
        ASSERT_NE(drawable, nullptr);
        auto* silent = slots.addVisitor(shop, row.silent, 9);
        drawable->onVisitorSlotChanged(slots.slot(silent), 3, nullptr);
        // Asked for by the name of the silent place, before the other place is in use, so no other
        // animation can be mistaken for it.
        EXPECT_EQ(drawable->getWorkAnimation(row.silent), nullptr);
        auto* shown = slots.addVisitor(shop, row.shown, 9);
        drawable->onVisitorSlotChanged(slots.slot(shown), 3, nullptr);
        ASSERT_NE(drawable->getWorkAnimation(row.shown), nullptr);
        EXPECT_EQ(drawable->getWorkAnimation(row.shown)->getLocalZOrder(), 200);
        // State 2 ends the work here, as 0 and 1 do in the tests above; 3 is the one value with
        // which these tests start it.
        drawable->onVisitorSlotChanged(slots.slot(shown), 2, nullptr);
        EXPECT_EQ(drawable->getWorkAnimation(row.shown), nullptr);

        game::map::Unit worker;
        shop->addWorker(&worker);
        drawable->onWorkerAdded();
        // The work animation has already ended, so the worker alone must bring the vineyard's
        // smoke, while the weaver stays without any.
        EXPECT_EQ(drawable->getSmokeSprite() != nullptr, row.smokes);
        // The worker lives for one pass of the loop but the shop stays in the world, so it must be
        // removed before the pass ends.
        shop->removeWorker(&worker);
        drawable->onWorkerRemoved();
    }
}

} // namespace
