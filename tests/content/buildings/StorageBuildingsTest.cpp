/*
 * Checks the trade guild, the headquarters and the headquarters' place, first against tables of
 * literal values and then by their effect on a world. The table tests read the shared static
 * building objects; the others place or demolish buildings through the fixture and look at the
 * auto trade orders, the global stock or the units on the map. Modifiers are added to the
 * fixture's own game, so a capacity asked with a null game stays at the table value. Levels count
 * from 1 and are turned into array indexes by subtracting 1.
 */
#include "BuildingFixtures.h"

#include "content/buildings/TradeGuild.h"
#include "content/townsfolk/MerchantController.h"
#include "game/eco/AutoTrade.h"
#include "game/eco/GlobalStock.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"

using namespace buildingtest;
using game::eco::AutoTradeItem;
using game::map::ResourceSlotInfo;
using varnholt::TradeGuild;

namespace {

// Begins each test with a full set of orders, so that an order lost through a demolition shows up
// as a '0' in standingOrders().
struct StorageTest : BuildingsFixture {
    StorageTest()
    {
        // Every order slot holds an order to sell.
        for (int slot = 0; slot < game::eco::AutoTrade::SlotCount; ++slot) {
            // Each slot gets an item of its own. With one shared item, clearing the resource for
            // one slot would show in the others too.
            auto item = std::make_shared<AutoTradeItem>();
            item->resource = &Resources::wood;
            item->amount = 5.0f;
            autoTrade().setItem(slot, item);
        }
    }
    game::eco::AutoTrade& autoTrade() { return *world.game.getAutoTrade(); }
    // The level counts from 1, so guild(3) is tradeGuilds[2]. It is not checked against the size
    // of the array.
    TradeGuild& guild(int level) { return *statics.tradeGuilds[level - 1]; }
    // Which orders still name a resource, as '1' and '0' per slot.
    std::string standingOrders()
    {
        std::string orders;
        for (const auto& item : autoTrade().getItems()) {
            // An order counts as gone both when the slot has no item and when its item names no
            // resource. With the first four of six orders left the result is "111100".
            orders += item && item->resource ? '1' : '0';
        }
        return orders;
    }
};

} // namespace

