/*
 * Checks how the drawables of the bakery, the blacksmith, the butcher and the coaler turn visitors
 * and workers into sprites. The tests place a building, fetch its drawable and call the callbacks
 * by hand, in the order that matters for the case. A visitor slot reported with 3 starts a work
 * animation that is found again by the slot's name, and 2 or 0 ends it. Many checks count the
 * children of the base sprite, so each count depends on the calls made before it.
 */
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/buildings/drawables/ProducerDrawables.h"
#include "engine/2d/Sprite.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/Unit.h"
#include "tests/game/drawables/DrawableGlSupport.h"

using game::drawables::BakeryDrawable;
using game::drawables::BlacksmithDrawable;
using game::drawables::WorkshopDrawable;
using game::map::Building;

namespace {

class ProducerDrawablesGlTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        DrawableGlTest::SetUp();
        for (const char* sheet : {"images/buildings/buildings_01", "images/buildings/buildings_02"}) {
            qvutil::SpriteSheetRequest request(qvutil::FilePath(sheet, qvutil::Resources), nullptr);
            request.keepPngExtension = 1;
            // The load is checked with a fatal assertion, which in SetUp also keeps the test body
            // from running.
            ASSERT_TRUE(qvutil::loadSpriteSheet(request));
        }
        varnholt::installBuildingDrawables();
    }

    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
};

TEST_F(ProducerDrawablesGlTest, TheBakeryAnimatesOnlyTheStoveAndItsSmokeFollowsTheWorkers)
{
    Building* bakery = addBuilding(*statics.bakeries[0], 3, 3);
    auto* drawable = drawableOf<BakeryDrawable>(bakery);
    ASSERT_NE(drawable, nullptr);
    cocos2d::Sprite* base = drawable->getBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.0f));
    cocos2d::Node* overlay = base->getChildByTag(WorkshopDrawable::OverlayTag);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), 1);
    EXPECT_GT(overlay->getNumberOfRunningActions(), 0);
    EXPECT_EQ(drawable->getSmokeSprite(), nullptr) << "no worker, no smoke";
    drawable->onBuildingChanged();
    // The overlay is the base's only child so far. Every later count in this test builds on this
    // one.
    EXPECT_EQ(base->getChildrenCount(), 1) << "one overlay however often the building changes";

    // Three names that begin alike: the two longer ones are reported first, so an animation
    // started by a prefix match would show up in the count.
    auto* stove = slots.addVisitor(bakery, "stove", 9);
    auto* stove2 = slots.addVisitor(bakery, "stove2", 9);
    auto* stoveUnderscore = slots.addVisitor(bakery, "stove_2", 9);
    drawable->onVisitorSlotChanged(slots.slot(stove2), 3, slots.unit(stove2));
    drawable->onVisitorSlotChanged(slots.slot(stoveUnderscore), 3, slots.unit(stoveUnderscore));
    EXPECT_EQ(base->getChildrenCount(), 1) << "only \"stove\" animates";
    // An empty slot is reported before any animation was started, so the removal must cope with
    // having nothing to remove.
    drawable->onVisitorSlotChanged(slots.slot(stove), 0, nullptr);
    EXPECT_EQ(base->getChildrenCount(), 1) << "nothing to remove";
    drawable->onVisitorSlotChanged(slots.slot(stove), 3, slots.unit(stove));
    // Reported twice on purpose: the second notice must not add a second sprite, so the count
    // stays at two, the overlay and one work animation.
    drawable->onVisitorSlotChanged(slots.slot(stove), 3, slots.unit(stove));
    cocos2d::Sprite* work = drawable->getWorkAnimation("stove");
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->getTag(), 301);
    EXPECT_EQ(work->getLocalZOrder(), 200);
    EXPECT_EQ(base->getChildrenCount(), 2) << "one work animation";
    // The unit is still given, so it is the number 2 and not an empty slot that ends the
    // animation.
    drawable->onVisitorSlotChanged(slots.slot(stove), 2, slots.unit(stove));
    EXPECT_EQ(drawable->getWorkAnimation("stove"), nullptr);
    EXPECT_EQ(base->getChildrenCount(), 1);

    // The worker is a local object and is removed from the bakery before the test ends, so the
    // bakery does not keep its address.
    game::map::Unit worker;
    bakery->addWorker(&worker);
    drawable->onWorkerAdded();
    ASSERT_NE(drawable->getSmokeSprite(), nullptr);
    EXPECT_NE(drawable->getSmokeSprite()->getParent(), nullptr);
    EXPECT_FALSE(drawable->hasIcon(varnholt::VarnholtBuildingDrawable::SleepingIcon));
    bakery->removeWorker(&worker);
    drawable->onWorkerRemoved();
    ASSERT_NE(drawable->getSmokeSprite(), nullptr);
    // Before the first worker there was no smoke sprite at all. After the last one the drawable
    // keeps the sprite but takes it off its parent, so code asking whether it smokes must look at
    // the parent too.
    EXPECT_EQ(drawable->getSmokeSprite()->getParent(), nullptr) << "the smoke went with the last worker";

    ASSERT_NE(drawable->getSelectionShape(), nullptr);
    EXPECT_TRUE(drawable->getSelectionShape()->contains(cocos2d::Vec2(0.0f, 60.0f)));
    // A point on the same vertical line but nearer the ground, which shows that the outline starts
    // above y 10.
    EXPECT_FALSE(drawable->getSelectionShape()->contains(cocos2d::Vec2(0.0f, 10.0f)));
}

