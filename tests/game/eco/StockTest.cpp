/*
 * Exercises stocks, the stockyards that give them room, and the global stock that joins them with
 * the profile's stocks. Adding is limited by the room left in the yard, taking by what is there,
 * and reservations lower what counts as available while the goods are still in place. Listeners
 * hear of changes to amounts and capacities. A yard's base capacity is set first and then put into
 * effect by updateCapacity, an order the tests keep throughout. The last tests save and load the
 * global stock, including damaged data.
 */
#include "game/eco/Stock.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"

#include "game/instance/Context.h"
#include "game/instance/GameInstance.h"
#include "platform/chunks/DataChunk.h"
#include "tests/support/game/TestGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using game::eco::GlobalStock;
using game::eco::ResourceAmount;
using game::eco::ResourceList;
using game::eco::Resources;
using game::eco::Stock;
using game::eco::Stockyard;

// Serves as the capacity of stocks without a limit, such as coins and prestige.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Notice {
    Stock* stock;
    float oldAmount;
    float newAmount;
};

// Keeps a copy of each call so that a test can check how many notices came and with which amounts.
// It can also unregister itself from inside the callback, once the notice is stored.
struct RecordingListener : game::eco::StockListener {
    void stockChanged(Stock* stock, float oldAmount, float newAmount) override
    {
        notices.push_back({stock, oldAmount, newAmount});
        order.push_back(id);
        if (removeSelf) {
            stock->removeListener(this);
        }
    }
    std::vector<Notice> notices;
    std::vector<int>* orderLog = nullptr;
    std::vector<int> order;
    int id = 0;
    bool removeSelf = false;
};

// A reservation as the transport manager keeps it: taken from `source`, brought to `target`.
struct TestReservation : game::eco::StockReservation {
    // Registers itself with both ends, either of which may be null. The counter belongs to the
    // test and tells how often a release was asked for.
    TestReservation(Stock* source, Stock* target, float amount, int* released)
        : source(source), target(target), amount(amount), released(released)
    {
        if (source) {
            source->addReservation(this);
        }
        if (target) {
            target->addReservation(this);
        }
    }
    float getReservedAmount() const override { return amount; }
    // Both ends see the same reserved amount, so this answer is what lets a stock tell goods
    // leaving it from goods on their way to it. Only the former reduce its available amount.
    bool isOutgoingFrom(const Stock* stock) const override { return stock == source; }
    // Unregisters from both ends, whichever stock asked for the release, so that the other one
    // keeps no pointer to a finished reservation.
    void releaseFromOwner() override
    {
        ++*released;
        if (source) {
            source->removeReservation(this);
        }
        if (target) {
            target->removeReservation(this);
        }
    }
    Stock* source;
    Stock* target;
    float amount;
    int* released;
};

// Two stocks competing for the room of one yard. The yard is declared first because both stocks
// are built from it. Wood is filled before stone, so stone gets only the room that wood leaves.
struct SharedYard {
    explicit SharedYard(float capacity, float wood = 0.0f, float stone = 0.0f)
        : yard(std::make_shared<Stockyard>(capacity)), wood(&Resources::wood, yard),
          stone(&Resources::stone, yard)
    {
        // The parameters hide the members of the same name, hence the explicit this.
        this->wood.add(wood);
        this->stone.add(stone);
    }
    std::shared_ptr<Stockyard> yard;
    Stock wood;
    Stock stone;
};

TEST(Stock, FullStockyardRefusesEveryAddButAllowsTakes)
{
    SharedYard full(10.0f, 6.0f, 4.0f);
    // 6 + 4 fills the yard of 10, so nothing can be added. A negative add is refused as well and
    // is no substitute for take.
    full.wood.add(1.0f);
    EXPECT_EQ(full.wood.getAmount(), 6.0f);
    full.wood.add(-2.0f);
    EXPECT_EQ(full.wood.getAmount(), 6.0f);
    EXPECT_EQ(full.wood.take(2.0f), ResourceAmount(&Resources::wood, 2.0f));
    EXPECT_EQ(full.wood.getAmount(), 4.0f);

    SharedYard room(10.0f, 6.0f, 3.0f);
    // Only 10 - 6 - 3 = 1 unit of room is left, so 1 of the 5 units is stored and the rest is
    // dropped.
    room.wood.add(5.0f);
    EXPECT_EQ(room.wood.getAmount(), 7.0f);
    // Asking for more than is stored gives what is there, and the returned amount tells how much
    // that was.
    EXPECT_EQ(room.wood.take(50.0f).amount, 7.0f);
    EXPECT_EQ(room.wood.getAmount(), 0.0f);
}