TEST_F(StorageTest, TheTradeGuildLevelsMatchTheirTable)
{
    const struct {
        int level;
        const char* id;
        // Compared as a vector, so the order of the entries has to match the class as well as the
        // amounts.
        std::vector<std::pair<const game::eco::Resource*, float>> costs;
        std::vector<std::pair<const game::eco::Resource*, float>> repair;
        // The test expects the reciprocal as decay rate: 7200 stands for 1 / 7200, about 0.000139.
        float lifetime;
        float capacity;
        std::uint32_t accommodation;
        std::set<std::string> required;
        // The one class expected in getMemberClasses(), which is the next level; null for level 3,
        // where that list has to be empty.
        BuildingClass* upgrade;
    } levels[] = {
        {1,
         "building_tradeguild",
         {{&Resources::tools, 20},
          {&Resources::planks, 15},
          {&Resources::stone, 30},
          {&Resources::coins, 1175}},
         {{&Resources::coins, 392}},
         7200,
         250,
         100,
         {"building_market_constructed"},
         &guild(2)},
        {2,
         "building_tradeguild_x2",
         {{&Resources::tools, 35},
          {&Resources::planks, 30},
          {&Resources::stone, 45},
          {&Resources::coins, 1650}},
         {{&Resources::planks, 10}, {&Resources::coins, 550}},
         10800,
         500,
         200,
         {"building_market_constructed", "building_level_2_special"},
         &guild(3)},
        {3,
         "building_tradeguild_x3",
         {{&Resources::tools, 45},
          {&Resources::planks, 45},
          {&Resources::stone, 60},
          {&Resources::coins, 2000}},
         {{&Resources::planks, 15}, {&Resources::stone, 20}, {&Resources::coins, 667}},
         14400,
         750,
         400,
         {"building_market_constructed", "building_level_3_special"},
         nullptr},
    };
    for (const auto& row : levels) {
        SCOPED_TRACE(row.id);
        TradeGuild& type = guild(row.level);
        EXPECT_EQ(type.getId(), row.id);
        EXPECT_EQ(type.getLevel(), row.level);
        EXPECT_EQ(type.getNameTextId(), "T_GAME_BUILDING_TRADEGUILD");
        EXPECT_EQ(type.getInfoTextId(), "T_GAME_BUILDING_INFO_TRADEGUILD");
        EXPECT_EQ(type.getWidth(), 4);
        EXPECT_EQ(type.getHeight(), 4);
        EXPECT_EQ(type.getFlags(), BuildingClass::UserContextMenu | BuildingClass::UserDestructible);
        std::vector<std::pair<const game::eco::Resource*, float>> costs;
        for (const auto& cost : type.getBaseConstructionCosts()) {
            costs.emplace_back(cost.resource, cost.amount);
        }
        EXPECT_EQ(costs, row.costs);
        std::vector<std::pair<const game::eco::Resource*, float>> repair;
        for (const auto& cost : type.getBaseRepairCosts()) {
            repair.emplace_back(cost.resource, cost.amount);
        }
        EXPECT_EQ(repair, row.repair);
        EXPECT_FLOAT_EQ(type.getDecayRate(), 1.0f / row.lifetime);
        // With no game there are no modifiers to apply, so this is the plain capacity of the
        // level.
        EXPECT_EQ(type.getStockyardCapacity(nullptr), row.capacity);
        EXPECT_EQ(type.getAccommodation(static_cast<game::GameInstance*>(nullptr)), row.accommodation);
        EXPECT_EQ(type.getRequiredKeys(), row.required);
        EXPECT_EQ(type.getMaxWorkers(), 0);
        if (row.upgrade) {
            EXPECT_EQ(type.getMemberClasses(), (std::vector<BuildingClass*>{row.upgrade}));
        } else {
            EXPECT_TRUE(type.getMemberClasses().empty());
        }
        // Of the four sides only the south-east one has entry bits; the loop below expects 0 for
        // the other three.
        EXPECT_EQ(type.getEntryMask(BuildingClass::EntrySouthEast), 0x00FF);
        for (auto side :
             {BuildingClass::EntryNorthEast, BuildingClass::EntrySouthWest, BuildingClass::EntryNorthWest}) {
            EXPECT_EQ(type.getEntryMask(side), 0);
        }
        // An ASSERT, because indexes 2 and 3 are read next and a shorter list would be read past
        // its end.
        ASSERT_EQ(type.getVisitorSlots().size(), 4u);
        for (int i : {2, 3}) {
            const game::map::VisitorSlotInfo* slot = type.getVisitorSlots()[i];
            EXPECT_EQ(slot->name, i == 2 ? "tradeguild1" : "tradeguild2");
            EXPECT_EQ(slot->anchors, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 2}}));
            EXPECT_EQ(slot->maxQueued, 3);
        }
    }
    const TradeGuild other(7);
    EXPECT_TRUE(other.getBaseConstructionCosts().empty())
        << "a level other than 1-3 keeps only the shared part";
    // The resource slots do not depend on the level: a level without a row in the table has the
    // same number as levels 1 to 3.
    EXPECT_EQ(other.getResourceSlots().size(), 31u);
}

TEST_F(StorageTest, StorageSlotsRouteEveryResourceButPrestigeToTheGlobalStock)
{
    // Coins come first with flags of their own, and the 30 goods follow in a fixed order, so
    // order[i] is found at slots[i + 1]. Together they make up the 31 slots, which leaves no room
    // for prestige.
    const auto& slots = guild(1).getResourceSlots();
    ASSERT_EQ(slots.size(), 31u);
    EXPECT_EQ(slots[0].resource, &Resources::coins);
    EXPECT_EQ(slots[0].flags, 0x103u);
    const std::vector<const game::eco::Resource*> order{
        &Resources::stone,  &Resources::coal,    &Resources::ore,     &Resources::nuggets,
        &Resources::iron,   &Resources::gold,    &Resources::wood,    &Resources::planks,
        &Resources::wool,   &Resources::fabric,  &Resources::flour,   &Resources::corn,
        &Resources::water,  &Resources::bread,   &Resources::fish,    &Resources::tools,
        &Resources::grapes, &Resources::juice,   &Resources::cloths,  &Resources::jewelry,
        &Resources::meat,   &Resources::herbs,   &Resources::sausage, &Resources::skins,
        &Resources::armor,  &Resources::weapons, &Resources::leather, &Resources::hops,
        &Resources::brew,   &Resources::pig};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(slots[i + 1].resource, order[i]) << i;
        EXPECT_EQ(slots[i + 1].flags, 0x303u) << i;
        // The slots bring no capacity of their own; what a level can store is reported by
        // getStockyardCapacity().
        EXPECT_EQ(slots[i + 1].capacity, 0.0f) << i;
    }
}

