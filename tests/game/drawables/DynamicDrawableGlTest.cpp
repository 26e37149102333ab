#include "engine/2d/Sprite.h"
#include "framework/skeleton/CCSpine.h"
#include "game/drawables/BuildingDynamicDrawable.h"
#include "game/drawables/BuildingDynamicDrawableData.h"
#include "game/drawables/SpineLayer.h"
#include "game/drawables/SpriteLayer.h"
#include "platform/util/Random.h"
#include "tests/game/drawables/DrawableGlSupport.h"
#include "tests/game/drawables/JsonSupport.h"

#include <set>

using namespace game::drawables;
using namespace game::map;
using cocos2d::Vec2;
using drawabletest::FakeSlots;
using drawabletest::nearFrame;
using rendertest::near;

namespace {

// What at() reads where nothing has been drawn over the cleared window.
const cocos2d::Color4B kBlack(0, 0, 0, 255);

// Takes the bare name, so shipped("mill") looks up data/buildings/mill.json among the resources.
BuildingDynamicDrawableData* shipped(const std::string& name)
{
    return BuildingDynamicDrawableData::get(
        qvutil::FilePath("data/buildings/" + name + ".json", qvutil::Resources));
}

// Helpers that reach into a drawable. Their casts are unchecked, so the caller has to know the
// kind of building class and of layer it asks for.
class DynamicDrawableTest : public drawabletest::DrawableGlTest {
protected:
    // The drawable of the building, shown at (128, 40) under the running root.
    BuildingDynamicDrawable* show(Building* building)
    {
        // Holds for buildings of a DynamicBuildingClass; another class's drawable would be miscast
        // here.
        auto* drawable = static_cast<BuildingDynamicDrawable*>(building->getDrawable());
        root()->addChild(drawable->getNode());
        // The pixel checks build on this point: at(128, 60) looks 20 above the drawable's origin,
        // while hitTest() and getBounds() are given in coordinates relative to that origin.
        drawable->getNode()->setPosition(128, 40);
        return drawable;
    }

    // The index is the layer's place in the definition. at() throws when it is out of range, and
    // the layer must be a sprite layer: the mill's layer 0 is a skeleton and needs the other cast.
    static SpriteLayerInstance* spriteLayer(BuildingDynamicDrawable* drawable, size_t index)
    {
        return static_cast<SpriteLayerInstance*>(drawable->getInstances().at(index).get());
    }

    static std::string variable(BuildingDynamicDrawable* drawable, const std::string& name)
    {
        // A null pointer means the variable was never set. It gets its own text so that a test can
        // tell it from a variable set to the empty string, as "theme" is after unloading.
        const std::string* value = drawable->getValues().getVariable(name);
        return value ? *value : "<unset>";
    }
};

} // namespace

