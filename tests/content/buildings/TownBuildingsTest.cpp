/*
 * Pins down the data and behaviour of the town's service, military, market, medical, workshop and
 * show buildings. A table of expected levels drives one loop that makes each class afresh and
 * compares its costs, repairs, decay, workers, keys, entrances and first job. Other tests make
 * single classes to inspect their texts, slots and jobs. The fixture tests place the shared static
 * classes on a map and then start the game, tick, finish or demolish, comparing satisfactions,
 * stocks or the merchant before and after. Small helpers turn costs, places and recipes into
 * texts, so that whole lists can be compared at once and a failure prints readably.
 */
#include "content/buildings/Armory.h"
#include "content/buildings/EntertainmentBuildings.h"
#include "content/buildings/Goldsmith.h"
#include "content/buildings/Guardtower.h"
#include "content/buildings/HappinessBuildings.h"
#include "content/buildings/Marketplace.h"
#include "content/buildings/MedicalCenter.h"
#include "content/buildings/MilitaryBuildings.h"
#include "content/buildings/ServiceBuildings.h"

#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/ProductionUnit.h"
#include "content/townsfolk/ServiceUnits.h"
#include "game/eco/Economy.h"
#include "game/eco/Merchant.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "game/world/VisitorSlot.h"
#include "tests/content/buildings/BuildingFixtures.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

