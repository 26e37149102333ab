/*
 * Exercises the resource slots of buildings together with the stocks behind them, the reservations
 * that transports place on them, the stock-full tickets and the regrowth of harvest buildings. A
 * test describes its slots with slotInfo(), adds them to a GoodsClass and creates a building from
 * that class afterwards, since the building takes its slots from the class. It then changes stock
 * amounts or reservations and reads the effect on the building, the ticket center or the transport
 * manager. In several tests a plain add() or take() on a stock is enough to change a building's
 * state or a ticket, with no update call in between.
 */
#include "WorldFixtures.h"

#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/ModifierSet.h"
#include "game/world/BuildingTickets.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TransportManager.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace worldtest;
using game::eco::Resources;

namespace {

using Info = ResourceSlotInfo;

// A class whose regrowth and deliveries the test controls.
class GoodsClass : public TestClass {
public:
    using TestClass::TestClass;
    // Answers from the field on each call, so a test can flip regrowAllowed while a building of
    // this class already stands.
    bool canRegrow(Building* building) const override { return regrowAllowed; }
    // Logs the goods whether or not the target stock took them; the bakery test counts on hearing
    // about a load of the wrong resource too.
    void onDelivered(Building* building, Unit* unit, const game::eco::ResourceAmount& goods) override
    {
        deliveries.push_back(goods);
    }
    bool regrowAllowed = true;
    std::vector<game::eco::ResourceAmount> deliveries;
};

// Leaves the start range of the slot at its defaults. Tests that need a certain start amount set
// initialMin and initialMax on the returned copy before they add it to a class.
Info slotInfo(const game::eco::Resource& resource, float capacity, std::uint32_t flags, float regrow = 0.0f)
{
    Info info(capacity, &resource, flags);
    info.regrow = regrow;
    return info;
}

// Members are destroyed in reverse order of declaration, so classes has to stay above world: below
// it, the classes would be freed while buildings on the map still refer to them. The references
// after world are initialised from it and have to stay below it.
struct SlotFixture : ::testing::Test {
    // Classes outlive the map and its buildings.
    std::vector<std::unique_ptr<BuildingClass>> classes;
    // Stores the class through its base pointer but returns the concrete type, so a test can reach
    // members such as regrowAllowed. Earlier references stay valid when the vector grows, because
    // it moves the unique_ptrs and not the objects they own.
    template <typename C, typename... Args> C& make(Args&&... args)
    {
        classes.push_back(std::make_unique<C>(std::forward<Args>(args)...));
        return static_cast<C&>(*classes.back());
    }
    GameMap world{40, 40};
    TileMap& map = *world.map;
    game::TicketCenter& tickets = *world.game.getTicketCenter();
    TransportManager& transports = *world.game.getTransportManager();

    // A refused placement marks the test as failed but does not stop it, and the building is
    // returned either way. Tests do not delete the result themselves; they leave it on the map or
    // pass it to releaseLater() after removing it.
    Building* place(BuildingClass& type, int x, int y)
    {
        Building* building = type.createBuilding(&world.game);
        EXPECT_TRUE(map.placeBuilding(x, y, building));
        return building;
    }
    // The sender may be null: the town's stock-full ticket belongs to no building and is looked up
    // that way.
    bool hasTicket(Building* sender, const std::shared_ptr<game::TicketInfo>& ticket) const
    {
        return tickets.hasTicket(sender, ticket);
    }
};

// Keeps each report as a pair of resource and amount, so a test can compare the whole list at
// once.
struct ProductionLog : game::ProductionListener {
    void onResourceProduced(Unit* unit, const game::eco::Resource* resource, float amount) override
    {
        produced.push_back({resource, amount});
    }
    std::vector<game::eco::ResourceAmount> produced;
};

} // namespace

// The capacity of a construction material slot is its base times the modifier for its resource,
// rounded to a whole number. An output slot keeps its base of 10 although a modifier for its
// resource exists.
TEST_F(SlotFixture, CapacityFollowsTheClassFactorOfConstructionMaterial)
{
    GoodsClass& site = make<GoodsClass>("site", 1, 1);
    site.addResourceSlot(slotInfo(Resources::wood, 10.0f, Info::Input | Info::ConstructionMaterial));
    site.addResourceSlot(slotInfo(Resources::stone, 10.0f, Info::Output));
    // An infinite capacity has to come back infinite and must not be turned into a whole number by
    // the rounding.
    site.addResourceSlot(slotInfo(Resources::coins, std::numeric_limits<float>::infinity(), Info::Output));
    Building* building = place(site, 18, 18);
    ResourceSlot* wood = building->getResourceSlots()[0];
    ResourceSlot* stone = building->getResourceSlots()[1];

    world.game.getModifiers()->add({"mod_construction_costs_resource_wood", "map", 1.25f});
    EXPECT_EQ(wood->getCapacity(), 13.0f) << "trunc(12.5 + 0.5)";
    // A second modifier of the same name and source replaces the first. 10 * 1.24 = 12.4, plus 0.5
    // is 12.9, cut to 12; had both factors been multiplied, 15.5 would have ended at 16.
    world.game.getModifiers()->add({"mod_construction_costs_resource_wood", "map", 1.24f});
    EXPECT_EQ(wood->getCapacity(), 12.0f);
    world.game.getModifiers()->add({"mod_construction_costs_resource_stone", "map", 2.0f});
    EXPECT_EQ(stone->getCapacity(), 10.0f) << "only construction material is scaled";
    EXPECT_TRUE(std::isinf(building->getResourceSlots()[2]->getCapacity()));
    // getCapacity() on the slot follows the current modifiers, while the stockyard holds a stored
    // number. It still says 10 because nothing has recomputed it since the modifiers were added.
    EXPECT_EQ(wood->getStock()->getStockyard()->getCapacity(), 10.0f) << "as of the last recomputation";
}

