/*
 * Runs the product's game instance on a small map and checks it from setup through start, updates,
 * saving and loading. ProductGame answers who lives in town, who has a home and which controller a
 * unit has from plain containers, so a test steers the game by changing those and then calling
 * start, update, satisfyNeed or a notify method. Results are read back from satisfactions,
 * tickets, events and fakes that log what listeners and outside services receive. The player's
 * profile, the achievement platform and the analytics sink are set through free functions and
 * outlast a single game, so they are reset after use.
 */
#include "game/instance/VarnholtGameInstance.h"

#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/AnimalController.h"
#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/DeerController.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/TownEvents.h"
#include "content/townsfolk/TownieController.h"
#include "framework/core/Properties.h"
#include "game/eco/Economy.h"
#include "game/eco/EconomyTickets.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Satisfaction.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/ProductServices.h"
#include "game/instance/ProfileProperties.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameHost.h"
#include "game/instance/TavernNoJuiceTicket.h"
#include "game/instance/Theme.h"
#include "game/instance/TownLevel.h"
#include "game/instance/VarnholtSaveGameUtil.h"
#include "game/quests/AchievementPlatform.h"
#include "game/quests/Analytics.h"
#include "game/quests/ResearchHandlerGlobal.h"
#include "game/quests/ResearchTree.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/game/TestGame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using varnholt::VarnholtGameInstance;

// The least a map unit needs to be placed and counted as an inhabitant: no updates, no drawable
// and nothing to save or load.
struct Townie : game::map::Unit {
    int getUpdateCategory() override { return MapObject::NoUpdate; }
    game::drawables::IDrawable* createDrawable() override { return nullptr; }
    void onGameStarted() override {}
    void onGameResumed() override {}
    game::DataChunk* save(game::map::TileMapSerializingContext&) override { return nullptr; }
    bool load(game::DataChunk&, game::map::TileMapDeSerializingContext&) override { return false; }
};

// The product's game over a grass map, whose units are all inhabitants; the ones in `homeless`
// have no home.
class ProductGame : public VarnholtGameInstance {
public:
    explicit ProductGame(int size = 16)
    {
        // The constructor body runs once the members of ProductGame exist, so its overrides can
        // already be asked while the subsystems and the map are set up. The mutex handed to the
        // map is the game's own.
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        createSubsystems();
        auto owned = std::make_unique<game::map::TileMap>(size, size, getMutex());
        owned->resetGroundArea(size, size);
        setMap(std::move(owned));
    }
    // Done here and not left to the base destructor, because homeless, controllers and the
    // overrides that read them are gone by then.
    ~ProductGame() override { destroySubsystems(); }

    Townie* addTownie()
    {
        auto* townie = new Townie();
        getMap()->addObject(townie);
        return townie;
    }

    bool hasTicket(const std::shared_ptr<game::TicketInfo>& ticket) const
    {
        // Looks for the entry without a sender, which is how the town-wide hints in these tests
        // are posted.
        return getTicketCenter()->hasTicket(nullptr, ticket);
    }
    int countTickets(const std::string& key) const
    {
        int count = 0;
        for (const auto& entry : getTicketCenter()->getEntries()) {
            count += entry.ticket->getKey() == key ? 1 : 0;
        }
        return count;
    }

    std::set<const game::map::Unit*> homeless;
    std::map<game::map::Unit*, std::unique_ptr<varnholt::TownieController>> controllers;

protected:
    varnholt::BasicTownieController* getTownieController(game::map::Unit* unit) const override
    {
        // A unit without an entry has no townsman's controller; the plague test relies on that for
        // its pet.
        auto found = controllers.find(unit);
        return found == controllers.end() ? nullptr : found->second.get();
    }
    bool isInhabitant(const game::map::Unit*) const override { return true; }
    bool hasHome(const game::map::Unit* unit) const override { return homeless.count(unit) == 0; }
};

// The name must be a satisfaction the economy holds, since the result of the lookup is used
// directly.
float satisfaction(game::GameInstance& game, const std::string& name)
{
    return game.getEconomy()->getSatisfaction(name)->getValue();
}

