/*
 * Checks how building drawables turn a building's state, fill, durability and visitors into what
 * is shown. A building gets its drawable through its class's createDrawable(), so the classes here
 * decide which one a test works with: the real drawable for resource objects, or one that records
 * the callbacks it receives. Fake slots supply the fills and visitors. Setting a fill in them is a
 * plain assignment that informs nobody, so a test changes the fake first and then notifies the
 * drawable.
 */
#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "game/drawables/ResourceObjectDrawable.h"
#include "tests/game/drawables/DrawableGlSupport.h"

using namespace game::drawables;
using namespace game::map;

namespace {

class ForestClass : public BuildingClass {
public:
    explicit ForestClass(const std::string& id) : BuildingClass(id, 2, 2, IsResourceObject) {}
    IDrawable* createDrawable(Building* building) override { return new ResourceObjectDrawable(building); }
};

// Records the visitor-slot reports a building drawable makes to itself.
class RecordingDrawable : public BuildingDrawable {
public:
    using BuildingDrawable::BuildingDrawable;
    cocos2d::Node* createNode() override { return cocos2d::Node::create(); }
    void onVisitorSlotChanged(VisitorSlot* slot, int status, Unit* unit) override
    {
        statuses.push_back(status);
        units.push_back(unit);
    }
    void onDurabilityLevelChanged(int oldLevel, int newLevel) override { levels.push_back(newLevel); }
    void onBuildingChanged() override { ++changes; }
    std::vector<int> statuses;
    std::vector<Unit*> units;
    std::vector<int> levels;
    int changes = 0;
};

class RecordingClass : public BuildingClass {
public:
    RecordingClass() : BuildingClass("recorder", 1, 1, 0) {}
    IDrawable* createDrawable(Building* building) override { return new RecordingDrawable(building); }
};

class BuildingDrawablesTest : public drawabletest::DrawableGlTest {
protected:
    // Name and fill are set before getDrawable(), which makes the drawable on first use, so its
    // first stage is chosen from them. The name is the prefix of the stage names, which lets one
    // class serve "forest", "grove" and a name without frames.
    ResourceObjectDrawable* forest(const std::string& name, float fill, Building** out = nullptr)
    {
        Building* building = addBuilding(forestClass, 3, 3);
        building->setObjectName(name);
        slots.meanFill[building] = fill;
        if (out) {
            *out = building;
        }
        auto* drawable = static_cast<ResourceObjectDrawable*>(building->getDrawable());
        // cocos2d holds back the actions of a node outside a running scene, so the node joins the
        // root for its stage animation to advance.
        root()->addChild(drawable->getNode());
        return drawable;
    }

    // The fill map sends no notice of a change, so the drawable is told directly. It must already
    // exist, as it does after forest().
    void setFill(Building* building, float fill)
    {
        slots.meanFill[building] = fill;
        static_cast<ResourceObjectDrawable*>(building->peekDrawable())->onBuildingChanged();
    }

    ForestClass forestClass{"forest"};
};

} // namespace

TEST_F(BuildingDrawablesTest, ResourceObjectStagesFollowTheFill)
{
    Building* building = nullptr;
    ResourceObjectDrawable* drawable = forest("forest", 0.6f, &building);
    ASSERT_NE(drawable->getStageSprite(), nullptr);
    EXPECT_EQ(drawable->getCurrentStage(), "forest0");
    EXPECT_EQ(drawable->getStageSprite()->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.0f));
    struct Case {
        int state;
        float fill;
        const char* stage;
    };
    // When idle, a fill above 0.5 shows stage 0, a part fill up to and including 0.5 shows stage
    // 1, and 0 shows stage 2. So 0.51 gives "forest0" but 0.5 gives "forest1". While regrowing,
    // 0.2 shows stage 2 and 0.3 already shows stage 3.
    const Case cases[] = {
        {Building::StateIdle, 0.5f, "forest1"},   {Building::StateIdle, 0.0f, "forest2"},
        {Building::StateIdle, 0.51f, "forest0"},  {Building::StateRegrow, 0.2f, "forest2"},
        {Building::StateRegrow, 0.3f, "forest3"}, {Building::StateWorking, 0.3f, "forest1"},
    };
    for (const Case& c : cases) {
        slots.meanFill[building] = c.fill;
        building->setState(c.state);
        drawable->onBuildingChanged();
        EXPECT_EQ(drawable->getCurrentStage(), c.stage) << c.state << " " << c.fill;
    }

    // Preview stops the animation and keeps the stage.
    building->setState(Building::StatePreview);
    EXPECT_EQ(drawable->getStageSprite()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(drawable->getCurrentStage(), "forest1");
}

