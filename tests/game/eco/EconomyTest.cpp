/*
 * Drives the economy through samples, taxes, tickets and saved chunks. Each need or desire keeps a
 * window of samples whose average is its satisfaction; the desires and the tax rate give the
 * happiness, and productivity and strike chance follow from that. Changes are told to listeners
 * and raise or withdraw tickets in the game's ticket center. A name must be registered before it
 * can take samples or be filled from a chunk, so the fixture adds its two needs first. The last
 * tests cover the tickets' texts and buttons and the setup of a whole game.
 */
#include "game/eco/Economy.h"
#include "game/eco/AutoTrade.h"
#include "game/eco/EconomyTickets.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/VarnholtEconomy.h"

#include "framework/l10n/Localization.h"
#include "game/instance/GameInstance.h"
#include "game/instance/IGameUi.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FileRoots.h"
#include "tests/support/game/TestGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using game::eco::Economy;
using game::eco::HappynessDownTicket;
using game::eco::NeedUnsatisfiedTicket;
using game::eco::Satisfaction;
using varnholt::VarnholtEconomy;

// A unit only ever passed along by the economy.
struct TestUnit : game::map::Unit {
    int getUpdateCategory() override { return 0; }
    game::drawables::IDrawable* createDrawable() override { return nullptr; }
    void onGameStarted() override {}
    void onGameResumed() override {}
    game::DataChunk* save(game::map::TileMapSerializingContext&) override { return nullptr; }
    bool load(game::DataChunk&, game::map::TileMapDeSerializingContext&) override { return false; }
};

// Several recorders can write into the same log, which shows the order in which listeners are
// called. The values start at -1, which none of the tests expects as a real value, so it marks a
// listener that was not told anything.
struct Recorder : game::eco::HappynessListener {
    Recorder(std::vector<std::string>& log, std::string id) : log(log), id(std::move(id)) {}
    void satisfactionChanged(const std::string& name, float value) override
    {
        log.push_back(id + ":" + name);
        lastValue = value;
    }
    void happinessChanged(float value) override
    {
        log.push_back(id + ":happiness");
        happiness = value;
    }
    std::vector<std::string>& log;
    std::string id;
    float lastValue = -1.0f;
    float happiness = -1.0f;
};

// Starts with two fully met needs, no desires and a tax rate of 1, at which the happiness is 0.
// Many expected numbers below rest on this start.
struct EconomyTest : ::testing::Test {
    EconomyTest() : economy(&game)
    {
        // The first argument fills the window of ten samples, so the need starts at an average of
        // 1 and a single zero brings it to 0.9.
        economy.addNeed(1.0f, "food");
        economy.addNeed(1.0f, "water");
        economy.setTaxRate(1.0f);
    }
    // Tickets are found by sender and ticket together. Need tickets are sent by the economy, and
    // the happiness ticket has a null sender.
    bool posted(game::ITicketSender* sender, const std::shared_ptr<game::TicketInfo>& ticket)
    {
        return game.getTicketCenter()->hasTicket(sender, ticket);
    }
    void samples(const char* name, float value, int count)
    {
        for (int i = 0; i < count; ++i) {
            economy.satisfyNeed(nullptr, name, value);
        }
    }
    // Declared before the economy because the economy is built with its address and must be
    // destroyed first.
    gametest::TestGameInstance game;
    VarnholtEconomy economy;
};

// The ticket is raised when the average falls to half or below and withdrawn once it is above. Ten
// zeros give 0, five ones after that give 0.5, which still counts as short, and the sixth gives
// 0.6.
TEST_F(EconomyTest, NeedSamplesAverageAndRaiseTheNeedTicketAtHalf)
{
    Satisfaction* food = economy.getSatisfaction("food");
    const auto ticket = NeedUnsatisfiedTicket::getInstance(food);
    economy.satisfyNeed(nullptr, "food", 0.0f);
    EXPECT_FLOAT_EQ(economy.getSatisfactionValue("food"), 0.9f);
    samples("food", 0.0f, 9);
    EXPECT_EQ(economy.getSatisfactionValue("food"), 0.0f);
    EXPECT_TRUE(posted(&economy, ticket));
    samples("food", 1.0f, 5);
    EXPECT_FLOAT_EQ(economy.getSatisfactionValue("food"), 0.5f);
    EXPECT_TRUE(posted(&economy, ticket));
    samples("food", 1.0f, 1);
    EXPECT_FLOAT_EQ(economy.getSatisfactionValue("food"), 0.6f);
    EXPECT_FALSE(posted(&economy, ticket));
    // An unknown name reads as 0, the same as a need that is not met at all.
    EXPECT_EQ(economy.getSatisfactionValue("ale"), 0.0f);
}

