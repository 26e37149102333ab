/*
 * Checks the drawables of service, military, craft and entertainment buildings: which sprites they
 * hold, when smoke, workers and visitors appear, and what a fire or a season changes. The first
 * fixture makes buildings, puts their nodes under the root and hires units, which stay on its list
 * until the end of the test. The second adds units with a small skin, visits to slots, fires and a
 * recorder for sounds. Workers and visitors are taken off their buildings before the base fixture
 * is torn down, as buildings and units point at each other. Some tests call the drawable directly,
 * others change the building or slot and expect the news to arrive by itself.
 */
#include "audio/AudioController.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/CraftBuildingDrawables.h"
#include "content/buildings/drawables/HappinessBuildingDrawables.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/buildings/drawables/MarketplaceDrawable.h"
#include "content/buildings/drawables/MedicalCenterDrawable.h"
#include "content/buildings/drawables/MilitaryBuildingDrawables.h"
#include "content/buildings/drawables/ServiceBuildingDrawables.h"
#include "content/buildings/drawables/ShowGroundDrawables.h"
#include "content/townsfolk/FireAction.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/SelectionShape.h"
#include "game/drawables/UnitSkin.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Season.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "game/world/VisitorSlot.h"
#include "tests/game/drawables/DrawableGlSupport.h"
#include "tests/support/audio/RecordingSoundComponent.h"

#include <algorithm>
#include <memory>

using namespace game::map;

namespace {

// Unlike a test that tells the drawable by hand, hire() and fireAll() only change the building's
// list of workers. The drawable has to hear of it through the building.
class ServiceDrawablesGlTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        DrawableGlTest::SetUp();
        qvutil::SpriteSheetRequest request(
            qvutil::FilePath("images/buildings/buildings_01", qvutil::Resources), nullptr);
        request.keepPngExtension = 1;
        ASSERT_TRUE(qvutil::loadSpriteSheet(request));
        varnholt::installBuildingDrawables();
    }
    void TearDown() override
    {
        // The units come off their buildings first, then they are freed, and only then does the
        // base fixture clean up. In another order a building could be left with a pointer to a
        // unit that is gone.
        for (auto& [building, unit] : workers) {
            building->removeWorker(unit.get());
        }
        workers.clear();
        DrawableGlTest::TearDown();
    }

    // Returns null when the building has a drawable of another type. EXPECT is used since ASSERT
    // works only in functions without a result, so each caller has to check the pointer before
    // using it.
    template <typename T> T* drawableAt(BuildingClass& type, float x)
    {
        Building* building = addBuilding(type, x, 2.0f);
        auto* drawable = dynamic_cast<T*>(building->getDrawable());
        EXPECT_NE(drawable, nullptr);
        if (drawable) {
            root()->addChild(drawable->getNode());
        }
        return drawable;
    }
    void hire(Building* building)
    {
        // The units are held by pointer, so their addresses stay the same when the vector grows
        // and the building can go on pointing at them.
        workers.emplace_back(building, std::make_unique<Unit>());
        building->addWorker(workers.back().second.get());
    }
    // The entries stay on the list, so the units live on and TearDown asks the building to remove
    // them a second time.
    void fireAll(Building* building)
    {
        for (auto& [at, unit] : workers) {
            if (at == building) {
                building->removeWorker(unit.get());
            }
        }
    }
    // Relies on the base being the first child of the node and on its being a sprite. The cast
    // does not check either.
    static cocos2d::Sprite* baseOf(varnholt::ServiceBuildingDrawable* drawable)
    {
        return static_cast<cocos2d::Sprite*>(drawable->getNode()->getChildren().at(0));
    }

    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    std::vector<std::pair<Building*, std::unique_ptr<Unit>>> workers;
};

} // namespace

// The smoke comes with the first worker and goes with the last, and the sleeping icon is there
// once nobody works.
TEST_F(ServiceDrawablesGlTest, CarpenterAndCollectorSmokeOnlyWhileSomeoneWorks)
{
    struct Case {
        BuildingClass* type;
        cocos2d::Vec2 share;
        float scale;
    };
    // The share gives the place of the smoke within the picture, from the left and from the
    // bottom. For the carpenter 0.39 and 0.835 mean 0.11 of the width left of the middle and 0.835
    // of the height up.
    const Case cases[] = {{&statics.carpenters[0], {0.39f, 0.835f}, 0.75f},
                          {&statics.collectors[1], {0.68f, 0.58f}, 0.4f}};
    float x = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type->getId());
        auto* drawable = drawableAt<varnholt::ServiceBuildingDrawable>(*c.type, x++);
        ASSERT_NE(drawable, nullptr);
        cocos2d::Sprite* base = baseOf(drawable);
        EXPECT_EQ(base->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.0f));
        EXPECT_EQ(drawable->getSmokeSprite(), nullptr);
        Building* building = drawable->getBuilding();
        hire(building);
        ASSERT_NE(drawable->getSmokeSprite(), nullptr);
        EXPECT_FLOAT_EQ(drawable->getSmokeSprite()->getScale(), c.scale);
        const cocos2d::Size size = base->getContentSize();
        // The base is anchored at the middle of its lower edge, so half a width is taken off in x
        // and nothing in y.
        const cocos2d::Vec2 expected(size.width * (c.share.x - 0.5f), size.height * c.share.y);
        EXPECT_NEAR(drawable->getSmokeSprite()->getPosition().x, expected.x, 1e-3f);
        EXPECT_NEAR(drawable->getSmokeSprite()->getPosition().y, expected.y, 1e-3f);
        fireAll(building);
        EXPECT_EQ(drawable->getSmokeSprite(), nullptr);
        EXPECT_TRUE(drawable->hasIcon(varnholt::VarnholtBuildingDrawable::SleepingIcon));
    }
}

