// The residences: their level tables, how they fill with residents, and their taxes.
#include "content/buildings/Residence.h"
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/AnimalController.h"
#include "content/townsfolk/FemaleController.h"
#include "content/townsfolk/TownieController.h"
#include "game/eco/Economy.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameListeners.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/SoundComponent.h"
#include "game/world/Building.h"
#include "game/world/BuildingAction.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "game/world/VisitorSlot.h"
#include "platform/files/FileRoots.h"
#include "tests/support/game/TestGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using game::eco::Resources;
using game::map::Building;
using game::map::ResourceSlot;
using game::map::ResourceSlotInfo;
using game::map::TileMap;
using game::map::Unit;
using game::map::UnitController;
using varnholt::Residence;
using varnholt::Residence01;
using varnholt::ResidenceBase;

// Asks for the set at each call and keeps no reference to it, so the answer is the set alive at
// that moment even if it was torn down and made again before.
varnholt::StaticBuildings& statics()
{
    return varnholt::getStaticBuildings();
}

// ---- Class data ----

TEST(ResidenceClasses, CarryTheirLevelTables)
{
    using Amounts = std::vector<std::pair<const game::eco::Resource*, float>>;
    // What one level of a residence should carry. Costs and repairs are compared as ordered lists,
    // so the order in which the resources are written matters: the second country home has its
    // repair coins before the planks, the second townhouse the other way round.
    struct Row {
        ResidenceBase* type;
        const char* id;
        int size;
        int residents;
        const char* info;
        std::vector<std::string> required;
        Amounts costs;
        // The time in which the building wears out fully, in hours; the class stores a rate per
        // second instead.
        float lifetimeHours;
        Amounts repairs;
        // Coins per second at a tax rate of 1. It doubles with each level: 1/12, 1/6, 1/3 for the
        // townhouse and 0.2, 0.4, 0.8 for the country home.
        float taxFactor;
        // How many coins the treasury slot can hold.
        float treasury;
    };
    auto& s = statics();
    // The order of the rows matters: three townhouse levels, then three country home levels, each
    // followed directly by its upgrade. The check of the member classes below takes the next row
    // as the target.
    const Row rows[] = {
        {s.residences[0].get(),
         "building_residence_00",
         2,
         4,
         "T_GAME_BUILDING_INFO_TOWNHOUSE",
         {},
         {{&Resources::wood, 12}, {&Resources::coins, 175}},
         2,
         {{&Resources::coins, 58}},
         1.0f / 12,
         35},
        {s.residences[1].get(),
         "building_residence_00_x2",
         2,
         4,
         "T_GAME_BUILDING_INFO_HOUSE_UPGRADE1",
         {"building_level_2_infrastructure"},
         {{&Resources::wood, 25}, {&Resources::planks, 20}, {&Resources::coins, 300}},
         3,
         {{&Resources::planks, 10}, {&Resources::coins, 100}},
         1.0f / 6,
         20},
        {s.residences[2].get(),
         "building_residence_00_x3",
         2,
         4,
         "T_GAME_BUILDING_INFO_HOUSE_UPGRADE2",
         {"building_level_3_infrastructure"},
         {{&Resources::wood, 30},
          {&Resources::planks, 30},
          {&Resources::stone, 10},
          {&Resources::tools, 20},
          {&Resources::coins, 400}},
         4,
         {{&Resources::planks, 20}, {&Resources::tools, 10}, {&Resources::coins, 133}},
         1.0f / 3,
         30},
        {s.countryHomes[0].get(),
         "building_residence_01",
         3,
         10,
         "T_GAME_BUILDING_INFO_COUNTRYHOME",
         {"building_tavern_constructed"},
         {{&Resources::wood, 20},
          {&Resources::planks, 10},
          {&Resources::stone, 10},
          {&Resources::tools, 5},
          {&Resources::coins, 650}},
         1.5f,
         {{&Resources::coins, 217}},
         0.2f,
         75},
        {s.countryHomes[1].get(),
         "building_residence_01_x2",
         3,
         10,
         "T_GAME_BUILDING_INFO_HOUSE_UPGRADE1",
         {"building_level_2_infrastructure", "building_tavern_constructed"},
         {{&Resources::wood, 25},
          {&Resources::planks, 15},
          {&Resources::stone, 15},
          {&Resources::tools, 10},
          {&Resources::coins, 750}},
         2.5f,
         {{&Resources::coins, 250}, {&Resources::planks, 10}},
         0.4f,
         50},
        {s.countryHomes[2].get(),
         "building_residence_01_x3",
         3,
         10,
         "T_GAME_BUILDING_INFO_HOUSE_UPGRADE2",
         {"building_level_3_infrastructure", "building_tavern_constructed"},
         {{&Resources::wood, 30},
          {&Resources::planks, 20},
          {&Resources::stone, 20},
          {&Resources::tools, 20},
          {&Resources::coins, 950}},
         3.5f,
         {{&Resources::planks, 10}, {&Resources::stone, 10}, {&Resources::coins, 317}},
         0.8f,
         75},
    };
    // Turns a resource list into plain pairs so that it can be compared with a row in one go; the
    // order of the entries is kept.
    auto amounts = [](const game::eco::ResourceList& list) {
        Amounts out;
        for (const auto& entry : list) {
            out.emplace_back(entry.resource, entry.amount);
        }
        return out;
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.id);
        ResidenceBase& type = *row.type;
        EXPECT_EQ(type.getId(), row.id);
        EXPECT_EQ(type.getWidth(), row.size);
        EXPECT_EQ(type.getHeight(), row.size);
        EXPECT_EQ(type.getResidentBaseCapacity(), row.residents);
        EXPECT_EQ(type.getInfoTextId(), row.info);
        EXPECT_EQ(std::vector<std::string>(type.getRequiredKeys().begin(), type.getRequiredKeys().end()),
                  row.required);
        EXPECT_EQ(amounts(type.getBaseConstructionCosts()), row.costs);
        // A lifetime of 2 hours gives a rate of 1 / (2 * 3600) = 1/7200 per second.
        EXPECT_FLOAT_EQ(type.getDecayRate(), 1.0f / (row.lifetimeHours * 3600.0f));
        EXPECT_EQ(amounts(type.getBaseRepairCosts()), row.repairs);
        EXPECT_FLOAT_EQ(type.getTaxFactor(), row.taxFactor);
        EXPECT_FLOAT_EQ(type.getTaxInterval(), 180.0f);
        // The treasury is expected to be the last slot of the class, so a slot added after it
        // breaks this lookup.
        const ResourceSlotInfo& treasury = type.getResourceSlots().back();
        EXPECT_EQ(treasury.flags, ResidenceBase::TreasuryFlag);
        EXPECT_FLOAT_EQ(treasury.capacity, row.treasury);
        // Rows 2 and 5 are the top levels and have nothing to upgrade to. The others name exactly
        // one class, the one in the next row.
        const bool last = i == 2 || i == 5;
        EXPECT_EQ(type.getMemberClasses().size(), last ? 0u : 1u);
        if (!last) {
            EXPECT_EQ(type.getMemberClasses()[0], rows[i + 1].type);
        }
    }
}