TEST_F(EconomyTest, UnchangedSamplesTellNobodyAndListenersHearLastFirst)
{
    std::vector<std::string> log;
    Recorder first(log, "a"), second(log, "b");
    economy.addListener(&first);
    economy.addListener(&second);
    // Water is full, so this replaces a 1 with a 1 and no listener is called.
    economy.satisfyNeed(nullptr, "water", 1.0f);
    EXPECT_TRUE(log.empty());
    economy.satisfyNeed(nullptr, "water", 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"b:water", "a:water"}));
    // Listeners receive the new average and not the sample: (9 * 1 + 0.5) / 10 = 0.95.
    EXPECT_FLOAT_EQ(first.lastValue, 0.95f);

    // NaN never equals the sample it replaces.
    log.clear();
    economy.satisfyNeed(nullptr, "water", NAN);
    economy.satisfyNeed(nullptr, "ale", 1.0f);
    // Two entries are one call for each of the two listeners, both from the NaN sample. The
    // unknown name adds none.
    EXPECT_EQ(log.size(), 2u);
}

// Without a building there is nothing to consume from, so a 0 goes into the window in place of the
// 1 that was passed.
TEST_F(EconomyTest, ConsumeWithoutABuildingRecordsZero)
{
    economy.consume(nullptr, nullptr, "food", 1.0f);
    EXPECT_FLOAT_EQ(economy.getSatisfactionValue("food"), 0.9f);
}

// The building's listeners hear the raw sample of 0.5, while the economy's average moves only to
// 0.95. A name the economy does not know reaches no listener.
TEST_F(EconomyTest, ConsumeAtABuildingTellsItsListenersOfKnownNeeds)
{
    struct Listener : game::map::BuildingListener {
        void onNeedSatisfied(Satisfaction* satisfaction, float value) override
        {
            heard.emplace_back(satisfaction ? satisfaction->getName() : "", value);
        }
        std::vector<std::pair<std::string, float>> heard;
    };
    game::map::BuildingClass type("test_well", 1, 1, 0);
    game::map::Building well(&game, "well", &type);
    Listener listener;
    well.addListener(&listener);
    economy.consume(nullptr, &well, "water", 0.5f);
    economy.consume(nullptr, &well, "unknown", 1.0f);
    EXPECT_EQ(listener.heard, (std::vector<std::pair<std::string, float>>{{"water", 0.5f}}));
    EXPECT_FLOAT_EQ(economy.getSatisfactionValue("water"), 0.95f);
    // The listener is destroyed before the building, so it has to be taken off the list first.
    well.removeListener(&listener);
}

// Without desires the rows agree with a happiness of 0.75 * (1 - tax rate), not below 0, and a
// productivity of 0.5 + happiness / 2. The strike chance agrees with (1 - productivity) times its
// modifier of 2: for no taxes, 0.125 * 2 = 0.25.
TEST_F(EconomyTest, HappinessTaxesProductivityAndStrikeChance)
{
    game.getModifiers()->add(game::Modifier("mod_strike_chance", "map", 2.0f));
    game.getModifiers()->add(game::Modifier("mod_taxes", "map", 1.5f));
    struct Row {
        float taxRate;
        float happiness;
        float productivity;
        float strikeChance;
    };
    // No desires: the raw happiness is 0, so the tax rate alone decides.
    for (const Row& row : {Row{0.0f, 0.75f, 0.875f, 0.25f}, Row{1.0f, 0.0f, 0.5f, 1.0f},
                           Row{2.0f, 0.0f, 0.5f, 1.0f}, Row{1.0f - 0.4f / 0.75f, 0.4f, 0.7f, 0.6f}}) {
        // The economy keeps computed values until they are marked dirty. Adding a modifier does
        // not do that by itself, so without this call the first row could still see the old
        // factors.
        economy.markAllDirty();
        economy.setTaxRate(row.taxRate);
        EXPECT_NEAR(economy.getHappiness(), row.happiness, 1e-6) << row.taxRate;
        EXPECT_NEAR(economy.getProductivity(), row.productivity, 1e-6) << row.taxRate;
        EXPECT_NEAR(economy.getStrikeChance(), row.strikeChance, 1e-6) << row.taxRate;
        EXPECT_FLOAT_EQ(economy.getTaxFactor(), 1.5f * row.taxRate);
    }
}

