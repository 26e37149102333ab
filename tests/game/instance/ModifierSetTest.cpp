/*
 * Checks how a game's modifier set combines factors, tells its listeners of changes, takes in
 * research, travels through a chunk and answers queries about buildings and resources. Each test
 * builds its own GameWithMap and works on the set that game holds, so modifiers of one test don't
 * reach the next. Where order matters, calls are recorded as short texts and compared as a list.
 * The factors are exact binary fractions such as 0.25 or 1.5, so floats can be compared with
 * EXPECT_EQ and no tolerance.
 */
#include "InstanceFixtures.h"

#include "game/eco/Resource.h"
#include "game/instance/ModifierSet.h"
#include "game/world/BuildingClass.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"

#include <gtest/gtest.h>

#include <limits>

using game::Modifier;
using instancetest::GameWithMap;

namespace {

// Keeps each call as one text, in call order. A listener has to be taken off the set before it
// goes out of scope, because the world is declared earlier and outlives it.
struct Changes : game::ModifierListener {
    void onModifierChanged(const std::string& name, const float* previous, const float* current) override
    {
        // std::to_string gives six decimals, so 0.5 becomes "0.500000" and is cut to "0.5". Three
        // characters do for one digit and one decimal; 0.25 would read "0.2". A null pointer,
        // meaning no factor, reads "-".
        auto text = [](const float* value) {
            return value ? std::to_string(*value).substr(0, 3) : std::string("-");
        };
        told.push_back(name + " " + text(previous) + ">" + text(current));
    }
    std::vector<std::string> told;
};

} // namespace

TEST(ModifierSet, TagsMultiplyAndATagReplacesItsOwnValue)
{
    GameWithMap world;
    game::ModifierSet& set = *world.game.getModifiers();
    // A name without modifiers answers with the neutral 1.0, so callers can multiply by it without
    // asking first.
    EXPECT_EQ(set.getValue("mod_decay"), 1.0f);
    EXPECT_EQ(set.getDecay(), 1.0f);
    Changes changes;
    set.addListener(&changes);
    // The second registration must have no effect: the list below holds each change once.
    set.addListener(&changes);
    set.add(Modifier("mod_decay", "map", 0.5f));
    set.add(Modifier("mod_decay", "season_winter", 2.0f));
    EXPECT_EQ(set.getValue("mod_decay"), 1.0f);
    EXPECT_EQ(set.getDecay(), 1.0f);
    set.removeByTag("map");
    EXPECT_EQ(set.getDecay(), 2.0f);
    EXPECT_EQ(set.getValueWithTag("mod_decay", "season_winter"), 2.0f);
    EXPECT_EQ(set.getValueWithTag("mod_decay", "map"), 1.0f);
    // Listeners hear the product over all tags, not the value of one tag: 0.5, then 0.5 * 2.0 =
    // 1.0, then 2.0 once "map" is gone.
    EXPECT_EQ(changes.told,
              (std::vector<std::string>{"mod_decay ->0.5", "mod_decay 0.5>1.0", "mod_decay 1.0>2.0"}));

    changes.told.clear();
    set.add(Modifier("mod_rest", "quest", 1.5f));
    // The same name and tag again replaces 1.5 by 3.0 instead of giving 4.5, and the repeat after
    // it changes nothing and so tells nothing.
    set.add(Modifier("mod_rest", "quest", 3.0f));
    set.add(Modifier("mod_rest", "quest", 3.0f));
    EXPECT_EQ(set.getRest(), 3.0f);
    // With its last tag gone the name has no factor left, which is told as a null current value
    // and not as 1.0.
    set.removeByTag("quest");
    EXPECT_EQ(changes.told,
              (std::vector<std::string>{"mod_rest ->1.5", "mod_rest 1.5>3.0", "mod_rest 3.0>-"}));
    set.removeListener(&changes);
}

