/*
 * Checks the behaviour that building classes share: their defaults, the experience and unlocks for
 * constructing, and above all what a building leaves behind when it is demolished. The demolition
 * tests mostly put a building on the fixture's map, call demolish with a cause string, and then
 * read the outcome back from the map, the piles and the listener's log. The cause, the rebuild
 * flag and the footprint decide between burned ground, a construction site, rubble piles and
 * nothing. Costs belong to the class object, so a test sets them before it demolishes.
 */
#include "BuildingFixtures.h"

#include "content/buildings/BuildingBurntDownTicket.h"
#include "content/buildings/TavernNoJuiceTicket.h"
#include "game/eco/PriceList.h"
#include "game/world/VisitorSlot.h"

using namespace buildingtest;
using varnholt::AbstractBuildingClass;

namespace {

struct FrameworkTest : BuildingsFixture {
    // The costs are chosen for their halves: 10 gives 5, 3 gives 1.5 and 1 gives 0.5, so a refund
    // shows its rounding. The bare class gets no costs here; tests that need some add their own.
    FrameworkTest()
    {
        workshop.addConstructionCost(&Resources::wood, 10.0f);
        workshop.addConstructionCost(&Resources::stone, 3.0f);
        workshop.addConstructionCost(&Resources::planks, 1.0f);
    }
};

} // namespace

TEST_F(FrameworkTest, InitCommonSetsTheSharedDefaults)
{
    EXPECT_EQ(workshop.getOutputIcon(), "res_townie.png");
    EXPECT_EQ(workshop.getPlacementTextId(), "T_GAME_CONSTRUCT_ON_DIRT");
    EXPECT_TRUE(workshop.hasFlag(BuildingClass::UserContextMenu | BuildingClass::UserDestructible));
    // Only bits 1, 3, 5 and 7 are checked; the others may have either value.
    EXPECT_EQ(workshop.getSideMask() & 0xAA, 0xAA);
    EXPECT_EQ(workshop.getDurabilityLevels(), (std::vector<float>{0.0f, 0.25f, 0.5f}));
    // Asked of the level 2 class on purpose: this unlock key and the analytics key carry no level
    // suffix.
    EXPECT_EQ(workshop2.getUnlockKeys().count("building_workshop_constructed"), 1u);
    EXPECT_EQ(workshop2.getAnalyticsKey(), "building_workshop");
    ASSERT_EQ(workshop.getVisitorSlots().size(), 2u);
    const auto* carpenter = workshop.findVisitorSlotInfo("carpenter");
    const auto* bandit = workshop.findVisitorSlotInfo("bandit");
    ASSERT_TRUE(carpenter && bandit);
    EXPECT_EQ(carpenter->maxQueued, 1);
    EXPECT_EQ(bandit->maxQueued, 0);
    EXPECT_EQ(carpenter->anchors, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}}));
}

TEST_F(FrameworkTest, ExperienceIsFiveTimesThePriceValueAndAtLeastFive)
{
    const float value = world.game.getPriceList()->getValue(workshop.getConstructionCosts(&world.game));
    // At a value of 1 or less the minimum of 5 would hide the multiplication, so the costs must be
    // worth more.
    ASSERT_GT(value, 1.0f);
    // Adding 0.5 before the cast rounds to the nearest whole number: a value of 2.35 gives 11.75,
    // then 12.25, then 12.
    EXPECT_EQ(workshop.getConstructionExperience(&world.game),
              static_cast<std::uint64_t>(5.0f * value + 0.5f));
    EXPECT_EQ(bare.getConstructionExperience(&world.game), 5u) << "no costs";
}

TEST_F(FrameworkTest, ConstructingUnlocksTheLevelsOwnKey)
{
    Building* building = place(workshop2, 20, 20);
    ASSERT_NE(building, nullptr);
    // The fixture's place only creates the building and puts it on the map, so the construction
    // hook is called by hand.
    workshop2.onConstructed(building, &map, 20, 20);
    EXPECT_TRUE(world.game.isKeyUnlocked("building_workshop_x2_constructed"));
    EXPECT_TRUE(world.game.isKeyUnlocked("building_workshop_constructed"))
        << "the class's unlocks on placing";
}