TEST_F(EconomyTest, EveryDesireMetGivesHappinessShownAsTwo)
{
    for (const char* name : {"decay", "deco", "market", "entertainment", "religion", "cloths", "jewelry",
                             "tavern", "juice", "brew"}) {
        economy.addDesire(name, 10, nullptr, 1.0f);
    }
    // The three drinks become children of one desire, named after the first of them with
    // "_complete" added. A desire that already belongs to a group cannot be grouped again, so the
    // second call fails.
    ASSERT_TRUE(economy.addCompositeDesire({"tavern", "juice", "brew"}));
    EXPECT_FALSE(economy.addCompositeDesire({"tavern"}));
    economy.update();
    // The expected value is about 1.2, so this figure is not bounded by 1 even though each single
    // satisfaction here is.
    EXPECT_FLOAT_EQ(economy.getDesiresSatisfaction(),
                    static_cast<float>(std::atan(1.375)) / static_cast<float>(std::atan(1.0)));
    EXPECT_NEAR(economy.getRawHappiness(), 2.64f, 0.01f);
    // The raw value of about 2.64 lies above the ceiling of 2, so both clamped getters return the
    // ceiling.
    EXPECT_EQ(economy.getHappinessClamped(), 2.0f);
    EXPECT_EQ(economy.getRawHappinessClamped(), 2.0f);
    EXPECT_EQ(economy.getProductivity(), 1.0f);
    EXPECT_EQ(economy.getStrikeChance(), 0.0f);
    EXPECT_FLOAT_EQ(economy.getSatisfactionValue("tavern_complete"), 1.0f);
}