TEST(VarnholtGameInstance, SetupGameWiresTheEconomyAndTheEvents)
{
    ProductGame game;
    game::eco::Economy& economy = *game.getEconomy();
    EXPECT_FLOAT_EQ(economy.getTaxRate(), 0.5f);
    EXPECT_FLOAT_EQ(satisfaction(game, "food"), 1.0f);
    EXPECT_FLOAT_EQ(satisfaction(game, "water"), 1.0f);
    EXPECT_FLOAT_EQ(satisfaction(game, "decay"), 1.0f);
    // These needs start unmet, unlike food, water and decay, which start full.
    for (const char* name :
         {"market", "entertainment", "religion", "cloths", "jewelry", "tavern", "juice", "brew"}) {
        EXPECT_FLOAT_EQ(satisfaction(game, name), 0.0f) << name;
    }
    EXPECT_EQ(economy.getSatisfaction("deco")->getSamples().size(), 1u);
    EXPECT_NE(economy.getSatisfaction("tavern_complete"), nullptr);

    const auto stocks = game.getGlobalStock()->getStocks();
    EXPECT_EQ(stocks.size(), 32u);
    ASSERT_NE(game.getTheme(), nullptr);
    EXPECT_EQ(game.getTheme()->id, "summer");
    EXPECT_EQ(game.getTextFormatter().format("{control_type}"), "mouse");

    const auto& events = game.getGameEvents();
    // Asserted first because positions 0 to 4 are read below; the order of the events is checked
    // along with their classes.
    ASSERT_EQ(events.size(), 5u);
    auto* fire = dynamic_cast<varnholt::FireGameEvent*>(events[0]);
    ASSERT_NE(fire, nullptr);
    EXPECT_FLOAT_EQ(fire->fireTimer, 1800.0f);
    EXPECT_FLOAT_EQ(fire->decayCheckTimer, 30.0f);
    EXPECT_NE(dynamic_cast<varnholt::PlagueGameEvent*>(events[1]), nullptr);
    EXPECT_NE(dynamic_cast<varnholt::RespawnEvent*>(events[2]), nullptr);
    auto* bandits = dynamic_cast<varnholt::BanditEvent*>(events[3]);
    ASSERT_NE(bandits, nullptr);
    EXPECT_EQ(bandits->spawnMode, 3u);
    EXPECT_NE(dynamic_cast<varnholt::FairgroundEvent*>(events[4]), nullptr);
}

TEST(VarnholtGameInstance, StartTreatsNewAndOldSavesApart)
{
    game::map::BuildingClass mill("mill", 1, 1, 0);
    mill.setDecayRate(0.01f);
    game::map::BuildingClass well("well", 1, 1, 0);

    // A null version stands for a save without that property. The loaded games without a version
    // or with "1" are repaired and the one with "5" is not; a new game is left alone although it
    // has no version either.
    struct Case {
        bool newGame;
        const char* version;
        bool repaired;
    } cases[] = {{true, nullptr, false}, {false, nullptr, true}, {false, "1", true}, {false, "5", false}};
    for (const Case& c : cases) {
        ProductGame game;
        auto* decaying = new game::map::Building(&game, "mill", &mill);
        auto* lasting = new game::map::Building(&game, "well", &well);
        game.getMap()->addObject(decaying);
        game.getMap()->addObject(lasting);
        // Both buildings start worn to a quarter. The repair reaches the mill, which has a decay
        // rate, and passes over the well, which was given none.
        decaying->setDurability(0.25f);
        lasting->setDurability(0.25f);
        // Set before start: a new game overwrites it with 60 and a loaded game keeps it.
        game.getProperties().set("fastforward", "2");
        if (c.version) {
            game.getProperties().set("vh.version", c.version);
        }
        game.start(c.newGame);
        EXPECT_FLOAT_EQ(decaying->getDurability(), c.repaired ? 1.0f : 0.25f) << c.version;
        EXPECT_FLOAT_EQ(lasting->getDurability(), 0.25f);
        EXPECT_EQ(game.getProperties().getString("fastforward"), c.newGame ? "60" : "2");
        // Saving stamps version 5 whatever the game was loaded with, so a repaired town is not
        // repaired again at the next load.
        game.prepareSave();
        EXPECT_EQ(game.getProperties().get<int>("vh.version", 0), 5);
    }
}