TEST(ResidenceClasses, ShareTheirSlotsJobAndSoundsAndDifferInEntriesAndSlotTiles)
{
    Residence& townhouse = *statics().residences[0];
    Residence01& home = *statics().countryHomes[1];
    // The casts are needed because the braced list must have a single element type, and the two
    // pointers are of different classes.
    for (ResidenceBase* type :
         {static_cast<ResidenceBase*>(&townhouse), static_cast<ResidenceBase*>(&home)}) {
        SCOPED_TRACE(type->getId());
        const auto& slots = type->getResourceSlots();
        // The slots have fixed places: 0 to 3 are the foods, 4 the tax payout, 5 the income and 6
        // the treasury. The size is checked first because the loops index into them.
        ASSERT_EQ(slots.size(), 7u);
        const char* foods[] = {"water", "fish", "bread", "meat"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(slots[i].resource->getId(), foods[i]);
            EXPECT_EQ(slots[i].flags, 9u);
            EXPECT_FLOAT_EQ(slots[i].capacity, 1.0f);
        }
        // Both coin slots have no upper limit, so income and payout are never cut off. As they
        // hold the same resource, only their flags tell them apart.
        for (int i = 4; i < 6; ++i) {
            EXPECT_EQ(slots[i].resource, &Resources::coins);
            EXPECT_TRUE(std::isinf(slots[i].capacity));
        }
        EXPECT_EQ(slots[4].flags, ResidenceBase::TaxPayoutFlag);
        EXPECT_EQ(slots[5].flags, ResourceSlotInfo::Input);
        ASSERT_EQ(type->getJobs().size(), 1u);
        // The household job is the only job, and its owner is the class itself, so the jobs of two
        // residence classes are never the same object.
        EXPECT_EQ(type->getHouseholdJob(), type->getJobs()[0]);
        EXPECT_EQ(type->getHouseholdJob()->getOwner(), type);
        EXPECT_EQ(type->getKindNumber(), 2);
        EXPECT_EQ(type->getSounds().size(), 6u);
        EXPECT_TRUE(type->getSounds2().empty());
        EXPECT_EQ(type->findVisitorSlotInfo("tax_collector")->maxQueued, 0);
    }
    EXPECT_EQ(townhouse.getNameTextId(), "T_GAME_BUILDING_TOWNHOUSE");
    EXPECT_EQ(home.getNameTextId(), "T_GAME_BUILDING_COUNTRYHOME");
    EXPECT_EQ(townhouse.getSounds().front(), "sfx_building_chatter_muffled_1");
    EXPECT_EQ(home.getSounds().front(), "sfx_building_chatter_muffled_6");
    using Anchors = std::vector<std::pair<std::int32_t, std::int32_t>>;
    // The townhouse covers 2 by 2 tiles and receives the tax collector and the carpenter on
    // different tiles. The country home, 3 by 3, has one tile, (1, 2), for the three visitors
    // checked here.
    EXPECT_EQ(townhouse.findVisitorSlotInfo("tax_collector")->anchors, (Anchors{{0, 1}}));
    EXPECT_EQ(townhouse.findVisitorSlotInfo("carpenter")->anchors, (Anchors{{1, 1}}));
    for (const char* name : {"tax_collector", "carpenter", "bandit"}) {
        EXPECT_EQ(home.findVisitorSlotInfo(name)->anchors, (Anchors{{1, 2}})) << name;
    }
    // The townhouse has all 16 bits set for this side. The country home has a single bit, on the
    // side with number 2, and nothing on the other three.
    EXPECT_EQ(townhouse.getEntryMask(game::map::BuildingClass::EntrySouthEast), 0xFFFF);
    const std::uint16_t homeEntries[] = {0, 0, 0x0002, 0};
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(home.getEntryMask(static_cast<game::map::BuildingClass::EntrySide>(side)),
                  homeEntries[side]);
    }
}