// The overlay hangs on the base sprite and not on the drawable's node, which is why it is looked
// up there and why the node itself has just two children.
TEST_F(ServiceDrawablesGlTest, TheCollectorsSignSwingsWithOrWithoutWorkers)
{
    auto* drawable = drawableAt<varnholt::CollectorDrawable>(statics.collectors[0], 3.0f);
    ASSERT_NE(drawable, nullptr);
    ASSERT_EQ(drawable->getNode()->getChildrenCount(), 2) << "base and second sprite";
    cocos2d::Sprite* base = baseOf(drawable);
    cocos2d::Node* overlay = base->getChildByTag(varnholt::CollectorDrawable::OverlayTag);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), 200);
    EXPECT_EQ(overlay->getAnchorPoint(), cocos2d::Vec2(0.0f, 0.0f));
    EXPECT_GT(overlay->getNumberOfRunningActions(), 0u);
    // Two changes of the workers in a row. If the overlay were added at each one, the base would
    // end up with more than one child.
    hire(drawable->getBuilding());
    fireAll(drawable->getBuilding());
    EXPECT_EQ(base->getChildrenCount(), 1) << "one overlay however often the building changes";
}

// A state of 10 becomes 11 only if three things meet: the slot is the water, the status is working
// and the unit was in state 10. Each of the later rows breaks one of them and must leave the state
// alone.
TEST_F(ServiceDrawablesGlTest, TheFireStationTurnsAFirefighterAtWorkAtTheWaterToTakingUpWater)
{
    auto* drawable = drawableAt<varnholt::FirestationDrawable>(statics.firestations[0], 4.0f);
    ASSERT_NE(drawable, nullptr);
    auto* shape = dynamic_cast<game::drawables::PolygonShape*>(drawable->getSelectionShape());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getPoints().size(), 15u);
    Building* station = drawable->getBuilding();
    hire(station);
    EXPECT_EQ(drawable->getSmokeSprite(), nullptr) << "the fire station never smokes";

    VisitorSlot* water = nullptr;
    VisitorSlot* carpenter = nullptr;
    // Picks the variable to assign by the slot's name. Whatever is not "water" ends up in the
    // other one, and with several such slots the last remains.
    for (VisitorSlot* slot : station->getVisitorSlots()) {
        (slot->getDefinition()->name == "water" ? water : carpenter) = slot;
    }
    ASSERT_NE(water, nullptr);
    Unit firefighter;
    struct Case {
        VisitorSlot* slot;
        int status;
        int stateBefore;
        int stateAfter;
    };
    const Case cases[] = {
        {water, VisitorSlot::StatusWorking, 10, 11},
        {water, VisitorSlot::StatusIdle, 10, 10},
        {water, VisitorSlot::StatusWorking, 8, 8},
        {carpenter, VisitorSlot::StatusWorking, 10, 10},
    };
    for (const Case& c : cases) {
        // Set again for each row, because the unit is shared and the first row leaves it at 11.
        firefighter.setState(c.stateBefore);
        drawable->onVisitorSlotChanged(c.slot, c.status, &firefighter);
        EXPECT_EQ(firefighter.getState(), c.stateAfter) << c.slot->getDefinition()->name << " " << c.status;
    }
    // The slot can report work without a unit, and the drawable must not reach for its state then.
    drawable->onVisitorSlotChanged(water, VisitorSlot::StatusWorking, nullptr);
}

// No worker is hired here, so animation and smoke have to be there from the start.
TEST_F(ServiceDrawablesGlTest, BarracksAndBanditCampAnimateAndSmokeWithoutWorkers)
{
    auto* barracks = drawableAt<varnholt::BarracksDrawable>(statics.barracks[0], 5.0f);
    ASSERT_NE(barracks, nullptr);
    std::vector<int> zOrders;
    for (cocos2d::Node* child : barracks->getNode()->getChildren()) {
        zOrders.push_back(child->getLocalZOrder());
        EXPECT_EQ(child->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.0f));
    }
    // Sorted so that the test depends on the layers' z orders and not on the order in which they
    // were added.
    std::sort(zOrders.begin(), zOrders.end());
    EXPECT_EQ(zOrders, (std::vector<int>{1, 198, 199, 200})) << "base and three animated layers";
    ASSERT_NE(barracks->getSmokeSprite(), nullptr) << "smoke whether or not anyone serves";
    EXPECT_FLOAT_EQ(barracks->getSmokeSprite()->getScale(), 1.0f);
    EXPECT_EQ(dynamic_cast<game::drawables::PolygonShape*>(barracks->getSelectionShape())->getPoints().size(),
              31u);

    auto* camp = drawableAt<varnholt::BanditcampDrawable>(statics.banditcamps[2], 6.0f);
    ASSERT_NE(camp, nullptr);
    ASSERT_EQ(camp->getNode()->getChildrenCount(), 2);
    // The base is the first child and the fire the second, so the place in the list matters here.
    cocos2d::Node* fire = camp->getNode()->getChildren().at(1);
    EXPECT_EQ(fire->getLocalZOrder(), 10);
    EXPECT_GT(fire->getNumberOfRunningActions(), 0u);
    ASSERT_NE(camp->getSmokeSprite(), nullptr);
    EXPECT_FLOAT_EQ(camp->getSmokeSprite()->getScale(), 0.75f);
}