TEST(VarnholtGameInstance, StartGivesDeerAndBunniesOfOldSavesTheWildAnimalsController)
{
    ProductGame game;
    // Builds a unit as an old save would hold it: the plain animal controller, with the species
    // only in the body attribute.
    auto addAnimal = [&game](const char* body) {
        auto* unit = new game::map::Unit();
        unit->setController(new varnholt::AnimalController());
        unit->getAttributes() = game::map::UnitAttributes("body", body);
        game.getMap()->addObject(unit);
        return unit;
    };
    game::map::Unit* deer = addAnimal("deer");
    game::map::Unit* bunny = addAnimal("bunny");
    game::map::Unit* dog = addAnimal("dog");
    game.start(false);
    EXPECT_NE(dynamic_cast<varnholt::DeerController*>(deer->getController()), nullptr);
    EXPECT_NE(dynamic_cast<varnholt::DeerController*>(bunny->getController()), nullptr);
    // The swap of controllers must not overwrite the body, or a bunny would no longer be one.
    EXPECT_EQ(bunny->getAttributes().get("body"), std::optional<std::string>("bunny"));
    // All three animals share one controller class, so start has to choose by body, and a dog is
    // left out.
    EXPECT_EQ(dynamic_cast<varnholt::DeerController*>(dog->getController()), nullptr);
}

TEST(VarnholtGameInstance, DecorationDesireFollowsTheMapOncePerFrame)
{
    ProductGame game;
    game.start(true);
    // Without inhabitants the desire is full.
    EXPECT_FLOAT_EQ(satisfaction(game, "deco"), 1.0f);

    game::map::BuildingClass garden("garden", 1, 1, 0);
    garden.setDecoration(150);
    for (int i = 0; i < 30; ++i) {
        game.addTownie();
    }
    game.getMap()->addObject(new game::map::Building(&game, "garden", &garden));
    EXPECT_TRUE(game.isMapDirty());
    // Adding objects only marks the map dirty; the satisfaction keeps its old value until update
    // recomputes it.
    EXPECT_FLOAT_EQ(satisfaction(game, "deco"), 1.0f);
    // No time has to pass: one update with zero for both arguments clears the mark and brings in
    // the garden and the thirty inhabitants together.
    game.update(0.0f, 0.0f);
    EXPECT_FALSE(game.isMapDirty());
    EXPECT_EQ(game.getInhabitantCount(), 30);
    // 150 / (30 / 15) / 100.
    EXPECT_FLOAT_EQ(satisfaction(game, "deco"), 0.75f);
}

TEST(VarnholtGameInstance, OneHomelessTicketWhileAnyoneIsHomeless)
{
    ProductGame game;
    Townie* first = game.addTownie();
    Townie* second = game.addTownie();
    game.homeless = {first, second};
    game.start(true);
    EXPECT_EQ(game.countTickets("unit_no_home"), 1);
    // The set is changed before the notification, because hasHome answers from it when the game
    // checks again. The ticket stays as long as second has no home.
    game.homeless.erase(first);
    game.notifyHomeChanged(first, nullptr);
    EXPECT_TRUE(game.hasTicket(game::map::UnitHomelessTicket::getInstance()));
    game.homeless.clear();
    game.notifyHomeChanged(second, nullptr);
    EXPECT_EQ(game.countTickets("unit_no_home"), 0);
}

