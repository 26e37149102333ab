/*
 * Covers the price and effect of instant building, the conditions and order of upgrades, and paid
 * and free repairs. The fixture gives the workshop its construction costs and registers one log as
 * effect hook and as two kinds of listener, so one list shows the order of effects and notices. A
 * test sets the prestige or coin stock, makes one call, and then compares stock, progress, map and
 * experience with their earlier values. Refused calls are checked the same way, to show that they
 * change nothing.
 */
#include "BuildingFixtures.h"

#include "content/buildings/BuildingEffects.h"
#include "content/buildings/BuildingRules.h"
#include "content/townsfolk/FireAction.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/PriceList.h"
#include "game/instance/GameListeners.h"

#include <cmath>

using namespace buildingtest;
using game::eco::ResourceAmount;
using game::eco::ResourceList;
using varnholt::BuildingRules;

namespace {

// Effects, upgrade notices and experience in the order they happen.
struct RulesLog : varnholt::BuildingEffectHooks, game::ConstructionListener, game::BuildingRepairedListener {
    void playRepairEffect(Building*) override { events.push_back("repair effect"); }
    void playBuildCloudEffect(Building*) override { events.push_back("build cloud"); }
    // The level is read from the building at the moment of the notice, so an entry "upgraded 3"
    // also proves that the class was exchanged before the listeners were told.
    void onBuildingUpgraded(TileMap*, Building* building, int) override
    {
        events.push_back("upgraded " + std::to_string(building->getBuildingClass()->getLevel()));
    }
    void onBuildingRepaired(Building*, const std::string& cause) override
    {
        events.push_back("repaired " + cause);
    }
    std::vector<std::string> events;
};

struct RulesTest : BuildingsFixture {
    // A workshop site needs 10 wood and 4 stone, the numbers behind the amounts in the site tests
    // below. The log derives from both listener types, so each cast names the one that is being
    // registered.
    RulesTest()
    {
        workshop.addConstructionCost(&Resources::wood, 10.0f);
        workshop.addConstructionCost(&Resources::stone, 4.0f);
        varnholt::setBuildingEffectHooks(&effects);
        world.game.addListener(static_cast<game::ConstructionListener*>(&effects));
        world.game.addListener(static_cast<game::BuildingRepairedListener*>(&effects));
    }
    // This body runs before the members and the base fixture are destroyed, so the game still
    // exists and the log is still alive while it is unregistered. The hooks are set without naming
    // a game, so the pointer has to be cleared here or it would still refer to the destroyed log.
    ~RulesTest() override
    {
        world.game.removeListener(static_cast<game::ConstructionListener*>(&effects));
        world.game.removeListener(static_cast<game::BuildingRepairedListener*>(&effects));
        varnholt::setBuildingEffectHooks(nullptr);
    }
    game::eco::Stock* stockOf(const game::eco::Resource& resource)
    {
        return world.game.getGlobalStock()->getStock(&resource);
    }
    // Expected prices are worked out from the game's own price list, so the tests hold whatever a
    // resource is worth.
    float valueOf(ResourceList list) { return world.game.getPriceList()->getValue(list); }

    RulesLog effects;
    BuildingRules rules{&world.game};
};

// A site class of its own, which instant building does not finish.
struct OtherSite : varnholt::ConstructionSite {};

} // namespace

