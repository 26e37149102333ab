// The street classes, the mine's deposits (placement on cliffs and the three moves of a deposit)
// and the ruins.
#include "BuildingFixtures.h"

#include "content/townsfolk/MinerUnit.h"
#include "game/eco/GlobalStock.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/TicketCenter.h"
#include "game/world/GroundType.h"
#include "game/world/PathFinderQueueThreaded.h"
#include "game/world/ProductionTask.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/TransportManager.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "game/world/UnitController.h"
#include "game/world/VisitorSlot.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

using namespace buildingtest;
using varnholt::Street;

namespace {

TEST(StreetClasses, LayTheirStreetTypeForItsCostWithoutSiteOrCommonSetUp)
{
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    struct Case {
        const Street* street;
        const char* id;
        char key;
        float cost;
        const char* name;
        const char* info;
    };
    const Case cases[] = {
        {&statics.dirtStreet, "build_street", 'g', 3.0f, "T_GAME_BUILDING_ROAD_DIRT",
         "T_GAME_BUILDING_INFO_ROAD_DIRT"},
        {&statics.stoneStreet, "build_street_stone", 's', 12.0f, "T_GAME_BUILDING_ROAD_STONE",
         "T_GAME_BUILDING_INFO_ROAD_STONE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.street->getId(), c.id);
        EXPECT_EQ(c.street->getStreetType(), game::map::StreetType::getBuiltIn(c.key));
        EXPECT_EQ(c.street->getWidth(), 1);
        EXPECT_EQ(c.street->getHeight(), 1);
        // An ASSERT, because entry 0 is read in the lines below.
        ASSERT_EQ(c.street->getBaseConstructionCosts().size(), 1u);
        EXPECT_EQ(c.street->getBaseConstructionCosts().getEntries()[0].resource, &Resources::coins);
        EXPECT_FLOAT_EQ(c.street->getBaseConstructionCosts().getEntries()[0].amount, c.cost);
        EXPECT_EQ(c.street->getNameTextId(), c.name);
        EXPECT_EQ(c.street->getInfoTextId(), c.info);
        EXPECT_EQ(c.street->getFlags(),
                  BuildingClass::UseMultiPlacement | BuildingClass::IgnoreMinPrestigeCosts | 0x40000u);
        // Other classes come with shared visitor slots, such as the carpenter's and the bandit's
        // in the mine; a street has none of them and no unlock keys either.
        EXPECT_TRUE(c.street->getVisitorSlots().empty());
        EXPECT_TRUE(c.street->getUnlockKeys().empty());
        EXPECT_EQ(c.street->getOutputIcon(), "");
    }
    // The cost follows the street type's value.
    game::map::StreetType gravel('x', "gravel", game::map::StreetType::Unregistered, 1.0f, 1.0f, 7.0f, 20.0f);
    Street other("build_street_gravel", &gravel);
    EXPECT_FLOAT_EQ(other.getBaseConstructionCosts().getEntries()[0].amount, 7.0f);
    // A street other than the dirt and stone ones gets empty text ids, not those of a default
    // street.
    EXPECT_EQ(other.getNameTextId(), "");
    EXPECT_EQ(other.getInfoTextId(), "");
}

TEST_F(BuildingsFixture, StreetsAreNamedAfterTheirClassWhereverTheyLie)
{
    for (int x : {10, 25}) {
        Building* street = place(statics.stoneStreet, x, 30);
        ASSERT_NE(street, nullptr);
        // Both streets get the same name, so the 0 at the end counts neither the streets nor their
        // positions.
        EXPECT_EQ(street->getObjectName(), "build_street_stone_0");
    }
    // Held in a unique_ptr so that a site returned against the expectation would still be freed.
    // The null expected here means that a street has no construction phase.
    std::unique_ptr<Building> site(statics.dirtStreet.createConstructionSite(&world.game, "x"));
    EXPECT_EQ(site, nullptr) << "a street is laid at once";
}

} // namespace

namespace {

using game::map::GroundType;
using game::map::ResourceSlotInfo;
using game::map::Unit;

// Keeps a unit passive: it chooses no task and its update does nothing, so a task comes only from
// the unit's job or from the test. It still reports an inhabitant who can work, as the miners and
// geologists of these tests should be.
class QuietController : public game::map::UnitController {
public:
    QuietController() : UnitController("quiet") {}
    bool isInhabitant() override { return true; }
    bool canWork() override { return true; }
    game::map::UnitTask* chooseTask(Unit* unit) override { return nullptr; }
    void update(Unit* unit, float dt) override {}
};

struct MineMap : BuildingsFixture {
    // The index decides the resource: oreVeins[1] holds ore, while oreVeins[0], used further down,
    // holds nuggets.
    varnholt::OreVein& oreVein = *statics.oreVeins[1];
    varnholt::Mine& mine = *statics.mines[0];
    varnholt::RuinMine& ruinMine = statics.ruinMine;