// The loop over the guard towers takes in each level that exists, so a level added later is
// checked as well.
TEST_F(ServiceDrawablesGlTest, TheBarracksMarkEveryLevelOfGuardTowerAndNothingElse)
{
    auto* barracks = drawableAt<varnholt::BarracksDrawable>(statics.barracks[1], 5.0f);
    ASSERT_NE(barracks, nullptr);
    for (BuildingClass& tower : statics.guardtowers) {
        EXPECT_TRUE(barracks->matchesBuildingClass(&tower)) << tower.getId();
    }
    // The casts give all entries of the list one type, which the loop needs, and hand the drawable
    // plain base pointers.
    for (BuildingClass* other : {static_cast<BuildingClass*>(&statics.barracks[0]),
                                 static_cast<BuildingClass*>(&statics.barracks[1]),
                                 static_cast<BuildingClass*>(&statics.firestations[0])}) {
        EXPECT_FALSE(barracks->matchesBuildingClass(other)) << other->getId();
    }
    // No class at all is a valid question and the answer is no.
    EXPECT_FALSE(barracks->matchesBuildingClass(nullptr));
}

// The guards are one layer that is present from the start and only shown or hidden. Hiring does
// not add a child, and dismissing the last guard does not remove one.
TEST_F(ServiceDrawablesGlTest, TheGuardTowerShowsItsGuardsWhileAnyoneServes)
{
    auto* tower = drawableAt<varnholt::GuardtowerDrawable>(statics.guardtowers[0], 7.0f);
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(tower->getGuardsLayer(), nullptr);
    EXPECT_EQ(tower->getNode()->getChildrenCount(), 3);
    EXPECT_FALSE(tower->getGuardsLayer()->isVisible());
    hire(tower->getBuilding());
    EXPECT_TRUE(tower->getGuardsLayer()->isVisible());
    fireAll(tower->getBuilding());
    EXPECT_FALSE(tower->getGuardsLayer()->isVisible());
    EXPECT_EQ(tower->getSmokeSprite(), nullptr);
}

// With no sprite to take a size from, the ground needs a shape of its own to be hit by a click.
// The two points put its upper edge between 40 and 80 above the origin.
TEST_F(ServiceDrawablesGlTest, TheBattleGroundDrawsNothingButCanBeSelected)
{
    auto* ground = drawableAt<varnholt::BattleGroundDrawable>(statics.battleGround, 8.0f);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getNode()->getChildrenCount(), 0);
    auto* shape = dynamic_cast<game::drawables::RectangleShape*>(ground->getSelectionShape());
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->contains(cocos2d::Vec2(0.0f, 40.0f)));
    EXPECT_FALSE(shape->contains(cocos2d::Vec2(0.0f, 80.0f)));
}

// The stalls depend on the state of a fire action at the building and the traders on the slots.
// The fire is put out by changing the action, which stays at the building, so its mere presence
// must not close the stalls.
TEST_F(ServiceDrawablesGlTest, TheMarketsStallsCloseWhileItBurnsAndTradersServeAtTheirPlaces)
{
    auto* market = drawableAt<varnholt::MarketplaceDrawable>(statics.markets[0], 9.0f);
    ASSERT_NE(market, nullptr);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(market->getStall(i), nullptr) << i;
        // The stalls get 200, 199 and 198, so the first one lies in front of the others.
        EXPECT_EQ(market->getStall(i)->getLocalZOrder(), 200 - i);
        EXPECT_EQ(market->getStall(i)->getParent(), market->getNode());
    }
    Building* building = market->getBuilding();
    auto* fire = new varnholt::FireAction();
    fire->state = varnholt::FireAction::Outbreak;
    // The state is set before the action is handed over, so the building never holds it half
    // prepared. The pointer is kept to end the fire later.
    building->addAction(fire);
    // The later change of state is a plain assignment that tells nobody, so the test reports the
    // building's change itself, here and again when the fire is out.
    market->onBuildingChanged();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(market->getStall(i), nullptr) << "no stalls while the market burns";
    }
    fire->state = varnholt::FireAction::Extinguished;
    market->onBuildingChanged();
    EXPECT_NE(market->getStall(2), nullptr) << "back after the fire";

    VisitorSlot* first = nullptr;
    VisitorSlot* second = nullptr;
    for (VisitorSlot* slot : building->getVisitorSlots()) {
        if (slot->getDefinition()->name == "market1") {
            first = slot;
        } else if (slot->getDefinition()->name == "market2") {
            second = slot;
        }
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // No unit is passed, so the trader's sprite must depend on slot and status alone.
    market->onVisitorSlotChanged(first, VisitorSlot::StatusWorking, nullptr);
    market->onVisitorSlotChanged(second, VisitorSlot::StatusWorking, nullptr);
    ASSERT_NE(market->getTrader(0), nullptr);
    ASSERT_NE(market->getTrader(1), nullptr);
    // With the stalls at 198 to 200, the first trader at 197 stands behind all of them and the
    // second at 201 in front.
    EXPECT_EQ(market->getTrader(0)->getLocalZOrder(), 197);
    EXPECT_EQ(market->getTrader(1)->getLocalZOrder(), 201);
    // Emptying one place must leave the trader of the other where he is.
    market->onVisitorSlotChanged(first, VisitorSlot::StatusIdle, nullptr);
    EXPECT_EQ(market->getTrader(0), nullptr);
    EXPECT_NE(market->getTrader(1), nullptr);
}