TEST(VarnholtGameInstance, CapacityAndTavernHints)
{
    // The build buttons of the capacity hints offer the catalogue's classes.
    varnholt::getStaticBuildings();
    ProductGame game;
    game.getTypes()->addPackage("global/buildings", VarnholtGameInstance::getGlobalBuildingsPackage());
    Townie* townie = nullptr;
    for (int i = 0; i < 40; ++i) {
        townie = game.addTownie();
    }
    game.start(true);
    ASSERT_EQ(game.getInhabitantCount(), 40);
    game::eco::Economy& economy = *game.getEconomy();

    // A town that never had a market never shows the hint.
    economy.satisfyNeed(townie, "market", 0.2f);
    EXPECT_EQ(game.countTickets("market_capacity_full"), 0);
    // 30 places for 40 inhabitants are too few, and the next satisfyNeed call brings up the hint.
    // The capacity has to be set before that call, which is what makes the game look at it.
    game.marketCapacity = 30;
    economy.satisfyNeed(townie, "market", 0.3f);
    EXPECT_EQ(game.countTickets("market_capacity_full"), 1);
    // 40 places for 40 inhabitants are enough: an equal capacity takes the hint away.
    game.marketCapacity = 40;
    economy.satisfyNeed(townie, "market", 0.4f);
    EXPECT_EQ(game.countTickets("market_capacity_full"), 0);

    game.marketCapacity = 30;
    game.entertainmentCapacity = 30;
    game.churchCapacity = 30;
    game.tavernCapacity = 30;
    const struct {
        const char* satisfaction;
        std::vector<std::string> classes;
    } hints[] = {
        {"market", {"building_market"}},
        {"entertainment",
         {"building_jousting", "building_archery_contest", "building_jugglercamp", "building_fairground"}},
        {"religion", {"building_church"}},
        {"tavern", {"building_tavern"}},
    };
    for (const auto& hint : hints) {
        economy.satisfyNeed(townie, hint.satisfaction, 0.5f);
        const game::eco::BuildingFullTicket* ticket = nullptr;
        for (const auto& entry : game.getTicketCenter()->getEntries()) {
            // The key is the satisfaction's name with a suffix, for example
            // religion_capacity_full, the hint that goes with churchCapacity.
            if (entry.ticket->getKey() == std::string(hint.satisfaction) + "_capacity_full") {
                ticket = dynamic_cast<const game::eco::BuildingFullTicket*>(entry.ticket.get());
            }
        }
        ASSERT_NE(ticket, nullptr) << hint.satisfaction;
        std::vector<std::string> classes;
        for (const game::map::BuildingClass* buildingClass : ticket->getBuildingClasses()) {
            classes.push_back(buildingClass->getId());
        }
        // The vectors compare in order, so the entertainment classes have to be offered in the
        // order listed above.
        EXPECT_EQ(classes, hint.classes) << hint.satisfaction;
        EXPECT_EQ(ticket->getButtonIcon(), "but_build_2.png");
    }

    // The same resource gives the same ticket object, which lets the test ask the centre for that
    // very ticket.
    const auto juice = varnholt::TavernNoJuiceTicket::get(&game::eco::Resources::juice);
    EXPECT_EQ(juice, varnholt::TavernNoJuiceTicket::get(&game::eco::Resources::juice));
    economy.satisfyNeed(townie, "juice", 0.1f);
    EXPECT_FALSE(game.hasTicket(juice));
    // With no usable tavern there was no hint at 0.1; with one, 0.2 posts it and 0.5 withdraws it.
    // The exact limit between these two is left open here.
    game.usableTaverns = 1;
    economy.satisfyNeed(townie, "juice", 0.2f);
    EXPECT_TRUE(game.hasTicket(juice));
    economy.satisfyNeed(townie, "juice", 0.5f);
    EXPECT_FALSE(game.hasTicket(juice));
}

class FireLog : public varnholt::VarnholtGameEventListener {
public:
    void onBuildingOnFire(game::map::Building* building) override { fires.push_back(building); }
    void onTownieInfected(game::map::Unit* unit) override { infected.push_back(unit); }
    std::vector<game::map::Building*> fires;
    std::vector<game::map::Unit*> infected;
};