namespace {

using buildingtest::BuildingsFixture;
using game::eco::Resources;
using game::map::Building;
using game::map::BuildingClass;
using game::map::ResourceSlotInfo;
using varnholt::AbstractBuildingClass;

// The costs as "resource amount" texts, in the class's order.
std::vector<std::string> describe(const game::eco::ResourceList& list)
{
    // Entries keep their order, so a comparison also fails when the right costs come in another
    // sequence.
    std::vector<std::string> out;
    for (const auto& entry : list.getEntries()) {
        // The cast drops any fraction. The third carpenter level expects "coins 867", so an amount
        // of 866.7 would read as 866 and fail.
        out.push_back(entry.resource->getId() + " " + std::to_string(static_cast<int>(entry.amount)));
    }
    return out;
}

// One row of expectations for a class at one level. Rows that leave out the entrance masks get the
// defaults of the last field.
struct LevelCase {
    const char* id;
    // A factory instead of an object, so each row's class is made when the loop reaches it and is
    // destroyed at the end of that pass.
    std::function<std::unique_ptr<AbstractBuildingClass>()> make;
    // Null for a class or level without a job.
    const char* jobBody;
    // Read only when jobBody is set. The loop moves on before it would build a string from a null
    // pointer.
    const char* jobOverlay;
    // The number of entries is also the expected number of construction slots.
    std::vector<std::string> costs;
    std::vector<std::string> repairs;
    // The inverse of the decay rate: 9000 stands for a rate of 1 / 9000. Zero stands for a class
    // that does not decay at all.
    float lifetime;
    int workers;
    // A set, so the order in which the keys are written in a row does not matter.
    std::set<std::string> required;
    // North-east, south-east, south-west, north-west.
    std::array<std::uint16_t, 4> entries = {0x0000, 0x00FF, 0x00FF, 0x0000};
};

// Wraps the constructor of one class behind a common signature, so that a single table can hold
// different classes. The level is captured by value because the returned function outlives this
// call: maker<Carpenter>(2) makes a Carpenter(2) whenever it is invoked.
template <typename Class> std::function<std::unique_ptr<AbstractBuildingClass>()> maker(int level)
{
    return [level] { return std::make_unique<Class>(level); };
}

// The class's first job, whatever the class.
game::map::UnitClass* firstJob(const AbstractBuildingClass& buildingClass)
{
    // Calling front on an empty vector is undefined, so a class without jobs gives null, which the
    // caller compares with the row's missing job body.
    return buildingClass.getJobs().empty() ? nullptr : buildingClass.getJobs().front();
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Besides levels 1 to 3 it has rows for levels outside that range, 4 and 0. These
// expect no costs, no repairs and no decay, and only the keys that the first level needs, while a
// class with a job still has it and one worker.
const std::vector<LevelCase>& levelCases()
{
    using varnholt::Archerycontest;
    using varnholt::Armory;
    using varnholt::Banditcamp;
    using varnholt::Barracks;
    using varnholt::Carpenter;
    using varnholt::Church;
    using varnholt::Collector;
    using varnholt::Fairground;
    using varnholt::Firestation;
    using varnholt::Goldsmith;
    using varnholt::Guardtower;
    using varnholt::Jousting;
    using varnholt::Marketplace;
    using varnholt::MedicalCenter;
    // The masks follow the order of LevelCase::entries. This one expects 0x00FF on the north-east,
    // 0x0001 on the south-east and north-west, and nothing on the south-west.
    const std::array<std::uint16_t, 4> fairEntries = {0x00FF, 0x0001, 0x0000, 0x0001};
    const std::array<std::uint16_t, 4> armoryEntries = {0x0000, 0x0002, 0x0002, 0x0000};
    const std::array<std::uint16_t, 4> frontEntries = {0x00FF, 0x0000, 0x0000, 0x0000};
    static const std::vector<LevelCase> cases = {
        {"building_carpenter",
         maker<Carpenter>(1),
         "craftsman",
         "",
         {"wood 6", "planks 12", "tools 20", "coins 1900"},
         {"coins 633"},
         9000.0f,
         1,
         {"building_blacksmith_constructed"}},
        {"building_carpenter_x2",
         maker<Carpenter>(2),
         "craftsman",
         "",
         {"wood 12", "planks 25", "tools 30", "coins 2400"},
         {"planks 15", "coins 800"},
         12600.0f,
         2,
         {"building_blacksmith_constructed", "building_level_2_special"}},
        {"building_carpenter_x3",
         maker<Carpenter>(3),
         "craftsman",
         "",
         {"wood 24", "planks 50", "stone 25", "tools 60", "coins 2600"},
         {"planks 50", "tools 40", "coins 867"},
         16200.0f,
         3,
         {"building_blacksmith_constructed", "building_level_3_special"}},
        {"building_carpenter_x4",
         maker<Carpenter>(4),
         "craftsman",
         "",
         {},
         {},
         0.0f,
         1,
         {"building_blacksmith_constructed"}},
        {"building_collector",
         maker<Collector>(1),
         "sheriff",
         "",
         {"planks 10", "stone 20", "tools 15", "coins 2000"},
         {"coins 667"},
         5400.0f,
         1,
         {"building_tavern_constructed"}},
        {"building_collector_x2",
         maker<Collector>(2),
         "sheriff",
         "",
         {"wood 20", "planks 20", "stone 40", "tools 30", "coins 3000"},
         {"planks 15", "coins 1000"},
         9000.0f,
         2,
         {"building_tavern_constructed", "building_level_2_special"}},
        {"building_collector_x3",
         maker<Collector>(3),
         "sheriff",
         "",
         {"wood 40", "planks 40", "stone 50", "tools 60", "coins 4000"},
         {"tools 20", "stone 25", "coins 1333"},
         12600.0f,
         3,
         {"building_tavern_constructed", "building_level_3_special"}},
        {"building_firewatch",
         maker<Firestation>(1),
         "craftsman",
         "craftsman_firefighter",
         {"wood 15", "planks 15", "coins 250"},
         {"coins 83"},
         7200.0f,
         1,
         {}},
        {"building_firewatch_x2",
         maker<Firestation>(2),
         "craftsman",
         "craftsman_firefighter",
         {"wood 32", "planks 30", "tools 15", "coins 500"},
         {"planks 15", "coins 167"},
         10800.0f,
         2,
         {"building_level_2_infrastructure"}},
        {"building_firewatch_x3",
         maker<Firestation>(3),
         "craftsman",
         "craftsman_firefighter",
         {"wood 50", "planks 50", "tools 45", "coins 1000"},
         {"planks 25", "tools 20", "coins 333"},
         14400.0f,
         3,
         {"building_level_3_infrastructure"}},
        {"building_armory",
         maker<Armory>(1),
         "craftsman",
         "",
         {"planks 10", "stone 20", "tools 8", "coins 550"},
         {"coins 183"},
         3600.0f,
         2,
         {"building_mint_constructed"},
         armoryEntries},
        {"building_armory_x2",
         maker<Armory>(2),
         "craftsman",
         "",
         {"planks 20", "stone 24", "tools 18", "coins 700"},
         {"coins 233", "stone 12"},
         7200.0f,
         3,
         {"building_mint_constructed", "building_level_2_processing"},
         armoryEntries},
        {"building_armory_x3",
         maker<Armory>(3),
         "craftsman",
         "",
         {"planks 28", "stone 30", "tools 25", "coins 1000"},
         {"coins 333", "planks 14", "tools 12"},
         10800.0f,
         4,
         {"building_mint_constructed", "building_level_3_processing"},
         armoryEntries},
        {"building_goldsmith",
         maker<Goldsmith>(1),
         "townie",
         "",
         {"wood 30", "planks 20", "stone 15", "tools 15", "coins 670"},
         {"coins 223"},
         5400.0f,
         1,
         {"building_mint_constructed"}},
        {"building_goldsmith_x2",
         maker<Goldsmith>(2),
         "townie",
         "",
         {"wood 40", "stone 20", "planks 30", "tools 25", "coins 850"},
         {"stone 10", "coins 283"},
         9000.0f,
         2,
         {"building_mint_constructed", "building_level_2_processing"}},
        {"building_goldsmith_x3",
         maker<Goldsmith>(3),
         "townie",
         "",
         {"wood 50", "planks 45", "stone 30", "tools 30", "coins 1000"},
         {"planks 20", "tools 15", "coins 333"},
         12600.0f,
         3,
         {"building_mint_constructed", "building_level_3_processing"}},
        {"building_archery_contest",
         maker<Archerycontest>(1),
         nullptr,
         nullptr,
         {"wood 8", "planks 10", "stone 20", "coins 750"},
         {"coins 250"},
         7200.0f,
         0,
         {"building_market_constructed"},
         frontEntries},
        {"building_archery_contest_x2",
         maker<Archerycontest>(2),
         nullptr,
         nullptr,
         {"wood 12", "planks 15", "stone 30", "coins 1100"},
         {"planks 15", "coins 367"},
         10800.0f,
         0,
         {"building_market_constructed", "building_level_2_happiness"},
         frontEntries},
        {"building_archery_contest_x3",
         maker<Archerycontest>(3),
         nullptr,
         nullptr,
         {"wood 30", "planks 35", "stone 45", "coins 1750"},
         {"coins 333", "planks 30", "tools 15"},
         14400.0f,
         0,
         {"building_market_constructed", "building_level_3_happiness"},
         frontEntries},
        {"building_jousting",
         maker<Jousting>(1),
         nullptr,
         nullptr,
         {"wood 30", "planks 36", "stone 15", "tools 18", "coins 1800"},
         {"coins 600"},
         9000.0f,
         0,
         {"building_blacksmith_constructed"},
         fairEntries},
        {"building_jousting_x2",
         maker<Jousting>(2),
         nullptr,
         nullptr,
         {"wood 40", "planks 42", "stone 30", "tools 24", "coins 2000"},
         {"planks 25", "coins 667"},
         12600.0f,
         0,
         {"building_blacksmith_constructed", "building_level_2_happiness"},
         fairEntries},
        {"building_jousting_x3",
         maker<Jousting>(3),
         nullptr,
         nullptr,
         {"wood 50", "planks 50", "stone 40", "tools 32", "coins 2500"},
         {"coins 833", "planks 30", "tools 20"},
         16200.0f,
         0,
         {"building_blacksmith_constructed", "building_level_3_happiness"},
         fairEntries},
        {"building_jousting_x4",
         maker<Jousting>(4),
         nullptr,
         nullptr,
         {},
         {},
         0.0f,
         0,
         {"building_blacksmith_constructed"},
         fairEntries},
        {"building_firewatch",
         maker<Firestation>(0),
         "craftsman",
         "craftsman_firefighter",
         {},
         {},
         0.0f,
         1,
         {}},
    };
    return cases;
}

} // namespace

// Every row is checked on its own new object, so the shared static classes and their upgrade links
// play no part here. The trace adds the row's id to a failure, but the first level and level 0 of
// the fire station share the id building_firewatch.
TEST(TownBuildings, EveryClassAndLevelHasItsJobCostsRepairsLifetimeWorkersAndRequirements)
{
    for (const LevelCase& expected : levelCases()) {
        SCOPED_TRACE(expected.id);
        std::unique_ptr<AbstractBuildingClass> made = expected.make();
        EXPECT_EQ(made->getId(), expected.id);
        EXPECT_EQ(describe(made->getBaseConstructionCosts()), expected.costs);
        EXPECT_EQ(describe(made->getBaseRepairCosts()), expected.repairs);
        // One slot for each cost entry: the first carpenter level lists wood, planks, tools and
        // coins and so needs four, and a row without costs needs none.
        EXPECT_EQ(made->getConstructionSlots().size(), expected.costs.size());
        if (expected.lifetime > 0.0f) {
            // Multiplying rate and lifetime gives 1 when they are inverse to each other, as with 1
            // / 9000 and 9000.
            EXPECT_FLOAT_EQ(made->getDecayRate() * expected.lifetime, 1.0f);
        } else {
            // A lifetime of zero has no inverse, so the rate itself has to be exactly zero.
            EXPECT_EQ(made->getDecayRate(), 0.0f);
        }
        EXPECT_EQ(made->getMaxWorkers(), expected.workers);
        EXPECT_EQ(made->getRequiredKeys(), expected.required);
        // Placing unlocks the base key through the framework.
        EXPECT_EQ(made->getUnlockKeys().count(made->getBaseId() + "_constructed"), 1u);
        // A newly made level has no upgrade target. The links are added from outside by
        // linkUpgradeTargets, as the chain test below shows.
        EXPECT_TRUE(made->getMemberClasses().empty());

        EXPECT_EQ(made->getEntryMask(BuildingClass::EntryNorthEast), expected.entries[0]);
        EXPECT_EQ(made->getEntryMask(BuildingClass::EntrySouthEast), expected.entries[1]);
        EXPECT_EQ(made->getEntryMask(BuildingClass::EntrySouthWest), expected.entries[2]);
        EXPECT_EQ(made->getEntryMask(BuildingClass::EntryNorthWest), expected.entries[3]);

        game::map::UnitClass* job = firstJob(*made);
        // Without an expected job the row ends here, since the checks that follow read the job's
        // owner and attributes.
        if (!expected.jobBody) {
            EXPECT_EQ(job, nullptr);
            continue;
        }
        ASSERT_NE(job, nullptr);
        // The job points back at the very object that made it, so it must not be used once that
        // object is gone.
        EXPECT_EQ(job->getOwner(), made.get());
        // Comparing with an optional keeps a missing attribute apart from one that is present with
        // another text.
        EXPECT_EQ(job->getAttributes().get("body"), std::optional<std::string>(expected.jobBody));
        EXPECT_EQ(job->getAttributes().get("overlay"), std::optional<std::string>(expected.jobOverlay));
    }
}

// Compares the three service classes side by side, so that what is special to the fire station is
// also shown to be absent from the carpenter and the collector.
TEST(ServiceBuildings, TextsFootprintsIconsAndTheFireStationsSpecialData)
{
    varnholt::Carpenter carpenter(1);
    varnholt::Collector collector(1);
    varnholt::Firestation station(2);
    EXPECT_EQ(carpenter.getNameTextId(), "T_GAME_BUILDING_CARPENTER");
    EXPECT_EQ(carpenter.getInfoTextId(), "T_GAME_BUILDING_INFO_CARPENTER");
    EXPECT_EQ(collector.getNameTextId(), "T_GAME_BUILDING_TAXCOLLECTOR");
    EXPECT_EQ(collector.getInfoTextId(), "T_GAME_BUILDING_INFO_TAXCOLLECTOR");
    EXPECT_EQ(station.getNameTextId(), "T_GAME_BUILDING_FIRESTATION");
    EXPECT_EQ(station.getInfoTextId(), "T_GAME_BUILDING_INFO_FIRESTATION");
    EXPECT_EQ(carpenter.getOutputIcon(), "res_repair.png");
    EXPECT_EQ(collector.getOutputIcon(), "res_coins.png");
    EXPECT_EQ(station.getOutputIcon(), "res_extinguish.png");
    // Width and height are packed into one number, which works while the height is below 10: 33
    // means three by three tiles, and the station's 22 means two by two.
    EXPECT_EQ(carpenter.getWidth() * 10 + carpenter.getHeight(), 33);
    EXPECT_EQ(collector.getWidth() * 10 + collector.getHeight(), 33);
    EXPECT_EQ(station.getWidth() * 10 + station.getHeight(), 22);

    // Only the fire station escapes fires and the plague, and only it has a range and slots.
    EXPECT_FALSE(carpenter.hasFlag(BuildingClass::NoRandomEvents));
    EXPECT_FALSE(collector.hasFlag(BuildingClass::NoRandomEvents));
    EXPECT_TRUE(station.hasFlag(BuildingClass::NoRandomEvents));
    EXPECT_TRUE(station.hasFlag(BuildingClass::UserDestructible));
    EXPECT_EQ(station.getBaseInfluenceRange(), 20u);
    EXPECT_EQ(carpenter.getBaseInfluenceRange(), 0u);
    EXPECT_TRUE(carpenter.getResourceSlots().empty());
    EXPECT_TRUE(collector.getResourceSlots().empty());

    // The size is asserted first, because the next line reads the third place by index.
    ASSERT_EQ(station.getVisitorSlots().size(), 3u);
    const game::map::VisitorSlotInfo* water = station.getVisitorSlots()[2];
    EXPECT_EQ(water->name, "water");
    EXPECT_EQ(water->owner, &station);
    // Anchors are compared in order, so 1, 1 has to come before 0, 1.
    EXPECT_EQ(water->anchors, (std::vector<std::pair<int, int>>{{1, 1}, {0, 1}}));
    EXPECT_EQ(water->maxQueued, 3);
    EXPECT_FLOAT_EQ(water->workTime, 1.0f);
    ASSERT_EQ(station.getResourceSlots().size(), 1u);
    // This reference points into the station's own slot list, so it is good only while the station
    // lives.
    const ResourceSlotInfo& source = station.getResourceSlots()[0];
    EXPECT_EQ(source.resource, &Resources::water);
    EXPECT_EQ(source.flags, ResourceSlotInfo::Harvest);
    // std::isinf also accepts negative infinity, hence the separate check of the sign.
    EXPECT_TRUE(std::isinf(source.capacity) && source.capacity > 0.0f);
    // The stock and the place are tied by pointer: the slot has to name this station's own water
    // place, not merely one with an equal name.
    EXPECT_EQ(source.visitorSlot, water);
    EXPECT_EQ(source.owner, &station);
}

// Adds nothing to the shared fixture and only gives the map tests their own suite name. googletest
// makes a new fixture object for each of them.
struct TownBuildingsMapTest : BuildingsFixture {};

TEST_F(TownBuildingsMapTest, TheStaticLevelsUpgradeInTurnAndArePublished)
{
    // Each level may list only the next one, so level 1 must not offer level 3 directly, and the
    // last level offers nothing. The trace lasts until the lambda returns and so names the chain
    // that failed.
    auto expectChain = [](BuildingClass& level1, BuildingClass& level2, BuildingClass& level3) {
        SCOPED_TRACE(level1.getId());
        EXPECT_EQ(level1.getMemberClasses(), std::vector<BuildingClass*>{&level2});
        EXPECT_EQ(level2.getMemberClasses(), std::vector<BuildingClass*>{&level3});
        EXPECT_TRUE(level3.getMemberClasses().empty());
    };
    expectChain(statics.carpenters[0], statics.carpenters[1], statics.carpenters[2]);
    expectChain(statics.collectors[0], statics.collectors[1], statics.collectors[2]);
    expectChain(statics.firestations[0], statics.firestations[1], statics.firestations[2]);
    expectChain(statics.armories[0], statics.armories[1], statics.armories[2]);
    expectChain(statics.goldsmiths[0], statics.goldsmiths[1], statics.goldsmiths[2]);
    expectChain(statics.archeryContests[0], statics.archeryContests[1], statics.archeryContests[2]);
    expectChain(statics.joustingSites[0], statics.joustingSites[1], statics.joustingSites[2]);
    // Linking again adds nothing.
    varnholt::linkUpgradeTargets(statics.carpenters[0], statics.carpenters[1], statics.carpenters[2]);
    // The chain was already linked before the extra call, so a link that did not look for
    // duplicates would leave two entries here.
    EXPECT_EQ(statics.carpenters[0].getMemberClasses().size(), 1u);

    const std::vector<game::Type*> all = statics.packageTypes();
    // The casts give the list one element type, the same as in the vector, so std::count compares
    // equal kinds of pointer even if the base is not at the start of the object.
    for (game::Type* level :
         {static_cast<game::Type*>(&statics.carpenters[2]), static_cast<game::Type*>(&statics.collectors[0]),
          static_cast<game::Type*>(&statics.firestations[1])}) {
        // Exactly one: a level that is missing fails, and so does one published twice.
        EXPECT_EQ(std::count(all.begin(), all.end(), level), 1);
    }
}

TEST_F(TownBuildingsMapTest, APlacedFireStationsWaterNeverRunsOutOrFull)
{
    Building* station = place(statics.firestations[0], 30, 30);
    ASSERT_NE(station, nullptr);
    // The slot is looked up by resource and use on the placed building, so this is its own running
    // stock and not the class's definition.
    game::map::ResourceSlot* water = station->findResourceSlot(&Resources::water, ResourceSlotInfo::Harvest);
    ASSERT_NE(water, nullptr);
    EXPECT_TRUE(std::isinf(water->getStock()->getAmount()));
    EXPECT_TRUE(std::isinf(water->getCapacity()));
    // Taking from the endless stock still hands out a finite amount, the 5 that was asked for.
    // Infinity less 5 is infinity, so the stock does not shrink.
    const game::eco::ResourceAmount taken = water->getStock()->take(5.0f);
    EXPECT_FLOAT_EQ(taken.amount, 5.0f);
    // Adding 3 to infinity changes nothing either, so water brought back can neither fill the slot
    // nor turn it into a finite one.
    water->getStock()->add(3.0f);
    EXPECT_TRUE(std::isinf(water->getStock()->getAmount()));
    ASSERT_EQ(station->getVisitorSlots().size(), 3u);
    EXPECT_EQ(station->getVisitorSlots()[2]->getDefinition()->name, "water");
}

// Inspects three classes without a map. Whole flag sets are compared instead of single flags, so a
// flag too many fails as surely as one that is missing.
TEST(MilitaryBuildings, BarracksSoundAndReachTheBanditCampIsLeftAloneAndTheBattleGroundIsInvisible)
{
    varnholt::Barracks barracks(2);
    EXPECT_EQ(barracks.getNameTextId(), "T_GAME_BUILDING_BARRACKS");
    EXPECT_EQ(barracks.getOutputIcon(), "summary_soldiers_happiness.png");
    EXPECT_EQ(barracks.getBaseInfluenceRange(), 20u);
    EXPECT_EQ(barracks.getSounds(), (std::vector<std::string>{"sfx_buildings_barracks_drums",
                                                              "sfx_buildings_barracks_soldiertalk"}));
    EXPECT_TRUE(barracks.getSounds2().empty());
    EXPECT_TRUE(barracks.getResourceSlots().empty()) << "the barracks accept no goods";
    EXPECT_EQ(barracks.getVisitorSlots().size(), 2u);

    varnholt::Banditcamp camp(3);
    EXPECT_EQ(camp.getNameTextId(), "T_GAME_BUILDING_BANDITCAMP");
    EXPECT_EQ(camp.getOutputIcon(), "res_bandit_inhouse.png");
    // The set has no UserDestructible, which the fire station does carry, so adding that flag to
    // the camp breaks this check.
    EXPECT_EQ(camp.getFlags(), BuildingClass::UserContextMenu | BuildingClass::NoRandomEvents |
                                   BuildingClass::NoProductivityInfluence);
    EXPECT_EQ(camp.getSounds().size(), 4u);
    EXPECT_EQ(camp.getUpdateCategory(nullptr), 2);
    EXPECT_TRUE(camp.getResourceSlots().empty());

    varnholt::BattleGround ground;
    EXPECT_EQ(ground.getId(), "battleground");
    EXPECT_EQ(ground.getFlags(),
              BuildingClass::Walkable | BuildingClass::WalkableWithPenalty | BuildingClass::NoTileClaim);
    EXPECT_TRUE(ground.getNameTextId().empty());
    EXPECT_EQ(ground.getUpdateCategory(nullptr), 2);
    EXPECT_EQ(ground.getDecayRate(), 0.0f);
    // All four sides expect the same full mask, unlike the town buildings in the table, which
    // leave at least one side at zero.
    for (auto side : {BuildingClass::EntryNorthEast, BuildingClass::EntrySouthEast,
                      BuildingClass::EntrySouthWest, BuildingClass::EntryNorthWest}) {
        EXPECT_EQ(ground.getEntryMask(side), 0x00FF);
    }
}

TEST_F(TownBuildingsMapTest, TheBanditCampsLevelsMatchTheFirstAndTheyCostNothing)
{
    for (varnholt::Banditcamp& camp : statics.banditcamps) {
        // The relation goes one way. Every level, the first included, counts as the first level,
        // but the check after the loop makes sure that the first does not count as the second.
        EXPECT_TRUE(camp.isA(&statics.banditcamps[0])) << camp.getId();
        // Asked with a running game, so this covers the costs as the game would charge them and
        // not only the base list.
        EXPECT_TRUE(camp.getConstructionCosts(&world.game).empty());
    }
    EXPECT_FALSE(statics.banditcamps[0].isA(&statics.banditcamps[1]));
    Building* camp = place(statics.banditcamps[1], 30, 30);
    ASSERT_NE(camp, nullptr);
    EXPECT_TRUE(camp->getResourceSlots().empty());
}

// Covers both ways in: canPlaceAt answers the question, and placeBuilding has to refuse by itself
// when it is called without asking.
TEST_F(TownBuildingsMapTest, TheBattleGroundLiesAnywhereOnTheMapButNeverOffIt)
{
    varnholt::BattleGround& ground = statics.battleGround;
    // The workshop occupies the tiles that the battle ground is then laid on.
    ASSERT_NE(place(workshop, 20, 20), nullptr);
    // On a building, and on a map tile outside the play area.
    EXPECT_TRUE(ground.canPlaceAt(nullptr, &map, 20, 20, nullptr));
    EXPECT_TRUE(ground.canPlaceAt(nullptr, &map, 0, 0, nullptr));
    Building* fight = place(ground, 20, 21);
    ASSERT_NE(fight, nullptr);
    // The fight lies at 20, 21, which is still part of the workshop's footprint. Had it claimed
    // the tile, the workshop would have lost it there.
    EXPECT_EQ(map.getTile(20, 21)->building, buildingsOf(workshop).at(0)) << "the fight claims no tile";
    // Each pair is one step past an edge. Valid columns run from 0 to the width less one, so the
    // width itself is already outside. The first pair spells out its type, which lets the others
    // be plain braces.
    for (auto [x, y] : {std::pair{-1, 5}, {5, -1}, {map.getWidth(), 5}, {5, map.getHeight()}}) {
        EXPECT_FALSE(ground.canPlaceAt(nullptr, &map, x, y, nullptr)) << x << "," << y;
        // Since the map has to refuse the building, it stays with the test, and the unique_ptr
        // deletes it at the end of the pass.
        std::unique_ptr<Building> outside(ground.createBuilding(&world.game));
        EXPECT_FALSE(map.placeBuilding(x, y, outside.get())) << x << "," << y;
    }
}

TEST(Guardtowers, SuppliesSoundsTextsAndTheBarracksTheyNeed)
{
    varnholt::Guardtower tower(2);
    EXPECT_EQ(tower.getNameTextId(), "T_GAME_BUILDING_GUARDTOWER");
    EXPECT_EQ(tower.getInfoTextId(), "T_GAME_BUILDING_INFO_GUARDTOWER");
    EXPECT_EQ(tower.getPlacementTextId(), "T_GAME_CONSTRUCTWATCHTOWER");
    EXPECT_EQ(tower.getOutputIcon(), "info_icon_soldiers.png");
    EXPECT_EQ(tower.getBaseInfluenceRange(), 20u);
    EXPECT_EQ(tower.getSounds().size(), 5u);
    std::vector<std::string> supplies;
    // Gathering the resource ids while checking each slot lets one comparison afterwards cover
    // their number and their order too.
    for (const ResourceSlotInfo& slot : tower.getResourceSlots()) {
        EXPECT_EQ(slot.flags, ResourceSlotInfo::Input | ResourceSlotInfo::Consumable);
        EXPECT_FLOAT_EQ(slot.capacity, 10.0f);
        supplies.push_back(slot.resource->getId());
    }
    EXPECT_EQ(supplies, (std::vector<std::string>{"brew", "sausage", "weapons", "armor"}));

    // There is no fixture in this test, so the shared set is fetched directly.
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    for (varnholt::Guardtower& level : statics.guardtowers) {
        ASSERT_EQ(level.getRequiredInfluences().size(), 1u);
        // All tower levels ask for the first barracks level itself, compared by address. An equal
        // but separate Barracks object would not do.
        EXPECT_EQ(level.getRequiredInfluences()[0].buildingClass, &statics.barracks[0]);
        EXPECT_EQ(level.getRequiredInfluences()[0].id, "missing_building_barracks");
    }
}

// Two towers of the same class start with equal stocks, but only one has guards. The class object
// is shared, so whatever differs afterwards has to come from the buildings' own workers and slots.
TEST_F(TownBuildingsMapTest, GuardsUseTheirSuppliesOncePerTenSecondPass)
{
    Building* tower = place(statics.guardtowers[0], 30, 30);
    Building* idle = place(statics.guardtowers[0], 34, 30);
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(idle, nullptr);
    for (Building* building : {tower, idle}) {
        for (game::map::ResourceSlot* slot : building->getResourceSlots()) {
            slot->getStock()->setClamped(5.0f);
        }
    }
    // The test owns the guards and the tower is only lent pointers to them, which is why they are
    // removed from it again at the end.
    std::vector<std::unique_ptr<game::map::Unit>> guards;
    for (int i = 0; i < 3; ++i) {
        guards.push_back(std::make_unique<game::map::Unit>());
        tower->addWorker(guards.back().get());
    }
    // A rate of 1.0 leaves the basic use as it is, so the amounts below can be read directly.
    world.game.getModifiers()->add(game::Modifier("mod_guards_consumption_rate", "map", 1.0f));
    map.tickTenSeconds(10.0f);
    map.tickTenSeconds(10.0f);
    for (game::map::ResourceSlot* slot : tower->getResourceSlots()) {
        // Each pass takes 0.0125 from every slot while three guards are present: 5 - 2 * 0.0125 =
        // 4.975.
        EXPECT_NEAR(slot->getStock()->getAmount(), 5.0f - 2 * 0.0125f, 1e-5f)
            << slot->getDefinition()->resource->getId();
    }
    for (game::map::ResourceSlot* slot : idle->getResourceSlots()) {
        EXPECT_FLOAT_EQ(slot->getStock()->getAmount(), 5.0f) << "no guard, no use";
    }
    // A doubled rate, and a slot running dry gives what it has.
    world.game.getModifiers()->add(game::Modifier("mod_guards_consumption_rate", "map", 2.0f));
    // The stock of 0.01 is less than the 0.025 that a doubled pass asks for, so it has to stop at
    // 0 and not fall to -0.015.
    tower->findResourceSlot(&Resources::brew, ResourceSlotInfo::Input)->getStock()->setClamped(0.01f);
    // Calls the class directly, so only this tower is served. The time passed in is 1.0, yet a
    // full pass is used up, so the amount does not grow or shrink with it.
    statics.guardtowers[0].tick(tower, 1.0f);
    EXPECT_FLOAT_EQ(
        tower->findResourceSlot(&Resources::brew, ResourceSlotInfo::Input)->getStock()->getAmount(), 0.0f);
    // The weapons had enough: 4.975 after the two passes, less 2 * 0.0125 for the doubled one,
    // leaves 4.95.
    EXPECT_NEAR(
        tower->findResourceSlot(&Resources::weapons, ResourceSlotInfo::Input)->getStock()->getAmount(),
        5.0f - 2 * 0.0125f - 0.025f, 1e-5f);
    // The guards are destroyed when the test body ends, while the tower is still on the map.
    // Without this it would be left with pointers to deleted units.
    for (auto& guard : guards) {
        tower->removeWorker(guard.get());
    }
}

// Uses the second market level. The capacity is asked for under two modifiers and then without a
// game, to show which part belongs to the class and which to the running game.
TEST_F(TownBuildingsMapTest, TheMarketHoldsConsumerGoodsInTheSharedStockyardAndUnlocksTheMerchant)
{
    varnholt::Marketplace& market = statics.markets[1];
    EXPECT_EQ(market.getNameTextId(), "T_GAME_BUILDING_MARKETSQUARE");
    EXPECT_EQ(market.getOutputIcon(), "satisfaction_icon_market.png");
    EXPECT_EQ(market.getUnlockKeys().count("merchant-available"), 1u);
    // The cast gives the null pointer a type, so that the call picks the form taking a game.
    EXPECT_EQ(market.getAccommodation(static_cast<game::GameInstance*>(nullptr)), 200u);
    world.game.getModifiers()->add(game::Modifier("mod_warehouse_capacity", "map", 1.0f));
    EXPECT_FLOAT_EQ(market.getStockyardCapacity(&world.game), 200.0f);
    world.game.getModifiers()->add(game::Modifier("mod_warehouse_capacity", "map", 1.5f));
    // The modifier scales the basic capacity: 200 * 1.5 = 300.
    EXPECT_FLOAT_EQ(market.getStockyardCapacity(&world.game), 300.0f);
    // Without a game there are no modifiers to apply, so the plain 200 comes back although 1.5 is
    // still set in the world.
    EXPECT_FLOAT_EQ(market.getStockyardCapacity(nullptr), 200.0f);
    std::vector<std::string> goods;
    for (const ResourceSlotInfo& slot : market.getResourceSlots()) {
        // All five flags together and nothing else: each good can come in, go out and be consumed,
        // and is kept in the global stock and the shared yard.
        EXPECT_EQ(slot.flags, ResourceSlotInfo::Input | ResourceSlotInfo::Output |
                                  ResourceSlotInfo::Consumable | ResourceSlotInfo::UseGlobalStock |
                                  ResourceSlotInfo::UseSharedStockyard);
        goods.push_back(slot.resource->getId());
    }
    EXPECT_EQ(goods, (std::vector<std::string>{"fish", "juice", "bread", "jewelry", "cloths", "meat"}));
    ASSERT_EQ(market.getVisitorSlots().size(), 4u);
    EXPECT_EQ(market.getVisitorSlots()[2]->name, "market1");
    EXPECT_EQ(market.getVisitorSlots()[3]->name, "market2");
    EXPECT_EQ(market.getVisitorSlots()[3]->anchors, (std::vector<std::pair<int, int>>{{4, 3}}));
    EXPECT_EQ(market.getVisitorSlots()[3]->maxQueued, 3);
}

// The two markets are of different levels, so what counts is whether any market is left, not
// whether one of the same level is.
TEST_F(TownBuildingsMapTest, RemovingTheLastMarketSendsTheMerchantAwayButNotRemovingOneOfTwo)
{
    game::eco::Merchant* merchant = world.game.getMerchant();
    ASSERT_NE(merchant, nullptr);
    Building* first = place(statics.markets[0], 20, 20);
    Building* second = place(statics.markets[2], 30, 30);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Set by hand, so the test does not have to wait for the merchant to turn up. The state is set
    // after placing, so the placement cannot disturb it.
    merchant->setState(game::eco::Merchant::StateAvailable);
    first->demolish("user_destroyed");
    EXPECT_EQ(merchant->getState(), game::eco::Merchant::StateAvailable) << "one market is left";
    // A different cause from the first removal, so the merchant's departure is not tied to the
    // player tearing the market down.
    second->demolish("fire");
    // Checked before the released buildings are deleted, so the demolition itself must send him
    // away and not the later cleanup.
    EXPECT_EQ(merchant->getState(), game::eco::Merchant::StateUnavailable);
    map.deleteReleased();
}

TEST_F(TownBuildingsMapTest, ANewGameFillsTheMarketSatisfactionALoadedOneDoesNot)
{
    game::eco::Economy* economy = world.game.getEconomy();
    ASSERT_NE(economy, nullptr);
    ASSERT_NE(place(statics.markets[0], 20, 20), nullptr);
    // Read after placing, so that anything the placement did to the satisfaction is already
    // included and the load alone is judged.
    const float before = economy->getSatisfactionValue("market");
    world.game.start(false);
    EXPECT_FLOAT_EQ(economy->getSatisfactionValue("market"), before);
    world.game.start(true);
    EXPECT_FLOAT_EQ(economy->getSatisfactionValue("market"), 1.0f);
}

// First checks the quality formula on its own, then that finishing a market really records a
// sample.
TEST_F(TownBuildingsMapTest, AFinishedMarketServesTheTownAtTheQualityOfItsRepair)
{
    struct Case {
        float durability;
        float quality;
    };
    // Quality is the durability divided by 0.5 and capped at 1: 0.25 gives 0.5, while 0.5 and 1.0
    // both give 1. A building in half repair therefore still serves fully.
    for (const Case& c : {Case{1.0f, 1.0f}, Case{0.5f, 1.0f}, Case{0.25f, 0.5f}, Case{0.0f, 0.0f}}) {
        // Never placed on the map, so the quality must come from the durability alone. The
        // unique_ptr deletes the building after each pass.
        std::unique_ptr<Building> market(statics.markets[0].createBuilding(&world.game));
        market->setDurability(c.durability);
        EXPECT_FLOAT_EQ(varnholt::serviceQuality(market.get()), c.quality) << c.durability;
    }
    game::eco::Economy* economy = world.game.getEconomy();
    game::eco::Satisfaction* satisfaction = economy->getSatisfaction("market");
    ASSERT_NE(satisfaction, nullptr);
    Building* market = place(statics.markets[0], 20, 20);
    ASSERT_NE(market, nullptr);
    // Taken between placing and finishing, so the rise can only come from onConstructed.
    const float before = economy->getSatisfactionValue("market");
    statics.markets[0].onConstructed(market, &map, 20, 20);
    // Only the direction is checked, because the earlier samples are not set to a known value
    // here. The show ground test fills them first and compares exact numbers.
    EXPECT_GT(economy->getSatisfactionValue("market"), before);
}

TEST(MedicalCenters, EachLevelQueuesMorePatientsAndAddsAMedicusPlace)
{
    for (int level = 1; level <= 3; ++level) {
        varnholt::MedicalCenter centre(level);
        SCOPED_TRACE(centre.getId());
        EXPECT_EQ(centre.getOutputIcon(), "res_medicus.png");
        EXPECT_EQ(centre.getVisitorAssignment(), 0);
        std::vector<std::string> names;
        for (const game::map::VisitorSlotInfo* slot : centre.getVisitorSlots()) {
            names.push_back(slot->name);
        }
        // The first three places are the same at every level, and the medicus places follow, one
        // for each level. Level 2 ends in medicus1, medicus2.
        std::vector<std::string> expected = {"carpenter", "bandit", "infected1"};
        for (int place = 1; place <= level; ++place) {
            expected.push_back("medicus" + std::to_string(place));
        }
        EXPECT_EQ(names, expected);
        const game::map::VisitorSlotInfo* infected = centre.findVisitorSlotInfo("infected1");
        // Two more patients may wait at each level: 4, 6 and 8.
        EXPECT_EQ(infected->maxQueued, 2 + 2 * level);
        EXPECT_EQ(infected->anchors, (std::vector<std::pair<int, int>>{{1, 1}}));
        EXPECT_EQ(centre.findVisitorSlotInfo("medicus1")->anchors,
                  (std::vector<std::pair<int, int>>{{1, 0}}));
        ASSERT_EQ(centre.getResourceSlots().size(), 1u);
        EXPECT_EQ(centre.getResourceSlots()[0].resource, &Resources::herbs);
        EXPECT_EQ(centre.getResourceSlots()[0].flags, ResourceSlotInfo::Input);
        // The shift doubles the capacity with each level: 10 * 1, 10 * 2 and 10 * 4 give 10, 20
        // and 40.
        EXPECT_FLOAT_EQ(centre.getResourceSlots()[0].capacity, 10.0f * static_cast<float>(1 << (level - 1)));
        ASSERT_NE(centre.getJob(), nullptr);
        EXPECT_EQ(centre.getJob()->getHerbs().resource, &Resources::herbs);
        EXPECT_FLOAT_EQ(centre.getJob()->getHerbs().amount, 2.0f);
    }
}

// Both buildings stand on the map at once, so a single start has to serve two different
// satisfactions.
TEST_F(TownBuildingsMapTest, ChurchAndFairgroundFeedTheirSatisfactionOnANewGameAndNotOnALoad)
{
    game::eco::Economy* economy = world.game.getEconomy();
    ASSERT_NE(place(statics.churches[0], 20, 20), nullptr);
    ASSERT_NE(place(statics.fairgrounds[1], 30, 30), nullptr);
    // Both values are read after the two placements, so the comparison after the load is not upset
    // by them.
    const float religion = economy->getSatisfactionValue("religion");
    const float entertainment = economy->getSatisfactionValue("entertainment");
    world.game.start(false);
    EXPECT_FLOAT_EQ(economy->getSatisfactionValue("religion"), religion);
    EXPECT_FLOAT_EQ(economy->getSatisfactionValue("entertainment"), entertainment);
    world.game.start(true);
    EXPECT_FLOAT_EQ(economy->getSatisfactionValue("religion"), 1.0f);
    EXPECT_FLOAT_EQ(economy->getSatisfactionValue("entertainment"), 1.0f);
}

TEST_F(TownBuildingsMapTest, AFinishedChurchRecordsOneSampleOfItsRepairAndUnlocksNothingMore)
{
    game::eco::Economy* economy = world.game.getEconomy();
    Building* church = place(statics.churches[1], 20, 20);
    ASSERT_NE(church, nullptr);
    EXPECT_TRUE(world.game.isKeyUnlocked("building_church_constructed")) << "placing unlocks the base key";
    // Set before onConstructed so that the sample is 0.25 / 0.5 = 0.5. That has to lie above what
    // was recorded before for the value to rise.
    church->setDurability(0.25f);
    const float before = economy->getSatisfactionValue("religion");
    statics.churches[1].onConstructed(church, &map, 20, 20);
    EXPECT_GT(economy->getSatisfactionValue("religion"), before);
    // Keys are formed from the base id. Finishing the second level must not add a key with that
    // level's suffix.
    EXPECT_FALSE(world.game.isKeyUnlocked("building_church_x2_constructed"));
}

TEST(HappinessBuildings, EntrancesVisitorsAccommodationAndTheFairsFrameUpdates)
{
    varnholt::Church church(2);
    EXPECT_EQ(church.getSatisfactionId(), "religion");
    EXPECT_EQ(church.getOutputIcon(), "satisfaction_icon_religion.png");
    EXPECT_EQ(church.getAccommodation(static_cast<game::GameInstance*>(nullptr)), 100u);
    // Both shared places are moved to 1, 2 here, while the fairground below spreads the bandits
    // over its whole front row.
    EXPECT_EQ(church.findVisitorSlotInfo("carpenter")->anchors, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(church.findVisitorSlotInfo("bandit")->anchors, (std::vector<std::pair<int, int>>{{1, 2}}));

    varnholt::Fairground fair(3);
    EXPECT_EQ(fair.getSatisfactionId(), "entertainment");
    EXPECT_TRUE(fair.hasFlag(BuildingClass::ConnectsToStreets));
    EXPECT_EQ(fair.getAccommodation(static_cast<game::GameInstance*>(nullptr)), 160u);
    EXPECT_EQ(fair.getUpdateCategory(nullptr), 1);
    EXPECT_EQ(fair.findVisitorSlotInfo("bandit")->anchors,
              (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
}

namespace {

// Gives the names in slot order, so one comparison checks the number, the names and the sequence
// of the places.
std::vector<std::string> slotNames(const BuildingClass& type)
{
    std::vector<std::string> names;
    for (const game::map::VisitorSlotInfo* slot : type.getVisitorSlots()) {
        names.push_back(slot->name);
    }
    return names;
}

// What a job takes and gives, as "resource amount" texts.
std::string recipe(game::map::UnitClass* job)
{
    // The cast gives null for a job of another kind and for a null job alike. The text returned
    // then fails the comparison instead of crashing the test.
    auto* production = dynamic_cast<varnholt::ProductionUnit*>(job);
    if (!production) {
        return "not a production job";
    }
    std::string text;
    // Every input is followed by a plus, the last one too, which is why the expected texts contain
    // "+ ->".
    for (const std::string& part : describe(production->getInputs())) {
        text += part + " + ";
    }
    // Only the first output is shown, and at throws if there is none. The time loses any fraction
    // in the cast, just like the amounts.
    text += "-> " + describe(production->getOutputs()).at(0) + " in " +
            std::to_string(static_cast<int>(production->getProductionTime()));
    return text;
}

} // namespace

// Runs both workshops through levels 1 to 3 in one loop, because they share the same steps of
// capacity. The number of work places stays the same throughout, and only the stocks grow.
TEST(Workshops, TheArmoryRunsTwoJobsAtThreePlacesAndTheGoldsmithOne)
{
    for (int level = 1; level <= 3; ++level) {
        varnholt::Armory armory(level);
        SCOPED_TRACE(armory.getId());
        EXPECT_EQ(armory.getNameTextId(), "T_GAME_BUILDING_ARMORY");
        EXPECT_EQ(armory.getInfoTextId(), "T_GAME_BUILDING_INFO_ARMORY");
        EXPECT_EQ(armory.getWidth() * 10 + armory.getHeight(), 22);
        EXPECT_EQ(armory.getOutputIcon(), "res_armory.png") << "one icon, not the first out slot's";
        EXPECT_EQ(armory.getVisitorAssignment(), 0);
        EXPECT_EQ(slotNames(armory), (std::vector<std::string>{"carpenter", "bandit", "armorerslot",
                                                               "armorerslot_2", "armorerslot_3"}));
        // Asserted before the two jobs are read by index.
        ASSERT_EQ(armory.getJobs().size(), 2u);
        EXPECT_EQ(recipe(armory.getJobs()[0]), "iron 2 + tools 1 + -> weapons 1 in 25");
        EXPECT_EQ(recipe(armory.getJobs()[1]), "iron 2 + leather 1 + -> armor 1 in 20");
        for (const game::map::VisitorSlotInfo* place : armory.getVisitorSlots()) {
            // rfind with position 0 can match only at the very start, so this tests for a prefix:
            // armorerslot_2 has to list both jobs, and carpenter none.
            EXPECT_EQ(place->unitClasses.size(), place->name.rfind("armorerslot", 0) == 0 ? 2u : 0u);
            if (place->name.rfind("armorerslot", 0) == 0) {
                // The same job pointers in the same order as the class's own list, so either job
                // can be done at each of the three places.
                EXPECT_EQ(place->unitClasses, armory.getJobs());
                EXPECT_EQ(place->anchors, (std::vector<std::pair<int, int>>{{1, 1}}));
            }
        }
        std::vector<std::string> slots;
        // The steps are 10, 40 and 120 and not a plain doubling. Finished goods get twice as much
        // room: 20, 80 and 240.
        const float capacity = level == 1 ? 10.0f : level == 2 ? 40.0f : 120.0f;
        for (const ResourceSlotInfo& slot : armory.getResourceSlots()) {
            // Compared for equality, so a slot with an extra flag is neither out nor in and fails
            // the next check.
            const bool out = slot.flags == ResourceSlotInfo::Output;
            EXPECT_TRUE(out || slot.flags == ResourceSlotInfo::Input);
            EXPECT_FLOAT_EQ(slot.capacity, out ? 2 * capacity : capacity);
            slots.push_back(slot.resource->getId() + (out ? " out" : " in"));
        }
        EXPECT_EQ(slots, (std::vector<std::string>{"iron in", "leather in", "tools in", "weapons out",
                                                   "armor out"}));

        varnholt::Goldsmith goldsmith(level);
        EXPECT_EQ(goldsmith.getNameTextId(), "T_GAME_BUILDING_GOLDSMITH");
        EXPECT_EQ(goldsmith.getInfoTextId(), "T_GAME_BUILDING_INFO_GOLDSMITH");
        EXPECT_EQ(goldsmith.getOutputIcon(), "res_jewelry.png");
        EXPECT_EQ(goldsmith.getVisitorAssignment(), 0);
        EXPECT_EQ(slotNames(goldsmith), (std::vector<std::string>{"carpenter", "bandit", "goldsmith1",
                                                                  "goldsmith2", "goldsmith3"}));
        ASSERT_EQ(goldsmith.getJobs().size(), 1u);
        EXPECT_EQ(recipe(goldsmith.getJobs()[0]), "gold 2 + tools 1 + -> jewelry 3 in 16");
        EXPECT_EQ(goldsmith.findVisitorSlotInfo("goldsmith3")->unitClasses, goldsmith.getJobs());
        EXPECT_EQ(goldsmith.findVisitorSlotInfo("goldsmith3")->anchors,
                  (std::vector<std::pair<int, int>>{{2, 2}}));
        ASSERT_EQ(goldsmith.getResourceSlots().size(), 3u);
        // The gold, though an input, has the doubled room of the finished goods. At level 1 the
        // three slots hold 10, 20 and 20.
        EXPECT_FLOAT_EQ(goldsmith.getResourceSlots()[0].capacity, capacity) << "tools";
        EXPECT_FLOAT_EQ(goldsmith.getResourceSlots()[1].capacity, 2 * capacity) << "gold";
        EXPECT_FLOAT_EQ(goldsmith.getResourceSlots()[2].capacity, 2 * capacity) << "jewelry";
    }
    // Another level keeps the work places but makes no job.
    varnholt::Armory armory(0);
    EXPECT_TRUE(armory.getJobs().empty());
    EXPECT_TRUE(armory.getResourceSlots().empty());
    // No job means no workers here, unlike the carpenter and the fire station, which keep one
    // worker at a level outside 1 to 3.
    EXPECT_EQ(armory.getMaxWorkers(), 0);
    EXPECT_EQ(armory.getVisitorSlots().size(), 5u);
}

// The archery contest and the jousting site both receive visitors along row 0, but only the
// contest has places for a crowd.
TEST(ShowGrounds, VisitorsStandAtTheFrontRowAndTheArcheryCrowdCheersThere)
{
    varnholt::Archerycontest archery(2);
    EXPECT_EQ(archery.getSatisfactionId(), "entertainment");
    EXPECT_EQ(archery.getNameTextId(), "T_GAME_BUILDING_ARCHERYCONTEST");
    EXPECT_EQ(archery.getInfoTextId(), "T_GAME_BUILDING_INFO_ARCHERYCONTEST");
    EXPECT_EQ(archery.getOutputIcon(), "satisfaction_icon_entertainment.png");
    EXPECT_EQ(archery.getAccommodation(static_cast<game::GameInstance*>(nullptr)), 50u);
    EXPECT_EQ(archery.getVisitorAssignment(), 1) << "random";
    EXPECT_TRUE(archery.getJobs().empty());
    EXPECT_TRUE(archery.getResourceSlots().empty());
    // Offsets from the building's own tile along its first row. The list is used twice, for the
    // shared places and for the crowd.
    const std::vector<std::pair<int, int>> front = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_EQ(archery.findVisitorSlotInfo("carpenter")->anchors, front);
    EXPECT_EQ(archery.findVisitorSlotInfo("bandit")->anchors, front);
    ASSERT_EQ(archery.getVisitorSlots().size(), 6u);
    std::vector<std::pair<int, int>> crowd;
    // The first two places are the shared ones for carpenter and bandit, so the crowd starts at 2.
    for (std::size_t i = 2; i < 6; ++i) {
        const game::map::VisitorSlotInfo* place = archery.getVisitorSlots()[i];
        EXPECT_EQ(place->name, "CheeringCrowd");
        EXPECT_EQ(place->owner, &archery);
        EXPECT_EQ(place->maxQueued, 0);
        EXPECT_TRUE(place->unitClasses.empty());
        // Asserted because the next line reads the first anchor. One tile each keeps the
        // spectators spread along the row.
        ASSERT_EQ(place->anchors.size(), 1u);
        crowd.push_back(place->anchors[0]);
    }
    EXPECT_EQ(crowd, front);

    varnholt::Jousting jousting(3);
    EXPECT_EQ(jousting.getSatisfactionId(), "entertainment");
    EXPECT_EQ(jousting.getNameTextId(), "T_GAME_BUILDING_JOUSTINGSITE");
    EXPECT_EQ(jousting.getInfoTextId(), "T_GAME_BUILDING_INFO_JOUSTINGSITE");
    EXPECT_EQ(jousting.getAccommodation(static_cast<game::GameInstance*>(nullptr)), 160u);
    EXPECT_EQ(jousting.getWidth() * 10 + jousting.getHeight(), 55);
    // Just the two shared places, without a cheering crowd.
    EXPECT_EQ(jousting.getVisitorSlots().size(), 2u);
    EXPECT_EQ(jousting.findVisitorSlotInfo("bandit")->anchors,
              (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
}

TEST_F(TownBuildingsMapTest, EveryShowGroundFeedsEntertainmentOnANewGameAndNotOnALoad)
{
    game::eco::Economy* economy = world.game.getEconomy();
    // The two addresses have different types, so the list has to state the common base, which a
    // plain braced list could not deduce.
    for (BuildingClass* type :
         std::initializer_list<BuildingClass*>{&statics.archeryContests[0], &statics.joustingSites[2]}) {
        SCOPED_TRACE(type->getId());
        // Both grounds take the same spot in turn, which is why each pass ends by demolishing and
        // deleting its building.
        Building* ground = place(*type, 20, 20);
        ASSERT_NE(ground, nullptr);
        // Bring the satisfaction down first: ten bad samples.
        for (int i = 0; i < 10; ++i) {
            economy->satisfyNeed(nullptr, "entertainment", 0.0f);
        }
        world.game.start(false);
        EXPECT_FLOAT_EQ(economy->getSatisfactionValue("entertainment"), 0.0f);
        world.game.start(true);
        EXPECT_FLOAT_EQ(economy->getSatisfactionValue("entertainment"), 1.0f);
        // A finished ground records one sample at the quality of its repair and unlocks nothing.
        ground->setDurability(0.2f);
        type->onConstructed(ground, &map, 20, 20);
        // The new game has just brought the value to 1.0. The durability of 0.2 gives a quality of
        // 0.2 / 0.5 = 0.4, and (9 * 1.0 + 0.4) / 10 is 0.94.
        EXPECT_NEAR(economy->getSatisfactionValue("entertainment"), 0.94f, 1e-5f)
            << "nine of 1.0 and one of 0.4";
        EXPECT_FALSE(world.game.isKeyUnlocked(type->getId() + "_x2_constructed"));
        ground->demolish("user_destroyed");
        map.deleteReleased();
    }
}

// Follows a job from the class that owns it, through the place that lists it, to a worker who is
// given it on the map.
TEST_F(TownBuildingsMapTest, TheServiceJobsAreTheClassesJobsAndTakeWorkers)
{
    struct Case {
        AbstractBuildingClass* type;
        game::map::UnitClass* job;
        // The slot that lists the job, if any.
        const char* workPlace;
    };
    // The rows mix levels on purpose, since medicus3 exists only at the third medical level. Of
    // the armory's two jobs the first is expected.
    const Case cases[] = {
        {&statics.carpenters[0], statics.carpenters[0].getJob(), nullptr},
        {&statics.collectors[1], statics.collectors[1].getJob(), nullptr},
        {&statics.firestations[2], statics.firestations[2].getJob(), "water"},
        {&statics.barracks[0], statics.barracks[0].getJob(), nullptr},
        {&statics.guardtowers[0], statics.guardtowers[0].getJob(), nullptr},
        {&statics.medicalCenters[2], statics.medicalCenters[2].getJob(), "medicus3"},
        {&statics.goldsmiths[0], statics.goldsmiths[0].getJobs().at(0), "goldsmith1"},
        {&statics.armories[0], statics.armories[0].getJobs().at(0), "armorerslot_2"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type->getId());
        ASSERT_NE(c.job, nullptr);
        // Being first in the list matters: the worker assigned below is expected to be given
        // exactly this job.
        EXPECT_EQ(c.type->getJobs().front(), c.job);
        EXPECT_EQ(c.job->getOwner(), c.type);
        if (c.workPlace) {
            EXPECT_EQ(c.type->findVisitorSlotInfo(c.workPlace)->unitClasses.at(0), c.job);
        }
        EXPECT_TRUE(c.type->findVisitorSlotInfo("carpenter")->unitClasses.empty()) << "a visitor place";

        // Lays the buildings out in rows of four, seven tiles apart, since none is removed between
        // passes. Index 5 lands at 16 + 1 * 7 = 23 and 22 + 1 * 7 = 29.
        Building* building = place(*c.type, 16 + index % 4 * 7, 22 + index / 4 * 7);
        ++index;
        ASSERT_NE(building, nullptr);
        auto* worker = new game::map::Unit();
        map.addObject(worker);
        EXPECT_TRUE(building->tryAssignWorker(worker));
        // The job is still pending on the worker, while the building already counts him among its
        // workers.
        EXPECT_EQ(worker->getPendingJob(), c.job);
        EXPECT_EQ(building->getWorkers(), std::vector<game::map::Unit*>{worker});
    }
}

namespace {

// A townsman's controller whose plague state the test sets, and one of another kind.
struct TownieController : varnholt::BasicTownieController {
    TownieController() : BasicTownieController("test_townie") {}
    bool isInhabitant() override { return true; }
    bool canWork() override { return true; }
    game::map::UnitTask* chooseTask(game::map::Unit*) override { return nullptr; }
    // Does nothing, so an illness cannot run its course during the test. Only infect and cure
    // change it.
    void update(game::map::Unit*, float) override {}
};

// Derives directly from UnitController and so has no illness stage at all. The count has to pass
// over such a unit instead of treating it as a townsman.
struct AnimalController : game::map::UnitController {
    AnimalController() : UnitController("test_animal") {}
    bool isInhabitant() override { return false; }
    bool canWork() override { return false; }
    game::map::UnitTask* chooseTask(game::map::Unit*) override { return nullptr; }
    void update(game::map::Unit*, float) override {}
};

} // namespace

TEST_F(TownBuildingsMapTest, OnlyIllTownsfolkCountAsSick)
{
    EXPECT_EQ(map.countSickTownies(), 0) << "no units";
    // Null leaves the unit without a controller, which is a case of its own for the count.
    auto addUnit = [this](game::map::UnitController* controller) {
        auto* unit = new game::map::Unit();
        if (controller) {
            unit->setController(controller);
        }
        map.addObject(unit);
        return unit;
    };
    auto* healthy = addUnit(new TownieController());
    auto* ill = addUnit(new TownieController());
    auto* alsoIll = addUnit(new TownieController());
    // The cast is unchecked, so it may be used only on units that were added with a
    // TownieController, never on the animal or the unit without a controller.
    auto controllerOf = [](game::map::Unit* unit) {
        return static_cast<TownieController*>(unit->getController());
    };
    // These two stay on the map for every later count, so each result also shows that they are
    // skipped.
    addUnit(new AnimalController());
    addUnit(nullptr);
    EXPECT_EQ(map.countSickTownies(), 0) << "nobody is ill";
    controllerOf(ill)->infect(ill);
    controllerOf(alsoIll)->infect(alsoIll);
    // Two are infected and one of them is then cured, so the count goes from 2 to 1. It follows
    // the present state and does not add up past illnesses.
    EXPECT_EQ(map.countSickTownies(), 2);
    controllerOf(ill)->cure(ill, "test");
    EXPECT_EQ(map.countSickTownies(), 1);
    // The unit that was never infected must not have caught anything from the calls made on the
    // others.
    EXPECT_EQ(controllerOf(healthy)->getIllnessStage(), varnholt::BasicTownieController::Healthy);
}