// ---- Armory, goldsmith, show grounds, medical centre, church and fairground ----

namespace {

// A skin of two layers, and a controller that wears it.
const char* kVisitorSkin = R"({
  "path": "visitor",
  "member-separator": "_",
  "frame-suffix": ".png",
  "layers": {
    "body": {"default-values": "man"},
    "hat": {"prefix": "hat", "default-values": "cap"}
  }
})";

// It never gives the unit a task and does nothing on update, so a unit's state changes only when a
// test sets it.
class SkinnedController : public game::map::UnitController {
public:
    explicit SkinnedController(const game::drawables::UnitSkin* skin) : UnitController("test_visitor")
    {
        game::map::UnitAttributes attributes;
        attributes.set("body", "man");
        attributes.set("hat", "cap");
        // The skin is passed as a plain pointer, and the fixture keeps it alive for longer than
        // the units that wear it.
        setSkinAndAttributes(skin, attributes);
    }
    bool isInhabitant() override { return true; }
    bool canWork() override { return true; }
    UnitTask* chooseTask(Unit*) override { return nullptr; }
    void update(Unit*, float) override {}
};

// Adds visitors to the workers of its base class. Units get a skin of their own here, because
// crowd and patient are drawn from the layers of a unit's look.
class TownDrawablesGlTest : public ServiceDrawablesGlTest {
protected:
    void SetUp() override
    {
        ServiceDrawablesGlTest::SetUp();
        // Drops whatever was requested during the base set-up, so that a test hears only its own
        // sounds.
        sounds.clearRequests();
        skin = game::drawables::UnitSkin::parse(kVisitorSkin);
        ASSERT_NE(skin, nullptr);
    }
    void TearDown() override
    {
        // The time source is static and outlives the test. The church test's clock reads a
        // variable of its test body, which is gone by now, so it has to be replaced before
        // anything asks for the time again.
        varnholt::ChurchDrawable::setTimeSource({}, {});
        // Empties the slots while buildings, drawables and units are all still there, since the
        // slot tells the drawable about it. A slot that a test has already emptied is simply
        // emptied again.
        for (auto& [slot, unit] : visits) {
            slot->setVisitor(nullptr);
        }
        visits.clear();
        ServiceDrawablesGlTest::TearDown();
    }

    // A unit wearing the skin, with frames for the pose of every layer of its look.
    Unit* visitor(const std::string& pose)
    {
        units.push_back(std::make_unique<Unit>());
        Unit* unit = units.back().get();
        // The controller is made for this unit alone, while the skin behind it is shared by all
        // visitors of the test.
        unit->setController(new SkinnedController(skin.get()));
        unit->addAttributes(unit->getController()->getAttributes());
        cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
        // The texture is borrowed from a frame of the loaded sheet, so this works only after the
        // base SetUp. What the picture shows does not matter, just that a frame exists.
        cocos2d::Texture2D* texture = cache->getSpriteFrameByName("building_church_00.0.png")->getTexture();
        const game::map::UnitAppearance look = skin->createAppearance(unit->getAttributes());
        for (const auto& entry : look.getEntries()) {
            // One frame, number 0, for each layer of the look. Their height of 48 enters into the
            // anchor that the patient's test checks.
            cache->addSpriteFrame(
                cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, 10, 48)),
                entry.frameName(pose, 0));
        }
        return unit;
    }
    static VisitorSlot* slotNamed(Building* building, const std::string& name, int index = 0)
    {
        for (VisitorSlot* slot : building->getVisitorSlots()) {
            // The index is counted down only when the name matches, because && stops at the first
            // false. With index 2, two slots of that name are passed over and the third is
            // returned.
            if (slot->getDefinition()->name == name && index-- == 0) {
                return slot;
            }
        }
        return nullptr;
    }
    // The slot's visitor from now until the test ends; the slot tells the drawable.
    void visit(VisitorSlot* slot, Unit* unit, int state)
    {
        // The state is set first, because setVisitor tells the drawable at once and it would
        // otherwise see the unit's former state.
        unit->setState(state);
        slot->setVisitor(unit);
        visits.emplace_back(slot, unit);
    }
    // The caller gets the action back so that it can set the fire to extinguished later. The
    // drawable hears of the fire only when onBuildingChanged() is called.
    static varnholt::FireAction* setOnFire(Building* building)
    {
        auto* fire = new varnholt::FireAction();
        fire->state = varnholt::FireAction::Outbreak;
        building->addAction(fire);
        return fire;
    }
    // Takes the sounds as well as reading them: the list is cleared, so the next call returns only
    // what came after this one. Each request is checked for the expected channel on the way.
    std::vector<std::string> soundsPlayed(int channel)
    {
        std::vector<std::string> ids;
        for (const auto& request : sounds.getRequests()) {
            EXPECT_EQ(request.channel, channel) << request.soundId;
            ids.push_back(request.soundId);
        }
        sounds.clearRequests();
        return ids;
    }

    // Declared before the units, so it is destroyed after them. Their controllers hold plain
    // pointers to it.
    std::unique_ptr<game::drawables::UnitSkin> skin;
    testsupport::ScopedSoundRecorder sounds;
    std::vector<std::unique_ptr<Unit>> units;
    std::vector<std::pair<VisitorSlot*, Unit*>> visits;
};

} // namespace