TEST(Stock, TakeCutsAStockDownToAShrunkStockyard)
{
    SharedYard yard(10.0f, 8.0f, 2.0f);
    yard.yard->setBaseCapacity(5.0f);
    yard.yard->updateCapacity();
    // Taking 1 from 8 leaves 7, but the yard now holds 5 and stone uses 2 of them, so wood is cut
    // to 3. The excess is lost and is not part of what was asked for.
    yard.wood.take(1.0f);
    EXPECT_EQ(yard.wood.getAmount(), 3.0f); // the room the stone leaves
}

TEST(Stock, ListenersHearWholeUnitChangesLastRegisteredFirst)
{
    Stock stock(&Resources::wood, 100.0f);
    std::vector<int> order;
    RecordingListener first, second;
    first.id = 1;
    second.id = 2;
    stock.addListener(&first);
    stock.addListener(&second);
    // A second registration of the same listener has no effect, as the single notice below shows.
    stock.addListener(&first);
    // Notices are sent when the amount rounded up to whole units changes: 0 to 2.5 moves it from 0
    // to 3.
    stock.add(2.5f);
    ASSERT_EQ(first.notices.size(), 1u);
    EXPECT_EQ(first.notices[0].oldAmount, 0.0f);
    EXPECT_EQ(first.notices[0].newAmount, 2.5f);

    stock.take(0.4f); // 2.1: ceiling stays 3
    EXPECT_EQ(first.notices.size(), 1u);
    stock.take(0.2f); // 1.9: ceiling 2
    ASSERT_EQ(first.notices.size(), 2u);
    EXPECT_FLOAT_EQ(first.notices[1].newAmount, 1.9f);

    // Order: the later listener hears first, even when the earlier one leaves during the walk.
    std::vector<int> heard;
    struct Ordered : game::eco::StockListener {
        Ordered(int id, std::vector<int>& log, bool leave) : id(id), log(log), leave(leave) {}
        void stockChanged(Stock* stock, float, float) override
        {
            log.push_back(id);
            if (leave) {
                stock->removeListener(this);
            }
        }
        int id;
        std::vector<int>& log;
        bool leave;
    };
    Stock other(&Resources::stone, 100.0f);
    Ordered a(1, heard, false), b(2, heard, true), c(3, heard, true);
    other.addListener(&a);
    other.addListener(&b);
    other.addListener(&c);
    // Listeners 3 and 2 remove themselves while being called. Because the walk runs from the back,
    // the ones still to be called keep their positions, and 1 is reached.
    other.add(1.0f);
    EXPECT_EQ(heard, (std::vector<int>{3, 2, 1}));
    // Only listener 1 is still registered, so the log grows by one entry.
    other.add(1.0f);
    EXPECT_EQ(heard, (std::vector<int>{3, 2, 1, 1}));
}

TEST(Stock, FillLevel)
{
    // With unlimited room the ratio of amount to capacity would be 0 for any finite amount, so a
    // stock that holds something reports half full instead.
    Stock coins(&Resources::coins, kInfinity);
    EXPECT_EQ(coins.getFillLevel(), 0.0f);
    coins.add(5.0f);
    EXPECT_EQ(coins.getFillLevel(), 0.5f);

    // Zero capacity has to give 0 here, where dividing 0 by 0 would give NaN.
    Stock none(&Resources::wood, 0.0f);
    EXPECT_EQ(none.getFillLevel(), 0.0f);

    // The level is that of the whole yard: (6 + 2) / 10 = 0.8, not wood's own 0.6.
    SharedYard yard(10.0f, 6.0f, 2.0f);
    EXPECT_FLOAT_EQ(yard.wood.getFillLevel(), 0.8f);
}