TEST_F(StorageTest, TheCapacityFollowsTheWarehouseModifier)
{
    EXPECT_EQ(guild(1).getStockyardCapacity(&world.game), 250.0f);
    world.game.addModifier(2.0f, "mod_warehouse_capacity", "map");
    world.game.getModifiers()->recompute();
    // The modifier multiplies the level's capacity: 250 * 2 = 500. The next check passes no game,
    // so level 3 keeps its plain 750 although the modifier is in force.
    EXPECT_EQ(guild(1).getStockyardCapacity(&world.game), 500.0f);
    EXPECT_EQ(guild(3).getStockyardCapacity(nullptr), 750.0f);
}

TEST_F(StorageTest, RemovingATradeGuildTrimsTheOrdersToTheBestOneLeft)
{
    // A remaining guild of level n keeps the first n + 3 of the six orders: four, five or six.
    // Without a guild none is kept.
    const struct {
        int remaining; // level of the trade guild left standing, 0 for none
        const char* orders;
    } cases[] = {{0, "000000"}, {1, "111100"}, {2, "111110"}, {3, "111111"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remaining);
        // The guild that leaves is of level 1 in each case, so the differences in the result come
        // from the one that stays.
        Building* leaving = place(guild(1), 20, 20);
        ASSERT_NE(leaving, nullptr);
        // Placed before the demolition, since the trimming looks at the guilds standing at that
        // moment. At x 30 it is clear of the first one, which is 4 tiles wide from x 20.
        Building* staying = c.remaining ? place(guild(c.remaining), 30, 20) : nullptr;
        leaving->demolish("user_destroyed");
        EXPECT_EQ(standingOrders(), c.orders);
        if (staying) {
            // Removes the second guild too, so that the next case does not find a better guild
            // left over from this one.
            staying->demolish("user_destroyed");
        }
        // Holds for both paths: without a second guild the orders were gone after the first
        // demolition already.
        EXPECT_EQ(standingOrders(), "000000");
        // Refill for the next case.
        for (int slot = 0; slot < game::eco::AutoTrade::SlotCount; ++slot) {
            auto item = std::make_shared<AutoTradeItem>();
            item->resource = &Resources::wood;
            item->amount = 5.0f;
            autoTrade().setItem(slot, item);
        }
    }
}