TEST(VarnholtGameInstance, FiresAndPlagueChooseOnlyEventCapableBuildings)
{
    ProductGame game;
    game::map::BuildingClass mill("mill", 1, 1, 0);
    mill.setDecayRate(0.01f);
    game::map::BuildingClass well("well", 1, 1, 0);
    std::vector<game::map::Building*> mills;
    for (int i = 0; i < 3; ++i) {
        mills.push_back(new game::map::Building(&game, "mill", &mill));
        game.getMap()->addObject(mills.back());
    }
    game.getMap()->addObject(new game::map::Building(&game, "well", &well));
    // A fire that is already out still sits in the building's action list. It is that entry, and
    // not an active fire, that keeps the third mill from being chosen.
    auto* busy = new varnholt::FireAction();
    busy->state = varnholt::FireAction::Extinguished;
    busy->setBuilding(mills[2]);
    mills[2]->addAction(busy);
    FireLog log;
    // The cast picks the addListener overload, since the game also takes other kinds of listeners,
    // such as the quest flag listener further down.
    game.addListener(static_cast<varnholt::VarnholtGameEventListener*>(&log));

    // More fires than candidates: each candidate burns once; a building with an action never.
    game.setBuildingsOnFire("mill", 5, true);
    // Five fires were asked for and two mills were free, so exactly these two burn, each at
    // Outbreak with 5 on the timer.
    for (int i = 0; i < 2; ++i) {
        varnholt::FireAction* fire = varnholt::FireAction::findActive(mills[i]);
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->state, varnholt::FireAction::Outbreak);
        EXPECT_FLOAT_EQ(fire->timer, 5.0f);
        EXPECT_EQ(fire->getAttachedMap(), game.getMap());
    }
    EXPECT_EQ(mills[2]->getActions().size(), 1u);
    EXPECT_EQ(varnholt::FireAction::findActive(mills[2]), nullptr);
    EXPECT_EQ(log.fires.size(), 2u);
    // The well was given no decay rate and so is no candidate, even when named; the log stays at
    // two.
    game.setBuildingsOnFire("well", 1, false);
    EXPECT_EQ(log.fires.size(), 2u);

    // The plague picks among both workshops; the pet is no townsman and stays well.
    ProductGame town;
    auto* workshop = new game::map::Building(&town, "workshop", &mill);
    auto* empty = new game::map::Building(&town, "workshop", &mill);
    town.getMap()->addObject(workshop);
    town.getMap()->addObject(empty);
    Townie* worker = town.addTownie();
    Townie* pet = town.addTownie();
    workshop->addWorker(worker);
    workshop->addWorker(pet);
    // Of the two units at work just this one gets a townsman's controller, so one falls ill
    // although five are asked for.
    town.controllers[worker] = std::make_unique<varnholt::TownieController>();
    FireLog sick;
    town.addListener(static_cast<varnholt::VarnholtGameEventListener*>(&sick));
    town.makeWorkersSick("", 5);
    EXPECT_EQ(sick.infected, std::vector<game::map::Unit*>{worker});
    EXPECT_EQ(town.controllers[worker]->getIllnessStage(), varnholt::BasicTownieController::Ill);
    town.makeWorkersSick("nothing of that name", 5);
    EXPECT_EQ(sick.infected.size(), 1u);
    // The maps are emptied while the building classes are still alive: those are declared after
    // the first game and so are destroyed before it.
    town.getMap()->clear();
    game.getMap()->clear();
}

class FlagLog : public game::QuestFlagListener {
public:
    void onQuestFlagChanged(game::GameInstance*, const std::string& key, bool value) override
    {
        log.push_back(key + "=" + (value ? "1" : "0"));
    }
    std::vector<std::string> log;
};

