#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/buildings/drawables/MarketplaceDrawable.h"
#include "content/buildings/drawables/MilitaryBuildingDrawables.h"
#include "content/buildings/drawables/ServiceBuildingDrawables.h"
#include "content/townsfolk/FireAction.h"
#include "engine/2d/Sprite.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"
#include "tests/game/drawables/DrawableGlSupport.h"

#include <algorithm>
#include <memory>

using namespace game::map;

namespace {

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
        for (auto& [building, unit] : workers) {
            building->removeWorker(unit.get());
        }
        workers.clear();
        DrawableGlTest::TearDown();
    }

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
        workers.emplace_back(building, std::make_unique<Unit>());
        building->addWorker(workers.back().second.get());
    }
    void fireAll(Building* building)
    {
        for (auto& [at, unit] : workers) {
            if (at == building) {
                building->removeWorker(unit.get());
            }
        }
    }
    static cocos2d::Sprite* baseOf(varnholt::ServiceBuildingDrawable* drawable)
    {
        return static_cast<cocos2d::Sprite*>(drawable->getNode()->getChildren().at(0));
    }

    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    std::vector<std::pair<Building*, std::unique_ptr<Unit>>> workers;
};

} // namespace

TEST_F(ServiceDrawablesGlTest, CarpenterAndCollectorSmokeOnlyWhileSomeoneWorks)
{
    struct Case {
        BuildingClass* type;
        cocos2d::Vec2 share;
        float scale;
    };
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
        const cocos2d::Vec2 expected(size.width * (c.share.x - 0.5f), size.height * c.share.y);
        EXPECT_NEAR(drawable->getSmokeSprite()->getPosition().x, expected.x, 1e-3f);
        EXPECT_NEAR(drawable->getSmokeSprite()->getPosition().y, expected.y, 1e-3f);
        fireAll(building);
        EXPECT_EQ(drawable->getSmokeSprite(), nullptr);
        EXPECT_TRUE(drawable->hasIcon(varnholt::VarnholtBuildingDrawable::SleepingIcon));
    }
}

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
    hire(drawable->getBuilding());
    fireAll(drawable->getBuilding());
    EXPECT_EQ(base->getChildrenCount(), 1) << "one overlay however often the building changes";
}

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
        firefighter.setState(c.stateBefore);
        drawable->onVisitorSlotChanged(c.slot, c.status, &firefighter);
        EXPECT_EQ(firefighter.getState(), c.stateAfter) << c.slot->getDefinition()->name << " " << c.status;
    }
    drawable->onVisitorSlotChanged(water, VisitorSlot::StatusWorking, nullptr);
}

TEST_F(ServiceDrawablesGlTest, BarracksAndBanditCampAnimateAndSmokeWithoutWorkers)
{
    auto* barracks = drawableAt<varnholt::BarracksDrawable>(statics.barracks[0], 5.0f);
    ASSERT_NE(barracks, nullptr);
    std::vector<int> zOrders;
    for (cocos2d::Node* child : barracks->getNode()->getChildren()) {
        zOrders.push_back(child->getLocalZOrder());
        EXPECT_EQ(child->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.0f));
    }
    std::sort(zOrders.begin(), zOrders.end());
    EXPECT_EQ(zOrders, (std::vector<int>{1, 198, 199, 200})) << "base and three animated layers";
    ASSERT_NE(barracks->getSmokeSprite(), nullptr) << "smoke whether or not anyone serves";
    EXPECT_FLOAT_EQ(barracks->getSmokeSprite()->getScale(), 1.0f);
    EXPECT_EQ(dynamic_cast<game::drawables::PolygonShape*>(barracks->getSelectionShape())->getPoints().size(),
              31u);

    auto* camp = drawableAt<varnholt::BanditcampDrawable>(statics.banditcamps[2], 6.0f);
    ASSERT_NE(camp, nullptr);
    ASSERT_EQ(camp->getNode()->getChildrenCount(), 2);
    cocos2d::Node* fire = camp->getNode()->getChildren().at(1);
    EXPECT_EQ(fire->getLocalZOrder(), 10);
    EXPECT_GT(fire->getNumberOfRunningActions(), 0u);
    ASSERT_NE(camp->getSmokeSprite(), nullptr);
    EXPECT_FLOAT_EQ(camp->getSmokeSprite()->getScale(), 0.75f);
}

TEST_F(ServiceDrawablesGlTest, TheBarracksMarkEveryLevelOfGuardTowerAndNothingElse)
{
    auto* barracks = drawableAt<varnholt::BarracksDrawable>(statics.barracks[1], 5.0f);
    ASSERT_NE(barracks, nullptr);
    for (BuildingClass& tower : statics.guardtowers) {
        EXPECT_TRUE(barracks->matchesBuildingClass(&tower)) << tower.getId();
    }
    for (BuildingClass* other : {static_cast<BuildingClass*>(&statics.barracks[0]),
                                 static_cast<BuildingClass*>(&statics.barracks[1]),
                                 static_cast<BuildingClass*>(&statics.firestations[0])}) {
        EXPECT_FALSE(barracks->matchesBuildingClass(other)) << other->getId();
    }
    EXPECT_FALSE(barracks->matchesBuildingClass(nullptr));
}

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

TEST_F(ServiceDrawablesGlTest, TheMarketsStallsCloseWhileItBurnsAndTradersServeAtTheirPlaces)
{
    auto* market = drawableAt<varnholt::MarketplaceDrawable>(statics.markets[0], 9.0f);
    ASSERT_NE(market, nullptr);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(market->getStall(i), nullptr) << i;
        EXPECT_EQ(market->getStall(i)->getLocalZOrder(), 200 - i);
        EXPECT_EQ(market->getStall(i)->getParent(), market->getNode());
    }
    Building* building = market->getBuilding();
    auto* fire = new varnholt::FireAction();
    fire->state = varnholt::FireAction::Outbreak;
    building->addAction(fire);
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
    market->onVisitorSlotChanged(first, VisitorSlot::StatusWorking, nullptr);
    market->onVisitorSlotChanged(second, VisitorSlot::StatusWorking, nullptr);
    ASSERT_NE(market->getTrader(0), nullptr);
    ASSERT_NE(market->getTrader(1), nullptr);
    EXPECT_EQ(market->getTrader(0)->getLocalZOrder(), 197);
    EXPECT_EQ(market->getTrader(1)->getLocalZOrder(), 201);
    market->onVisitorSlotChanged(first, VisitorSlot::StatusIdle, nullptr);
    EXPECT_EQ(market->getTrader(0), nullptr);
    EXPECT_NE(market->getTrader(1), nullptr);
}