    // A cliff facing direction 7 under the 2 x 2 footprint at (x, y): the upper row of vertices
    // and the cliff row at level 1, the lower row at level 0.
    void cliff7(int x, int y)
    {
        // A 2 x 2 footprint has 3 x 3 vertices, hence three strips of 3 x 1. For (30, 30) they are
        // the rows 30, 31 and 32, and the drop from level 1 to 0 lies between the last two,
        // towards higher y.
        map.getGround().setVertexGround(x, y, 3, 1, GroundType::getBuiltIn('g'), 1);
        map.getGround().setVertexGround(x, y + 1, 3, 1, GroundType::getBuiltIn('c'), 1);
        map.getGround().setVertexGround(x, y + 2, 3, 1, GroundType::getBuiltIn('g'), 0);
    }
    // The same cliff turned: it faces direction 1.
    void cliff1(int x, int y)
    {
        // The strips are columns of 1 x 3 here, so the ground drops towards higher x instead of
        // higher y.
        map.getGround().setVertexGround(x, y, 1, 3, GroundType::getBuiltIn('g'), 1);
        map.getGround().setVertexGround(x + 1, y, 1, 3, GroundType::getBuiltIn('c'), 1);
        map.getGround().setVertexGround(x + 2, y, 1, 3, GroundType::getBuiltIn('g'), 0);
    }
    Building* placeVein(int x, int y, float ore)
    {
        // Null if the vein cannot stand there, so the cliff has to be laid first. The callers
        // check the result.
        Building* vein = place(oreVein, x, y);
        if (vein) {
            // The amount is cut to the slot's capacity, which is 1000 as long as no modifier
            // raises it.
            vein->getResourceSlots()[0]->getStock()->setClamped(ore);
        }
        return vein;
    }
    // The harvest slots of the building other than the cliff's stone, as (resource id, amount).
    static std::vector<std::pair<std::string, float>> deposits(const Building* building)
    {
        std::vector<std::pair<std::string, float>> found;
        for (const ResourceSlot* slot : building->getResourceSlots()) {
            // Stone is left out because the mine class has a harvest slot for it on its own, which
            // says nothing about a deposit taken over. A slot holding 0 is still listed, so an
            // empty result means that there is no such slot at all.
            if (slot->getDefinition()->hasFlag(ResourceSlotInfo::Harvest) &&
                slot->getDefinition()->resource != &Resources::stone) {
                found.emplace_back(slot->getDefinition()->resource->getId(), slot->getStock()->getAmount());
            }
        }
        return found;
    }
    using Deposits = std::vector<std::pair<std::string, float>>;
};

TEST(MineClass, HasItsMinersAndGeologistsInTheirPlacesAndThePickaxeSounds)
{
    varnholt::Mine& mine = *varnholt::getStaticBuildings().mines[0];
    std::vector<std::string> jobs;
    for (game::map::UnitClass* job : mine.getJobs()) {
        jobs.push_back(job->getName());
    }
    // The order matters beyond this test: others pick their jobs by index, the iron miner at 1,
    // the gold geologist at 3 and the iron geologist at 4.
    EXPECT_EQ(jobs, (std::vector<std::string>{"goldminer", "ironminer", "stoneminer", "goldgeologist",
                                              "irongeologist"}));
    EXPECT_EQ(mine.getJobs()[3]->getTextKey(), "T_MOD_BUILDING_FEATURE_GEOLOGIST");
    EXPECT_NE(dynamic_cast<varnholt::MineDiggerUnit*>(mine.getJobs()[4]), nullptr);
    // The geologist's class must not derive from the miner's, or a cast to MinerUnit would take
    // him for a miner.
    EXPECT_EQ(dynamic_cast<varnholt::MinerUnit*>(mine.getJobs()[4]), nullptr);
    // The first three places are the miners', open to three unit classes starting with job 0. The
    // last three are the geologists', open to two classes starting with job 3.
    const char* names[] = {"miner", "miner_1", "miner_2", "digger_0", "digger_1", "digger_2"};
    for (std::size_t i = 0; i < 6; ++i) {
        const game::map::VisitorSlotInfo* place = mine.findVisitorSlotInfo(names[i]);
        ASSERT_NE(place, nullptr) << names[i];
        // Two shared slots come first, so "digger_0" with i = 3 is visitor slot 5.
        EXPECT_EQ(place, mine.getVisitorSlots()[i + 2]) << "after the carpenter's and the bandit's";
        EXPECT_TRUE(place->anchors.empty());
        ASSERT_EQ(place->unitClasses.size(), i < 3 ? 3u : 2u);
        EXPECT_EQ(place->unitClasses[0], mine.getJobs()[i < 3 ? 0 : 3]);
    }
    EXPECT_EQ(mine.getSounds(),
              (std::vector<std::string>{"sfx_building_mine_pickaxe_1", "sfx_building_mine_pickaxe_2",
                                        "sfx_building_mine_pickaxe_3"}));
    EXPECT_TRUE(mine.getSounds2().empty());
    EXPECT_EQ(mine.getKindNumber(), 5);
    EXPECT_EQ(mine.getMaxWorkers(), 1);
    EXPECT_EQ(varnholt::getStaticBuildings().mines[2]->getMaxWorkers(), 3);
}

TEST_F(MineMap, AMinePlacedOverAVeinOrRuinTakesItsFirstDeposit)
{
    // The order counts: the cliff carries the vein, and the vein has to lie there when the mine is
    // placed on the same tile.
    cliff7(30, 30);
    ASSERT_NE(placeVein(30, 30, 640.0f), nullptr);
    Building* built = place(mine, 30, 30);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(deposits(built), (Deposits{{"ore", 640.0f}}));
    EXPECT_EQ(built->getOrientation(), 7);
    // The mine replaces the vein. If both stayed, the same 640 ore would exist twice.
    EXPECT_TRUE(buildingsOf(oreVein).empty());

    cliff1(40, 30);
    Building* ruin = place(ruinMine, 40, 30);
    ASSERT_NE(ruin, nullptr);
    // No vein lay under this ruin, so a slot for nuggets is added by hand, using the definition
    // from the nuggets vein. The ruin is then the only possible source of the 40 found in the
    // mine.
    ruin->appendResourceSlot(&world.game, &statics.oreVeins[0]->getResourceSlots()[0])
        ->getStock()
        ->setClamped(40.0f);
    Building* second = place(mine, 40, 30);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(deposits(second), (Deposits{{"nuggets", 40.0f}}));
    EXPECT_EQ(second->getOrientation(), 1);
}

TEST_F(MineMap, AMineFinishedFromItsSiteTakesTheSitesDepositOnce)
{
    cliff7(30, 30);
    ASSERT_NE(placeVein(30, 30, 640.0f), nullptr);
    Building* site = placeSite(mine, 30, 30);
    ASSERT_NE(site, nullptr);
    // Reads the costs from the class, so the site gets its full delivery even if the costs are
    // changed.
    for (const game::eco::ResourceAmount& cost : mine.getBaseConstructionCosts()) {
        fill(site, cost.resource, cost.amount);
    }
    ASSERT_TRUE(statics.mineSite.finishConstruction(site));
    ASSERT_EQ(buildingsOf(mine).size(), 1u);
    // The deposit goes from the vein to the site and from there to the mine. Exactly one entry of
    // 640 is expected; taking it over twice would show as a second entry or as a larger amount.
    EXPECT_EQ(deposits(buildingsOf(mine)[0]), (Deposits{{"ore", 640.0f}}));
}

TEST_F(MineMap, ATornDownMineLeavesARuinWithItsDepositAndPaysHalfItsCostsBack)
{
    cliff7(30, 30);
    ASSERT_NE(placeVein(30, 30, 300.0f), nullptr);
    Building* built = place(mine, 30, 30);
    ASSERT_NE(built, nullptr);
    auto yard = world.game.getGlobalStock()->getStockyard();
    // The amounts expected at the end add up to this capacity. With 0 wood and 95 planks in store
    // 9 units are free; 4 go to wood and the remaining 5 to planks, which gives 4 + 100 = 104.
    yard->setBaseCapacity(104.0f);
    yard->updateCapacity();
    game::eco::Stock* wood = world.game.getGlobalStock()->getStock(&Resources::wood);
    game::eco::Stock* planks = world.game.getGlobalStock()->getStock(&Resources::planks);
    wood->setClamped(0.0f);
    planks->setClamped(95.0f);
    built->demolish("user_destroyed");
    // The ruin is a new building of another class, so it is looked up by its class and not reached
    // through the old pointer.
    ASSERT_EQ(buildingsOf(ruinMine).size(), 1u);
    Building* ruin = buildingsOf(ruinMine)[0];
    EXPECT_EQ(ruin->getTileX(), 30);
    EXPECT_EQ(ruin->getOrientation(), 7);
    EXPECT_EQ(deposits(ruin), (Deposits{{"ore", 300.0f}}));
    EXPECT_EQ(ruin->findResourceSlot(&Resources::stone, ResourceSlotInfo::Harvest), nullptr)
        << "the cliff's stone stays with the mine class";
    EXPECT_FLOAT_EQ(wood->getAmount(), 4.0f);
    EXPECT_FLOAT_EQ(planks->getAmount(), 100.0f) << "as far as the stock has room";
    EXPECT_TRUE(buildingsOf(statics.ruin).empty()) << "no rubble";
}

TEST_F(MineMap, AMineWhoseRuinCannotStandLeavesNothing)
{
    cliff7(30, 30);
    ASSERT_NE(placeVein(30, 30, 300.0f), nullptr);
    Building* built = place(mine, 30, 30);
    ASSERT_NE(built, nullptr);
    // Flattens the 3 x 3 vertices under the standing mine. The ruin needs a cliff, so it cannot be
    // placed once the mine is gone, and the tile has to end up empty.
    map.getGround().setVertexGround(30, 30, 3, 3, GroundType::getBuiltIn('g'), 0);
    built->demolish("user_destroyed");
    EXPECT_TRUE(buildingsOf(ruinMine).empty());
    EXPECT_EQ(map.getTile(30, 30)->building, nullptr);
}

TEST_F(MineMap, ARuinedMineTurnsToItsCliffAndCopiesOnlyFilledDeposits)
{
    struct Case {
        // A pointer to the fixture method that shapes the ground, so that one loop can run both
        // directions of the cliff.
        void (MineMap::*cliff)(int, int);
        int orientation;
        float ore;
        Deposits expected;
    };
    // The second vein is placed but holds 0 ore. An empty deposit is not copied as a slot, so the
    // expected list is empty and does not contain an entry of 0.
    const Case cases[] = {
        {&MineMap::cliff7, 7, 40.0f, {{"ore", 40.0f}}},
        {&MineMap::cliff1, 1, 0.0f, {}},
    };
    int x = 10;
    for (const Case& c : cases) {
        // The cases use x 20 and 30, far enough apart that the 2 x 2 footprints and their cliffs
        // do not touch.
        x += 10;
        (this->*c.cliff)(x, 30);
        ASSERT_NE(placeVein(x, 30, c.ore), nullptr);
        Building* ruin = place(ruinMine, x, 30);
        ASSERT_NE(ruin, nullptr);
        EXPECT_EQ(ruin->getOrientation(), c.orientation);
        EXPECT_EQ(deposits(ruin), c.expected);
        EXPECT_EQ(ruin->getObjectName(), "ruin_mine");
    }
    // Never placed on the map; it only serves as the building canPlaceAt() is asked about, and the
    // unique_ptr frees it.
    std::unique_ptr<Building> probe(ruinMine.createBuilding(&world.game));
    EXPECT_FALSE(ruinMine.canPlaceAt(probe.get(), &map, 25, 42, nullptr)) << "flat ground";
    // The two cliffs overlap and form one that is four vertices wide, from x 40 to 43. The vein
    // covers the tiles 40 and 41, so a ruin at 41 finds a proper cliff but only half of a vein
    // that is anchored at 40.
    cliff7(40, 40);
    cliff7(41, 40);
    ASSERT_NE(placeVein(40, 40, 10.0f), nullptr);
    EXPECT_FALSE(ruinMine.canPlaceAt(probe.get(), &map, 41, 40, nullptr)) << "a vein anchored elsewhere";
    // The ruin's footprint at (34, 21) covers the tiles 34 to 35 and 21 to 22, so it meets the
    // workshop at (35, 22). The cliff is laid there too, so that flat ground is not the reason for
    // the refusal.
    ASSERT_NE(place(workshop, 35, 22), nullptr);
    cliff7(34, 21);
    EXPECT_FALSE(ruinMine.canPlaceAt(probe.get(), &map, 34, 21, nullptr)) << "another building";
}

TEST_F(MineMap, OnlyTheVeinScalesItsDepositByTheMineCapacityModifier)
{
    cliff7(30, 30);
    Building* vein = placeVein(30, 30, 0.0f);
    ASSERT_NE(vein, nullptr);
    world.game.getModifiers()->add(game::Modifier("mod_mine_capacity", "test", 1.5f));
    // The modifier came after the vein was placed, and its capacity still follows: 1000 * 1.5 =
    // 1500.
    EXPECT_FLOAT_EQ(vein->getResourceSlots()[0]->getCapacity(), 1500.0f);
    const ResourceSlotInfo* definition = &oreVein.getResourceSlots()[0];
    // The same definition and the same building as for the vein; only the class that is asked
    // differs, and the mine leaves the capacity as it is.
    EXPECT_FLOAT_EQ(mine.getCapacityFactor(definition, vein), 1.0f);
    std::unique_ptr<Building> loose(oreVein.createBuilding(&world.game));
    EXPECT_FLOAT_EQ(oreVein.getCapacityFactor(definition, loose.get()), 1.0f) << "not on a map";
}

// Sets up a mine with 500 ore in its deposit and a unit working in it as iron geologist. The key
// "mine.geologist" stays locked, so a test that depends on it has to unlock it.
struct GeologistTest : MineMap {
    varnholt::MineDiggerUnit* geologist = dynamic_cast<varnholt::MineDiggerUnit*>(mine.getJobs()[4]);
    Building* pit = nullptr;
    game::eco::Stock* deposit = nullptr;
    Unit* unit = nullptr;