// An outgoing reservation lowers the unreserved amount at once, 5 - 3 = 2, though the goods are
// still in the stock. An incoming one is counted separately as 4 and does not raise the unreserved
// amount before it is delivered.
TEST_F(SlotFixture, ReservationsSplitTheStockIntoUnreservedAndIncomingGoods)
{
    GoodsClass& store = make<GoodsClass>("store", 1, 1);
    store.addResourceSlot(slotInfo(Resources::wood, 20.0f, Info::Input | Info::Output));
    Building* building = place(store, 18, 18);
    ResourceSlot* slot = building->getResourceSlots()[0];
    slot->getStock()->add(5.0f);

    // Two units are needed, as a second reservation for the same unit would replace its first.
    Unit carrier;
    Unit bringer;
    TransportReservation* out = transports.reserveOutgoing(3.0f, slot, &carrier);
    TransportReservation* in = slot->reserveIncoming(4.0f, &bringer);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(slot->getUnreservedAmount(), 2.0f);
    EXPECT_EQ(slot->getIncomingAmount(), 4.0f);
    EXPECT_EQ(carrier.getReservation(), out);
    EXPECT_EQ(bringer.getReservation(), in);
    EXPECT_EQ(transports.getReservations().size(), 2u);

    GoodsClass& loose = make<GoodsClass>("loose", 1, 1);
    loose.addResourceSlot(slotInfo(Resources::wood, 1.0f, Info::Input));
    // Created but not placed, so no map takes charge of it and the unique_ptr has to free it.
    std::unique_ptr<Building> withSlot(loose.createBuilding(&world.game));
    EXPECT_EQ(withSlot->getResourceSlots()[0]->reserveIncoming(1.0f, &bringer), nullptr)
        << "a building off the map takes no reservation";
}

// An output-only slot is on the pickup list while it holds goods that no reservation covers. It
// enters the list when goods are added, leaves it when the uncovered rest reaches 0, and comes
// back when a reservation is cancelled.
TEST_F(SlotFixture, OutputSlotsAskForPickUpWhileUnreservedGoodsWait)
{
    GoodsClass& workshop = make<GoodsClass>("workshop", 1, 1);
    workshop.addResourceSlot(slotInfo(Resources::planks, 10.0f, Info::Output));
    workshop.addResourceSlot(slotInfo(Resources::wood, 10.0f, Info::Input | Info::Output));
    Building* building = place(workshop, 18, 18);
    ResourceSlot* planks = building->getResourceSlots()[0];
    ResourceSlot* wood = building->getResourceSlots()[1];
    // Counts the entries instead of looking for one, so a slot listed twice fails the checks that
    // expect 1.
    auto requested = [&](ResourceSlot* slot) {
        const auto& requests = transports.getPickupRequests();
        return std::count(requests.begin(), requests.end(), slot);
    };

    EXPECT_EQ(requested(planks), 0);
    planks->getStock()->add(3.0f);
    wood->getStock()->add(3.0f);
    EXPECT_EQ(requested(planks), 1);
    EXPECT_EQ(requested(wood), 0) << "an in-and-out slot is not output-only";
    planks->getStock()->add(1.0f);
    EXPECT_EQ(requested(planks), 1) << "listed once";

    Unit carrier;
    // The stock holds 3 + 1 = 4 planks, so this reservation leaves nothing uncovered.
    TransportReservation* reservation = transports.reserveOutgoing(4.0f, planks, &carrier);
    EXPECT_EQ(requested(planks), 0) << "the reservation covers every unit";
    // Cancelling by hand takes three steps: the manager lets go of the reservation, the unit drops
    // it, and then the object is deleted. The deletion comes last because both calls before it
    // still take the pointer.
    transports.release(reservation);
    carrier.dropReservation(reservation);
    delete reservation;
    EXPECT_EQ(requested(planks), 1);

    map.removeObject(building);
    EXPECT_EQ(requested(planks), 0) << "leaving the map withdraws the requests";
    // Removal detaches the building without freeing it. It is queued here and destroyed by
    // deleteReleased(), after which neither the building nor the slot pointers taken from it may
    // be used.
    map.releaseLater(building);
    map.deleteReleased();
}