// Of the armorers' places only the one without a number shows a sprite. The carpenter's slot is
// there to show that another trade does not count either.
TEST_F(TownDrawablesGlTest, OnlyTheFirstAnvilOfTheArmoryShowsItsArmorer)
{
    auto* armory = drawableAt<varnholt::ArmoryDrawable>(statics.armories[1], 1.0f);
    ASSERT_NE(armory, nullptr);
    EXPECT_EQ(baseOf(armory)->getLocalZOrder(), 10);
    ASSERT_NE(armory->getSmokeSprite(), nullptr) << "smoke with or without workers";
    auto* shape = dynamic_cast<game::drawables::PolygonShape*>(armory->getSelectionShape());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getPoints().size(), 24u);
    Building* building = armory->getBuilding();
    for (const char* name : {"armorerslot_2", "armorerslot_3", "carpenter"}) {
        armory->onVisitorSlotChanged(slotNamed(building, name), VisitorSlot::StatusWorking, nullptr);
        EXPECT_EQ(armory->getArmorer(), nullptr) << name;
    }
    VisitorSlot* first = slotNamed(building, "armorerslot");
    armory->onVisitorSlotChanged(first, VisitorSlot::StatusWorking, nullptr);
    // Told twice, the drawable must keep to one armorer, which the count of two children below
    // confirms.
    armory->onVisitorSlotChanged(first, VisitorSlot::StatusWorking, nullptr);
    ASSERT_NE(armory->getArmorer(), nullptr);
    EXPECT_EQ(armory->getArmorer()->getLocalZOrder(), 200);
    EXPECT_GT(armory->getArmorer()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(armory->getNode()->getChildrenCount(), 2) << "base and one armorer";
    armory->onVisitorSlotChanged(first, VisitorSlot::StatusIdle, nullptr);
    EXPECT_EQ(armory->getArmorer(), nullptr);
}

// The working animation does not depend on workers. It is there at once, is not added again when
// one is hired, and a preview has the same sprite without a running action.
TEST_F(TownDrawablesGlTest, TheGoldsmithWorksAllTheTimeButStandsStillWhilePlaced)
{
    auto* goldsmith = drawableAt<varnholt::GoldsmithDrawable>(statics.goldsmiths[0], 2.0f);
    ASSERT_NE(goldsmith, nullptr);
    cocos2d::Node* work = goldsmith->getNode()->getChildByTag(varnholt::GoldsmithDrawable::WorkTag);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->getLocalZOrder(), 200);
    EXPECT_GT(work->getNumberOfRunningActions(), 0u);
    hire(goldsmith->getBuilding());
    EXPECT_EQ(goldsmith->getNode()->getChildrenCount(), 2) << "the animation is added once";

    Building* preview = statics.goldsmiths[0].createPreviewBuilding(&world->game, "preview");
    preview->setState(Building::StatePreview);
    world->map->addObject(preview);
    auto* still = dynamic_cast<varnholt::GoldsmithDrawable*>(preview->getDrawable());
    ASSERT_NE(still, nullptr);
    root()->addChild(still->getNode());
    // The change is reported once more, since this must neither start the animation nor take the
    // sprite away.
    still->onBuildingChanged();
    cocos2d::Node* frozen = still->getNode()->getChildByTag(varnholt::GoldsmithDrawable::WorkTag);
    ASSERT_NE(frozen, nullptr);
    EXPECT_EQ(frozen->getNumberOfRunningActions(), 0u);
}

// Tags 300 and 301 are the people who leave during a fire at both grounds. The jousting ground's
// 302 to 304 stay, so a fire must not clear all tagged sprites.
TEST_F(TownDrawablesGlTest, TheArchersAndTheRidersLeaveWhileTheGroundBurns)
{
    auto* archery = drawableAt<varnholt::ArcherycontestDrawable>(statics.archeryContests[0], 3.0f);
    auto* jousting = drawableAt<varnholt::JoustingDrawable>(statics.joustingSites[0], 4.0f);
    ASSERT_NE(archery, nullptr);
    ASSERT_NE(jousting, nullptr);
    EXPECT_EQ(baseOf(archery)->getLocalZOrder(), 1);
    EXPECT_EQ(baseOf(archery)->getContentSize().width, 96.0f) << "the picture without a frame number";
    ASSERT_NE(archery->getCrowdLayer(), nullptr);
    EXPECT_EQ(archery->getCrowdLayer()->getLocalZOrder(), 50);

    // Turns a list of tags into a list of yes and no in the same order, so one comparison covers a
    // whole ground and a failure shows which tag is wrong.
    auto shown = [](varnholt::ServiceBuildingDrawable* drawable, std::initializer_list<int> tags) {
        std::vector<bool> present;
        for (int tag : tags) {
            present.push_back(drawable->getNode()->getChildByTag(tag) != nullptr);
        }
        return present;
    };
    EXPECT_EQ(shown(archery, {300, 301}), (std::vector<bool>{true, true}));
    // With round brackets this is five times true. In braces it would be a list of two values.
    EXPECT_EQ(shown(jousting, {300, 301, 302, 303, 304}), std::vector<bool>(5, true));
    varnholt::FireAction* archeryFire = setOnFire(archery->getBuilding());
    varnholt::FireAction* joustingFire = setOnFire(jousting->getBuilding());
    archery->onBuildingChanged();
    jousting->onBuildingChanged();
    EXPECT_EQ(shown(archery, {300, 301}), (std::vector<bool>{false, false}));
    EXPECT_EQ(shown(jousting, {300, 301, 302, 303, 304}),
              (std::vector<bool>{false, false, true, true, true}));
    // The actions stay at the buildings and only their state changes. The sprites must come back
    // at the next change, without a new drawable.
    archeryFire->state = varnholt::FireAction::Extinguished;
    joustingFire->state = varnholt::FireAction::Extinguished;
    archery->onBuildingChanged();
    jousting->onBuildingChanged();
    EXPECT_EQ(shown(archery, {300, 301}), (std::vector<bool>{true, true}));
    EXPECT_EQ(shown(jousting, {300, 301, 302, 303, 304}), std::vector<bool>(5, true));
    EXPECT_EQ(archery->getNode()->getChildByTag(301)->getLocalZOrder(), 200);
}