// Listeners and ticket follow the happiness after it has been held at 0 or above. Raising the tax
// rate from 1 to 1.5 lowers the unbounded result but not the shown one, so nothing is sent.
TEST_F(EconomyTest, HappinessTicketFollowsTheShownHappiness)
{
    std::vector<std::string> log;
    Recorder listener(log, "a");
    economy.addListener(&listener);
    economy.setTaxRate(0.0f); // 0.75
    EXPECT_FALSE(posted(nullptr, HappynessDownTicket::getInstance()));
    EXPECT_FLOAT_EQ(listener.happiness, 0.75f);
    economy.setTaxRate(1.0f); // 0
    EXPECT_TRUE(posted(nullptr, HappynessDownTicket::getInstance()));
    EXPECT_EQ(log.size(), 2u);
    economy.setTaxRate(1.5f); // still 0: nobody told
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(EconomyTest, CompositeAndUnknownNamesChangeNothing)
{
    // One unknown child is enough to refuse the group, and the composite's name must not stay
    // registered afterwards.
    EXPECT_FALSE(economy.addCompositeDesire({"tavern", "juice"})); // no such desires
    EXPECT_EQ(economy.getSatisfaction("tavern_complete"), nullptr);
    economy.addDesire("tavern", 10, nullptr, 1.0f);
    ASSERT_TRUE(economy.addCompositeDesire({"tavern"}));
    Satisfaction* composite = economy.getSatisfaction("tavern_complete");
    // A composite takes no samples of its own, because its value comes from its children.
    EXPECT_FALSE(composite->addSample(nullptr, 0.0f));
    EXPECT_EQ(composite->getChildren().front()->getParent(), composite);
    // Names are shared between needs and desires. "tavern" is a desire already, so the call is
    // ignored and only the fixture's two needs remain.
    economy.addNeed(0.0f, "tavern"); // known already
    EXPECT_EQ(economy.getNeeds().size(), 2u);
}

// The callback needs a unit to report on, so the first sample is recorded without it. The other
// two reach it, also through consume without a building.
TEST_F(EconomyTest, SampleCallbackRunsOnlyForSamplesWithAUnit)
{
    int calls = 0;
    economy.addDesire(
        "market", 10,
        [&](const Satisfaction* satisfaction, game::map::Unit*, float value) {
            ++calls;
            EXPECT_EQ(satisfaction->getName(), "market");
        },
        0.0f);
    TestUnit unit;
    economy.satisfyNeed(nullptr, "market", 1.0f);
    economy.satisfyNeed(&unit, "market", 1.0f);
    economy.consume(&unit, nullptr, "market", 1.0f);
    EXPECT_EQ(calls, 2);
}

// Compares the whole saved state at once, including details no getter is asked for.
std::string payloadOf(const Economy& economy)
{
    return economy.save()->getData();
}

TEST_F(EconomyTest, ChunkRoundTripByteForByte)
{
    // The windows differ in length, 1 for "deco" and 10 for "tavern", so the chunk has to carry
    // each length with its samples.
    economy.addDesire("deco", 1, nullptr, 0.0f);
    economy.addDesire("tavern", 10, nullptr, 0.0f);
    economy.addCompositeDesire({"tavern"});
    // Three samples leave the write position in the middle of the window. That position has to be
    // saved too, or the next sample after loading would replace the wrong one.
    samples("food", 0.25f, 3);
    economy.satisfyNeed(nullptr, "deco", 0.5f);
    economy.setTaxRate(1.25f);
    const std::shared_ptr<game::DataChunk> chunk = economy.save();
    EXPECT_EQ(chunk->getTag(), 10);

    // The names are registered again before the load, since a chunk only fills what the economy
    // knows already.
    VarnholtEconomy loaded(&game);
    loaded.addNeed(1.0f, "food");
    loaded.addNeed(1.0f, "water");
    loaded.addDesire("deco", 1, nullptr, 0.0f);
    loaded.addDesire("tavern", 10, nullptr, 0.0f);
    loaded.addCompositeDesire({"tavern"});
    ASSERT_TRUE(loaded.load(*chunk));
    EXPECT_EQ(payloadOf(loaded), chunk->getData());
    EXPECT_EQ(loaded.getTaxRate(), 1.25f);
    EXPECT_FLOAT_EQ(loaded.getSatisfactionValue("food"), economy.getSatisfactionValue("food"));
    // The next sample overwrites the oldest.
    loaded.satisfyNeed(nullptr, "food", 0.25f);
    economy.satisfyNeed(nullptr, "food", 0.25f);
    // Both economies got the same further sample. The bytes can agree only if it went into the
    // same place in both windows.
    EXPECT_EQ(payloadOf(loaded), payloadOf(economy));
}

// Loading runs the same check as a new sample, so the player sees the shortage without waiting for
// the next one.
TEST_F(EconomyTest, ALoadedUnsatisfiedNeedRaisesItsTicketAtOnce)
{
    samples("food", 0.0f, 10);
    ASSERT_TRUE(posted(&economy, NeedUnsatisfiedTicket::getInstance(economy.getNeeds().at("food").get())));
    const std::shared_ptr<game::DataChunk> chunk = economy.save();

    VarnholtEconomy loaded(&game);
    loaded.addNeed(1.0f, "food");
    loaded.addNeed(1.0f, "water");
    ASSERT_TRUE(loaded.load(*chunk));
    // The ticket belongs to the loaded economy's own need object and sender, so the ticket raised
    // by the first economy does not satisfy this check.
    EXPECT_TRUE(posted(&loaded, NeedUnsatisfiedTicket::getInstance(loaded.getNeeds().at("food").get())));
    EXPECT_FALSE(posted(&loaded, NeedUnsatisfiedTicket::getInstance(loaded.getNeeds().at("water").get())));
}

// Writes one saved need or desire: the name, the number of samples twice, then the samples as
// floats.
void writeRecord(game::DataChunk& chunk, const std::string& name, const std::vector<float>& samples)
{
    chunk.writeString(name);
    chunk.write32(static_cast<std::uint32_t>(samples.size()));
    chunk.write32(static_cast<std::uint32_t>(samples.size()));
    for (float sample : samples) {
        chunk.write32(sample);
    }
}

// Builds a chunk by hand in the saved order: the number of needs, their records, the number of
// desires, their records, the tax rate.
TEST_F(EconomyTest, LoadSkipsUnknownNamesAndTakesTheSavedLength)
{
    game::DataChunk chunk(game::DataChunk::KindData, 0, 10, 0);
    chunk.write32(std::uint32_t(3));
    // The unknown name has to be read to its end all the same, or the samples behind it would be
    // taken for the next record.
    writeRecord(chunk, "ale", {0.0f, 0.0f});
    writeRecord(chunk, "food", {0.5f, 0.5f, 0.5f, 0.5f, 1.0f});
    writeRecord(chunk, "water", {});
    chunk.write32(std::uint32_t(0));
    chunk.write32(0.5f);
    ASSERT_TRUE(economy.load(chunk));
    const Satisfaction* food = economy.getSatisfaction("food");
    EXPECT_EQ(food->getSamples().size(), 5u);
    // The window shrinks from ten samples to the saved five: (4 * 0.5 + 1) / 5 = 0.6. With the old
    // length the average would differ.
    EXPECT_FLOAT_EQ(food->getValue(), 0.6f);
    EXPECT_EQ(food->getPosition(), 4);
    // A saved count of 0 keeps the buffer; the next sample still has a place.
    EXPECT_EQ(economy.getSatisfaction("water")->getSamples().size(), 10u);
    economy.satisfyNeed(nullptr, "water", 0.0f);
    // One zero among ten samples, which shows that the window kept its length and its old values.
    EXPECT_FLOAT_EQ(economy.getSatisfactionValue("water"), 0.9f);
    EXPECT_EQ(economy.getTaxRate(), 0.5f);

    // The payload does not matter here, because the economy reads only chunks with tag 10.
    game::DataChunk other(game::DataChunk::KindData, 0, 11, 0);
    EXPECT_FALSE(economy.load(other));
}

// Each shorter prefix of a good chunk is refused, and the bytes at the end show that none of them
// left a part of itself behind.
TEST_F(EconomyTest, TruncatedOrInflatedChunkLeavesTheEconomyUnchanged)
{
    samples("food", 0.0f, 4);
    const std::string before = payloadOf(economy);
    const std::string whole = before;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        game::DataChunk cut(game::DataChunk::KindData, 0, 10, 0);
        cut.getPayload().write(whole.data(), static_cast<std::streamsize>(length));
        economy.satisfyNeed(nullptr, "water", 1.0f);
        EXPECT_FALSE(economy.load(cut)) << length;
    }
    // The counts promise 1000 or more samples but only one follows, so they have to be checked
    // against the bytes that are left.
    for (std::uint32_t count : {0x7FFFFFFFu, 1000u}) {
        game::DataChunk inflated(game::DataChunk::KindData, 0, 10, 0);
        inflated.write32(std::uint32_t(1));
        inflated.writeString("food");
        inflated.write32(count);
        inflated.write32(count);
        inflated.write32(1.0f);
        EXPECT_FALSE(economy.load(inflated));
    }
    EXPECT_EQ(payloadOf(economy), before);
}