// The building's ticket appears at 100 of 100 and goes again at 99 of 100. It has no margin,
// unlike the town's ticket, which stays for a while below full. Only the output slot is watched
// here: the input slot filled to its 100 leaves the ticket away.
TEST_F(SlotFixture, TheBuildingStockFullTicketFollowsTheFillLevel)
{
    GoodsClass& workshop = make<GoodsClass>("workshop", 1, 1);
    workshop.addResourceSlot(slotInfo(Resources::planks, 100.0f, Info::Output));
    workshop.addResourceSlot(slotInfo(Resources::wood, 100.0f, Info::Input));
    Building* building = place(workshop, 18, 18);
    ResourceSlot* planks = building->getResourceSlots()[0];
    const auto ticket = BuildingStockFullTicket::getInstance();

    planks->getStock()->add(99.0f);
    EXPECT_FALSE(hasTicket(building, ticket));
    planks->getStock()->add(1.0f);
    EXPECT_TRUE(hasTicket(building, ticket));
    EXPECT_EQ(tickets.getEntries().size(), 1u);
    planks->getStock()->take(1.0f);
    EXPECT_FALSE(hasTicket(building, ticket)) << "0.99 withdraws it";
    building->getResourceSlots()[1]->getStock()->add(100.0f);
    EXPECT_FALSE(hasTicket(building, ticket)) << "a full input slot posts nothing";
}

// The town's ticket is posted when the shared stockyard is full and is withdrawn at a lower level
// than that. With room for 100, taking 4 leaves 96 and keeps the ticket, and taking 2 more leaves
// 94 and ends it, so the limit lies between those two fill levels.
TEST_F(SlotFixture, TheGlobalStockFullTicketKeepsAMarginBeforeItGoes)
{
    game::eco::GlobalStock& global = *world.game.getGlobalStock();
    // Both resources use the town's one stockyard, so they share its room and 100 wood alone can
    // fill it. They are registered before the building is placed, whose slots then point to these
    // stocks.
    global.addSharedStock(&Resources::wood, global.getStockyard());
    global.addSharedStock(&Resources::stone, global.getStockyard());

    GoodsClass& warehouse = make<GoodsClass>("warehouse", 1, 1);
    warehouse.setStockyardCapacity(100.0f);
    const std::uint32_t flags = Info::Output | Info::UseGlobalStock | Info::UseSharedStockyard;
    // The slots themselves have a capacity of 0. The room comes from the class's stockyard
    // capacity of 100, which the building contributes to the town's stockyard as a provider.
    warehouse.addResourceSlot(slotInfo(Resources::wood, 0.0f, flags));
    warehouse.addResourceSlot(slotInfo(Resources::stone, 0.0f, flags));
    Building* building = place(warehouse, 18, 18);
    ResourceSlot* wood = building->getResourceSlots()[0];
    EXPECT_EQ(wood->getStock(), global.getStock(&Resources::wood)) << "the slot shares the town's stock";
    EXPECT_FALSE(wood->ownsStock());
    // Two slots use the shared stockyard, yet the building may be listed once, so that its 100 is
    // not contributed a second time for the stone slot.
    const auto& providers = global.getStockyard()->getProviders();
    EXPECT_EQ(std::count(providers.begin(), providers.end(), building), 1) << "registered once";
    EXPECT_EQ(global.getStockyard()->getCapacity(), 100.0f);

    const auto ticket = GlobalStockFullTicket::getInstance();
    wood->getStock()->add(100.0f);
    EXPECT_TRUE(hasTicket(nullptr, ticket));
    // The stock belongs to the town and not to the slot, so filling it posts the town's ticket and
    // none for the building.
    EXPECT_FALSE(hasTicket(building, BuildingStockFullTicket::getInstance()));
    wood->getStock()->take(4.0f);
    EXPECT_TRUE(hasTicket(nullptr, ticket)) << "0.96 keeps the town's ticket";
    wood->getStock()->take(2.0f);
    EXPECT_FALSE(hasTicket(nullptr, ticket)) << "0.94 withdraws it";

    map.removeObject(building);
    EXPECT_EQ(global.getStockyard()->getCapacity(), 0.0f) << "the building no longer provides room";
    map.releaseLater(building);
    map.deleteReleased();
}