// ---- Residents and taxes on a map ----

struct SoundLog : game::SoundComponent {
    // Keeps the name only; which object the sound belongs to is not recorded.
    void playSound(const std::string& name, game::map::MapObject* object) override { played.push_back(name); }
    std::vector<std::string> played;
};

// Hands out the sound log as its sound component, so that a test can read which sounds the
// residences asked for, in order.
class SoundGame : public gametest::TestGameInstance {
public:
    game::SoundComponent* getSoundComponent() override { return &sounds; }
    SoundLog sounds;
};

struct TaxLog : game::TradeListener {
    // Notes one entry for each report, so the length of the list also shows how often taxes were
    // collected.
    void onTaxCollected(const game::eco::ResourceAmount& coins) override { amounts.push_back(coins.amount); }
    std::vector<float> amounts;
};

// The draws the residences make, in order; once they run out, the last one repeats.
std::deque<std::uint32_t> scriptedDraws;
// Is overwritten by each queued draw. With 0.9 set here and two draws of 0 in the queue, the third
// draw is 0 and not 0.9.
std::uint32_t lastDraw = 0;
// The random source is installed as a plain function and cannot carry state of its own, so the
// script lives in file-level variables. These outlast a test, which is why the fixture sets them
// anew each time.
std::uint32_t scriptedDraw()
{
    if (!scriptedDraws.empty()) {
        lastDraw = scriptedDraws.front();
        scriptedDraws.pop_front();
    }
    return lastDraw;
}
// The draw that is the share u of 2^32.
std::uint32_t drawOf(double u)
{
    // The share must be at least 0 and below 1: 0.5 gives 2147483648, while 1.0 would give 2^32,
    // which no longer fits into 32 bits.
    return static_cast<std::uint32_t>(u * 4294967296.0);
}

// An empty 60 by 60 map in a game with a working economy, a scripted random source and a log of
// the taxes. The houses are placed directly and the residence code is called by hand, so a test
// sees only the step it asked for.
struct ResidenceTest : ::testing::Test {
    ResidenceTest()
    {
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        game::setupEconomy(game);
        auto owned = std::make_unique<TileMap>(60, 60, game.getMutex());
        // Prepares the ground over the full size of the map, so that the tests can build at the
        // tiles they name.
        owned->resetGroundArea(60, 60);
        // The game takes the map over; the fixture keeps only a plain pointer to it.
        game.setMap(std::move(owned));
        map = game.getMap();
        // Far draws: spawn tiles from the front, and no pet tile on the map.
        scriptedDraws.clear();
        lastDraw = drawOf(0.9);
        game::map::setRandomSource(&scriptedDraw);
        game.addListener(static_cast<game::TradeListener*>(&taxes));
    }
    ~ResidenceTest() override
    {
        // The tax log is declared after the game and so is destroyed before it. It has to be
        // removed here, or the game would be left with a pointer to a dead listener.
        game.removeListener(static_cast<game::TradeListener*>(&taxes));
        // Takes the scripted source off again so that its draws do not reach later tests.
        game::map::setRandomSource(nullptr);
    }