TEST(VarnholtGameInstance, UnlocksChunkKeepsTheQuestFlags)
{
    ProductGame saved;
    saved.unlockKey("bakery_constructed");
    saved.setKeyAllowed("building_level_2_food", true);
    saved.setKeyAllowed("merchant", false);
    saved.getQuestFlags()["bridge_built"] = true;
    saved.getQuestFlags()["met_the_mayor"] = false;
    const auto chunk = saved.createUnlocksChunk();
    EXPECT_EQ(chunk->getTag(), 11);
    EXPECT_EQ(chunk->getVersion(), 2);

    ProductGame loaded;
    FlagLog flags;
    loaded.addListener(static_cast<game::QuestFlagListener*>(&flags));
    // Gives the loading game one flag that already agrees with the save, so that a load reporting
    // each flag it reads would be noticed.
    loaded.getQuestFlags()["met_the_mayor"] = false;
    ASSERT_TRUE(loaded.loadUnlocks(*chunk));
    EXPECT_TRUE(loaded.isKeyUnlocked("bakery_constructed"));
    EXPECT_TRUE(loaded.isKeyAllowed("building_level_2_food"));
    EXPECT_TRUE(loaded.isKeyDisallowed("merchant"));
    EXPECT_EQ(loaded.getQuestFlags(), saved.getQuestFlags());
    // Only the flag whose value changed is told.
    EXPECT_EQ(flags.log, std::vector<std::string>{"bridge_built=1"});

    // A version-0 chunk (keys only) leaves the flags alone; a cut chunk changes nothing.
    const std::string bytes = chunk->getData();
    game::DataChunk old(game::DataChunk::KindData, 0, 11, 0);
    // Takes 35 bytes off the end, the part with the flags: 15 for bridge_built (2 bytes, 12
    // letters, 1 for the value), 16 for met_the_mayor with its 13 letters, and two more fields of
    // 2 bytes. Renaming or adding a flag above means changing this sum.
    const std::string keysOnly = bytes.substr(0, bytes.size() - 2 - (2 + 12 + 1) - (2 + 13 + 1) - 2);
    old.getPayload().write(keysOnly.data(), static_cast<std::streamsize>(keysOnly.size()));
    ProductGame fromOld;
    // Set to the opposite of the saved value, so that a load which touched the flags would show.
    fromOld.getQuestFlags()["bridge_built"] = false;
    ASSERT_TRUE(fromOld.loadUnlocks(old));
    EXPECT_FALSE(fromOld.getQuestFlags().at("bridge_built"));
    EXPECT_TRUE(fromOld.isKeyUnlocked("bakery_constructed"));
    // Tries every third length, from nothing up to at least two bytes short of the whole.
    for (std::size_t cut = 0; cut + 1 < bytes.size(); cut += 3) {
        game::DataChunk cutChunk(game::DataChunk::KindData, 0, 11, 2);
        cutChunk.getPayload().write(bytes.data(), static_cast<std::streamsize>(cut));
        // A new game for each length keeps one load from affecting the next. The bakery key must
        // stay locked even when the cut lies far behind it, so the chunk has to be read to the end
        // before anything is applied.
        ProductGame fresh;
        EXPECT_FALSE(fresh.loadUnlocks(cutChunk)) << cut;
        EXPECT_FALSE(fresh.isKeyUnlocked("bakery_constructed")) << cut;
    }
}

TEST(VarnholtGameInstance, TownLevelBelongsToThePlayer)
{
    // A lambda without captures can reach a static, and the object outlives the games that read
    // it.
    static glimmerix::Properties player;
    game::setProfilePropertiesSource([]() -> glimmerix::Properties* { return &player; });
    {
        ProductGame game;
        // The profile is still empty, which gives level 1 and no experience.
        game.restorePlayerProgress();
        EXPECT_EQ(game.getTownLevel(), 1);
        EXPECT_EQ(game.getExperience(), 0u);
        game.setTownLevel(3, 1234);
        // By now the profile must hold level and experience as text. This game is destroyed at the
        // end of the block, so the next one has to take them from the profile.
        game.prepareSave();
        EXPECT_EQ(player.getString("townlevel"), "3");
        EXPECT_EQ(player.getString("townlevel.xp"), "1234");
    }
    auto restored = varnholt::createGameInstance(nullptr);
    EXPECT_EQ(restored->getTownLevel(), 3);
    EXPECT_EQ(restored->getExperience(), 1234u);
    EXPECT_EQ(restored->getMaxTownLevel(), game::getTownLevelTable().back().level);
    EXPECT_EQ(restored->getTownLevelInfo(restored->getMaxTownLevel() + 1), nullptr);
    // This game comes from the factory function and is no ProductGame, whose destructor would do
    // this.
    restored->destroySubsystems();
    // Takes the source away again, so that later tests do not see this player.
    game::setProfilePropertiesSource(nullptr);
}

} // namespace