// A harvest slot gets its start amount when the building is created. A range of 2 to 4 gives a
// value from 2 up to but not including 4, and an infinite maximum ends at the capacity of 10. The
// stone slot sets its minimum to 0 and keeps the default maximum; about half of its starts come
// out at exactly 10.
TEST_F(SlotFixture, HarvestSlotsStartWithinTheirRangeOrFull)
{
    GoodsClass& grove = make<GoodsClass>("grove", 1, 1);
    Info ranged = slotInfo(Resources::wood, 10.0f, Info::Harvest | Info::Output);
    ranged.initialMin = 2.0f;
    ranged.initialMax = 4.0f;
    grove.addResourceSlot(ranged);
    Info coin = slotInfo(Resources::stone, 10.0f, Info::Harvest | Info::Output);
    coin.initialMin = 0.0f;
    grove.addResourceSlot(coin);
    Info endless = slotInfo(Resources::coal, 10.0f, Info::Harvest | Info::Output);
    endless.initialMax = std::numeric_limits<float>::infinity();
    grove.addResourceSlot(endless);

    // Null brings back the default random source in case a script is still installed. With a fixed
    // value all 64 buildings would start alike and the count of full starts would mean nothing.
    setRandomSource(nullptr);
    int fullStarts = 0;
    for (int i = 0; i < 64; ++i) {
        std::unique_ptr<Building> tree(grove.createBuilding(&world.game));
        const float wood = tree->getResourceSlots()[0]->getStock()->getAmount();
        EXPECT_GE(wood, 2.0f);
        EXPECT_LT(wood, 4.0f);
        const float stone = tree->getResourceSlots()[1]->getStock()->getAmount();
        EXPECT_GE(stone, 0.0f);
        EXPECT_LE(stone, 10.0f);
        fullStarts += stone == 10.0f ? 1 : 0;
        EXPECT_EQ(tree->getResourceSlots()[2]->getStock()->getAmount(), 10.0f)
            << "an unlimited start is clamped to the room";
    }
    // For a chance of one half, 64 starts give 32 full ones on average with a standard deviation
    // of 4. The limits of 10 and 54 are 22 away, more than five deviations, so a failure by bad
    // luck is very unlikely.
    EXPECT_GT(fullStarts, 10) << "about half the starts are full";
    EXPECT_LT(fullStarts, 54);
}

// Takes one field through its states: idle with goods, regrowing once it is emptied, idle again
// when full, disabled while the class refuses regrowth, and regrowing when the class allows it
// again.
TEST_F(SlotFixture, HarvestBuildingsRegrowWhenEmptiedAndDisableWhileRegrowthIsRefused)
{
    GoodsClass& field = make<GoodsClass>("field", 1, 1);
    field.addResourceSlot(
        slotInfo(Resources::corn, 10.0f, Info::Harvest | Info::AutoRespawn | Info::Output, 50.0f));
    Building* building = place(field, 18, 18);
    ResourceSlot* corn = building->getResourceSlots()[0];
    ASSERT_EQ(corn->getStock()->getAmount(), 10.0f);
    EXPECT_EQ(building->getState(), Building::StateIdle);
    EXPECT_EQ(building->getUpdateCategory(), MapObject::EverySecond);

    Unit harvester;
    TransportReservation* reservation = transports.reserveOutgoing(10.0f, corn, &harvester);
    // Completing an outgoing reservation moves the goods from the stock to the unit and clears the
    // unit's reservation. Here it also empties the stock, which starts the regrowth without a call
    // to update().
    transports.complete(reservation);
    EXPECT_EQ(harvester.getCarried(), (game::eco::ResourceAmount{&Resources::corn, 10.0f}));
    EXPECT_EQ(harvester.getReservation(), nullptr);
    EXPECT_EQ(building->getState(), Building::StateRegrow) << "emptied with nobody reserving";

    // With the regrow value of 50, a step of 10 brings the stock from 0 to 5, half of its
    // capacity. The state changes back to idle when the second step reaches 10, not before.
    building->update(10.0f);
    EXPECT_EQ(corn->getStock()->getAmount(), 5.0f);
    EXPECT_EQ(building->getState(), Building::StateRegrow);
    building->update(10.0f);
    EXPECT_EQ(building->getState(), Building::StateIdle) << "full again";

    field.regrowAllowed = false;
    // The field is full and nobody has reserved from it, so the refusal empties and disables it
    // within one call. An open reservation would hold this back, as the quarry test shows.
    building->updateHarvestResource(1.0f);
    EXPECT_EQ(corn->getStock()->getAmount(), 0.0f) << "an untouched field is emptied";
    EXPECT_EQ(building->getState(), Building::StateDisabled);
    // Asked again while already disabled, the building has to stay in that state.
    building->updateHarvestResource(1.0f);
    EXPECT_EQ(building->getState(), Building::StateDisabled);
    field.regrowAllowed = true;
    // Leads to the regrow state and not straight to idle, because the stock is at 0 and has to
    // fill up first.
    building->updateHarvestResource(1.0f);
    EXPECT_EQ(building->getState(), Building::StateRegrow);
}