TEST(Stock, CapacityListenersHearChangesFirstToLast)
{
    struct Provider : game::eco::IStockyardProvider {
        float getCapacity() override { return capacity; }
        float capacity = 5.0f;
    } provider;
    struct Listener : game::eco::StockyardListener {
        Listener(int id, std::vector<int>& log) : id(id), log(log) {}
        void capacityChanged(Stockyard*, float oldCapacity, float newCapacity) override
        {
            log.push_back(id);
            lastOld = oldCapacity;
            lastNew = newCapacity;
        }
        int id;
        std::vector<int>& log;
        float lastOld = 0.0f, lastNew = 0.0f;
    };
    std::vector<int> log;
    Listener first(1, log), second(2, log);
    Stockyard yard(10.0f);
    yard.addListener(&first);
    yard.addListener(&second);
    // Adding the same provider twice counts it once: 10 + 5 = 15, not 20.
    yard.addProvider(&provider);
    yard.addProvider(&provider);
    yard.updateCapacity();
    EXPECT_EQ(yard.getCapacity(), 15.0f);
    // Capacity listeners are called in the order of registration, the reverse of how a stock calls
    // its listeners.
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_EQ(second.lastOld, 10.0f);
    // Nothing has changed since the last update, so nobody is told.
    yard.updateCapacity();
    EXPECT_EQ(log.size(), 2u);
    yard.removeProvider(&provider);
    yard.updateCapacity();
    EXPECT_EQ(yard.getCapacity(), 10.0f);
    EXPECT_EQ(log.size(), 4u);
}

TEST(Stock, ReservationsReduceTheUnreservedAmountAndDieWithTheStock)
{
    int released = 0;
    auto yard = std::make_shared<Stockyard>(100.0f);
    auto stock = std::make_unique<Stock>(&Resources::wood, yard);
    Stock elsewhere(&Resources::wood, 100.0f);
    stock->add(10.0f);
    elsewhere.add(10.0f);
    RecordingListener listener;
    stock->addListener(&listener);

    // The stored amount stays 10, but 4 of it is now promised away. Listeners are told with equal
    // old and new amounts, so they must not take equal values to mean that nothing happened.
    new TestReservation(stock.get(), &elsewhere, 4.0f, &released);
    EXPECT_EQ(listener.notices.size(), 1u); // the available amount moved
    EXPECT_EQ(listener.notices[0].oldAmount, listener.notices[0].newAmount);
    new TestReservation(&elsewhere, stock.get(), 3.0f, &released);
    // 10 - 4 = 6. The 3 units on their way in are not counted until they arrive.
    EXPECT_EQ(stock->getUnreservedAmount(), 6.0f);
    EXPECT_EQ(stock->getUnreservedAmountInt(), 6);
    // The yard counts unreserved goods as well, so outgoing reservations already free room for
    // others.
    EXPECT_EQ(yard->getStoredAmount(), 6.0f);
    EXPECT_EQ(elsewhere.getUnreservedAmount(), 7.0f);

    stock->removeListener(&listener);
    // Destroying the stock releases both the outgoing and the incoming reservation through their
    // owner, which also clears them from the other stock, and takes the stock off the yard's list.
    // The test holds its own pointer to the yard, so it can still be looked at afterwards.
    stock.reset();
    EXPECT_EQ(released, 2);
    EXPECT_TRUE(elsewhere.getReservations().empty());
    EXPECT_TRUE(yard->getStocks().empty());
}

// Coins and prestige have unlimited stocks of their own, while stone, wood and tools share one
// yard of 100. The profile is declared first and the global stock last, so what the global stock
// refers to outlives it.
struct GlobalStockTest : ::testing::Test {
    GlobalStockTest() : global(&game)
    {
        // Set before any lookup, because resources without a global stock are looked for in the
        // profile.
        game.profile = &profile;
        global.addStock(&Resources::coins, kInfinity);
        global.addStock(&Resources::prestige, kInfinity);
        for (const auto* resource : {&Resources::stone, &Resources::wood, &Resources::tools}) {
            global.addSharedStock(resource, global.getStockyard());
        }
        global.getStockyard()->setBaseCapacity(100.0f);
        global.getStockyard()->updateCapacity();
    }

    struct Profile : game::Context {
        float getXpFactor() override { return 1.0f; }
        // Gold is the only resource kept here; null for the others lets a test reach the case
        // where no stock exists at all.
        Stock* getStock(const game::eco::Resource* resource) override
        {
            return resource == &Resources::gold ? &gold : nullptr;
        }
        bool isCompleted(const std::string&) override { return false; }
        void setCompleted(const std::string&) override {}
        Stock gold{&Resources::gold, kInfinity};
    } profile;
    gametest::TestGameInstance game;
    GlobalStock global;
};