TEST_F(EconomyTest, ALoadedTaxRateIsANumberWithinTheSlidersRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float saved;
        bool loads;
        float rate;
    };
    // A rate that is no number refuses the chunk (the economy keeps its rate and samples); one
    // beyond the range is taken to its nearer end.
    for (const Case& c : std::vector<Case>{{1.5f, true, 1.5f},
                                           {nan, false, 0.75f},
                                           {inf, false, 0.75f},
                                           {-inf, false, 0.75f},
                                           {5.0f, true, 2.0f},
                                           {-1.0f, true, 0.0f}}) {
        economy.setTaxRate(0.75f);
        // Ten samples refill the window whatever its length. A case that loaded leaves only two
        // samples in it, while a refused one leaves ten.
        samples("food", 1.0f, 10);
        game::DataChunk chunk(game::DataChunk::KindData, 0, 10, 0);
        chunk.write32(std::uint32_t(1));
        // The saved samples are zeros, so the value of "food" shows whether the chunk was taken: 0
        // if it was, 1 if it was refused.
        writeRecord(chunk, "food", {0.0f, 0.0f});
        chunk.write32(std::uint32_t(0));
        chunk.write32(c.saved);
        EXPECT_EQ(economy.load(chunk), c.loads) << c.saved;
        EXPECT_EQ(economy.getTaxRate(), c.rate) << c.saved;
        // A rate that is no number would spread into the happiness and everything computed from
        // it.
        EXPECT_TRUE(std::isfinite(economy.getHappiness())) << c.saved;
        EXPECT_FLOAT_EQ(economy.getSatisfactionValue("food"), c.loads ? 0.0f : 1.0f) << c.saved;
    }
}