// Visits go through the slot here, which tells the drawable itself, with two direct calls in
// between to check events that must add nobody.
TEST_F(TownDrawablesGlTest, TheArcheryCrowdStandsAtTheFrontRowWhileVisitorsWatch)
{
    auto* archery = drawableAt<varnholt::ArcherycontestDrawable>(statics.archeryContests[1], 3.0f);
    ASSERT_NE(archery, nullptr);
    Building* building = archery->getBuilding();
    Unit* fan = visitor("stand_3");
    // Index 2 is the third place of the crowd, the one at tile (2, 0) from which the position
    // below is worked out.
    visit(slotNamed(building, "CheeringCrowd", 2), fan, Unit::StateIdle);
    ASSERT_EQ(archery->getCrowdLayer()->getChildrenCount(), 1);
    cocos2d::Node* spectator = archery->getCrowdLayer()->getChildren().at(0);
    EXPECT_EQ(spectator->getChildrenCount(), 2) << "one sprite per layer of the look";
    // Tile (2, 0) moved half a tile out over the north-east edge: X = 2, Y = -0.5 on a 4 x 4 ground.
    EXPECT_FLOAT_EQ(spectator->getPosition().x, 2.5f * 64 * 0.25f);
    // X minus Y is 2.5 and X plus Y is 1.5. That gives 2.5 * 16 = 40 for x, and 7 * 8 - 16 = 40
    // for y.
    EXPECT_FLOAT_EQ(spectator->getPosition().y, (8 - 1.5f + 0.5f) * 32 * 0.25f - 16);
    // A positive scale means that the spectator is not mirrored.
    EXPECT_FLOAT_EQ(spectator->getScaleX(), 1.0f);
    // A visit of another slot, and the same visitor again, add nobody.
    archery->onVisitorSlotChanged(slotNamed(building, "carpenter"), VisitorSlot::StatusIdle, fan);
    archery->onVisitorSlotChanged(slotNamed(building, "CheeringCrowd", 2), VisitorSlot::StatusWorking, fan);
    EXPECT_EQ(archery->getCrowdLayer()->getChildrenCount(), 1);
    // The slot passes the news on, so the spectator goes without a direct call. The list of
    // spectators has to empty along with the layer, or it would keep an entry for a sprite that is
    // gone.
    slotNamed(building, "CheeringCrowd", 2)->setVisitor(nullptr);
    EXPECT_EQ(archery->getCrowdLayer()->getChildrenCount(), 0);
    EXPECT_TRUE(archery->getCrowd().spectators.empty());
}