TEST_F(GlobalStockTest, LookUpFallsBackToTheProfile)
{
    EXPECT_EQ(global.getStock(&Resources::wood)->getResource(), &Resources::wood);
    EXPECT_EQ(global.getStock(&Resources::gold), &profile.gold);
    EXPECT_EQ(global.getStock(&Resources::fish), nullptr);
    // The profile's gold can be found by lookup but is not one of the global stocks.
    EXPECT_EQ(global.getStocks().size(), 5u);
    // A second add for the same resource must not replace the stock; wood still belongs to the
    // shared yard.
    global.addStock(&Resources::wood, 5.0f); // present already: nothing
    EXPECT_EQ(global.getStock(&Resources::wood)->getStockyard(), global.getStockyard());
}

TEST_F(GlobalStockTest, AffordabilityCountsUnreservedAmounts)
{
    int released = 0;
    Stock* wood = global.getStock(&Resources::wood);
    wood->add(10.0f);
    Stock elsewhere(&Resources::wood, 100.0f);
    new TestReservation(wood, &elsewhere, 4.0f, &released);
    // Of the 10 wood, 4 are promised away and the incoming 3 do not count, which leaves exactly 6:
    // enough for 6, not for 6.5.
    new TestReservation(&elsewhere, wood, 3.0f, &released);
    EXPECT_TRUE(global.hasResource({&Resources::wood, 6.0f}));
    EXPECT_FALSE(global.hasResource({&Resources::wood, 6.5f}));
    EXPECT_TRUE(global.canAfford({}));
    // Each entry must be covered, and a resource without a stock is never affordable. An empty
    // list always is.
    EXPECT_FALSE(global.canAfford({{&Resources::wood, 1.0f}, {&Resources::fish, 1.0f}}));
    profile.gold.add(2.0f);
    EXPECT_TRUE(global.hasResources({{&Resources::wood, 6.0f}, {&Resources::gold, 2.0f}}));
    EXPECT_FALSE(global.hasResources({{&Resources::gold, 3.0f}}));
}

TEST_F(GlobalStockTest, PayTakesEveryEntryWithoutCheckingFirst)
{
    global.getStock(&Resources::wood)->add(5.0f);
    global.getStock(&Resources::coins)->add(100.0f);
    // Wood gives only the 5 it has, fish has no stock and is skipped, and coins are still charged:
    // 100 - 30 = 70. A caller that wants all or nothing has to check affordability first.
    global.pay({{&Resources::wood, 8.0f}, {&Resources::fish, 1.0f}, {&Resources::coins, 30.0f}});
    EXPECT_EQ(global.getStock(&Resources::wood)->getAmount(), 0.0f);
    EXPECT_EQ(global.getStock(&Resources::coins)->getAmount(), 70.0f);
    global.take({&Resources::coins, 20.0f});
    EXPECT_EQ(global.getStock(&Resources::coins)->getAmount(), 50.0f);
}

TEST_F(GlobalStockTest, ChunkRoundTripAndClampToTheRoomLeft)
{
    global.getStock(&Resources::wood)->add(30.0f);
    global.getStock(&Resources::stone)->add(20.5f);
    global.getStock(&Resources::coins)->add(1234.0f);
    const std::shared_ptr<game::DataChunk> chunk = global.save();
    EXPECT_EQ(chunk->getTag(), 3);
    // A 16-bit count, then five records of one index byte and a 4-byte float. The profile's gold
    // is not among them.
    EXPECT_EQ(chunk->getData().size(), 2u + 5u * 5u);

    GlobalStock loaded(&game);
    loaded.addStock(&Resources::coins, kInfinity);
    // The stocks are added in another order than in the fixture, and prestige comes only after
    // loading. The bytes still match, so the saved order does not depend on the order of adding.
    for (const auto* resource : {&Resources::wood, &Resources::stone, &Resources::tools}) {
        loaded.addSharedStock(resource, loaded.getStockyard());
    }
    // Loading clamps to the room available, so the capacity has to be in effect before load is
    // called.
    loaded.getStockyard()->setBaseCapacity(100.0f);
    loaded.getStockyard()->updateCapacity();
    ASSERT_TRUE(loaded.load(*chunk));
    EXPECT_EQ(loaded.getStock(&Resources::coins)->getAmount(), 1234.0f);
    EXPECT_EQ(loaded.getStock(&Resources::wood)->getAmount(), 30.0f);
    EXPECT_EQ(loaded.getStock(&Resources::stone)->getAmount(), 20.5f);
    loaded.addStock(&Resources::prestige, kInfinity);
    EXPECT_EQ(loaded.save()->getData(), chunk->getData()); // byte for byte

    // 50 saved where the other stocks leave 20 free units: 20.
    GlobalStock small(&game);
    small.addSharedStock(&Resources::wood, small.getStockyard());
    small.addSharedStock(&Resources::stone, small.getStockyard());
    small.getStockyard()->setBaseCapacity(40.0f);
    small.getStockyard()->updateCapacity();
    small.getStock(&Resources::stone)->add(20.0f);
    game::DataChunk fifty(game::DataChunk::KindData, 0, 3, 0);
    fifty.write16(std::uint16_t(1));
    fifty.write8(Resources::wood.getIndex());
    fifty.write32(50.0f);
    ASSERT_TRUE(small.load(fifty));
    EXPECT_EQ(small.getStock(&Resources::wood)->getAmount(), 20.0f);
}