TEST_F(ProducerDrawablesGlTest, TheBlacksmithShowsTwoForgesAndItsPreviewStandsStill)
{
    Building* smithy = addBuilding(*statics.blacksmiths[1], 3, 3);
    auto* drawable = drawableOf<BlacksmithDrawable>(smithy);
    ASSERT_NE(drawable, nullptr);
    cocos2d::Sprite* base = drawable->getBase();
    ASSERT_NE(base, nullptr);
    // The blacksmith's overlay lies at 200, while the bakery's lies at 1.
    EXPECT_EQ(base->getChildByTag(WorkshopDrawable::OverlayTag)->getLocalZOrder(), 200);
    // All four places are reported as working, but only the first two have an animation. The
    // others must be ignored without an error.
    for (const char* name : {"stove", "stove2", "stove3", "stove4"}) {
        auto* place = slots.addVisitor(smithy, name, 9);
        drawable->onVisitorSlotChanged(slots.slot(place), 3, slots.unit(place));
    }
    ASSERT_NE(drawable->getWorkAnimation("stove"), nullptr);
    ASSERT_NE(drawable->getWorkAnimation("stove2"), nullptr);
    EXPECT_EQ(drawable->getWorkAnimation("stove3"), nullptr);
    EXPECT_EQ(drawable->getWorkAnimation("stove4"), nullptr);
    // The tags count on from 301 with the place, so the second forge has 302.
    EXPECT_EQ(drawable->getWorkAnimation("stove2")->getTag(), 302);
    // The overlay and the two forges. An animation for stove3 or stove4 would make it more.
    EXPECT_EQ(base->getChildrenCount(), 3);
    ASSERT_NE(drawable->getSelectionShape(), nullptr);
    EXPECT_TRUE(drawable->getSelectionShape()->contains(cocos2d::Vec2(0.0f, 60.0f)));

    Building* preview = addBuilding(*statics.bakeries[2], 6, 6);
    // The state is set before the drawable is fetched, and one more change is reported afterwards,
    // so the overlay must be still from the start and stay so.
    preview->setState(Building::StatePreview);
    auto* still = drawableOf<BakeryDrawable>(preview);
    ASSERT_NE(still, nullptr);
    still->onBuildingChanged();
    cocos2d::Node* overlay = still->getBase()->getChildByTag(WorkshopDrawable::OverlayTag);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getNumberOfRunningActions(), 0);
}

TEST_F(ProducerDrawablesGlTest, TheButcherAndTheCoalerSmokeWithoutWorkersAndAnimateTheirFirstPlace)
{
    // The type points to a class owned by the static buildings. The flag onNode tells where the
    // work animation hangs: on the drawable's node or on its base sprite.
    struct Case {
        varnholt::AbstractBuildingClass* type;
        const char* first;
        const char* second;
        int tag;
        bool onNode;
    };
    const Case cases[] = {{statics.butchers[0].get(), "butcherslot", "butcherslot_2", 300, true},
                          {statics.coalers[0].get(), "coaler1", "coaler2", 301, false}};
    // The butcher stands at x 2 and the coaler at x 6, so the two do not share a place.
    float x = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Building* building = addBuilding(*c.type, x, 3);
        x += 4.0f;
        auto* drawable = drawableOf<WorkshopDrawable>(building);
        ASSERT_NE(drawable, nullptr);
        ASSERT_NE(drawable->getBase(), nullptr);
        EXPECT_EQ(drawable->getBase()->getChildByTag(WorkshopDrawable::OverlayTag), nullptr) << "no overlay";
        // No worker was added to either building, so the smoke cannot come from one, unlike the
        // bakery's.
        ASSERT_NE(drawable->getSmokeSprite(), nullptr) << "smoke with no worker";
        EXPECT_NE(drawable->getSmokeSprite()->getParent(), nullptr);
        ASSERT_NE(drawable->getSelectionShape(), nullptr);

        // The second place is reported before the first, so its missing animation cannot be
        // explained by the first one being busy.
        auto* second = slots.addVisitor(building, c.second, 9);
        drawable->onVisitorSlotChanged(slots.slot(second), 3, slots.unit(second));
        EXPECT_EQ(drawable->getWorkAnimation(c.second), nullptr);
        auto* first = slots.addVisitor(building, c.first, 9);
        drawable->onVisitorSlotChanged(slots.slot(first), 3, slots.unit(first));
        cocos2d::Sprite* work = drawable->getWorkAnimation(c.first);
        ASSERT_NE(work, nullptr);
        EXPECT_EQ(work->getTag(), c.tag);
        EXPECT_EQ(work->getParent(), c.onNode ? drawable->getNode() : drawable->getBase());
        // The anchor goes with the parent: bottom centre on the node for the butcher, the lower
        // left corner on the base sprite for the coaler.
        EXPECT_EQ(work->getAnchorPoint(), c.onNode ? cocos2d::Vec2(0.5f, 0.0f) : cocos2d::Vec2(0.0f, 0.0f));
        // Here the slot is reported empty, with 0 and no unit, and the animation must go just as
        // it does for 2.
        drawable->onVisitorSlotChanged(slots.slot(first), 0, nullptr);
        EXPECT_EQ(drawable->getWorkAnimation(c.first), nullptr);
    }
}

} // namespace