    // Returns null if the map refuses the spot. The building was not taken over in that case and
    // is deleted here; otherwise it stays with the map. Placing does not fill the house: no
    // residents come and the tax timer stays at 0 until a test changes that.
    Building* place(game::map::BuildingClass& type, int x, int y)
    {
        Building* building = type.createBuilding(&game, "");
        if (!map->placeBuilding(x, y, building)) {
            delete building;
            return nullptr;
        }
        return building;
    }
    // A man or a woman on the map at the tile, without a home.
    Unit* townsperson(bool woman, int x, int y)
    {
        auto* unit = new Unit();
        unit->setPosition(static_cast<float>(x), static_cast<float>(y));
        // The casts give both branches a common type, which the conditional expression needs.
        unit->setController(woman ? static_cast<UnitController*>(new varnholt::FemaleController())
                                  : static_cast<UnitController*>(new varnholt::TownieController()));
        map->addObject(unit);
        return unit;
    }
    // The units added to the map since it held `before` units, in the order they came.
    std::vector<Unit*> newcomers(std::size_t before) const
    {
        // Relies on the map appending new units at the end of its list. The result is right only
        // if no unit was removed since `before` was taken.
        return std::vector<Unit*>(map->getUnits().begin() + static_cast<std::ptrdiff_t>(before),
                                  map->getUnits().end());
    }
    // A resident that heard it moved in: its complaints start a minute later.
    static bool welcomed(Unit* unit)
    {
        // A unit whose controller is not a townsperson's gives false. The timer is compared with
        // exactly 60, so ask directly after the move, before any time passes for the unit.
        const varnholt::BasicTownieController* controller = varnholt::getTownieController(unit);
        return controller && controller->getComplainTimer() == 60.0f;
    }
    // Goes by the home each unit names and not by a list kept in the house, so the order is that
    // of the units on the map.
    std::vector<Unit*> residentsOf(Building* house) const
    {
        std::vector<Unit*> residents;
        for (Unit* unit : map->getUnits()) {
            if (unit->getHome() == house) {
                residents.push_back(unit);
            }
        }
        return residents;
    }
    std::vector<Unit*> pets() const
    {
        std::vector<Unit*> found;
        for (Unit* unit : map->getUnits()) {
            // Finds animals in general; whether one of them is a pet has to be checked through its
            // controller.
            if (unit->getController()->getSerialTypeName() == "animal") {
                found.push_back(unit);
            }
        }
        return found;
    }
    // The type name of the controller: "female" for a woman and "townie" for a man.
    static std::string sex(const Unit* unit) { return unit->getController()->getSerialTypeName(); }
    float townCoins() const { return game.getGlobalStock()->getStock(&Resources::coins)->getAmount(); }
    // A residence has three coin slots, for payout, income and treasury, so the resource alone is
    // not enough to find one.
    static ResourceSlot* coinSlot(Building* house, std::uint32_t flag)
    {
        return house->findResourceSlot(&Resources::coins, flag);
    }
    // Runs one update of the economy after setting the rate, so that the houses are next updated
    // with the new rate in force.
    void setTaxRate(float rate)
    {
        game.getEconomy()->setTaxRate(rate);
        game.getEconomy()->update();
    }
    // Steps the class in whole seconds, for this house only. Neither the map nor the game is
    // updated, so units stand still and other houses earn nothing.
    void runSeconds(Building* house, int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            house->getBuildingClass()->update(house, 1.0f);
        }
    }

    SoundGame game;
    TileMap* map = nullptr;
    TaxLog taxes;
    Residence& townhouse = *statics().residences[0];
    Residence01& countryHome = *statics().countryHomes[0];
};

TEST_F(ResidenceTest, CapacityAddsTheExtraFamilyOnlyForAGameThatUnlockedIt)
{
    EXPECT_EQ(townhouse.getResidentCapacity(&game), 4);
    EXPECT_EQ(countryHome.getResidentCapacity(&game), 10);
    // The key is worth two more places whatever the size of the house: 4 becomes 6 and 10 becomes
    // 12.
    game.unlockKey(ResidenceBase::ExtraFamilyKey);
    EXPECT_EQ(townhouse.getResidentCapacity(&game), 6);
    EXPECT_EQ(countryHome.getResidentCapacity(&game), 12);
    // Without a game there is nothing to look the key up in, so the base capacity is returned
    // although the key was unlocked above.
    EXPECT_EQ(townhouse.getResidentCapacity(nullptr), 4);
}