// Writes one record as the global stock saves it. The count in front is left to the caller, so a
// test can make it disagree with the records.
game::DataChunk& record(game::DataChunk& chunk, std::uint8_t index, float amount)
{
    chunk.write8(index);
    chunk.write32(amount);
    return chunk;
}

TEST_F(GlobalStockTest, LoadSkipsUnknownRecordsAndNaNAndKeepsInfinityWhereTheRoomIsUnlimited)
{
    // Gives wood an amount that must survive the NaN record and also takes 5 units of the shared
    // room.
    global.getStock(&Resources::wood)->add(5.0f);
    game::DataChunk chunk(game::DataChunk::KindData, 0, 3, 0);
    chunk.write16(std::uint16_t(6));
    record(chunk, 4, 9.0f);                                // no such resource
    record(chunk, Resources::fish.getIndex(), 9.0f);       // no stock
    record(chunk, Resources::wood.getIndex(), NAN);        // not applied
    record(chunk, Resources::coins.getIndex(), kInfinity); // unlimited room
    record(chunk, Resources::gold.getIndex(), 12.0f);      // the profile's stock
    record(chunk, Resources::stone.getIndex(), kInfinity); // clamped to the room
    // Records that cannot be applied are passed over and the load still succeeds, unlike a
    // resource list, which is refused as a whole for one bad amount.
    ASSERT_TRUE(global.load(chunk));
    EXPECT_EQ(global.getStock(&Resources::wood)->getAmount(), 5.0f);
    EXPECT_EQ(global.getStock(&Resources::coins)->getAmount(), kInfinity);
    EXPECT_EQ(profile.gold.getAmount(), 12.0f);
    // The yard of 100 already holds 5 wood, so infinity is cut to 95.
    EXPECT_EQ(global.getStock(&Resources::stone)->getAmount(), 95.0f);
}

TEST_F(GlobalStockTest, TruncatedOrInflatedChunkIsRefusedWithNothingApplied)
{
    game::DataChunk inflated(game::DataChunk::KindData, 0, 3, 0);
    // The count promises 65535 records and one follows. Even that complete record must not be
    // applied.
    inflated.write16(std::uint16_t(0xFFFF));
    record(inflated, Resources::wood.getIndex(), 7.0f);
    EXPECT_FALSE(global.load(inflated));

    // A valid payload of 2 + 5 + 5 = 12 bytes, cut below at lengths 0 to 11. From 7 bytes on the
    // wood record is complete, so the loader has to check the whole size before it changes a
    // stock.
    const std::string whole = [] {
        game::DataChunk chunk(game::DataChunk::KindData, 0, 3, 0);
        chunk.write16(std::uint16_t(2));
        record(chunk, Resources::wood.getIndex(), 7.0f);
        record(chunk, Resources::stone.getIndex(), 8.0f);
        return chunk.getData();
    }();
    for (std::size_t length = 0; length < whole.size(); ++length) {
        game::DataChunk cut(game::DataChunk::KindData, 0, 3, 0);
        cut.getPayload().write(whole.data(), static_cast<std::streamsize>(length));
        EXPECT_FALSE(global.load(cut)) << length;
    }
    // Checked once after all attempts, since an amount applied by any of them would still be
    // there.
    EXPECT_EQ(global.getStock(&Resources::wood)->getAmount(), 0.0f);
    EXPECT_EQ(global.getStock(&Resources::stone)->getAmount(), 0.0f);
}

} // namespace