// Walks one house through a state change, the loss of its theme and a new theme. Each phase starts
// from the image the previous one left behind.
TEST_F(DynamicDrawableTest, HouseFollowsStateAndThemeWithTransitions)
{
    DynamicBuildingClass type("house", 1, 1, 0);
    type.setDrawableData(shipped("house"));
    ASSERT_NE(type.getDrawableData(), nullptr);
    BuildingDynamicDrawable* drawable = show(addBuilding(type, 3, 3));
    Building* building = drawable->getBuilding();
    SpriteLayerInstance* layer = spriteLayer(drawable, 0);

    EXPECT_EQ(variable(drawable, "typeId"), "house");
    EXPECT_EQ(variable(drawable, "theme"), "summer");
    EXPECT_EQ(variable(drawable, "building-state"), "idle");
    EXPECT_EQ(variable(drawable, "working-state"), "idle");
    EXPECT_EQ(variable(drawable, "durability-level"), "0");
    // The first evaluation shows its image at once, even though the layer cross-fades.
    EXPECT_EQ(layer->getImageName(), "house_summer.png");
    ASSERT_NE(layer->getSprite(), nullptr);
    EXPECT_EQ(layer->getSprite()->getOpacity(), 255);
    EXPECT_EQ(layer->getSprite()->getAnchorPoint(), Vec2(0.5f, 0.0f));
    drawNode(root());
    // The house's frame (48 x 40) stands centred on the point: (128, 60) is its pixel (24, 20).
    EXPECT_TRUE(nearFrame(at(128, 60), "house_summer.png", 24, 20));

    // Bounds: the definition's rectangle, its touch diamond and the sprite.
    EXPECT_TRUE(drawable->getBounds().equals(cocos2d::Rect(-32, 0, 64, 40)));
    // (0, 20) lies inside the diamond. (24, 40) is outside it but on the corner of the 48 x 40
    // sprite, which reaches from -24 to 24. (30, 20) is within the bounds yet misses both shapes,
    // and (0, 41) is above everything.
    EXPECT_TRUE(drawable->hitTest(Vec2(0, 20)));
    EXPECT_TRUE(drawable->hitTest(Vec2(24, 40)));
    EXPECT_FALSE(drawable->hitTest(Vec2(30, 20)));
    EXPECT_FALSE(drawable->hitTest(Vec2(0, 41)));

    // A state change cross-fades: both sprites for 0.4 s, then only the new one.
    building->setState(Building::StateConstruction);
    // The layer already names the new image and returns its sprite while that sprite is still
    // transparent; the old one stays as a second child.
    EXPECT_EQ(layer->getImageName(), "house_construction.png");
    EXPECT_EQ(layer->getSprite()->getOpacity(), 0);
    EXPECT_EQ(layer->getNode()->getChildrenCount(), 2);
    // Half of the 0.4 s fade, so the opacity is near 127. The wide limits leave room for the steps
    // in which advance() moves time.
    advance(0.2f);
    EXPECT_GT(layer->getSprite()->getOpacity(), 60);
    EXPECT_LT(layer->getSprite()->getOpacity(), 200);
    // 0.2 + 0.3 = 0.5 s is past the 0.4 s fade, so the old sprite has been removed.
    advance(0.3f);
    EXPECT_EQ(layer->getNode()->getChildrenCount(), 1);
    EXPECT_EQ(layer->getSprite()->getOpacity(), 255);
    drawNode(root());
    EXPECT_TRUE(nearFrame(at(128, 60), "house_construction.png", 24, 20));

    // Without a theme a standing house shows nothing; the new theme brings the winter house.
    drawable->onThemeUnloading(summer.get());
    EXPECT_EQ(variable(drawable, "theme"), "");
    // The construction image does not depend on the theme and stays; the house has to go idle
    // before the missing theme shows.
    EXPECT_EQ(layer->getImageName(), "house_construction.png");
    building->setState(Building::StateIdle);
    EXPECT_EQ(layer->getImageName(), "");
    EXPECT_EQ(layer->getSprite(), nullptr);
    // The layer has no current sprite from the moment of the change, but the window is checked
    // after the leaving sprite has had time to fade and be removed.
    advance(0.5f);
    EXPECT_EQ(layer->getNode()->getChildrenCount(), 0);
    drawNode(root());
    EXPECT_TRUE(near(at(128, 60), kBlack));
    drawable->onThemeLoaded(winter.get());
    EXPECT_EQ(layer->getImageName(), "house_winter.png");
    advance(0.5f);
    drawNode(root());
    EXPECT_TRUE(nearFrame(at(128, 60), "house_winter.png", 24, 20));

    // A state without a name.
    drawable->onStateChanged(9, 0);
    EXPECT_EQ(variable(drawable, "building-state"), "");
}