TEST_F(ResidenceTest, HomelessWomenMoveInFirstAndNewMenTakeThePlacesLeft)
{
    Unit* anna = townsperson(true, 10, 10);
    Unit* berta = townsperson(true, 11, 10);
    Unit* housed = townsperson(false, 12, 10);
    Building* elsewhere = place(townhouse, 40, 40);
    // This man already has a home, so he must not be counted among the homeless, although he
    // stands as close by as the women.
    housed->setHome(elsewhere);
    Building* house = place(townhouse, 30, 30);
    ASSERT_TRUE(house && elsewhere);
    // Queued only after both houses stand, since making a townhouse can take a draw of its own for
    // its look. The queue leaves 0 as the repeated draw, well away from the 0.9 that rules out a
    // pet, so the absence of one at the end is due to the women moving in.
    scriptedDraws = {drawOf(0.0), drawOf(0.0)};
    // The units counted here are the three placed by the test; what comes after them was made by
    // the filling of the house.
    const std::size_t before = map->getUnits().size();

    townhouse.populate(house, map, false);

    const std::vector<Unit*> residents = residentsOf(house);
    // Four places: the two homeless women take two, and two new men bring the house to two of
    // each.
    ASSERT_EQ(residents.size(), 4u);
    EXPECT_EQ(anna->getHome(), house);
    EXPECT_EQ(berta->getHome(), house);
    for (Unit* woman : {anna, berta}) {
        // A woman who moves in also takes the household job and works in the house itself. The men
        // checked below live there without a job.
        EXPECT_EQ(woman->getJob(), townhouse.getHouseholdJob());
        EXPECT_EQ(woman->getWorkplace(), house);
    }
    EXPECT_EQ(housed->getHome(), elsewhere);
    // The two new residents are men, on the first two access tiles, told they moved in, and put
    // in state 0 as the house was not filled quietly.
    const std::vector<Unit*> made = newcomers(before);
    ASSERT_EQ(made.size(), 2u);
    // Only newly made residents are told that they moved in; a homeless woman who was already in
    // the town is not.
    EXPECT_FALSE(welcomed(anna));
    const std::vector<game::map::Coordinate> access = house->getAccessTiles();
    for (std::size_t i = 0; i < 2; ++i) {
        Unit* man = made[i];
        EXPECT_EQ(sex(man), "townie");
        EXPECT_TRUE(welcomed(man));
        EXPECT_EQ(man->getHome(), house);
        EXPECT_EQ(man->getJob(), nullptr);
        EXPECT_EQ(man->getState(), Unit::StateRelocated);
        EXPECT_EQ(man->getMap(), map);
        // The first man stands on the first access tile and the second on the next, so they do not
        // share one.
        EXPECT_EQ(man->getTileX(), access[i].x);
        EXPECT_EQ(man->getTileY(), access[i].y);
    }
    EXPECT_TRUE(pets().empty()) << "someone moved in: no pet";
}

TEST_F(ResidenceTest, NewResidentsAlternateBySexFromTheHighestPlace)
{
    game.unlockKey(ResidenceBase::ExtraFamilyKey);
    Building* house = place(countryHome, 30, 30);
    ASSERT_TRUE(house);
    // The last argument asks for a quiet filling, which leaves the new residents out of the
    // relocated state that the test before this one expects.
    countryHome.populate(house, map, true);
    // No unit was on the map before, so counting from 0 gives all the residents in the order they
    // were made.
    const std::vector<Unit*> made = newcomers(0);
    ASSERT_EQ(made.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        // Place 11 first: odd places are women, who keep the house.
        const bool woman = i % 2 == 0;
        // Entry i is place 11 - i: entry 0 is place 11, a woman, and entry 1 is place 10, a man.
        Unit* unit = made[i];
        EXPECT_TRUE(welcomed(unit)) << i;
        EXPECT_EQ(sex(unit), woman ? "female" : "townie") << i;
        EXPECT_EQ(unit->getJob(), woman ? countryHome.getHouseholdJob() : nullptr) << i;
        EXPECT_NE(unit->getState(), Unit::StateRelocated) << "filled quietly";
    }
    // Six of the twelve are women, and each of them holds the household job; the men do not count
    // as workers.
    EXPECT_EQ(house->getWorkers().size(), 6u);
}

TEST_F(ResidenceTest, IsPopulatedOnceByANewGameOrByConstructionButNotOnLoading)
{
    Building* started = place(townhouse, 10, 30);
    // Starting a loaded game must neither add residents nor start the tax timer, as both belong to
    // the saved state.
    game.start(false);
    EXPECT_TRUE(residentsOf(started).empty()) << "a loaded game keeps whom it saved";
    EXPECT_FLOAT_EQ(started->getClassTimer(), 0.0f);

    game.start(true);
    EXPECT_EQ(residentsOf(started).size(), 4u);
    // Filling the house also sets its timer to the full tax interval of 180 seconds, so the first
    // payout comes one interval later.
    EXPECT_FLOAT_EQ(started->getClassTimer(), 180.0f);

    Building* built = place(countryHome, 30, 30);
    // Called directly, because place() puts the building down without going through its
    // construction. This path fills the house, starts the timer and unlocks the key made of the
    // class id and "_constructed".
    countryHome.onConstructed(built, map, 30, 30);
    EXPECT_EQ(residentsOf(built).size(), 10u);
    EXPECT_FLOAT_EQ(built->getClassTimer(), 180.0f);
    EXPECT_TRUE(game.isKeyUnlocked("building_residence_01_constructed"));
}