TEST(ModifierSet, RefreshesTheGameOnlyWhenSomeoneWasTold)
{
    GameWithMap world;
    world.addProbe("house", game::map::MapObject::NoUpdate);
    game::ModifierSet& set = *world.game.getModifiers();
    // Drops whatever adding the probe has logged, so the checks below see only what the modifiers
    // cause.
    world.log.clear();
    set.add(Modifier("mod_effort", "map", 2.0f));
    EXPECT_TRUE(world.log.empty()) << "no listener, no refresh";
    Changes changes;
    set.addListener(&changes);
    // The factor was already 2.0 before the listener joined, so 4.0 is the first change it hears.
    set.add(Modifier("mod_effort", "map", 2.0f));
    EXPECT_TRUE(world.log.empty()) << "unchanged factor";
    set.add(Modifier("mod_effort", "map", 4.0f));
    EXPECT_EQ(world.log, (std::vector<std::string>{"house attached"}));
    set.removeListener(&changes);
}

TEST(ModifierSet, ResearchFactorsCountTheHighestLevelOfAChain)
{
    GameWithMap world;
    game::Research level1("fin.tax.1");
    game::Research level2("fin.tax.2");
    level1.nextLevel = &level2;
    level1.addModifier("mod_taxes", 1.25f);
    level2.addModifier("mod_taxes", 1.5f);
    game::ResearchCatalogue catalogue{{"finances", {&level1, &level2}}};
    // The game takes ownership on the next line; the raw pointer stays usable only while the game
    // keeps this handler.
    auto* handler = new gametest::TestResearchHandler(&world.game, &catalogue);
    world.game.setResearchHandler(std::unique_ptr<game::ResearchHandler>(handler));
    game::ModifierSet& set = *world.game.getModifiers();
    world.game.addModifier(2.0f, "mod_taxes", "map");
    handler->setResearched(&level1);
    set.recompute();
    // 2.0 from the "map" tag times 1.25 from level 1.
    EXPECT_EQ(set.getValue("mod_taxes"), 2.5f);
    handler->setResearched(&level2);
    set.recompute();
    // 2.0 * 1.5: level 2 takes the place of level 1. Counting both would give 3.75.
    EXPECT_EQ(set.getValue("mod_taxes"), 3.0f);
    // The value of one tag leaves the research factor out.
    EXPECT_EQ(set.getValueWithTag("mod_taxes", "map"), 2.0f);
}

TEST(ModifierSet, BuildingClassQueriesUseTheBaseId)
{
    GameWithMap world;
    game::map::BuildingClass bakery2("bakery", 2, 2, 2, 0);
    world.game.addModifier(1.5f, "mod_production_bakery", "map");
    world.game.addModifier(2.0f, "mod_building_range_bakery", "map");
    game::ModifierSet& set = *world.game.getModifiers();
    // The query joins its prefix and the id "bakery", so the modifier names above must be spelled
    // exactly that way.
    EXPECT_EQ(set.getProductionFactor(&bakery2), 1.5f);
    EXPECT_EQ(set.getBuildingRangeFactor(&bakery2), 2.0f);
    EXPECT_EQ(set.getFactorFor("mod_other_", &bakery2), 1.0f);
}

TEST(ModifierSet, ChunkRoundTripAddsToWhatIsThere)
{
    GameWithMap world;
    game::ModifierSet& set = *world.game.getModifiers();
    set.add(Modifier("mod_taxes", "map", 1.5f));
    set.add(Modifier("mod_decay", "season_winter", 2.0f));
    set.add(Modifier("mod_decay", "map", 0.25f));
    std::shared_ptr<game::DataChunk> chunk = set.createChunk();
    EXPECT_EQ(chunk->getTag(), 15);
    EXPECT_EQ(chunk->getVersion(), 0);

    // Goes through encoded bytes, so the writing and the parsing are both covered. A temporary
    // returned by encode() would live until the whole expression ends, which keeps the pointer
    // valid during decode.
    std::shared_ptr<game::DataChunk> copy =
        game::DataChunk::decode(chunk->encode().data(), chunk->encode().size());
    ASSERT_NE(copy, nullptr);
    GameWithMap other;
    game::ModifierSet& loaded = *other.game.getModifiers();
    loaded.add(Modifier("mod_rest", "quest", 3.0f));
    // Same name and tag as a record in the chunk, so loading replaces 9.0 by 1.5. The "quest"
    // modifier has no counterpart there and survives.
    loaded.add(Modifier("mod_taxes", "map", 9.0f));
    EXPECT_TRUE(loaded.loadChunk(*copy));
    EXPECT_EQ(loaded.getValue("mod_taxes"), 1.5f);
    EXPECT_EQ(loaded.getValue("mod_decay"), 0.5f);
    EXPECT_EQ(loaded.getValue("mod_rest"), 3.0f);
}