TEST(BuildingRulesPrice, SmallValuesCostOnePrestigeAndOthersRoundHalfAwayFromZero)
{
    // Values above 0 and below 1 cost 1, while 0 stays free. 2.5 gives 3 and 12.5 gives 13, where
    // rounding halves to the even number would give 2 and 12. -1.5 gives -2, away from zero. -0.3
    // gives 0, and a negative zero would pass as well because the two compare equal.
    const struct {
        float value;
        float price;
    } cases[] = {{0.3f, 1.0f}, {0.999f, 1.0f}, {1.0f, 1.0f},  {2.5f, 3.0f},  {2.4f, 2.0f},
                 {0.0f, 0.0f}, {-1.5f, -2.0f}, {-0.3f, 0.0f}, {12.5f, 13.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(BuildingRules::roundPrice(c.value), c.price) << c.value;
    }
}

TEST_F(RulesTest, MissingMaterialsListEverySlotAndNeverGoBelowZero)
{
    Building* site = placeSite(workshop, 20, 20);
    ASSERT_NE(site, nullptr);
    fill(site, &Resources::wood, 3.0f);
    fill(site, &Resources::stone, 4.0f);
    // 10 - 3 leaves 7 wood and 4 - 4 leaves 0 stone. The satisfied slot stays in the list with
    // amount 0, so positions in the result match the order of the costs.
    EXPECT_EQ(rules.getMissingConstructionMaterials(site),
              (std::vector<ResourceAmount>{{&Resources::wood, 7.0f}, {&Resources::stone, 0.0f}}));
    const float full = rules.getInstantBuildPrice(site);
    EXPECT_EQ(full, BuildingRules::roundPrice(valueOf({{&Resources::wood, 7.0f}})));
    // Without this check a worthless resource would make both sides of the comparison above 0 and
    // prove nothing.
    EXPECT_GT(full, 0.0f);

    // A slot over its stockyard's room neither lowers the price of the others nor makes it
    // negative.
    site->findResourceSlot(&Resources::stone, game::map::ResourceSlotInfo::ConstructionMaterial)
        ->getStock()
        ->addUnclamped(50.0f);
    // The slot now holds 54 stone against the 4 it needs. The plain difference would be -50, and
    // the result must stop at 0.
    EXPECT_EQ(rules.getMissingConstructionMaterials(site)[1].amount, 0.0f);
    EXPECT_EQ(rules.getInstantBuildPrice(site), full);
}

TEST_F(RulesTest, InstantBuildWithExactlyThePricePaysItAllAndFinishesTheSite)
{
    Building* site = placeSite(workshop, 20, 20);
    ASSERT_NE(site, nullptr);
    fill(site, &Resources::wood, 4.0f);
    game::eco::Stock* stone =
        site->findResourceSlot(&Resources::stone, game::map::ResourceSlotInfo::ConstructionMaterial)
            ->getStock();
    // Stone ends at 6 of 4 and wood at 4 of 10, so the price covers 6 wood and must not be reduced
    // by the 2 surplus stone.
    stone->setClamped(4.0f);
    stone->addUnclamped(2.0f); // more than the slot allows
    const float price = rules.getInstantBuildPrice(site);
    // The stock equals the price exactly, which tells "enough" apart from "more than enough".
    // Paying must then leave 0.
    stockOf(Resources::prestige)->setClamped(price);
    const std::uint64_t before = world.game.getExperience();

    EXPECT_TRUE(rules.finishInstantly(site));
    EXPECT_EQ(stockOf(Resources::prestige)->getAmount(), 0.0f);
    // The site has left the map, but its object is still read here, so this line depends on the
    // map not having deleted it yet.
    EXPECT_EQ(site->getMap(), nullptr);
    ASSERT_EQ(buildingsOf(workshop).size(), 1u);
    // The fixture's log holds one construction notice and nothing else: replacing the site by the
    // workshop is not reported as a removal.
    EXPECT_EQ(log.events, (std::vector<std::string>{"constructed building_workshop"}));
    EXPECT_EQ(world.game.getExperience() - before, workshop.getConstructionExperience(&world.game));
}

TEST_F(RulesTest, InstantBuildRefusesTooLittlePrestigeAndForeignSiteClasses)
{
    Building* site = placeSite(workshop, 20, 20);
    ASSERT_NE(site, nullptr);
    const float price = rules.getInstantBuildPrice(site);
    // With a price of at least 2, one prestige less is still a positive stock, so the refusal
    // below is about too little prestige and not about an empty stock.
    ASSERT_GE(price, 2.0f);
    stockOf(Resources::prestige)->setClamped(price - 1.0f);
    EXPECT_FALSE(rules.finishInstantly(site));
    EXPECT_EQ(stockOf(Resources::prestige)->getAmount(), price - 1.0f);
    EXPECT_EQ(site->getConstructionProgress(), 0.0f);
    EXPECT_EQ(site->getMap(), &map);

    // Prestige is plentiful from here on, so a refusal can only come from the class of the site.
    stockOf(Resources::prestige)->setClamped(1000.0f);
    OtherSite otherClass;
    // This site is never put on the map and belongs to the pointer. Its class is declared first
    // and therefore outlives it.
    std::unique_ptr<Building> other(otherClass.createBuilding(&world.game, "other"));
    EXPECT_FALSE(rules.finishInstantly(other.get()));

    Building* plain = place(bare, 30, 30);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(rules.finishInstantly(plain)) << "a building that is no site is accepted as it is";
    EXPECT_EQ(stockOf(Resources::prestige)->getAmount(), 1000.0f);
    EXPECT_EQ(plain->getMap(), &map);
}

TEST_F(RulesTest, AFullSiteCostsNothingAndIsStillFinished)
{
    Building* site = placeSite(workshop, 20, 20);
    ASSERT_NE(site, nullptr);
    fill(site, &Resources::wood, 10.0f);
    fill(site, &Resources::stone, 4.0f);
    // The 5 prestige are there so that an unwanted deduction would show. A price of 0 must skip
    // the payment but not the finishing.
    stockOf(Resources::prestige)->setClamped(5.0f);
    EXPECT_EQ(rules.getInstantBuildPrice(site), 0.0f);
    EXPECT_TRUE(rules.finishInstantly(site));
    EXPECT_EQ(stockOf(Resources::prestige)->getAmount(), 5.0f);
    EXPECT_EQ(buildingsOf(workshop).size(), 1u);
}

TEST_F(RulesTest, AnInstantBuildOffTheMapFillsTheSlotsButFinishesNothing)
{
    // The site is created directly from the class and never placed. The call still returns true
    // and raises the progress to 1, but without a map there is no place for the finished workshop,
    // so no construction is reported.
    std::unique_ptr<Building> site(workshop.createConstructionSite(&world.game, "s"));
    stockOf(Resources::prestige)->setClamped(1000.0f);
    EXPECT_TRUE(rules.finishInstantly(site.get()));
    EXPECT_EQ(site->getConstructionProgress(), 1.0f);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(RulesTest, UpgradeAvailability)
{
    Workshop target{2, 2, 2};
    target.addRequiredKey("guild_hall");
    EXPECT_FALSE(rules.isUpgradeAvailable(&target)) << "a required key is locked";
    world.game.setKeyAllowed("mod_unlock_upgrade_" + target.getId(), true);
    EXPECT_TRUE(rules.isUpgradeAvailable(&target)) << "the upgrade key overrides the locks";
    // Takes the override back, so that the next result depends on the required key alone.
    world.game.setKeyAllowed("mod_unlock_upgrade_" + target.getId(), false);

    world.game.unlockKey("guild_hall");
    EXPECT_TRUE(rules.isUpgradeAvailable(&target));
    world.game.setKeyAllowed("buildings", false);
    EXPECT_FALSE(rules.isUpgradeAvailable(&target)) << "buildings are disallowed";
    world.game.setKeyAllowed(target.getId(), true);
    EXPECT_TRUE(rules.isUpgradeAvailable(&target)) << "except the explicitly allowed";
}

TEST_F(RulesTest, UpgradingTakesAnyLaterLevelAndRefusesOtherLines)
{
    // The levels are declared from last to first because each takes a pointer to its successor.
    // Level 1 knows only level 2, so accepting level 3 below means following the chain over two
    // links.
    Workshop level3{3, 2, 2};
    Workshop level2{2, 2, 2, &level3};
    Workshop level1{1, 2, 2, &level2};
    Building* building = place(level1, 20, 20);
    ASSERT_NE(building, nullptr);
    building->setDurability(0.25f);

    EXPECT_FALSE(rules.upgradeBuilding(building, &bare));
    EXPECT_EQ(building->getBuildingClass(), &level1);
    EXPECT_TRUE(effects.events.empty());

    const std::uint64_t before = world.game.getExperience();
    EXPECT_TRUE(rules.upgradeBuilding(building, &level3));
    EXPECT_EQ(building->getBuildingClass(), &level3);
    EXPECT_EQ(building->getDurability(), 1.0f);
    // Only the experience of the level reached is granted; the skipped level 2 adds nothing.
    EXPECT_EQ(world.game.getExperience() - before, level3.getConstructionExperience(&world.game));
    // The damage is repaired first, then the new class is announced, and the cloud comes last.
    // This repair has the cause "other" and plays no repair effect.
    EXPECT_EQ(effects.events, (std::vector<std::string>{"repaired other", "upgraded 3", "build cloud"}));

    EXPECT_FALSE(rules.upgradeBuilding(building, &level1)) << "no way back down";
}

TEST_F(RulesTest, UpgradingABurningBuildingPutsTheFireOutFirst)
{
    Building* building = place(workshop, 20, 20);
    ASSERT_NE(building, nullptr);
    auto* fire = new varnholt::FireAction();
    fire->state = varnholt::FireAction::Outbreak;
    // The building receives the action, and the test keeps the pointer only to read the fire's
    // state after the upgrade.
    building->addAction(fire);

    EXPECT_TRUE(rules.upgradeBuilding(building, &workshop2));
    EXPECT_EQ(fire->state, varnholt::FireAction::Extinguished);
    // Compared with the upgrade of a building that does not burn, one "repair effect" is added,
    // and it comes before the upgrade notice.
    EXPECT_EQ(effects.events,
              (std::vector<std::string>{"repaired other", "repair effect", "upgraded 2", "build cloud"}));
}

TEST_F(RulesTest, RepairPaysTheCostsOrChangesNothing)
{
    Building* building = place(workshop, 20, 20);
    ASSERT_NE(building, nullptr);
    building->setDurability(0.5f);
    stockOf(Resources::coins)->setClamped(3.0f); // the stockyard of coins has no limit

    // 5 coins are asked and 3 are there. The refusal must come before any deduction, so
    // durability, stock and log all stay as they were.
    EXPECT_FALSE(varnholt::repairBuilding(building, {{&Resources::coins, 5.0f}}));
    EXPECT_EQ(building->getDurability(), 0.5f);
    EXPECT_EQ(stockOf(Resources::coins)->getAmount(), 3.0f);
    EXPECT_TRUE(effects.events.empty());

    EXPECT_TRUE(varnholt::repairBuilding(building, {{&Resources::coins, 2.0f}}));
    EXPECT_EQ(building->getDurability(), 1.0f);
    EXPECT_EQ(stockOf(Resources::coins)->getAmount(), 1.0f);

    building->setDurability(0.2f);
    // An empty cost list is a free repair, not an error.
    EXPECT_TRUE(varnholt::repairBuilding(building, {}));
    EXPECT_EQ(building->getDurability(), 1.0f);
    // The cause depends on the costs: "resource_costs" when something was paid and
    // "instant_repair_all" when the list was empty. The refused attempt left no entry.
    EXPECT_EQ(effects.events, (std::vector<std::string>{"repair effect", "repaired resource_costs",
                                                        "repair effect", "repaired instant_repair_all"}));
}