// The quarry stays idle for two different reasons. While a reservation is open, the class's
// refusal does not empty it; once the goods are gone, the missing AutoRespawn flag keeps it from
// entering the regrow state.
TEST_F(SlotFixture, DepletionWaitsForReservationsAndSlotsWithoutRespawnNeverRegrow)
{
    GoodsClass& quarry = make<GoodsClass>("quarry", 1, 1);
    quarry.addResourceSlot(slotInfo(Resources::stone, 10.0f, Info::Harvest | Info::Output));
    quarry.regrowAllowed = false;
    Building* building = place(quarry, 18, 18);
    ResourceSlot* stone = building->getResourceSlots()[0];
    ASSERT_EQ(stone->getStock()->getAmount(), 10.0f);

    Unit miner;
    TransportReservation* reservation = transports.reserveOutgoing(2.0f, stone, &miner);
    building->updateHarvestResource(1.0f);
    EXPECT_EQ(building->getState(), Building::StateIdle) << "someone is about to take goods out";
    transports.complete(reservation);
    // The miner took 2 of the 10, so taking 8 empties the stock, now with no reservation left to
    // wait for.
    stone->getStock()->take(8.0f);
    EXPECT_EQ(building->getState(), Building::StateIdle) << "no auto-respawn, no regrowth";
    EXPECT_TRUE(building->isPassable(map.getTile(18, 18), PathFlags::Default))
        << "an emptied harvest is passable";
}

// With RespawnAsGroup an emptied building waits for its connected neighbours of the same kind.
// Emptying the west one changes no state; emptying the east one sends both into regrowth, so the
// last building to run empty has to move the others along.
TEST_F(SlotFixture, GroupsRegrowOnlyOnceEveryConnectedMemberIsEmpty)
{
    GoodsClass& forest = make<GoodsClass>("forest", 1, 1);
    forest.addResourceSlot(slotInfo(Resources::wood, 4.0f,
                                    Info::Harvest | Info::AutoRespawn | Info::RespawnAsGroup | Info::Output,
                                    10.0f));
    Building* west = place(forest, 18, 18);
    Building* east = place(forest, 19, 18);
    GoodsClass& other = make<GoodsClass>("other", 1, 1);
    other.addResourceSlot(slotInfo(Resources::wood, 4.0f, Info::Output));
    // Stands right beside the east building and has a wood slot as well, but belongs to another
    // class and is no harvest. It must not be drawn into the group's regrowth.
    Building* stranger = place(other, 20, 18);
    ASSERT_EQ(west->getResourceSlots()[0]->getStock()->getAmount(), 4.0f);

    west->getResourceSlots()[0]->getStock()->take(4.0f);
    EXPECT_EQ(west->getState(), Building::StateIdle) << "its neighbour still stands";
    east->getResourceSlots()[0]->getStock()->take(4.0f);
    EXPECT_EQ(west->getState(), Building::StateRegrow);
    EXPECT_EQ(east->getState(), Building::StateRegrow);
    EXPECT_EQ(stranger->getState(), Building::StateIdle);
}

// For a group slot, refused regrowth takes effect by a chance that depends on the time step, not
// on the first update as with a single field. The test uses steps of 0 and 10, where the result
// does not depend on the random source.
TEST_F(SlotFixture, GroupDepletionIsAChancePerUpdate)
{
    GoodsClass& forest = make<GoodsClass>("forest", 1, 1);
    forest.addResourceSlot(
        slotInfo(Resources::wood, 4.0f, Info::Harvest | Info::RespawnAsGroup | Info::Output));
    forest.regrowAllowed = false;
    Building* tree = place(forest, 18, 18);
    tree->updateHarvestResource(0.0f);
    EXPECT_EQ(tree->getState(), Building::StateIdle) << "dt 0 never passes the chance";
    tree->updateHarvestResource(10.0f);
    EXPECT_EQ(tree->getState(), Building::StateDisabled) << "dt 10 always passes";
}

// The building is demolished when the last of its DestructWhenEmpty slots runs empty. With the
// stone gone and 1 wood left it stays on the map, and taking that 1 ends it.
TEST_F(SlotFixture, AnEmptiedDestructWhenEmptyBuildingIsDemolished)
{
    GoodsClass& pile = make<GoodsClass>("pile", 1, 1);
    pile.addResourceSlot(slotInfo(Resources::stone, 2.0f, Info::Output | Info::DestructWhenEmpty));
    pile.addResourceSlot(slotInfo(Resources::wood, 2.0f, Info::Output | Info::DestructWhenEmpty));
    Building* building = place(pile, 18, 18);
    // Both slots were empty until here and the building still stood, so it is the taking of goods
    // that brings the demolition, not an empty slot as such.
    building->getResourceSlots()[0]->getStock()->add(2.0f);
    building->getResourceSlots()[1]->getStock()->add(1.0f);

    building->getResourceSlots()[0]->getStock()->take(2.0f);
    EXPECT_EQ(building->getMap(), &map) << "the other slot still holds goods";
    building->getResourceSlots()[1]->getStock()->take(1.0f);
    EXPECT_EQ(building->getMap(), nullptr);
    EXPECT_EQ(pile.demolitions, (std::vector<std::string>{"other"}));
    // The demolition took the building off the map but did not free it, which is why getMap()
    // could still be asked above. The pointer is no longer valid after this call.
    map.deleteReleased();
}