TEST(ModifierSet, DamagedChunkIsRefusedWithoutRunningAway)
{
    GameWithMap world;
    game::DataChunk chunk(game::DataChunk::KindData, 0, 15, 0);
    // The count claims 4294967295 records, while one whole record and the start of another follow.
    // It has to be held against the remaining bytes before it drives a loop.
    chunk.write32(std::uint32_t{0xffffffffu});
    chunk.writeString("mod_taxes");
    chunk.writeString("map");
    chunk.write32(2.0f);
    chunk.writeString("mod_cut");
    game::ModifierSet& set = *world.game.getModifiers();
    EXPECT_FALSE(set.loadChunk(chunk)) << "more records than the bytes left can hold";
    EXPECT_EQ(set.getValue("mod_taxes"), 1.0f) << "a refused chunk applies nothing";
    EXPECT_EQ(set.getValue("mod_cut"), 1.0f);

    // Here the count is right and both records are complete; the NaN alone makes the load fail,
    // and the good first record must not be applied either.
    game::DataChunk notANumber(game::DataChunk::KindData, 0, 15, 0);
    notANumber.write32(std::uint32_t{2});
    notANumber.writeString("mod_taxes");
    notANumber.writeString("map");
    notANumber.write32(2.0f);
    notANumber.writeString("mod_cut");
    notANumber.writeString("map");
    notANumber.write32(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(set.loadChunk(notANumber));
    EXPECT_EQ(set.getValue("mod_taxes"), 1.0f);

    // Without even a count the chunk is refused, not taken for zero records.
    game::DataChunk empty(game::DataChunk::KindData, 0, 15, 0);
    EXPECT_FALSE(set.loadChunk(empty));
}

TEST(ModifierSet, ResourceQueriesAddTheTradeGoodsFactorOnlyForTradeGoods)
{
    using Query = float (game::ModifierSet::*)(const game::eco::Resource*) const;
    // Pairs a member function with the name prefix it should use, so that the five queries pass
    // through the same checks.
    struct Row {
        Query query;
        const char* prefix;
    };
    const Row rows[] = {
        {&game::ModifierSet::getConstructionCostsFactor, "mod_construction_costs_"},
        {&game::ModifierSet::getRepairCostsFactor, "mod_repair_costs_"},
        {&game::ModifierSet::getQuestRewardsFactor, "mod_quest_rewards_"},
        {&game::ModifierSet::getMerchantSellFactor, "mod_merchant_sell_"},
        {&game::ModifierSet::getMerchantBuyFactor, "mod_merchant_buy_"},
    };
    GameWithMap world;
    game::ModifierSet& set = *world.game.getModifiers();
    const game::eco::Resource& wood = game::eco::Resources::wood;
    const game::eco::Resource& water = game::eco::Resources::water;
    // The values 2, 5 and 3 differ so that a result shows which factors took part.
    for (const Row& row : rows) {
        set.add(Modifier(std::string(row.prefix) + "resource_wood", "map", 2.0f));
        set.add(Modifier(std::string(row.prefix) + "resource_water", "map", 5.0f));
        set.add(Modifier(std::string(row.prefix) + "tradegoods", "map", 3.0f));
    }
    // Without a price list nothing is a trade good.
    for (const Row& row : rows) {
        EXPECT_EQ((set.*row.query)(&wood), 2.0f) << row.prefix;
        EXPECT_EQ((set.*row.query)(nullptr), 1.0f) << row.prefix;
    }
    // The shipped price list trades wood but not water (no prices).
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    // The location root has to be set before this call, which brings in the price list. Wood then
    // gets 2 * 3 = 6, while water keeps its own 5.
    game::setupEconomy(world.game);
    for (const Row& row : rows) {
        EXPECT_EQ((set.*row.query)(&wood), 6.0f) << row.prefix;
        EXPECT_EQ((set.*row.query)(&water), 5.0f) << row.prefix;
    }
    // Added for selling only: selling gives 2 * 3 * 0.5 = 3, buying stays at 6.
    set.add(Modifier("mod_merchant_sell_tradegoods_research", "map", 0.5f));
    EXPECT_EQ(set.getMerchantSellFactorWithResearch(&wood), 3.0f);
    EXPECT_EQ(set.getMerchantBuyFactorWithResearch(&wood), 6.0f);
}