TEST_F(FrameworkTest, FireLeavesBurnedGroundOfTheLargerSideAndPostsTheTicket)
{
    Building* building = place(workshop, 20, 20, "w1");
    ASSERT_NE(building, nullptr);
    building->setName("Old Mill");
    building->demolish("fire");
    // The 2x2 workshop has a larger side of 2, which is found at index 1. From here on the test
    // works with what the map holds, not with the demolished building.
    const std::vector<Building*> grounds = buildingsOf(statics.burnedGrounds[1]);
    ASSERT_EQ(grounds.size(), 1u);
    Building* ground = grounds[0];
    EXPECT_EQ(ground->getTileX(), 20);
    EXPECT_EQ(ground->getName(), "Old Mill");
    EXPECT_EQ(ground->getProperties().getString("previous_building.class"), "building_workshop");
    EXPECT_EQ(ground->getProperties().getString("previous_building.typeId"), "building_workshop");
    EXPECT_TRUE(
        world.game.getTicketCenter()->hasTicket(ground, varnholt::BuildingBurntDownTicket::getInstance()));
    // The whole log is compared, so a second removal or a construction event for the burned ground
    // would fail as well.
    EXPECT_EQ(log.events, (std::vector<std::string>{"removed building_workshop fire"}));
    EXPECT_TRUE(pileContents().empty()) << "a fire spills no rubble";
}

TEST_F(FrameworkTest, WhatADestroyedBuildingLeaves)
{
    // The larger side counts, whichever way it runs: 2x3 gives 3 and so burned_ground_3, while 6x2
    // gives 6, for which no ground is left. With the cause "other" even the 2x3 building leaves
    // nothing.
    Workshop tall(1, 2, 3);
    Workshop huge(1, 6, 2);
    struct Case {
        BuildingClass* type;
        const char* cause;
        const char* left;
    };
    const Case cases[] = {
        {&tall, "disaster", "burned_ground_3"},
        {&tall, "raid.bandit", "burned_ground_3"},
        {&huge, "fire", ""},
        {&tall, "other", ""},
    };
    for (const Case& c : cases) {
        // Neither object is placed on the map, so the test owns and frees both.
        std::unique_ptr<Building> building(c.type->createBuilding(&world.game));
        std::unique_ptr<Building> remains(c.type->createRemains(building.get(), &map, c.cause));
        // Null remains are read as an empty id, which is how the table writes "nothing left".
        EXPECT_EQ(remains ? remains->getBuildingClass()->getId() : "", c.left) << c.cause;
    }
}

TEST_F(FrameworkTest, ARebuildBuildingLeavesASiteCarryingNameFlagsAndProperties)
{
    Building* building = place(workshop, 20, 20, "w1");
    ASSERT_NE(building, nullptr);
    building->setName("Forge");
    // The flag has to be set before the demolition, where it turns the rubble of a user's
    // demolition into a site.
    building->setFlags(AbstractBuildingClass::RebuildFlag);
    building->getProperties().set("owner", std::string("ann"));
    building->demolish("user_destroyed");
    const std::vector<Building*> sites = buildingsOf(statics.constructionSite);
    ASSERT_EQ(sites.size(), 1u);
    // The object name given on creation and the display name set later are separate, and both must
    // survive.
    EXPECT_EQ(sites[0]->getObjectName(), "w1");
    EXPECT_EQ(sites[0]->getName(), "Forge");
    EXPECT_EQ(sites[0]->getFlags(), AbstractBuildingClass::RebuildFlag);
    EXPECT_EQ(sites[0]->getProperties().getString("owner"), "ann");
    EXPECT_EQ(varnholt::ConstructionSite::getTargetClass(sites[0]), &workshop);
    EXPECT_TRUE(pileContents().empty()) << "no rubble with the rebuild flag";
}

TEST_F(FrameworkTest, UserDemolitionSpillsHalfTheCostsOnTheFootprint)
{
    Building* building = place(workshop, 20, 20);
    ASSERT_NE(building, nullptr);
    building->demolish("user_destroyed");
    // Half of 10 wood and 3 stone; 1 plank refunds nothing.
    EXPECT_EQ(pileContents(), (std::map<std::string, float>{{"stone", 1.0f}, {"wood", 5.0f}}));
    // The 2x2 footprint at 20, 20 covers tiles 20 and 21 in both directions.
    for (Building* pile : buildingsOf(statics.ruin)) {
        EXPECT_GE(pile->getTileX(), 20);
        EXPECT_LE(pile->getTileX(), 21);
        EXPECT_GE(pile->getTileY(), 20);
        EXPECT_LE(pile->getTileY(), 21);
    }
}