// The bed is told by hand, so that status and unit can be combined freely. The medicus is checked
// through a real visit, where the unit's state decides.
TEST_F(TownDrawablesGlTest, ThePatientLiesOnTheBedAndTheMedicusWorksWhileAtWork)
{
    auto* centre = drawableAt<varnholt::MedicalCenterDrawable>(statics.medicalCenters[1], 5.0f);
    ASSERT_NE(centre, nullptr);
    auto* shape = dynamic_cast<game::drawables::PolygonShape*>(centre->getSelectionShape());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getPoints().size(), 18u);
    Building* building = centre->getBuilding();
    VisitorSlot* bed = slotNamed(building, "infected1");
    Unit* patient = visitor("stand_3");
    centre->onVisitorSlotChanged(bed, VisitorSlot::StatusIdle, patient);
    EXPECT_EQ(centre->getPatient(), nullptr) << "waiting, not yet treated";
    centre->onVisitorSlotChanged(bed, VisitorSlot::StatusWorking, nullptr);
    EXPECT_EQ(centre->getPatient(), nullptr) << "no patient without a visitor";
    // Patient and working status together are needed. The lines above leave out one of them at a
    // time, and the repeated call must not put a second patient on the bed.
    centre->onVisitorSlotChanged(bed, VisitorSlot::StatusWorking, patient);
    centre->onVisitorSlotChanged(bed, VisitorSlot::StatusWorking, patient);
    cocos2d::Node* lying = centre->getPatient();
    ASSERT_NE(lying, nullptr);
    EXPECT_EQ(lying->getParent(), centre->getNode());
    EXPECT_EQ(lying->getLocalZOrder(), 200);
    EXPECT_EQ(lying->getPosition(), cocos2d::Vec2(8.0f, 32.0f));
    // One sprite for each of the skin's two layers, body and hat. Each layer is turned, scaled and
    // mirrored by itself, so the checks look at a layer and not at the node around it.
    ASSERT_EQ(lying->getChildrenCount(), 2);
    auto* layer = static_cast<cocos2d::Sprite*>(lying->getChildren().at(0));
    EXPECT_FLOAT_EQ(layer->getRotation(), 55.0f);
    EXPECT_FLOAT_EQ(layer->getScale(), 0.75f);
    EXPECT_TRUE(layer->isFlippedX());
    // The 48 is the height of the frames made in visitor(), so another size there would change
    // this value.
    EXPECT_FLOAT_EQ(layer->getAnchorPoint().y, 0.5f) << "1 - 24 / 48";
    centre->onVisitorSlotChanged(bed, VisitorSlot::StatusNone, nullptr);
    EXPECT_EQ(centre->getPatient(), nullptr);

    // The medicus works while a medicus place holds a unit at work (states 8 to 10).
    Unit* medicus = visitor("stand_3");
    // The medicus has taken his place but is still walking, so nothing is shown yet.
    visit(slotNamed(building, "medicus2"), medicus, Unit::StateWalking);
    EXPECT_EQ(centre->getMedicus(), nullptr);
    // From here on no event is sent by hand: the change of state alone has to bring the medicus,
    // and the next one to take him away.
    medicus->setState(Unit::StateHiddenAction);
    ASSERT_NE(centre->getMedicus(), nullptr);
    EXPECT_EQ(centre->getMedicus()->getLocalZOrder(), 200);
    medicus->setState(Unit::StateIdle);
    EXPECT_EQ(centre->getMedicus(), nullptr);
}