TEST_F(BuildingDrawablesTest, ObjectWithoutStageTwoAndUnchangedStages)
{
    auto* cache = cocos2d::SpriteFrameCache::getInstance();
    for (const char* name : {"grove0.0.png", "grove0.1.png", "grove1.0.png"}) {
        // Clones give each name a frame object of its own, so the pointer comparison further down
        // can tell frame 1 from frame 0.
        cache->addSpriteFrame(cache->getSpriteFrameByName("forest0.0.png")->clone(), name);
    }
    Building* building = nullptr;
    ResourceObjectDrawable* drawable = forest("grove", 0.3f, &building);
    // Without a stage 2, stage 1 takes the place of the empty look. A fill of 0.3 therefore stays
    // at stage 0, where "forest" would show stage 1, and regrowing at 0.1 falls back to stage 1.
    EXPECT_EQ(drawable->getCurrentStage(), "grove0");
    setFill(building, 0.0f);
    EXPECT_EQ(drawable->getCurrentStage(), "grove1");
    building->setState(Building::StateRegrow);
    setFill(building, 0.1f);
    EXPECT_EQ(drawable->getCurrentStage(), "grove1");
    building->setState(Building::StateIdle);
    setFill(building, 0.8f);
    EXPECT_EQ(drawable->getCurrentStage(), "grove0");

    // The same stage again does not restart its animation: frame 1 stays on screen.
    advance(0.25f);
    cocos2d::SpriteFrame* shown = drawable->getStageSprite()->getSpriteFrame();
    EXPECT_EQ(shown, cache->getSpriteFrameByName("grove0.1.png"));
    // 0.9 selects stage 0 just as 0.8 did. A restart would bring frame 0 back and fail the pointer
    // check.
    setFill(building, 0.9f);
    advance(0.01f);
    EXPECT_EQ(drawable->getStageSprite()->getSpriteFrame(), shown);

    // A missing name has no stage sprite and changes nothing.
    ResourceObjectDrawable* none = forest("nothing", 1.0f);
    EXPECT_EQ(none->getStageSprite(), nullptr);
    EXPECT_EQ(none->getCurrentStage(), "");
}

TEST_F(BuildingDrawablesTest, EmptySlotMakesTheObjectFlatAndThemesRebuildTheSprite)
{
    Building* building = nullptr;
    ResourceObjectDrawable* drawable = forest("forest", 1.0f, &building);
    drawabletest::FakeSlots::Resource* wood = slots.addResource(building, "wood", 1.0f);
    const int order = drawable->getDrawOrder();
    wood->fill = 0.0f;
    wood->amount = 0.0f;
    drawable->onResourceSlotChanged(drawabletest::FakeSlots::slot(wood), 1.0f, 0.0f);
    EXPECT_TRUE(drawable->isFlat());
    EXPECT_EQ(drawable->getDrawOrder(), order - 200);
    EXPECT_EQ(drawable->getCurrentStage(), "forest2");

    // Between the two themes there is no stage sprite. The new one must hang under the same node
    // and show the stage from before.
    drawable->onThemeUnloading(summer.get());
    EXPECT_EQ(drawable->getStageSprite(), nullptr);
    drawable->onThemeLoaded(winter.get());
    ASSERT_NE(drawable->getStageSprite(), nullptr);
    EXPECT_EQ(drawable->getStageSprite()->getParent(), drawable->getNode());
    EXPECT_EQ(drawable->getCurrentStage(), "forest2");
}

TEST_F(BuildingDrawablesTest, NodeCreationReplaysStateDurabilityAndVisitors)
{
    RecordingClass type;
    type.setDecayRate(0.1f);
    type.setDurabilityLevels({0.25f, 0.5f, 0.75f});
    Building* building = addBuilding(type, 2, 2);
    // 0.6 reaches the limits 0.25 and 0.5 but not 0.75, which makes level 2. It is set before the
    // drawable exists, so the recorded level comes from the replay at node creation.
    building->setDurability(0.6f);
    drawabletest::FakeSlots::Visitor* idle = nullptr;
    const int states[] = {-1, 2, 9, 5};
    for (int state : states) {
        auto* v = slots.addVisitor(building, "v", state);
        if (state == 2) {
            idle = v;
        }
    }
    // Made and placed on first use, which builds the node.
    auto* drawable = static_cast<RecordingDrawable*>(building->getDrawable());
    ASSERT_NE(drawable->peekNode(), nullptr);
    EXPECT_EQ(drawable->changes, 1);
    EXPECT_EQ(drawable->levels, std::vector<int>{2});
    // In slot order, state -1 is reported as status 0, 2 as 2, 9 as 3 and 5 as 1. The report with
    // status 0 carries a null unit.
    EXPECT_EQ(drawable->statuses, (std::vector<int>{0, 2, 3, 1}));
    EXPECT_EQ(drawable->units[0], nullptr);
    EXPECT_EQ(drawable->units[1], drawabletest::FakeSlots::unit(idle));

    // Detached, the drawable no longer hears the building.
    drawable->detach();
    EXPECT_EQ(drawable->getBuilding(), nullptr);
    EXPECT_EQ(drawable->getOwner(), nullptr);
    building->notifyChanged();
    EXPECT_EQ(drawable->changes, 1);
}

TEST_F(BuildingDrawablesTest, ABuildingGoingAwayDetachesItsDrawable)
{
    RecordingClass type;
    Building* building = type.createBuilding(&world->game);
    auto* drawable = static_cast<RecordingDrawable*>(building->getDrawable());
    // This reference keeps the drawable alive past the delete, so it can still be asked for its
    // building. The release() at the end gives it back.
    drawable->retain();
    EXPECT_EQ(building->getListeners().size(), 1u);
    delete building;
    EXPECT_EQ(drawable->getBuilding(), nullptr);
    EXPECT_EQ(drawable->getOwner(), nullptr);
    drawable->release();
}