TEST_F(StorageTest, TheHeadquartersLevelsMatchTheirTable)
{
    using Costs = std::vector<std::pair<const game::eco::Resource*, float>>;
    // Has no columns for repair costs or lifetime, because the loop expects the same for each
    // level: no repair costs and a decay rate of 0.
    const struct {
        int level;
        const char* id;
        const char* info;
        Costs costs;
        float capacity;
        std::set<std::string> required;
    } levels[] = {
        {1,
         "building_hq",
         "T_GAME_BUILDING_INFO_CASTLE",
         {{&Resources::planks, 15}, {&Resources::stone, 15}},
         500,
         {}},
        {2,
         "building_hq_x2",
         "T_GAME_BUILDING_INFO_CASTLE_UPGRADE",
         {{&Resources::planks, 25},
          {&Resources::tools, 25},
          {&Resources::stone, 25},
          {&Resources::wood, 25},
          {&Resources::coins, 1000}},
         1000,
         {"building_level_2_special"}},
        {3,
         "building_hq_x3",
         "T_GAME_BUILDING_INFO_CASTLE_UPGRADE",
         {{&Resources::planks, 75},
          {&Resources::tools, 50},
          {&Resources::stone, 40},
          {&Resources::wood, 90},
          {&Resources::coins, 2500}},
         2000,
         {"building_level_3_special"}},
    };
    for (const auto& row : levels) {
        SCOPED_TRACE(row.id);
        varnholt::Headquarters& type = *statics.headquarters[row.level - 1];
        EXPECT_EQ(type.getId(), row.id);
        EXPECT_EQ(type.getNameTextId(), "T_GAME_BUILDING_HEADQUARTERS");
        EXPECT_EQ(type.getInfoTextId(), row.info);
        EXPECT_EQ(type.getFlags(), BuildingClass::UserContextMenu) << "neither demolished nor erased";
        Costs costs;
        for (const auto& cost : type.getBaseConstructionCosts()) {
            costs.emplace_back(cost.resource, cost.amount);
        }
        EXPECT_EQ(costs, row.costs);
        EXPECT_TRUE(type.getBaseRepairCosts().empty());
        // An exact comparison is enough here, as 0 is not the result of a division like the trade
        // guild's 1 / lifetime.
        EXPECT_EQ(type.getDecayRate(), 0.0f);
        EXPECT_EQ(type.getStockyardCapacity(nullptr), row.capacity);
        EXPECT_EQ(type.getRequiredKeys(), row.required);
        EXPECT_EQ(type.getMaxWorkers(), 4);
        EXPECT_EQ(type.getOutputIcon(), "info_icon_transporting.png");
        EXPECT_EQ(type.getUpdateCategory(nullptr), game::map::MapObject::EverySecond);
        // Levels 1 and 2 have one member class and level 3 has none. Only the number is checked,
        // not which class it is.
        EXPECT_EQ(type.getMemberClasses().size(), row.level < 3 ? 1u : 0u);
        // Of the two sides checked, the south-west one has the entry and a side flag of 0, while
        // the north-east one has no entry bits and a side flag of 1.
        EXPECT_EQ(type.getEntryMask(BuildingClass::EntrySouthWest), 0x0004);
        EXPECT_EQ(type.getEntryMask(BuildingClass::EntryNorthEast), 0);
        EXPECT_EQ(type.getSideFlag(BuildingClass::SideSouthWest), 0);
        EXPECT_EQ(type.getSideFlag(BuildingClass::SideNorthEast), 1);
        // Covers the whole list of visitor slots, so a slot added to the class has to use the
        // anchor (2, 4) as well or this test fails.
        for (const game::map::VisitorSlotInfo* slot : type.getVisitorSlots()) {
            EXPECT_EQ(slot->anchors, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 4}}))
                << slot->name;
        }
        const auto& slots = type.getResourceSlots();
        // One more than the trade guild has: slot 0 carries no flags, which moves coins to 1 and
        // the goods to 2 through 31.
        ASSERT_EQ(slots.size(), 32u);
        EXPECT_EQ(slots[0].flags, 0u);
        EXPECT_EQ(slots[1].resource, &Resources::coins);
        EXPECT_EQ(slots[1].flags, 0x103u);
        // The goods have an order of their own here. The trade guild's list, moved by one slot,
        // would have cloths at 20 and not at 12.
        EXPECT_EQ(slots[12].resource, &Resources::cloths);
        EXPECT_EQ(slots[31].resource, &Resources::pig);
        for (std::size_t i = 2; i < slots.size(); ++i) {
            EXPECT_EQ(slots[i].flags, 0x303u) << i;
            EXPECT_NE(slots[i].resource, &Resources::prestige);
        }
    }
    world.game.addModifier(1.5f, "mod_warehouse_capacity", "map");
    world.game.getModifiers()->recompute();
    // Level 2 has 1000, so the modifier gives 1000 * 1.5 = 1500; the null game on the next line
    // leaves it at 1000.
    EXPECT_EQ(statics.headquarters[1]->getStockyardCapacity(&world.game), 1500.0f);
    EXPECT_EQ(statics.headquarters[1]->getStockyardCapacity(nullptr), 1000.0f);
}