// A unit holds one reservation at a time. Reserving stone cancels the earlier claim on wood in
// each place that knew of it: the unit, the wood stock and the manager's list. The 2 wood are free
// again, so the unreserved amount is back at 5.
TEST_F(SlotFixture, AUnitsSecondReservationReplacesItsFirst)
{
    GoodsClass& store = make<GoodsClass>("store", 1, 1);
    store.addResourceSlot(slotInfo(Resources::wood, 20.0f, Info::Output));
    store.addResourceSlot(slotInfo(Resources::stone, 20.0f, Info::Output));
    Building* building = place(store, 18, 18);
    ResourceSlot* wood = building->getResourceSlots()[0];
    ResourceSlot* stone = building->getResourceSlots()[1];
    wood->getStock()->add(5.0f);
    stone->getStock()->add(5.0f);

    Unit carrier;
    transports.reserveOutgoing(2.0f, wood, &carrier);
    TransportReservation* second = transports.reserveOutgoing(3.0f, stone, &carrier);
    EXPECT_EQ(carrier.getReservation(), second);
    EXPECT_TRUE(wood->getStock()->getReservations().empty()) << "the first left its stock";
    EXPECT_EQ(wood->getUnreservedAmount(), 5.0f);
    EXPECT_EQ(transports.getReservations(), (std::vector<TransportReservation*>{second}));
}

// Completing an incoming reservation puts the load into the target stock, empties the unit's hands
// and tells the building's class. Production listeners hear of it as well when the reservation is
// marked as production.
TEST_F(SlotFixture, CompletedDeliveriesFillTheTargetAndReportProduction)
{
    GoodsClass& bakery = make<GoodsClass>("bakery", 1, 1);
    bakery.addResourceSlot(slotInfo(Resources::flour, 20.0f, Info::Input));
    Building* building = place(bakery, 18, 18);
    ResourceSlot* flour = building->getResourceSlots()[0];
    ProductionLog production;
    world.game.addListener(&production);

    Unit miller;
    miller.setCarried({&Resources::flour, 4.0f});
    TransportReservation* delivery = flour->reserveIncoming(4.0f, &miller);
    // Has to be set before complete(), which decides then whether the delivery is reported as
    // production.
    delivery->setCountsAsProduction(true);
    transports.complete(delivery);
    EXPECT_EQ(flour->getStock()->getAmount(), 4.0f);
    EXPECT_EQ(miller.getCarried().resource, nullptr);
    EXPECT_EQ(bakery.deliveries, (std::vector<game::eco::ResourceAmount>{{&Resources::flour, 4.0f}}));
    EXPECT_EQ(production.produced, (std::vector<game::eco::ResourceAmount>{{&Resources::flour, 4.0f}}));

    Unit confused;
    confused.setCarried({&Resources::fish, 2.0f});
    // Brings fish to a flour slot. The stock stays at 4 and the fish are lost, but the class is
    // still told, so its list grows to 2. The production log stays at one entry; this reservation
    // was not marked as production.
    transports.complete(flour->reserveIncoming(2.0f, &confused));
    EXPECT_EQ(flour->getStock()->getAmount(), 4.0f) << "other goods are not added";
    EXPECT_EQ(confused.getCarried().resource, nullptr) << "but the load is gone";
    EXPECT_EQ(bakery.deliveries.size(), 2u) << "the class hears every delivery";
    EXPECT_EQ(production.produced.size(), 1u);
    // The listener lives on the stack of the test while the game belongs to the fixture and lives
    // longer, so it has to be unregistered before the test returns.
    world.game.removeListener(&production);
}

// Destroying a building with an open reservation has to clear the unit's pointer and the manager's
// list, or both would refer to a stock that is gone. The carrier outlives the building here and
// can be asked afterwards.
TEST_F(SlotFixture, AStockThatGoesAwayReleasesItsReservations)
{
    GoodsClass& store = make<GoodsClass>("store", 1, 1);
    store.addResourceSlot(slotInfo(Resources::wood, 20.0f, Info::Output));
    Building* building = place(store, 18, 18);
    building->getResourceSlots()[0]->getStock()->add(5.0f);
    Unit carrier;
    transports.reserveOutgoing(2.0f, building->getResourceSlots()[0], &carrier);

    map.removeObject(building);
    map.releaseLater(building);
    map.deleteReleased();
    EXPECT_EQ(carrier.getReservation(), nullptr);
    EXPECT_TRUE(transports.getReservations().empty());
}