TEST_F(FrameworkTest, AOneTileBuildingStacksOnePilePerResourceOnItsTile)
{
    // Both halves, 2 wood and 3 stone, are above zero, so two piles really compete for the tile.
    bare.addConstructionCost(&Resources::wood, 4.0f);
    bare.addConstructionCost(&Resources::stone, 6.0f);
    Building* building = place(bare, 30, 30);
    ASSERT_NE(building, nullptr);
    building->demolish("user_destroyed");
    // One pile per resource, both drawn onto the single tile: the later, volatile like the
    // earlier, takes its place.
    const std::vector<Building*> piles = buildingsOf(statics.ruin);
    ASSERT_EQ(piles.size(), 1u);
    EXPECT_EQ(piles[0]->getTileX(), 30);
    EXPECT_EQ(piles[0]->getTileY(), 30);
    EXPECT_EQ(map.getReleaseQueue().size(), 2u) << "the building and the covered pile";
}

TEST_F(FrameworkTest, PilesThatNoTileAcceptsAreDroppedWithoutHanging)
{
    // Half of 4 wood is 2, so a pile is due; without a refund the empty result would prove
    // nothing.
    bare.addConstructionCost(&Resources::wood, 4.0f);
    Building* building = place(bare, 30, 30);
    ASSERT_NE(building, nullptr);
    // Water under the footprint: no pile may lie there once the building is gone.
    world.setTileGround(30, 30, game::map::GroundType::getBuiltIn('w'));
    building->demolish("user_destroyed");
    EXPECT_TRUE(buildingsOf(statics.ruin).empty());
}

TEST_F(FrameworkTest, CrowdSlotsLineOneEdgeOfTheFootprint)
{
    Workshop stage(1, 3, 2);
    using Anchors = std::vector<std::pair<std::int32_t, std::int32_t>>;
    // On the 3x2 stage, sides 0 and 3 are the columns x = 0 and x = 2, and sides 1 and 2 are the
    // rows y = 0 and y = 1. Side 4 names no edge and gives no slots.
    const std::pair<int, Anchors> cases[] = {
        {0, {{0, 0}, {0, 1}}},
        {1, {{0, 0}, {1, 0}, {2, 0}}},
        {2, {{0, 1}, {1, 1}, {2, 1}}},
        {3, {{2, 0}, {2, 1}}},
        {4, {}},
    };
    for (const auto& [side, expected] : cases) {
        std::vector<game::map::VisitorSlotInfo*> slots;
        AbstractBuildingClass::makeCrowdSlots(side, slots, &stage);
        Anchors anchors;
        for (game::map::VisitorSlotInfo* slot : slots) {
            EXPECT_EQ(slot->name, "CheeringCrowd");
            // Anchors are joined over all slots in order, so the check does not depend on how they
            // are divided among the slots.
            anchors.insert(anchors.end(), slot->anchors.begin(), slot->anchors.end());
            // The slots come back as raw pointers that belong to the caller.
            delete slot;
        }
        EXPECT_EQ(anchors, expected) << "side " << side;
    }
}

TEST(TavernNoJuiceTicket, OneSharedTicketPerResourceWithTheStatisticsButton)
{
    auto juice = varnholt::TavernNoJuiceTicket::getInstance(&Resources::juice);
    // Pointers are compared, so this asks for the same object, not for an equal one.
    EXPECT_EQ(juice, varnholt::TavernNoJuiceTicket::getInstance(&Resources::juice));
    EXPECT_NE(juice, varnholt::TavernNoJuiceTicket::getInstance(&Resources::brew));
    EXPECT_EQ(juice->getButtonIcon(), "but_statistics.png");
    EXPECT_EQ(juice->getSubject(), &Resources::juice);
    EXPECT_EQ(juice->getKey(), "missing_resource_juice");
}