TEST_F(ResidenceTest, APetComesOnlyWhenNobodyMovedInAndItFindsATileNearTheTown)
{
    // The draw is used for each random choice in a case, for the chance of a pet as well as for
    // its tile.
    struct Case {
        const char* name;
        double draw;
        bool homelessMan;
        bool pet;
    };
    // A draw of 0.45 gives the pet chance and the tile (27, 27) beside the house at (30, 30); 0.9
    // misses the chance; 0.3 gives the tile (18, 18), no catalogue building within reach.
    const Case cases[] = {
        {"near the house", 0.45, false, true},
        {"someone moved in", 0.45, true, false},
        {"no chance", 0.9, false, false},
        {"no tile", 0.3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The map stays locked until the end of the case, while its objects are taken off and new
        // ones are put on.
        auto lock = map->lock();
        // Walks over a copy, because removing a unit changes the map's own list. The map gives up
        // an object it removes, so it is deleted here. The units go first, while the houses they
        // call home still exist.
        for (Unit* unit : std::vector<Unit*>(map->getUnits())) {
            map->removeObject(unit);
            delete unit;
        }
        for (Building* building : std::vector<Building*>(map->getBuildings())) {
            map->removeObject(building);
            delete building;
        }
        if (c.homelessMan) {
            // He moves in as the first resident, so the draw of 0.45, which brings a pet in the
            // case before, brings none here.
            townsperson(false, 5, 30);
        }
        Building* house = place(townhouse, 30, 30);
        ASSERT_TRUE(house);
        // The queue is empty in this test, so this one value answers each draw while the house is
        // filled.
        lastDraw = drawOf(c.draw);
        townhouse.populate(house, map, true);
        const std::vector<Unit*> found = pets();
        ASSERT_EQ(found.size(), c.pet ? 1u : 0u);
        // The number of residents is the same in each case, which shows that a pet takes no place
        // in the house.
        EXPECT_EQ(residentsOf(house).size(), 4u);
        if (c.pet) {
            EXPECT_EQ(found[0]->getTileX(), 27);
            EXPECT_EQ(found[0]->getTileY(), 27);
            // A pet belongs to no house, even though it was the filling of this one that brought
            // it.
            EXPECT_EQ(found[0]->getHome(), nullptr);
            auto* pet = dynamic_cast<varnholt::AnimalController*>(found[0]->getController());
            ASSERT_NE(pet, nullptr);
            EXPECT_EQ(pet->getKind(), varnholt::AnimalController::KindPet);
        }
    }
}

TEST_F(ResidenceTest, IncomeIsPaidIntoTheTownStockTwiceOverEveryInterval)
{
    Building* house = place(townhouse, 30, 30);
    // The timer is set by hand, as the house was never filled. It stands empty and still earns.
    house->setClassTimer(180.0f);
    // With the factor 1/12 this rate earns 0.6 / 12 = 0.05 coins per second, so after 179 seconds
    // the income slot holds 8.95 coins and nothing has reached the town yet.
    setTaxRate(0.6f);
    runSeconds(house, 179);
    EXPECT_NEAR(coinSlot(house, ResourceSlotInfo::Input)->getStock()->getAmount(), 179 * 0.05f, 1e-3f);
    EXPECT_FLOAT_EQ(townCoins(), 0.0f);
    EXPECT_TRUE(game.sounds.played.empty());

    // The income of the 180th second is added before the payout, which makes the full 9 coins. The
    // income is a sum of many small floats, so what is left of it is compared with a tolerance.
    runSeconds(house, 1);
    // 9 coins of income become 18 in the town's stock.
    EXPECT_FLOAT_EQ(townCoins(), 18.0f);
    // One report with the doubled amount and one sound: the interval ends in a single payout.
    EXPECT_EQ(taxes.amounts, (std::vector<float>{18.0f}));
    EXPECT_EQ(game.sounds.played, (std::vector<std::string>{"sfx_ui_coin_collect"}));
    EXPECT_FLOAT_EQ(coinSlot(house, ResidenceBase::TaxPayoutFlag)->getStock()->getAmount(), 0.0f);
    EXPECT_NEAR(coinSlot(house, ResourceSlotInfo::Input)->getStock()->getAmount(), 0.0f, 1e-4f);
    // The timer starts over with the full interval.
    EXPECT_FLOAT_EQ(house->getClassTimer(), 180.0f);
}

// With a tax rate of 0 the houses earn nothing, so what reaches the town comes from the modifier
// alone. The one coin is doubled like other taxes and arrives as 2.
TEST_F(ResidenceTest, WithoutIncomeTheTaxModifierStillPaysOneCoin)
{
    struct Case {
        const char* name;
        float modTaxes;
        float townCoins;
    };
    const Case cases[] = {{"modifier above 0", 1.0f, 2.0f}, {"modifier 0", 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away what an earlier case added. A value of 1 needs no modifier at all, as that is
        // what counts when none is set.
        game.getModifiers()->removeByTag("test");
        if (c.modTaxes != 1.0f) {
            game.getModifiers()->add(game::Modifier("mod_taxes", "test", c.modTaxes));
        }
        setTaxRate(0.0f);
        // The case before may have paid into the stock, so it is emptied for the comparison.
        game.getGlobalStock()->getStock(&Resources::coins)->setClamped(0.0f);
        // The position of the case in the table gives the column, 10 or 20, so the second house
        // does not meet the first, which is still on the map.
        Building* house = place(townhouse, 10 + 10 * static_cast<int>(&c - cases), 30);
        // One second left on the timer, so a single step ends the interval.
        house->setClassTimer(1.0f);
        runSeconds(house, 1);
        EXPECT_FLOAT_EQ(townCoins(), c.townCoins);
    }
}

TEST_F(ResidenceTest, AnInactiveResidenceEarnsNothingAndItsTimerStands)
{
    // Does nothing but report itself as active, which is the only thing about an action that this
    // test needs.
    struct ActiveAction : game::map::BuildingAction {
        ActiveAction() : BuildingAction("fire") {}
        bool isActive() override { return true; }
        std::string getIconName() override { return {}; }
        void start() override {}
        void attachToMap(TileMap*) override {}
        void stop() override {}
        bool update(float) override { return false; }
        void write(game::DataChunk&, game::map::TileMapSerializingContext&) override {}
        void read(game::DataChunk&, game::map::TileMapDeSerializingContext&) override {}
    };
    // At this rate a working townhouse would earn 1/12 coin per second, so the empty income slot
    // below cannot come from a missing tax.
    setTaxRate(1.0f);
    Building* worn = place(townhouse, 10, 30);
    // Worn down to nothing, the first house is inactive because of its state; the second is intact
    // and inactive because of its action.
    worn->setDurability(0.0f);
    Building* burning = place(townhouse, 20, 30);
    burning->addAction(new ActiveAction());
    for (Building* house : {worn, burning}) {
        // With one second left, a working house would pay out on the first of the five steps. The
        // unchanged timer shows that the interval is held and does not run on.
        house->setClassTimer(1.0f);
        runSeconds(house, 5);
        EXPECT_FLOAT_EQ(house->getClassTimer(), 1.0f);
        EXPECT_FLOAT_EQ(coinSlot(house, ResourceSlotInfo::Input)->getStock()->getAmount(), 0.0f);
    }
    EXPECT_FLOAT_EQ(townCoins(), 0.0f);
}

TEST_F(ResidenceTest, ThePayoutSetsTheSlotToTheNewAmountWhenOldCoinsStayed)
{
    Building* house = place(townhouse, 30, 30);
    ResourceSlot* payout = coinSlot(house, ResidenceBase::TaxPayoutFlag);
    // Half a coin left from before. Only whole coins can be collected, so it stays in the slot
    // until the next payout.
    payout->getStock()->setClamped(0.5f);
    EXPECT_FALSE(ResidenceBase::hasCollectableTaxes(house)) << "less than a coin stays";
    // Puts the income in directly, and the tax rate of 0 keeps the last second from adding to it.
    coinSlot(house, ResourceSlotInfo::Input)->getStock()->setClamped(3.0f);
    house->setClassTimer(1.0f);
    setTaxRate(0.0f);
    // With the modifier at 0 the extra coin is not paid, which would otherwise blur the amount.
    game.getModifiers()->add(game::Modifier("mod_taxes", "test", 0.0f));
    // The slot is set to 3 coins, not raised to 3.5: 6 are paid and nothing is left.
    runSeconds(house, 1);
    EXPECT_FLOAT_EQ(townCoins(), 6.0f);
    // Had the old half coin been added, 6 coins would still be paid, but 0.5 would be left here.
    // The empty slot is what tells the two apart.
    EXPECT_FLOAT_EQ(payout->getStock()->getAmount(), 0.0f);
}

TEST_F(ResidenceTest, TakeTaxesReportsTheTreasuryButKeepsItOutOfTheTownStock)
{
    Building* house = place(townhouse, 30, 30);
    ResourceSlot* payout = coinSlot(house, ResidenceBase::TaxPayoutFlag);
    ResourceSlot* treasury = coinSlot(house, ResidenceBase::TreasuryFlag);

    // Only the 3 whole coins are taken. The factor of 1 adds the same amount again, 3 + 3 * 1 = 6,
    // and 0.7 stays in the slot.
    payout->getStock()->setClamped(3.7f);
    game::eco::ResourceList taken = ResidenceBase::takeTaxes(house, 1.0f);
    EXPECT_FLOAT_EQ(taken.getAmount(&Resources::coins), 6.0f) << "an empty treasury adds nothing";
    EXPECT_NEAR(payout->getStock()->getAmount(), 0.7f, 1e-5f);

    // Now 2 coins with a factor of 0.5 make 2 + 2 * 0.5 = 3. The treasury's 35 are added to the
    // result as they are, without the factor.
    payout->getStock()->setClamped(2.0f);
    treasury->getStock()->setClamped(35.0f);
    taken = ResidenceBase::takeTaxes(house, 0.5f);
    // Taxes and treasury are joined into a single entry for coins and not listed side by side.
    EXPECT_EQ(taken.size(), 1u);
    EXPECT_FLOAT_EQ(taken.getAmount(&Resources::coins), 3.0f + 35.0f);
    EXPECT_FLOAT_EQ(treasury->getStock()->getAmount(), 0.0f);
    // The town's stock has the 6 and the 3 coins, not the 35, although these left the treasury and
    // are part of the amount the listener hears.
    EXPECT_FLOAT_EQ(townCoins(), 6.0f + 3.0f);
    EXPECT_EQ(taxes.amounts, (std::vector<float>{6.0f, 38.0f}));

    // Nothing to pay out: the treasury stays, nothing is reported or played.
    treasury->getStock()->setClamped(10.0f);
    // A treasury is taken only along with taxes. With an empty payout slot both calls leave its 10
    // coins alone.
    EXPECT_FALSE(ResidenceBase::collectTaxes(house, 1.0f));
    EXPECT_TRUE(ResidenceBase::takeTaxes(house, 1.0f).empty());
    EXPECT_FLOAT_EQ(treasury->getStock()->getAmount(), 10.0f);
    // takeTaxes has paid twice by now and no sound was played, so that call is silent by itself.
    EXPECT_TRUE(game.sounds.played.empty());

    // Coins a collector has reserved stay where they are.
    struct Reserved : game::eco::StockReservation {
        // Claims one coin, and counts as outgoing from whichever stock asks.
        float getReservedAmount() const override { return 1.0f; }
        bool isOutgoingFrom(const game::eco::Stock*) const override { return true; }
        void releaseFromOwner() override {}
    } reserved;
    payout->getStock()->setClamped(4.0f);
    payout->getStock()->addReservation(&reserved);
    // One reserved coin out of four is enough to hold back the whole slot; the other three cannot
    // be taken either.
    EXPECT_FALSE(ResidenceBase::hasCollectableTaxes(house));
    EXPECT_TRUE(ResidenceBase::takeTaxes(house, 1.0f).empty());
    EXPECT_FLOAT_EQ(payout->getStock()->getAmount(), 4.0f);
    // Releasing the claim makes the same four coins collectable again, so nothing but the
    // reservation stood in the way.
    payout->getStock()->removeReservation(&reserved);
    EXPECT_TRUE(ResidenceBase::hasCollectableTaxes(house));

    // Off the map nothing is taken.
    payout->getStock()->setClamped(5.0f);
    // The slot holds 5 coins and no reservation, so being off the map is the only reason left for
    // the refusal. From here on the test owns the house and has to delete it.
    map->removeObject(house);
    EXPECT_FALSE(ResidenceBase::hasCollectableTaxes(house));
    EXPECT_TRUE(ResidenceBase::takeTaxes(house, 1.0f).empty());
    delete house;
}

TEST_F(ResidenceTest, TheTownhouseIsNamedAfterOneOfThreeLooks)
{
    Residence& level2 = *statics().residences[1];
    // The draw picks one of three equal parts: 0.0 * 3 gives look 0, 0.4 * 3 = 1.2 gives look 1
    // and 0.99 * 3 = 2.97 gives look 2. The number is put after the class id, which already
    // contains the level.
    const std::pair<double, const char*> looks[] = {{0.0, "building_residence_00_x2_0"},
                                                    {0.4, "building_residence_00_x2_1"},
                                                    {0.99, "building_residence_00_x2_2"}};
    for (const auto& [draw, name] : looks) {
        lastDraw = drawOf(draw);
        // Never placed on a map, so the test keeps the building and frees it at the end of each
        // round.
        std::unique_ptr<Building> house(level2.createBuilding(&game));
        EXPECT_EQ(house->getObjectName(), name);
    }
    // A name that is passed in is kept as it is, so a saved house does not change its look when it
    // is made again.
    std::unique_ptr<Building> named(level2.createBuilding(&game, "saved_name"));
    EXPECT_EQ(named->getObjectName(), "saved_name");
    // The country home has a single look for each level, and its object name is the plain class
    // id.
    std::unique_ptr<Building> home(statics().countryHomes[2]->createBuilding(&game));
    EXPECT_EQ(home->getObjectName(), "building_residence_01_x3");
}

} // namespace