// Checks how fill levels and unit states become variables, and how the saw and plank layers follow
// them.
TEST_F(DynamicDrawableTest, WorkshopFollowsItsSlotsAndWorker)
{
    DynamicBuildingClass type("workshop", 2, 2, 0);
    type.setDrawableData(shipped("workshop"));
    Building* building = addBuilding(type, 3, 3);
    FakeSlots::Resource* planks = slots.addResource(building, "planks", 0.55f);
    // Unit state 9 counts as working here; state 2, set further down, counts as idle.
    FakeSlots::Visitor* carpenter = slots.addVisitor(building, "carpenter", 9);
    BuildingDynamicDrawable* drawable = show(building);
    SpriteLayerInstance* saw = spriteLayer(drawable, 1);
    SpriteLayerInstance* stack = spriteLayer(drawable, 2);

    EXPECT_EQ(variable(drawable, "planks-state"), "5");
    EXPECT_EQ(variable(drawable, "carpenter-state"), "working");
    EXPECT_EQ(stack->getImageName(), "workshop_planks_some.png");
    EXPECT_EQ(stack->getSprite()->getOpacity(), 255);
    // The first evaluation showed the idle saw; the visitor replay right after found the
    // carpenter at work, and that change fades: out 0.3 s, then in 0.3 s.
    EXPECT_TRUE(drawable->isWorking());
    EXPECT_EQ(variable(drawable, "working-state"), "working");
    EXPECT_EQ(saw->getImageName(), "workshop_saw");
    EXPECT_EQ(saw->getSprite()->getOpacity(), 0);
    EXPECT_EQ(saw->getNode()->getChildrenCount(), 2);
    // Still within the 0.3 s in which the old sprite fades out, so the new one has not begun to
    // appear.
    advance(0.25f);
    EXPECT_EQ(saw->getSprite()->getOpacity(), 0);
    // 0.25 + 0.4 = 0.65 s is past both halves of the fade, 0.6 s together.
    advance(0.4f);
    EXPECT_EQ(saw->getSprite()->getOpacity(), 255);
    EXPECT_EQ(saw->getNode()->getChildrenCount(), 1);
    // The animation runs at 8 frames per second over workshop_saw.0.png to .3.png.
    EXPECT_GT(saw->getSprite()->getNumberOfRunningActions(), 0);

    struct Step {
        float fill;
        const char* variable;
        const char* image;
    };
    // The level is the fill in tenths, cut off and not rounded: 0.58 gives 5.8 and stays "5", 0.61
    // gives "6". The two ends have words of their own, and levels 5 and 6 share an image.
    const Step steps[] = {
        {0.58f, "5", "workshop_planks_some.png"},
        {0.61f, "6", "workshop_planks_some.png"},
        {1.0f, "full", "workshop_planks_full.png"},
        {0.0f, "empty", ""},
    };
    for (const Step& s : steps) {
        planks->fill = s.fill;
        drawable->onResourceSlotChanged(FakeSlots::slot(planks), 0, 0);
        EXPECT_EQ(variable(drawable, "planks-state"), s.variable) << s.fill;
        EXPECT_EQ(stack->getImageName(), s.image) << s.fill;
    }

    // While the building regrows, the level gets a prefix: a fill of 0.3 becomes "regrow-3". The
    // handler is called after the state change, so the variable is worked out under the new state.
    building->setState(Building::StateRegrow);
    planks->fill = 0.3f;
    drawable->onResourceSlotChanged(FakeSlots::slot(planks), 0, 0);
    EXPECT_EQ(variable(drawable, "planks-state"), "regrow-3");

    // The carpenter leaves: the slot is unavailable and the saw goes idle.
    carpenter->unitState = -1;
    drawable->onVisitorSlotChanged(FakeSlots::slot(carpenter), 0, nullptr);
    EXPECT_EQ(variable(drawable, "carpenter-state"), "unavailable");
    EXPECT_FALSE(drawable->isWorking());
    EXPECT_EQ(saw->getImageName(), "workshop_idle");
    // A visitor who is present but not at work gives "idle", a different value from the
    // "unavailable" of an empty slot.
    carpenter->unitState = 2;
    drawable->onVisitorSlotChanged(FakeSlots::slot(carpenter), 2, FakeSlots::unit(carpenter));
    EXPECT_EQ(variable(drawable, "carpenter-state"), "idle");

    drawable->onDurabilityLevelChanged(0, 2);
    EXPECT_EQ(variable(drawable, "durability-level"), "2");
}

// Uses the workshop definition with a walkable class and without adding any slots. The planks
// variable is therefore never set, not even to "empty", and the layer that depends on it shows no
// image.
TEST_F(DynamicDrawableTest, WalkableClassesAreFlatAndUnknownSlotsTrackNothing)
{
    DynamicBuildingClass type("workshop", 2, 2, BuildingClass::Walkable);
    type.setDrawableData(shipped("workshop"));
    Building* building = addBuilding(type, 3, 3);
    BuildingDynamicDrawable* drawable = show(building);
    EXPECT_TRUE(drawable->isFlat());
    EXPECT_EQ(drawable->getDrawOrder(), 24 + 8 + 200);
    EXPECT_EQ(variable(drawable, "planks-state"), "<unset>");
    EXPECT_EQ(spriteLayer(drawable, 2)->getImageName(), "");
}

