/*
 * Checks that taverns and travelling artists' camps feed the economy's satisfactions at the right
 * moments. The map tests place a shared building class, set the satisfaction to a known level with
 * fill, trigger a game start or a finished construction, and read the result back through value.
 * Order matters there, because each reading depends on the samples recorded before it. The last
 * test needs no world and only inspects the places for visitors on freshly made classes.
 */
#include "content/buildings/Tavern.h"
#include "content/buildings/Travelingartist.h"

#include "content/townsfolk/AnimalController.h"
#include "game/eco/Economy.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"
#include "tests/content/buildings/BuildingFixtures.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using buildingtest::BuildingsFixture;
using game::map::Building;
using game::map::BuildingClass;

struct TavernAndCampTest : BuildingsFixture {
    // Ten samples of the value, so the satisfaction stands at it.
    void fill(const std::string& need, float value)
    {
        // Ten calls replace whatever was recorded before. The repair test below counts on this:
        // one later sample shifts the result by a tenth of its difference.
        for (int i = 0; i < 10; ++i) {
            world.game.getEconomy()->satisfyNeed(nullptr, need, value);
        }
    }
    float value(const std::string& need) { return world.game.getEconomy()->getSatisfactionValue(need); }
};

TEST_F(TavernAndCampTest, ANewGameSamplesTheTavernsAndTheCampsNeedsButALoadedOneDoesNot)
{
    struct Case {
        BuildingClass* type;
        // The satisfactions and the value each stands at after a new game.
        std::vector<std::pair<std::string, float>> after;
    };
    // The tavern expects 1 for its own need but 0 for brew and juice, so a new game has to move
    // satisfactions in both directions.
    const Case cases[] = {
        {statics.taverns[0].get(), {{"tavern", 1.0f}, {"brew", 0.0f}, {"juice", 0.0f}}},
        {statics.artistCamps[2].get(), {{"entertainment", 1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type->getId());
        Building* building = place(*c.type, 20, 20);
        ASSERT_NE(building, nullptr);
        // Start every satisfaction on the other side of where the new game takes it.
        for (const auto& [need, expected] : c.after) {
            // Starting from the opposite value, 0 where 1 is expected and 1 where 0 is, means that
            // a start which does nothing cannot pass the new game check.
            fill(need, 1.0f - expected);
        }
        world.game.start(false);
        for (const auto& [need, expected] : c.after) {
            EXPECT_FLOAT_EQ(value(need), 1.0f - expected) << need << " after a load";
        }
        world.game.start(true);
        for (const auto& [need, expected] : c.after) {
            EXPECT_FLOAT_EQ(value(need), expected) << need << " after a new game";
        }
        // Both cases use tile 20, 20, so the building has to be gone before the next one is
        // placed.
        building->demolish("user_destroyed");
        map.deleteReleased();
    }
}

TEST_F(TavernAndCampTest, AFinishedTavernOrCampServesItsNeedAtItsRepairAndNothingElse)
{
    struct Case {
        BuildingClass* type;
        const char* need;
        const char* baseKey;
    };
    const Case cases[] = {
        {statics.taverns[1].get(), "tavern", "building_tavern_constructed"},
        {statics.artistCamps[1].get(), "entertainment", "building_jugglercamp_constructed"}};
    int x = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type->getId());
        // A wild animal grazing on the footprint, which the framework's hook would drive off.
        auto* deer = new game::map::Unit();
        deer->setController(new varnholt::AnimalController());
        map.addObject(deer);
        // One tile in from the corner at x, 20, so the deer stands inside the footprint about to
        // be built on.
        deer->setPosition(static_cast<float>(x + 1), 21.0f);
        Building* building = place(*c.type, x, 20);
        ASSERT_NE(building, nullptr);
        EXPECT_TRUE(world.game.isKeyUnlocked(c.baseKey)) << "placing unlocks the base key";
        // Filled after placing, so that nothing recorded by the placement is left among the ten
        // samples.
        fill(c.need, 1.0f);
        // The durability must be set before onConstructed, which samples it. 0.25 / 0.5 gives 0.5,
        // and (9 * 1.0 + 0.5) / 10 is 0.95.
        building->setDurability(0.25f);
        c.type->onConstructed(building, &map, x, 20);
        EXPECT_NEAR(value(c.need), 0.95f, 1e-5f) << "nine of 1.0 and one of 0.25 / 0.5";
        EXPECT_FALSE(world.game.isKeyUnlocked(c.type->getId() + "_constructed"));
        map.deleteReleased();
        EXPECT_EQ(deer->getMap(), &map) << "the animal stays";
        // The first building stays on the map, so the second goes six tiles further along, at x
        // 26.
        x += 6;
    }
}

TEST(TravellingArtistCamp, TheCarpenterTheBanditsAndTheCrowdStandAtTheFarRow)
{
    varnholt::Travelingartist camp(1);
    EXPECT_EQ(camp.getSatisfactionId(), "entertainment");
    EXPECT_EQ(camp.getVisitorAssignment(), 1) << "random";
    EXPECT_EQ(camp.getKindNumber(), 2);
    const std::vector<std::pair<int, int>> farRow = {{0, 3}, {1, 3}, {2, 3}, {3, 3}};
    ASSERT_EQ(camp.getVisitorSlots().size(), 6u);
    EXPECT_EQ(camp.getVisitorSlots()[0]->name, "carpenter");
    EXPECT_EQ(camp.getVisitorSlots()[0]->anchors, farRow);
    EXPECT_EQ(camp.getVisitorSlots()[1]->name, "bandit");
    EXPECT_EQ(camp.getVisitorSlots()[1]->anchors, farRow);
    // The first two places offer the whole row, while each crowd place has one tile of it: place 2
    // stands at 0, 3 and place 5 at 3, 3.
    for (std::size_t i = 2; i < 6; ++i) {
        const game::map::VisitorSlotInfo* place = camp.getVisitorSlots()[i];
        EXPECT_EQ(place->name, "CheeringCrowd");
        EXPECT_EQ(place->owner, &camp);
        EXPECT_EQ(place->anchors, (std::vector<std::pair<int, int>>{farRow[i - 2]}));
    }
    // The tavern keeps the shared slots at its corner.
    varnholt::Tavern tavern(1);
    ASSERT_EQ(tavern.getVisitorSlots().size(), 2u);
    EXPECT_EQ(tavern.getVisitorSlots()[0]->anchors, (std::vector<std::pair<int, int>>{{2, 2}}));
}

} // namespace