TEST_F(StorageTest, APlacedHeadquartersHoldsTheTownsGoodsInTheSharedStockyard)
{
    const std::shared_ptr<game::eco::Stockyard> stockyard = world.game.getGlobalStock()->getStockyard();
    ASSERT_NE(stockyard, nullptr);
    // Taken before placing, because the stockyard may have a capacity without any building. The
    // test then looks at the increase only, which is the 500 of level 1.
    const float before = stockyard->getCapacity();
    Building* castle = place(*statics.headquarters[0], 20, 20);
    ASSERT_NE(castle, nullptr);
    EXPECT_EQ(stockyard->getCapacity(), before + 500.0f);
    ResourceSlot* wood = castle->findResourceSlot(&Resources::wood, ResourceSlotInfo::Input);
    ASSERT_NE(wood, nullptr);
    // Compares pointers, not amounts: the building's slot uses the global stock itself, so wood
    // put in through the castle is in the town's stock at once and there is no second amount to
    // keep in step.
    EXPECT_EQ(wood->getStock(), world.game.getGlobalStock()->getStock(&Resources::wood));
    EXPECT_EQ(castle->getUpdateCategory(), game::map::MapObject::EverySecond);
    EXPECT_FALSE(castle->getBuildingClass()->hasFlag(BuildingClass::UserDestructible));
}

namespace {

// Picks the units out of the map's objects by their dynamic type and keeps the order of the map's
// list. The pointers are plain ones and own nothing.
std::vector<game::map::Unit*> unitsOn(TileMap& map)
{
    std::vector<game::map::Unit*> units;
    for (game::map::MapObject* object : map.getObjects()) {
        if (auto* unit = dynamic_cast<game::map::Unit*>(object)) {
            units.push_back(unit);
        }
    }
    return units;
}

} // namespace

TEST_F(StorageTest, ThePlaceSpawnsTheMerchantOnANewGameAndWhenBuiltButNotOnLoad)
{
    varnholt::HeadquartersPlace& placeClass = statics.headquartersPlace;
    EXPECT_EQ(placeClass.getId(), "building_hq_place");
    EXPECT_EQ(placeClass.getFlags(), BuildingClass::Walkable | BuildingClass::UserContextMenu);
    EXPECT_EQ(placeClass.getSideFlag(BuildingClass::SideNorthEast), 0);
    EXPECT_EQ(placeClass.getEntryMask(BuildingClass::EntryNorthWest), 0x00FF);

    // The this-> is needed: the new variable is already in scope in its own initializer and would
    // hide the fixture's method of the same name.
    Building* place = this->place(placeClass, 20, 20);
    ASSERT_NE(place, nullptr);
    place->onGameResumed();
    // Covers two steps at once: neither placing the building nor resuming the game may have put a
    // unit on the map.
    EXPECT_TRUE(unitsOn(map).empty()) << "a loaded game keeps its merchant";

    place->onGameStarted();
    std::vector<game::map::Unit*> units = unitsOn(map);
    ASSERT_EQ(units.size(), 1u);
    // The merchant appears at a fixed offset from the building's tile: (20, 20) plus (4, 1) gives
    // (24, 21).
    EXPECT_EQ(units[0]->getTileX(), 24);
    EXPECT_EQ(units[0]->getTileY(), 21);
    EXPECT_EQ(units[0]->getState(), 4);
    // The merchant's unit stands still: on no update list and without tasks.
    ASSERT_NE(dynamic_cast<varnholt::MerchantController*>(units[0]->getController()), nullptr);
    EXPECT_EQ(units[0]->getController()->chooseTask(units[0]), nullptr);
    EXPECT_EQ(std::count(map.getFrameList().begin(), map.getFrameList().end(), units[0]), 0);
    EXPECT_EQ(std::count(map.getSecondList().begin(), map.getSecondList().end(), units[0]), 0);

    // Called directly on a building that has its merchant already. The hook does not check for
    // one, so a second unit appears, and it also unlocks the key made of the class id and
    // "_constructed".
    placeClass.onConstructed(place, &map, 20, 20);
    EXPECT_EQ(unitsOn(map).size(), 2u) << "the place never looks for a merchant in town";
    EXPECT_TRUE(world.game.isKeyUnlocked("building_hq_place_constructed"));
}