namespace {

TEST(VarnholtGameInstance, ThePlayersResearchCountsFromTheFirstRecompute)
{
    static glimmerix::Properties player;
    game::setProfilePropertiesSource([]() -> glimmerix::Properties* { return &player; });
    // The first item of the catalogue that changes a modifier, researched in an earlier game.
    const game::Research* researched = nullptr;
    for (const auto& [category, items] : varnholt::ResearchTree::getInstance().getCategories()) {
        for (const game::Research* item : items) {
            // The null check keeps the first match, since neither loop is left early. A factor of
            // 1.0 is passed over because it could not be told from the neutral value of an item
            // not researched.
            if (!researched && !item->modifiers.empty() && item->modifiers.begin()->second != 1.0f) {
                researched = item;
            }
        }
    }
    ASSERT_NE(researched, nullptr);
    // Written before the game is made: the game is neither started nor updated below, and the
    // factor must be there already.
    player.set(varnholt::ResearchHandlerGlobal::getResearchKey(researched), true);
    {
        ProductGame game;
        EXPECT_NE(dynamic_cast<varnholt::ResearchHandlerGlobal*>(game.getResearchHandler()), nullptr);
        const auto& [name, factor] = *researched->modifiers.begin();
        EXPECT_FLOAT_EQ(game.getModifiers()->getValue(name), factor) << name;
        EXPECT_EQ(game.countResearched(), 1);
    }
    // Emptying the profile shows that the count comes from the player and is not kept from the
    // previous game.
    player.clear();
    {
        ProductGame game;
        EXPECT_EQ(game.countResearched(), 0);
    }
    game::setProfilePropertiesSource(nullptr);
}

} // namespace

namespace {

// Writes what reaches the store platform and the analytics back end as short texts.
class ReportLog : public varnholt::AchievementPlatform, public varnholt::AnalyticsSink {
public:
    ReportLog()
    {
        // Installs itself as both services for as long as it lives. It is therefore declared
        // before the games that report to it, and two of them at once would replace each other.
        varnholt::setAchievementPlatform(this);
        varnholt::setAnalyticsSink(this);
    }
    ~ReportLog() override
    {
        varnholt::setAchievementPlatform(nullptr);
        varnholt::setAnalyticsSink(nullptr);
    }
    bool hasPlayer() const override { return player; }
    bool unlockAchievement(const std::string&) override { return true; }
    bool setAchievementProgress(const std::string&, std::uint32_t) override { return true; }
    bool requestAchievements() override { return true; }
    bool submitScore(const std::string& board, std::uint64_t score) override
    {
        log.push_back("score " + board + " " + std::to_string(score));
        return true;
    }
    void registerDataListener() override {}
    void logEvent(const std::string& name, const std::string& key, const std::string& value) override
    {
        log.push_back(name + " " + key + " " + value);
    }
    void setCurrentMap(const std::string& scenario) override { log.push_back("map " + scenario); }