TEST_F(EconomyTest, ASampleThatIsNoNumberRefusesTheChunk)
{
    samples("food", 1.0f, 10);
    const std::string before = payloadOf(economy);
    game::DataChunk chunk(game::DataChunk::KindData, 0, 10, 0);
    chunk.write32(std::uint32_t(1));
    // The bad sample comes after a good one, so a loader that stored samples as it read them would
    // already have changed the need.
    writeRecord(chunk, "food", {0.5f, std::numeric_limits<float>::quiet_NaN()});
    chunk.write32(std::uint32_t(0));
    chunk.write32(1.0f);
    EXPECT_FALSE(economy.load(chunk));
    EXPECT_EQ(payloadOf(economy), before);
}

// Writes both kinds of request into one list, so a test can check which window was asked for and
// in which order.
struct RecordingUi : game::IGameUi {
    void openHappinessStatistics(int needIndex) override
    {
        shown.push_back("need " + std::to_string(needIndex));
    }
    void openBuildMenuFor(const game::Type* buildingClass, vhui::window::BuildRequest request) override
    {
        shown.push_back(buildingClass->getId());
    }
    std::vector<std::string> shown;
};

TEST(EconomyTickets, KeysTitlesButtonsAndActions)
{
    // The texts are held globally and not per test, so they are cleared here and again at the end
    // to keep them out of other tests.
    qvutil::Localization::clear();
    qvutil::Localization::addText("T_NOTIFICATION_GLOBAL_NEEDUNSATISFIED", "Short of {NEED}");
    // The name for {NEED} and {NAME} comes from a key made of this prefix and the need's name in
    // capitals. A key without a text is shown as it is, which the happiness and market titles
    // below rely on.
    qvutil::Localization::addText("T_GAME_NEED_NAME_FOOD", "food");
    qvutil::Localization::addText("T_GAME_HINT_CAPACITY", "Every {NAME} is full");
    Satisfaction food(1.0f, "food", 10);
    Satisfaction market(0.0f, "market", 10);
    RecordingUi ui;

    const auto need = NeedUnsatisfiedTicket::getInstance(&food);
    // The same subject gives the same ticket object, so a ticket can be found again later in order
    // to withdraw it.
    EXPECT_EQ(NeedUnsatisfiedTicket::getInstance(&food), need);
    EXPECT_EQ(need->getKey(), "need_unsatisfied_food");
    EXPECT_EQ(need->getTitle(), "Short of food");
    EXPECT_EQ(need->getSubject(), &food);
    EXPECT_EQ(need->category, 2);
    EXPECT_EQ(need->getButtonIcon(), "but_statistics.png");
    need->onButtonPressed(&ui);

    const auto down = HappynessDownTicket::getInstance();
    EXPECT_EQ(down, HappynessDownTicket::getInstance());
    EXPECT_EQ(down->getKey(), "global_happiness_down");
    EXPECT_EQ(down->getTitle(), "T_NOTIFICATION_GLOBAL_HAPPYNESSDOWN");
    EXPECT_EQ(down->getSubject(), nullptr);
    down->onButtonPressed(&ui);

    // Without building classes there is nothing to offer, so the ticket has no button icon.
    // Pressing it returns 0 and opens no window.
    game::eco::BuildingFullTicket none(&market, {});
    EXPECT_EQ(none.getKey(), "market_capacity_full");
    EXPECT_EQ(none.getTitle(), "Every T_GAME_NEED_NAME_MARKET is full");
    EXPECT_EQ(none.getButtonIcon(), "");
    EXPECT_EQ(none.category, 0);
    EXPECT_EQ(none.onButtonPressed(&ui), 0);
    gametest::TestGameInstance game;
    EXPECT_TRUE(none.getAffectedObjects(&game).empty());

    game::map::BuildingClass marketplace("building_market", 1, 3, 3, 0);
    game::eco::BuildingFullTicket withClass(&market, {&marketplace});
    EXPECT_EQ(withClass.getButtonIcon(), "but_build_2.png");
    withClass.onButtonPressed(&ui);
    // Both statistics tickets open the page of need 0, and the third entry is the building's id.
    // The ticket without classes added no entry.
    EXPECT_EQ(ui.shown, (std::vector<std::string>{"need 0", "need 0", "building_market"}));
    qvutil::Localization::clear();
}