// The clock is a variable that the test moves on, while advance() lets the scheduled chimes run.
// The two are independent, so a ringing of many seconds does not itself bring the next quarter.
TEST_F(TownDrawablesGlTest, TheChurchRingsEachNewQuarterOnceAndStrikesTheHourAtTheFullHour)
{
    // Counted in seconds: 36000 for ten hours and 420 for seven minutes, so the hour function
    // below gets 36420 / 3600 = 10.
    std::int64_t now = 10 * 3600 + 7 * 60;
    // The first function reads the variable by reference and so always gives the current value. It
    // may not be called after this test body has ended, which is why TearDown replaces it.
    varnholt::ChurchDrawable::setTimeSource(
        [&now] { return now; }, [](std::int64_t seconds) { return static_cast<int>(seconds / 3600 % 24); });
    auto* church = drawableAt<varnholt::ChurchDrawable>(statics.churches[0], 6.0f);
    ASSERT_NE(church, nullptr);
    Building* building = church->getBuilding();
    cocos2d::Node* bell = baseOf(church)->getChildByTag(varnholt::ChurchDrawable::BellTag);
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(bell->getLocalZOrder(), 200);
    // The first update lies within a quarter that had already begun, and the church must not make
    // up for it.
    church->update(0.0f);
    EXPECT_TRUE(soundsPlayed(audio::AudioController::EventChannel).empty()) << "10:07: wait for 10:15";

    auto count = [](const std::vector<std::string>& ids, const std::string& part) {
        return std::count_if(ids.begin(), ids.end(),
                             [&](const std::string& id) { return id.find(part) != std::string::npos; });
    };
    struct Case {
        int hour, minute;
        long chimes, strikes;
    };
    // 10:45 to 12:00 passes four quarters without a frame: one ringing for the latest.
    const Case cases[] = {{10, 15, 1, 0}, {10, 30, 2, 0}, {10, 45, 3, 0}, {12, 0, 4, 12}, {13, 0, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        // Twenty seconds past the quarter, since no frame can be relied on to fall exactly on it.
        now = c.hour * 3600 + c.minute * 60 + 20;
        church->update(0.0f);
        // The second update sees the same quarter and must not ring again, otherwise the counts
        // below would be too high.
        church->update(0.0f);
        ASSERT_NE(baseOf(church)->getChildByTag(varnholt::ChurchDrawable::RingingTag), nullptr);
        // While the ringing sprite is shown, the resting bell is hidden. After the last sound they
        // change places again.
        EXPECT_FALSE(bell->isVisible());
        advance(0.1f);
        std::vector<std::string> rung = soundsPlayed(audio::AudioController::EventChannel);
        EXPECT_EQ(rung.size(), 1u) << "the first chime at once";
        // Together with the 0.1 before, this stops 0.1 s short of 1.6 s per chime. For three
        // chimes that is 4.7 s, after those at 0, 1.6 and 3.2 s and before a first strike could be
        // counted among them.
        advance(1.6f * static_cast<float>(c.chimes) - 0.2f);
        rung = soundsPlayed(audio::AudioController::EventChannel);
        EXPECT_EQ(rung.size(), static_cast<std::size_t>(c.chimes - 1)) << "1.6 s apart";
        // Two seconds for each strike and a little more. At 12:00 that makes 24.2 s, and without
        // strikes just 0.2 s, enough for the ringing to end.
        advance(2.0f * static_cast<float>(c.strikes) + 0.2f);
        const auto rest = soundsPlayed(audio::AudioController::EventChannel);
        rung.insert(rung.end(), rest.begin(), rest.end());
        EXPECT_EQ(count(rung, "_fullhour_"), c.strikes);
        for (const std::string& id : rung) {
            // Searching backwards from position 0 can match only at the very beginning, so this
            // checks the prefix of the name.
            EXPECT_EQ(id.rfind("sfx_global_churchbell_", 0), 0u) << id;
        }
        EXPECT_EQ(baseOf(church)->getChildByTag(varnholt::ChurchDrawable::RingingTag), nullptr);
        EXPECT_TRUE(bell->isVisible());
    }
    for (const auto& request : sounds.getRequests()) {
        EXPECT_EQ(request.object, building);
    }
}

// Three things decide about the fair: the property, a fire and the season. The test switches them
// one after the other on a single drawable, so each step builds on the state that the one before
// has left.
TEST_F(TownDrawablesGlTest, TheFairIsOnWithThePropertyOffDuringAFireAndNeverOutOfSeason)
{
    // Both seasons are local and share a theme, so only their names tell them apart. The game
    // points at them and has to let go before the test ends.
    game::Season summerSeason("summer");
    summerSeason.theme = summer.get();
    game::Season monsoon("monsoon");
    monsoon.theme = summer.get();
    // Set before the fairground is made, so that its first picture already belongs to the summer.
    world->game.setSeason(&summerSeason);
    auto* fair = drawableAt<varnholt::FairgroundDrawable>(statics.fairgrounds[0], 4.0f);
    ASSERT_NE(fair, nullptr);
    EXPECT_EQ(fair->getSeasonCode(), 302);
    ASSERT_NE(fair->getSeasonPicture(), nullptr);
    EXPECT_EQ(fair->getSeasonPicture()->getLocalZOrder(), 203);
    EXPECT_FALSE(fair->isFairOn());

    // Setting the property is enough to start the fair, no change of the building is reported
    // here.
    world->game.setProperty("fairground.triggered", "1");
    ASSERT_TRUE(fair->isFairOn());
    // A reference, so the checks further down see the drawable's present layers, also when one of
    // them has become null.
    const auto& layers = fair->getFairLayers();
    std::vector<int> zOrders;
    for (cocos2d::Sprite* layer : layers) {
        ASSERT_NE(layer, nullptr);
        zOrders.push_back(layer->getLocalZOrder());
    }
    EXPECT_EQ(zOrders, (std::vector<int>{202, 204, 205}));
    EXPECT_EQ(layers[0]->getOpacity(), 0) << "fading in";
    // A little longer than the fading takes, so the layers are fully opaque here and, after the
    // fire, removed.
    advance(1.6f);
    EXPECT_EQ(layers[1]->getOpacity(), 255);

    // Music and the crowd: the accordion pieces in turn, first after 8 s.
    sounds.clearRequests();
    // Stops just short of 8 s. The first round of the loop adds 0.2 s and so passes the mark, the
    // remaining rounds go on in steps of 5 s.
    fair->update(7.9f);
    EXPECT_TRUE(soundsPlayed(audio::AudioController::ObjectsChannel).empty());
    std::vector<std::string> pieces;
    for (int i = 0; i < 12; ++i) {
        fair->update(i == 0 ? 0.2f : 5.0f);
        for (const std::string& id : soundsPlayed(audio::AudioController::ObjectsChannel)) {
            // The crowd makes sounds as well, so the accordion pieces are picked out by name
            // before their order is checked.
            if (id.find("accordion") != std::string::npos) {
                pieces.push_back(id);
            }
        }
    }
    // Five pieces are needed to see the turn start over: after the fourth comes the first again.
    ASSERT_GE(pieces.size(), 5u);
    EXPECT_EQ(pieces[0], "sfx_chatter_miller_accordion_01");
    EXPECT_EQ(pieces[3], "sfx_chatter_miller_accordion_04");
    EXPECT_EQ(pieces[4], "sfx_chatter_miller_accordion_01");

    varnholt::FireAction* fire = setOnFire(fair->getBuilding());
    fair->onBuildingChanged();
    EXPECT_FALSE(fair->isFairOn()) << "no fair while it burns";
    // The fair counts as off at once, but its layers are still there until they have faded. Code
    // that asks whether the fair is on must not take this as a sign that they are gone.
    ASSERT_NE(layers[2], nullptr) << "fading out";
    advance(1.6f);
    EXPECT_EQ(layers[2], nullptr);
    // Thirty seconds in one step, far more than a piece needs to come round while the fair is on.
    fair->update(30.0f);
    EXPECT_TRUE(soundsPlayed(audio::AudioController::ObjectsChannel).empty()) << "silent while off";
    fire->state = varnholt::FireAction::Extinguished;
    fair->onBuildingChanged();
    EXPECT_TRUE(fair->isFairOn());

    world->game.setProperty("fairground.triggered", "0");
    EXPECT_FALSE(fair->isFairOn());
    world->game.setProperty("fairground.triggered", "1");
    // The property is on again and only the season is unknown. Its code becomes NoSeason, yet the
    // picture of the summer stays.
    world->game.setSeason(&monsoon);
    fair->onBuildingChanged();
    EXPECT_EQ(fair->getSeasonCode(), varnholt::FairgroundDrawable::NoSeason);
    EXPECT_EQ(fair->getShownSeason(), 302) << "an unknown season changes nothing";
    // The seasons end with this body, but the game is still used by the TearDown that follows.
    world->game.setSeason(nullptr);
}
