/*
 * Checks a lightning strike as a timed map object, and the durability changes that such a strike
 * carries. The strike gets its delay and its change before it joins the map, and its drawable then
 * hangs under the running root so that advance() can play it. The second test applies changes
 * directly, without a strike.
 */
#include "audio/AudioController.h"
#include "game/drawables/LightningStrike.h"
#include "game/drawables/SpriteDrawable.h"
#include "game/quests/DurabilityChange.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "tests/game/drawables/DrawableGlSupport.h"
#include "tests/support/audio/RecordingSoundComponent.h"

#include <gtest/gtest.h>

using game::drawables::IDrawable;
using game::map::Building;
using game::map::BuildingClass;
using game::map::LightningStrike;

namespace {

// A building class whose drawable is a single sprite frame, so no JSON definition is needed.
class HouseClass : public BuildingClass {
public:
    HouseClass() : BuildingClass("house", 1, 1, 0) { setDecayRate(0.01f); }
    IDrawable* createDrawable(Building* building) override
    {
        return new game::drawables::SpriteDrawable(building, "house_summer.png");
    }
};

using LightningStrikeGlTest = drawabletest::DrawableGlTest;

TEST_F(LightningStrikeGlTest, DamagesAtItsDelayThundersAtOnceAndLeavesTheMap)
{
    HouseClass house;
    Building* building = addBuilding(house, 4, 4);
    testsupport::ScopedSoundRecorder sounds;
    auto* strike = new LightningStrike(4, 4);
    strike->setDelay(1.0f);
    strike->getChange().building = building;
    strike->getChange().change = -30.0f;
    world->map->addObject(strike);
    root()->addChild(strike->getDrawable()->getNode());

    // Read before any time has passed, which shows that the thunder does not wait for the strike's
    // delay.
    const auto requests = sounds.getRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].channel, audio::AudioController::WeatherChannel);
    // rfind() from position 0 tests for a prefix, so any variant of the sound passes.
    EXPECT_EQ(requests[0].soundId.rfind("sfx_weather_lightning_", 0), 0u);

    advance(0.9f);
    EXPECT_FLOAT_EQ(building->getDurability(), 1.0f);
    // 0.9 + 0.2 = 1.1 s is past the delay of 1 s. The change counts in hundredths of the full
    // durability: 1.0 - 30 / 100 = 0.7.
    advance(0.2f);
    EXPECT_FLOAT_EQ(building->getDurability(), 0.7f);
    EXPECT_EQ(strike->getMap(), world->map);
    // The second flash ends at most 1.0 + 0.3 + 2 * 0.5 + 0.7 s after the start.
    advance(2.0f);
    EXPECT_EQ(strike->getMap(), nullptr);
}

TEST_F(LightningStrikeGlTest, DurabilityChangesPickTheBuildingsOfTheAreaAndApplyInPlace)
{
    HouseClass house;
    // 0.4 away from (10, 6) on both axes and picked, although 5.6 is below 6; the other building
    // is 2.6 away in x and left out.
    Building* inside = addBuilding(house, 10.4f, 5.6f);
    Building* outside = addBuilding(house, 12.6f, 6.0f);
    std::vector<varnholt::DurabilityChange> changes =
        varnholt::DurabilityChange::collect({inside, outside}, -20.0f, 10, 6, 2, 2, -10.0f, true, false);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].building, inside);
    // The change is picked between the two limits, so the test checks a range and not a number.
    EXPECT_GE(changes[0].change, -20.0f);
    EXPECT_LE(changes[0].change, -10.0f);
    EXPECT_TRUE(changes[0].destroyOnNoDurability);

    // 1.0 - 1.5 would be below zero; the durability stops at 0 and the building becomes destroyed.
    varnholt::DurabilityChange ruin{inside, "storm", -150.0f, true, false};
    ruin.apply();
    EXPECT_FLOAT_EQ(inside->getDurability(), 0.0f);
    EXPECT_EQ(inside->getState(), Building::StateDestroyed);
    // A destroyed building is left alone, and no building is no change.
    varnholt::DurabilityChange repair{inside, "", 50.0f, false, false};
    repair.apply();
    EXPECT_FLOAT_EQ(inside->getDurability(), 0.0f);
    varnholt::DurabilityChange{}.apply();
}

} // namespace