    void SetUp() override
    {
        cliff7(30, 30);
        ASSERT_NE(placeVein(30, 30, 500.0f), nullptr);
        pit = place(mine, 30, 30);
        ASSERT_NE(pit, nullptr);
        // The mine has two slots for ore. This is the harvest slot, which holds the deposit; the
        // output slot takes what the miners bring out.
        deposit = pit->findResourceSlot(&Resources::ore, ResourceSlotInfo::Harvest)->getStock();
        unit = new Unit();
        unit->setController(new QuietController());
        unit->setPosition(30.0f, 30.0f);
        map.addObject(unit);
        // Sets the job directly. acceptsWorkplace() would refuse this mine while the key is
        // locked.
        unit->setJob(geologist, pit);
    }
    bool hasTicket(const std::shared_ptr<game::TicketInfo>& ticket)
    {
        return world.game.getTicketCenter()->hasTicket(pit, ticket);
    }
};

TEST_F(GeologistTest, WorksOnlyInAMineWithTheDepositOnceTheGameUnlockedHim)
{
    // The ore deposit is present here, so the locked key is the only reason for the refusal.
    EXPECT_FALSE(geologist->acceptsWorkplace(pit));
    std::unique_ptr<Building> loose(mine.createBuilding(&world.game));
    loose->appendResourceSlot(&world.game, &oreVein.getResourceSlots()[0]);
    EXPECT_TRUE(geologist->acceptsWorkplace(loose.get())) << "off the map the key is not asked";
    world.game.unlockKey("mine.geologist");
    EXPECT_TRUE(geologist->acceptsWorkplace(pit));
    auto* goldGeologist = dynamic_cast<varnholt::MineDiggerUnit*>(mine.getJobs()[3]);
    EXPECT_FALSE(goldGeologist->acceptsWorkplace(pit)) << "no nuggets in this mine";
}

TEST_F(GeologistTest, RefillsTheDepositAndWithdrawsTheEmptyNoticeAboveFourUnits)
{
    const auto noDeposit = varnholt::BuildingMineNoDepositTicket::getInstance(&Resources::ore);
    // The limit is exclusive: at 3 and 4 units the notice stays, at 4.5 it is withdrawn. A
    // production task is made for each of the amounts.
    for (float available : {3.0f, 4.0f, 4.5f}) {
        world.game.getTicketCenter()->postTicket(pit, noDeposit);
        deposit->setClamped(available);
        // The caller owns the task, so it is destroyed at the end of each round, before the next
        // amount is set.
        std::unique_ptr<game::map::UnitTask> task(geologist->makeTask(unit));
        ASSERT_NE(dynamic_cast<game::map::ProductionTask*>(task.get()), nullptr) << available;
        EXPECT_EQ(hasTicket(noDeposit), available <= 4.0f) << available;
    }
}

TEST_F(GeologistTest, AFullDepositRaisesTheRefilledNoticeAndHeWaitsTenSeconds)
{
    // Fills the deposit to its capacity of 1000, so there is no room for more ore. makeTask() then
    // returns no task, but posts the notice and puts the unit into its waiting state.
    deposit->setClamped(1000.0f);
    EXPECT_EQ(geologist->makeTask(unit), nullptr);
    EXPECT_TRUE(hasTicket(varnholt::BuildingMineRefilledTicket::getInstance(&Resources::ore)));
    EXPECT_EQ(unit->getState(), Unit::StateComplaining);
    EXPECT_FLOAT_EQ(unit->getStateTimer(), 10.0f);
    // The key ends with the resource's id, which keeps the notices for ore and nuggets apart in
    // the same mine.
    EXPECT_EQ(varnholt::BuildingMineRefilledTicket::getInstance(&Resources::ore)->getKey(),
              "mine_refilled_ore");
    EXPECT_EQ(varnholt::BuildingMineNoDepositTicket::getInstance(&Resources::nuggets)->getKey(),
              "mine_empty_nuggets");
}

TEST_F(GeologistTest, HisRunFromAnOlderSaveStillGoesIntoTheDepositAndAMinersIntoTheStore)
{
    // Unit chunks before version 7 do not name the slot a run's output goes to: the job tells.
    auto* miner = dynamic_cast<varnholt::MinerUnit*>(mine.getJobs()[1]);
    ASSERT_NE(miner, nullptr);
    // Both slots are in the same mine and hold the same resource, so neither the building nor the
    // ore can tell them apart, only the unit's job.
    const std::pair<game::map::UnitClass*, ResourceSlot*> cases[] = {
        {geologist, pit->findResourceSlot(&Resources::ore, ResourceSlotInfo::Harvest)},
        {miner, pit->findResourceSlot(&Resources::ore, ResourceSlotInfo::Output)},
    };
    for (const auto& [job, slot] : cases) {
        unit->setJob(job, pit);
        unit->setCarried({&Resources::ore, 2.0f});
        game::map::ProductionTask run(unit, game::eco::ResourceList{},
                                      game::eco::ResourceList{{&Resources::ore, 2.0f}});
        game::map::TileMapSerializingContext out(&world.game);
        game::DataChunk current(game::DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
        run.write(current, out);
        // The older form: started, not finished, and no count of slots after the two flags.
        std::string data = current.getData();
        // The last byte has to be the count of slots, 0 for this run. If the format gains a field
        // at the end, the test stops here instead of changing the wrong bytes below.
        ASSERT_EQ(data.back(), 0);
        data.pop_back();
        // With the count removed, the two flags are the last bytes: size - 2 is the started flag,
        // set to 1 here, and size - 1 is the finished flag, left as written.
        data[data.size() - 2] = 1;
        game::DataChunk older(game::DataChunk::KindData, 0, Unit::ChunkTag, 6);
        older.getPayload().write(data.data(), static_cast<std::streamsize>(data.size()));
        // Given the same version 6 as the chunk, so that chunk and context agree on the older
        // form.
        game::map::TileMapDeSerializingContext in(&world.game, 6);
        std::unique_ptr<game::map::UnitTask> loaded(game::map::UnitTask::loadTask(older, unit, in));
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(unit->getReservation(), nullptr);
        EXPECT_EQ(unit->getReservation()->getTarget(), slot) << job->getName();
        // Frees what loading has reserved, so that the second case does not start with the target
        // of the first.
        unit->releaseReservation();
    }
}

TEST_F(GeologistTest, TheMineWorksWhileHeWorksInside)
{
    unit->startAction(5.0f, true);
    EXPECT_EQ(pit->getState(), Building::StateWorking);
    unit->setState(Unit::StateIdle);
    EXPECT_EQ(pit->getState(), Building::StateIdle);
    // There is no tile at negative coordinates, and both calls have to cope with that. The mine is
    // idle from the step before and has to be idle at the end.
    unit->setPosition(-50.0f, -50.0f);
    unit->startAction(5.0f, true);
    unit->setState(Unit::StateIdle);
    EXPECT_EQ(pit->getState(), Building::StateIdle) << "off the map nothing changes";
}

} // namespace

namespace {

TEST_F(GeologistTest, InARunningGameTheMinerDrawsOreWhileTheGeologistRefillsTheDeposit)
{
    world.game.unlockKey("mine.geologist");
    // Leaves room on both sides: enough ore for the miner to draw, and far below the 1000 at which
    // the geologist would stop and wait.
    deposit->setClamped(20.0f);
    auto* miner = dynamic_cast<varnholt::MinerUnit*>(mine.getJobs()[1]);
    ASSERT_NE(miner, nullptr);
    auto* man = new Unit();
    man->setController(new QuietController());
    // The mine's tiles end at x 31, so both units start just outside it and have to walk in. That
    // is why the loop below also has to deliver path results.
    man->setPosition(32.0f, 31.0f);
    map.addObject(man);
    man->setJob(miner, pit);
    unit->setPosition(32.0f, 30.0f);
    game::eco::Stock* store = pit->findResourceSlot(&Resources::ore, ResourceSlotInfo::Output)->getStock();
    float lowest = deposit->getAmount();
    bool refilled = false;
    // A limit in real time, because the paths are found on another thread and the number of rounds
    // needed is not fixed. The loop ends early once both goals are reached.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end && !(store->getAmount() >= 4.0f && refilled)) {
        // Held while path results are delivered and the units are updated, and released before the
        // sleep so that other threads can get at the map in between.
        auto lock = map.lock();
        // The queue may not exist yet, in which case there is nothing to deliver in this round.
        if (game::map::PathFinderQueueThreaded* queue = map.peekPathFinderQueue()) {
            queue->deliverResults();
        }
        // Each round advances the game by a quarter of a second but sleeps for only 200
        // microseconds, so the game can run much faster than real time.
        map.updateFrameList(0.25f);
        lock.unlock();
        // The lowest amount is updated before the comparison, so refilled becomes true only when
        // the deposit rises again after a low. With 20, 18 and 19 the lowest is 18, and the third
        // round sets it.
        lowest = std::min(lowest, deposit->getAmount());
        refilled = refilled || deposit->getAmount() > lowest;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_GE(store->getAmount(), 4.0f) << "the miner's ore reached the store";
    EXPECT_TRUE(refilled) << "the geologist produced into the deposit";
}

} // namespace