// Slots are ranked by how full they are, and the empty priority slot counts as 0.9. It beats wood
// at 8 of 10, which is 0.8, and loses to wood at 10 of 10, which is 1.0. The comparison is strict:
// a slot does not rank above itself.
TEST_F(SlotFixture, PickUpPriorityPrefersFullerSlots)
{
    GoodsClass& store = make<GoodsClass>("store", 1, 1);
    store.addResourceSlot(slotInfo(Resources::wood, 10.0f, Info::Output));
    store.addResourceSlot(slotInfo(Resources::stone, 10.0f, Info::Output | Info::HasTransportPriority));
    Building* building = place(store, 18, 18);
    ResourceSlot* wood = building->getResourceSlots()[0];
    ResourceSlot* stone = building->getResourceSlots()[1];
    wood->getStock()->add(8.0f);
    EXPECT_TRUE(TransportManager::hasHigherPickupPriority(stone, wood)) << "priority counts as 0.9";
    wood->getStock()->add(2.0f);
    EXPECT_TRUE(TransportManager::hasHigherPickupPriority(wood, stone));
    EXPECT_FALSE(TransportManager::hasHigherPickupPriority(wood, wood));

    Unit idle;
    EXPECT_TRUE(transports.setIdle(&idle, true));
    // Repeating the call must not list the unit twice. The result is the unit's idle state after
    // the call and not whether anything changed, so it is true again here.
    EXPECT_TRUE(transports.setIdle(&idle, true));
    EXPECT_EQ(transports.getIdleUnits().size(), 1u);
    EXPECT_FALSE(transports.setIdle(&idle, false));
    EXPECT_TRUE(transports.getIdleUnits().empty());
}

TEST_F(SlotFixture, SlotLookUpsAndFillLevels)
{
    GoodsClass& site = make<GoodsClass>("site", 1, 1);
    Info named = slotInfo(Resources::wood, 10.0f, Info::Input | Info::ConstructionMaterial);
    named.name = "timber";
    site.addResourceSlot(named);
    site.addResourceSlot(slotInfo(Resources::stone, 10.0f, Info::Output));
    // The icon is that of the stone slot, because wood, though first in the list, is an input.
    EXPECT_EQ(site.getOutputIcon(), "res_stone.png");
    std::unique_ptr<Building> building(site.createBuilding(&world.game));
    building->getResourceSlots()[0]->getStock()->add(5.0f);

    EXPECT_EQ(building->findResourceSlot(&Resources::wood, Info::Input), building->getResourceSlots()[0]);
    EXPECT_EQ(building->findResourceSlot(&Resources::wood, Info::Output), nullptr);
    EXPECT_EQ(building->findResourceSlotByName("timber"), building->getResourceSlots()[0]);
    EXPECT_EQ(building->findResourceSlotByName("bricks"), nullptr);
    // The average covers both slots: (5/10 + 0/10) / 2 = 0.25. The construction progress leaves
    // out the stone slot, which is no construction material, and gives 5/10 = 0.5.
    EXPECT_FLOAT_EQ(building->getAverageFill(), 0.25f);
    EXPECT_FLOAT_EQ(building->getConstructionProgress(), 0.5f);
    EXPECT_EQ(site.findOutputSlotInfo(&Resources::stone), &site.getResourceSlots()[1]);
    EXPECT_EQ(site.findResourceSlotInfo("timber"), &site.getResourceSlots()[0]);
}

// A change of class keeps the slot at index 0 as the same object, with its 10 wood, and points it
// to the new class's definition. The second resource slot and the visitor slot, which the old
// class did not have, are created.
TEST_F(SlotFixture, AClassChangeKeepsSlotsByIndexAndCreatesTheMissingOnes)
{
    GoodsClass& small = make<GoodsClass>("small", 1, 1);
    small.addResourceSlot(slotInfo(Resources::wood, 10.0f, Info::Output));
    GoodsClass& large = make<GoodsClass>("large", 1, 1);
    large.addResourceSlot(slotInfo(Resources::wood, 20.0f, Info::Output));
    large.addResourceSlot(slotInfo(Resources::stone, 20.0f, Info::Output));
    large.addVisitorSlot(new VisitorSlotInfo("worker"));
    Building* building = place(small, 18, 18);
    ResourceSlot* kept = building->getResourceSlots()[0];
    kept->getStock()->add(10.0f);

    EXPECT_TRUE(building->setBuildingClass(&world.game, &large));
    // The building already has this class, so there is nothing to change and the answer is false.
    EXPECT_FALSE(building->setBuildingClass(&world.game, &large));
    ASSERT_EQ(building->getResourceSlots().size(), 2u);
    EXPECT_EQ(building->getResourceSlots()[0], kept);
    EXPECT_EQ(kept->getDefinition(), &large.getResourceSlots()[0]);
    EXPECT_EQ(kept->getStock()->getAmount(), 10.0f);
    EXPECT_EQ(kept->getStock()->getStockyard()->getCapacity(), 20.0f) << "recomputed when the game attaches";
    EXPECT_EQ(building->getVisitorSlots().size(), 1u);
}