    bool player = true;
    std::vector<std::string> log;
};

TEST(VarnholtGameInstance, StartReportsTheMapAndWithAPlayerTheScore)
{
    ReportLog reports;
    {
        ProductGame game;
        game.getProperties().set<std::string>("scenario_id", "scenario_brew");
        game.setTownLevel(2, 700);
        game.start(true);
        // The order is fixed: the event, the map, then the score. Setting the town level before
        // start reported nothing by itself, or the score would be here twice.
        EXPECT_EQ(reports.log, (std::vector<std::string>{"MAP_STARTED MAP scenario_brew", "map scenario_brew",
                                                         "score com.qv.varnholt7.lb.townlevel 700"}));
    }
    reports.log.clear();
    // Two things differ from the first game: loading drops the MAP_STARTED event, and the missing
    // player drops the score.
    reports.player = false;
    ProductGame loaded;
    loaded.getProperties().set<std::string>("scenario_id", "scenario_brew");
    loaded.start(false);
    EXPECT_EQ(reports.log, std::vector<std::string>{"map scenario_brew"})
        << "a loaded game without a player: only the map being played";
}

// Saves the product game with a small map chunk, as the map scene would.
class ProductHost : public varnholt::SaveGameHost {
public:
    explicit ProductHost(game::GameInstance* game) : game(game) {}
    game::GameInstance* getSavedGame() override { return game; }
    std::shared_ptr<game::SaveGame> createSaveGame(const qvutil::Directory& folder) override
    {
        auto save = game::SaveGame::create(folder);
        save->setName("town");
        glimmerix::Properties properties;
        properties.set<std::string>("map.uuid", game->getMapUuid());
        save->setProperties(properties);
        // The chunks carry no real content: a compressed container with tag 1 and one child with
        // tag 2, followed by a data chunk with tag 100.
        auto map = std::make_shared<game::DataChunk>(game::DataChunk::KindContainer,
                                                     game::DataChunk::FlagCompressed, 1, 0);
        map->addChild(std::make_shared<game::DataChunk>(game::DataChunk::KindData, 0, 2, 0));
        save->setMapChunk(map);
        save->setDataChunk(std::make_shared<game::DataChunk>(game::DataChunk::KindData, 0, 100, 0));
        return save;
    }
    game::GameInstance* game;
};

TEST(VarnholtGameInstance, EverySuccessfulSaveSubmitsTheTownLevelScore)
{
    vhtest::TempSaveRoot saveRoot;
    // Points the save location at a temporary directory before anything is saved.
    qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
    ReportLog reports;
    ProductGame game;
    game.setTownLevel(3, 1234);
    game.start(false);
    // Drops what start itself reported, so that the line expected below can only come from the
    // save.
    reports.log.clear();
    ProductHost host(&game);
    varnholt::VarnholtSaveGameUtil util(&host);
    ASSERT_NE(util.autosave().game, nullptr);
    EXPECT_EQ(reports.log, std::vector<std::string>{"score com.qv.varnholt7.lb.townlevel 1234"});

    reports.log.clear();
    // A host without a game makes the autosave come back without one, and no score may follow.
    ProductHost nothing(nullptr);
    varnholt::VarnholtSaveGameUtil refused(&nothing);
    EXPECT_EQ(refused.autosave().game, nullptr);
    EXPECT_TRUE(reports.log.empty()) << "a save that did not happen submits nothing";
}

TEST(VarnholtGameInstance, GameInstanceOfFindsOnlyTheProductGameOfTheObjectsMap)
{
    ProductGame product;
    auto* townie = product.addTownie();
    EXPECT_EQ(varnholt::gameInstanceOf(townie), &product);
    EXPECT_EQ(varnholt::gameInstanceOf(nullptr), nullptr);
    Townie loose;
    EXPECT_EQ(varnholt::gameInstanceOf(&loose), nullptr) << "not on a map";

    gametest::TestGameInstance other;
    auto map = std::make_unique<game::map::TileMap>(8, 8, other.getMutex());
    map->resetGroundArea(8, 8);
    other.setMap(std::move(map));
    auto* stranger = new Townie();
    other.getMap()->addObject(stranger);
    EXPECT_EQ(varnholt::gameInstanceOf(stranger), nullptr) << "a game of another kind";
    // This map uses the mutex of the other game but is not set as its map, so sharing the mutex
    // does not make that game its owner.
    game::map::TileMap orphan(8, 8, other.getMutex());
    Townie* unowned = new Townie();
    orphan.addObject(unowned);
    EXPECT_EQ(varnholt::gameInstanceOf(unowned), nullptr) << "a map without a game";
    orphan.clear();
    other.getMap()->clear();
}

} // namespace