// Follows a Spine layer: the random skin, an animation on each of two tracks, a sprite layer
// attached to the skeleton, and touches.
TEST_F(DynamicDrawableTest, MillSkeletonWithSkinsTracksAndAttachment)
{
    // The skin is drawn at random. A fixed seed repeats the same draws on each run, which the
    // check for both skins at the end relies on.
    qvutil::globalRandom.setSeed(7);
    DynamicBuildingClass type("mill", 2, 2, 0);
    type.setDrawableData(shipped("mill"));
    Building* building = addBuilding(type, 3, 3);
    FakeSlots::Resource* flour = slots.addResource(building, "flour", 0.5f);
    FakeSlots::Visitor* miller = slots.addVisitor(building, "miller", 2);
    BuildingDynamicDrawable* drawable = show(building);
    auto* layer = static_cast<SpineLayerInstance*>(drawable->getInstances().at(0).get());
    spine::CCSpineSkeletonNode* skeleton = layer->getSkeletonNode();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_FLOAT_EQ(skeleton->getScale(), 0.5f);
    ASSERT_NE(skeleton->getSkeleton()->getSkin(), nullptr);
    const std::string skin = skeleton->getSkeleton()->getSkin()->getName();
    EXPECT_TRUE(skin == "stone" || skin == "timber") << skin;

    // Track 0 turns the mill by itself; track 1 stays empty until the miller works.
    ASSERT_NE(skeleton->getCurrent(0), nullptr);
    EXPECT_EQ(skeleton->getCurrent(0)->animation->getName(), "turn");
    EXPECT_TRUE(skeleton->getCurrent(0)->loop);
    EXPECT_EQ(skeleton->getCurrent(1), nullptr);

    miller->unitState = 8;
    drawable->onVisitorSlotChanged(FakeSlots::slot(miller), 3, FakeSlots::unit(miller));
    ASSERT_NE(skeleton->getCurrent(1), nullptr);
    EXPECT_EQ(skeleton->getCurrent(1)->animation->getName(), "smoke");
    // Construction clears the turning track, and going back to idle starts it again on the same
    // skeleton node.
    building->setState(Building::StateConstruction);
    EXPECT_EQ(skeleton->getCurrent(0), nullptr);
    building->setState(Building::StateIdle);
    ASSERT_NE(skeleton->getCurrent(0), nullptr);

    // The sack hangs on the hub while there is flour.
    ASSERT_EQ(skeleton->getAttachedNodes().size(), 1u);
    ASSERT_EQ(layer->getAttached().size(), 1u);
    // The scale of 2 cancels the skeleton's 0.5, since 0.5 * 2 = 1, so the attached sack keeps its
    // own size.
    EXPECT_FLOAT_EQ(layer->getAttached()[0].first->getScale(), 2.0f);
    auto* sack = static_cast<SpriteLayerInstance*>(layer->getAttached()[0].second.get());
    EXPECT_EQ(sack->getImageName(), "mill_sack.png");
    flour->fill = 0.0f;
    drawable->onResourceSlotChanged(FakeSlots::slot(flour), 0, 0);
    EXPECT_EQ(sack->getImageName(), "");

    // The skeleton's box answers touches; Spine layers do not widen the bounds.
    EXPECT_TRUE(drawable->hitTest(Vec2(0, 20)));
    // x = 30 is within the bounds, which reach to 32, but outside the skeleton's box.
    EXPECT_FALSE(drawable->hitTest(Vec2(30, 20)));
    EXPECT_TRUE(drawable->getBounds().equals(cocos2d::Rect(-32, 0, 64, 112)));

    advance(0.05f);
    drawNode(root());
    // The point is 5 above the mill's origin. Its colour depends on the skin drawn, so either of
    // two colours passes.
    const cocos2d::Color4B body = at(128, 45);
    EXPECT_TRUE(near(body, cocos2d::Color4B(150, 150, 160, 255)) ||
                near(body, cocos2d::Color4B(160, 100, 50, 255)));

    // Each mill draws one of the two skins.
    std::set<std::string> skins;
    // These drawables are not hung under the root: the skin is already chosen when the drawable is
    // made, so nothing has to run or be drawn.
    for (int i = 0; i < 16; ++i) {
        Building* other = addBuilding(type, 5, 5);
        auto* otherDrawable = static_cast<BuildingDynamicDrawable*>(other->getDrawable());
        auto* otherLayer = static_cast<SpineLayerInstance*>(otherDrawable->getInstances().at(0).get());
        skins.insert(otherLayer->getSkeletonNode()->getSkeleton()->getSkin()->getName());
    }
    EXPECT_EQ(skins, (std::set<std::string>{"stone", "timber"}));
}

// Each of the three layers names something that does not exist. The drawable must still be built,
// with layers that show nothing.
TEST_F(DynamicDrawableTest, MissingSkeletonsAndFramesShowNothing)
{
    BuildingDynamicDrawableData data;
    ASSERT_TRUE(data.read(drawabletest::json(R"({"layers": [
        {"skeleton": "missing/none.json", "skin": "a", "animations": [{"animation": "x"}]},
        {"sprite": "no-such-frame.png", "touchable": true},
        {"animation": "no-such-animation"}]})")));
    DynamicBuildingClass type("ghost", 1, 1, 0);
    type.setDrawableData(&data);
    BuildingDynamicDrawable* drawable = show(addBuilding(type, 3, 3));
    ASSERT_EQ(drawable->getInstances().size(), 3u);
    // The skeleton layer has no node at all, while the two sprite layers keep empty ones; hence
    // three instances but two child nodes.
    EXPECT_EQ(drawable->getInstances()[0]->getNode(), nullptr);
    EXPECT_EQ(spriteLayer(drawable, 1)->getSprite(), nullptr);
    EXPECT_EQ(spriteLayer(drawable, 2)->getSprite(), nullptr);
    EXPECT_EQ(drawable->getNode()->getChildrenCount(), 2);
    // The second layer is touchable, but without a sprite it has no area to hit, even at the
    // origin.
    EXPECT_FALSE(drawable->hitTest(Vec2(0, 0)));
    EXPECT_TRUE(drawable->getBounds().equals(cocos2d::Rect(0, 0, 0, 0)));
    // No expectation follows: the step passes when a state change runs through the empty layers
    // without crashing.
    drawable->getBuilding()->setState(Building::StateWorking);
}