// A building can be walked through when it has slots, all of them are harvest slots and all are
// empty. One store slot is enough to block the way, even with nothing in it, and so is having no
// slots at all.
TEST_F(SlotFixture, OnlyAnEmptiedHarvestCanBeWalkedThrough)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, float>> slots; // flags, amount
        bool passable;
    };
    const std::vector<Case> cases = {
        {"no slots", {}, false},
        {"empty harvest", {{Info::Harvest, 0.0f}}, true},
        {"harvest left", {{Info::Harvest, 1.0f}}, false},
        {"empty harvest and store", {{Info::Harvest, 0.0f}, {Info::Output, 0.0f}}, false},
        {"two empty harvests", {{Info::Harvest, 0.0f}, {Info::Harvest | Info::Output, 0.0f}}, true},
    };
    int x = 14;
    for (const Case& c : cases) {
        GoodsClass& type = make<GoodsClass>(c.name, 1, 1);
        for (const auto& slot : c.slots) {
            Info info = slotInfo(Resources::stone, 10.0f, slot.first);
            // Equal limits pin the random start amount, so a harvest slot begins with exactly the
            // amount in the table.
            info.initialMin = info.initialMax = slot.second;
            type.addResourceSlot(info);
        }
        Building* building = place(type, x, 20);
        // Leaves one free tile between two buildings, so the cases do not touch each other.
        x += 2;
        const Tile* tile = map.getTile(building->getTileX(), building->getTileY());
        EXPECT_EQ(building->isPassable(tile, PathFlags::Default), c.passable) << c.name;
        EXPECT_EQ(building->isPassable(tile, PathFlags::StreetBuilding), c.passable) << c.name;
    }
}

TEST_F(SlotFixture, TheGameCountsTheTownStockAndTheBuildingsOwnSlots)
{
    game::eco::GlobalStock& global = *world.game.getGlobalStock();
    global.addSharedStock(&Resources::wood, global.getStockyard());
    // No building provides room to the town's stockyard in this test, so it gets a base capacity.
    // The stored capacity is recomputed before the wood is added.
    global.getStockyard()->setBaseCapacity(100.0f);
    global.getStockyard()->updateCapacity();
    global.getStock(&Resources::wood)->add(10.0f);

    GoodsClass& mill = make<GoodsClass>("mill", 1, 1);
    mill.addResourceSlot(slotInfo(Resources::wood, 20.0f, Info::Output));
    mill.addResourceSlot(slotInfo(Resources::wood, 20.0f, Info::Input));
    mill.addResourceSlot(slotInfo(Resources::wood, 20.0f, Info::Output | Info::UseGlobalStock));
    mill.addResourceSlot(slotInfo(Resources::stone, 20.0f, Info::Output));
    Building* building = place(mill, 18, 18);
    const std::vector<ResourceSlot*>& slots = building->getResourceSlots();
    ASSERT_EQ(slots[2]->getStock(), global.getStock(&Resources::wood)) << "the town stock itself";
    slots[0]->getStock()->add(5.0f);
    slots[1]->getStock()->add(7.0f);
    slots[3]->getStock()->add(9.0f);

    // Outgoing goods still count in a building, incoming ones are added; an input-only slot and
    // the town stock's own slot do not count among the buildings.
    Unit carrier;
    Unit bringer;
    Unit townCarrier;
    transports.reserveOutgoing(3.0f, slots[0], &carrier);
    slots[0]->reserveIncoming(4.0f, &bringer);
    transports.reserveOutgoing(2.0f, slots[2], &townCarrier);
    // Slot 0 holds 5 and expects 4, which makes 9; the 3 reserved to leave are not taken off. The
    // town stock does take its reservation off, 10 - 2 = 8, so the town has 17 in all.
    EXPECT_EQ(world.game.getResourceAmountInBuildings(&Resources::wood), 9.0f);
    EXPECT_EQ(world.game.getResourceAmountInTown(&Resources::wood), 8.0f + 9.0f)
        << "the town stock unreserved";
    EXPECT_EQ(world.game.getResourceAmountInTown(&Resources::stone), 9.0f) << "no town stock";
    // Neither a town stock nor a slot exists for fish, and the sum is then 0.
    EXPECT_EQ(world.game.getResourceAmountInTown(&Resources::fish), 0.0f);
}