TEST(EconomySetup, RegistersNeedsDesiresStocksAndTheAutomaticTrade)
{
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    // Overrides the hook that the setup connects to some of the desires, to record which samples
    // reach the game.
    struct Game : gametest::TestGameInstance {
        void onDesireSample(const Satisfaction* satisfaction, game::map::Unit*, float) override
        {
            sampled.push_back(satisfaction->getName());
        }
        std::vector<std::string> sampled;
    } game;
    // The local variable has the name of the namespace, but a name in front of "::" is looked up
    // only among namespaces and types, so the call still finds the function.
    game::setupEconomy(game);
    Economy* economy = game.getEconomy();
    ASSERT_NE(economy, nullptr);
    EXPECT_EQ(economy->getNeeds().size(), 2u);
    EXPECT_EQ(economy->getDesires().size(), 11u);
    EXPECT_EQ(economy->getSatisfaction("deco")->getSamples().size(), 1u);
    EXPECT_EQ(economy->getSatisfactionValue("decay"), 1.0f);
    EXPECT_EQ(economy->getSatisfaction("tavern_complete")->getChildren().size(), 3u);

    TestUnit unit;
    for (const char* name : {"market", "decay", "brew", "cloths", "religion"}) {
        economy->satisfyNeed(&unit, name, 1.0f);
    }
    // Five samples with a unit were given and three arrive. "decay" and "cloths" are registered
    // without the hook.
    EXPECT_EQ(game.sampled, (std::vector<std::string>{"market", "brew", "religion"}));

    game::eco::GlobalStock* global = game.getGlobalStock();
    EXPECT_EQ(global->getStocks().size(), 32u);
    // The placeholder resource has no stock, so callers have to expect null for it.
    EXPECT_EQ(global->getStock(&game::eco::Resources::none), nullptr);
    // Coins lie in a yard without a limit, so money never takes room from the goods. Goods such as
    // pig share the global yard and its capacity.
    EXPECT_TRUE(std::isinf(global->getStock(&game::eco::Resources::coins)->getStockyard()->getCapacity()));
    EXPECT_EQ(global->getStock(&game::eco::Resources::pig)->getStockyard(), global->getStockyard());
    EXPECT_NE(game.getAutoTrade(), nullptr);
    // All six slots exist from the start, whether or not they hold an order.
    EXPECT_EQ(game.getAutoTrade()->getItems().size(), 6u);

    // The game's full recomputation takes up new modifier values.
    economy->setTaxRate(1.0f);
    game.getModifiers()->add(game::Modifier("mod_taxes", "map", 2.0f));
    // The new modifier alone changes nothing, because the factor was computed before. refreshAll
    // makes the economy compute it again, and 1 * 2 = 2.
    EXPECT_EQ(economy->getTaxFactor(), 1.0f);
    game.refreshAll();
    EXPECT_EQ(economy->getTaxFactor(), 2.0f);
}

} // namespace
