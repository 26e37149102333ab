// The coast sandbox as a new game starts it from its shipped map: the buildings the map generator
// placed stand there, its residences fill and the merchant arrives; a save of it loads back with
// the same buildings, cliffs and deposits, and nothing is populated twice. A hunted animal's
// corpse and its meat come back from a save too. Greenmeadow's lake offers fisher huts several
// spots near the town, far apart, where the build mode's preview shows green; the coast sandbox
// starts with what a first food chain needs.
#include "content/buildings/AnimalCorpse.h"
#include "content/buildings/FisherHut.h"
#include "content/buildings/Guardtower.h"
#include "content/buildings/Headquarters.h"
#include "content/buildings/Mine.h"
#include "content/buildings/Residence.h"
#include "content/buildings/Ruin.h"
#include "content/buildings/StaticBuildings.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/ResourceList.h"
#include "game/eco/Stock.h"
#include "game/instance/MapPopulator.h"
#include "game/instance/SaveGame.h"
#include "game/instance/Scenario.h"
#include "game/instance/ScenarioSaveGame.h"
#include "game/instance/Theme.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapListener.h"
#include "game/world/Unit.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using game::map::Building;

std::unique_ptr<varnholt::VarnholtGameInstance>
startGame(const std::shared_ptr<game::SaveGame>& save, bool newGame, const glimmerix::Properties& start = {})
{
    if (!save->loadData()) {
        ADD_FAILURE() << save->getInvalidReason();
        return nullptr;
    }
    std::string error;
    std::unique_ptr<varnholt::VarnholtGameInstance> game = varnholt::createGameInstance(save, &error);
    if (!game) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    // The start properties the new-game page hands over, as the loading scene gives them.
    for (const std::string& key : start.getKeys()) {
        game->getProperties().set<std::string>(key, start.get<std::string>(key, ""));
    }
    if (!game->loadMap(*save)) {
        ADD_FAILURE() << game->getLoadError();
        game->destroySubsystems();
        return nullptr;
    }
    game->start(newGame);
    return game;
}

// Every building as (class id, x, y, orientation, harvest deposits other than the cliff's stone).
using Placed = std::tuple<std::string, int, int, int, std::map<std::string, int>>;

std::vector<Placed> placed(const game::map::TileMap& map)
{
    std::vector<Placed> found;
    for (const Building* building : map.getBuildings()) {
        std::map<std::string, int> deposits;
        for (const game::map::ResourceSlot* slot : building->getResourceSlots()) {
            const game::map::ResourceSlotInfo* definition = slot->getDefinition();
            if (definition->hasFlag(game::map::ResourceSlotInfo::Harvest) &&
                !dynamic_cast<const varnholt::Mine*>(definition->owner)) {
                deposits[definition->resource->getId()] += static_cast<int>(slot->getStock()->getAmount());
            }
        }
        found.emplace_back(building->getBuildingClass()->getId(), building->getTileX(), building->getTileY(),
                           building->getOrientation(), deposits);
    }
    return found;
}

std::map<std::string, int> countByClass(const game::map::TileMap& map)
{
    std::map<std::string, int> counts;
    for (const Building* building : map.getBuildings()) {
        ++counts[building->getBuildingClass()->getId()];
    }
    return counts;
}

const Building* findFirst(const game::map::TileMap& map, const std::string& id)
{
    for (const Building* building : map.getBuildings()) {
        if (building->getBuildingClass()->getId() == id) {
            return building;
        }
    }
    return nullptr;
}

int residents(const game::map::TileMap& map)
{
    int count = 0;
    for (const game::map::Unit* unit : map.getUnits()) {
        count += unit->getHome() ? 1 : 0;
    }
    return count;
}

TEST(ShippedMaps, TheCoastSandboxStartsFurnishedAndLoadsBackTheSame)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
    vhtown::useBuiltResources();
    varnholt::getStaticBuildings();
    varnholt::MapPopulator::getInstance();
    const std::shared_ptr<game::Scenario> scenario = game::Scenario::find("sandbox_coast");
    ASSERT_NE(scenario, nullptr);
    std::unique_ptr<varnholt::VarnholtGameInstance> game =
        startGame(game::ScenarioSaveGame::create(*scenario), true);
    ASSERT_NE(game, nullptr);
    const game::map::TileMap& map = *game->getMap();

    const std::map<std::string, int> counts = countByClass(map);
    const auto count = [&](const std::string& id) {
        auto found = counts.find(id);
        return found == counts.end() ? 0 : found->second;
    };
    EXPECT_EQ(count(varnholt::Headquarters::BaseId), 1);
    EXPECT_EQ(count(varnholt::HeadquartersPlace::TypeId), 1);
    EXPECT_GE(count("forest_1x1") + count("forest_2x2"), 20);
    EXPECT_GE(count(varnholt::Residence::BaseId), 3);
    EXPECT_EQ(count(varnholt::Residence01::BaseId), 1);
    EXPECT_EQ(count(varnholt::RuinMine::TypeId), 1);
    EXPECT_GE(count("ore_vein_00") + count("nuggets_vein_00"), 3);

    // The castle stands on the place's north-east side; the merchant arrives on the place.
    const Building* headquarters = findFirst(map, varnholt::Headquarters::BaseId);
    const Building* place = findFirst(map, varnholt::HeadquartersPlace::TypeId);
    ASSERT_TRUE(headquarters && place);
    EXPECT_EQ(place->getTileY(), headquarters->getTileY() + headquarters->getHeight());
    const game::map::Tile* merchantTile =
        map.getTile(place->getTileX() + place->getWidth() - 1, place->getTileY() + place->getHeight() / 2);
    bool merchant = false;
    for (const game::map::Unit* unit : map.getUnits()) {
        merchant =
            merchant || (map.getTile(unit->getTileX(), unit->getTileY()) == merchantTile && !unit->getHome());
    }
    EXPECT_TRUE(merchant) << "no merchant on the headquarters place";
    const int population = residents(map);
    EXPECT_GT(population, 0) << "the residences fill on a new game";

    // The veins face their cliffs (both directions occur); the ruined mine kept the ore of the
    // vein it stands on.
    std::map<int, int> orientations;
    for (const Placed& building : placed(map)) {
        const std::string& id = std::get<0>(building);
        if (id == "ore_vein_00" || id == "nuggets_vein_00" || id == varnholt::RuinMine::TypeId) {
            ++orientations[std::get<3>(building)];
            EXPECT_FALSE(std::get<4>(building).empty()) << id << " holds no deposit";
        }
    }
    EXPECT_GT(orientations[7], 0);
    EXPECT_GT(orientations[1], 0);
    EXPECT_EQ(orientations.size(), 2u);
    for (const Placed& building : placed(map)) {
        if (std::get<0>(building) == varnholt::RuinMine::TypeId) {
            EXPECT_EQ(std::get<4>(building), (std::map<std::string, int>{{"ore", 300}}));
        }
    }

    const std::vector<Placed> before = placed(map);
    const qvutil::Directory folder("shipped_sandbox", qvutil::SaveData);
    ASSERT_TRUE(folder.create());
    std::shared_ptr<game::SaveGame> save = game::createSaveGame(*game, folder);
    ASSERT_NE(save, nullptr);
    save->save();
    game->destroySubsystems();
    game.reset();

    std::shared_ptr<game::SaveGame> stored = game::SaveGame::create(folder);
    ASSERT_TRUE(stored->readHeader()) << stored->getInvalidReason();
    std::unique_ptr<varnholt::VarnholtGameInstance> reloaded = startGame(stored, false);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(placed(*reloaded->getMap()), before);
    EXPECT_EQ(residents(*reloaded->getMap()), population) << "a loaded game populates nothing again";
    reloaded->destroySubsystems();
}

TEST(ShippedMaps, AHuntedAnimalsCorpseAndItsMeatLoadBack)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
    vhtown::useBuiltResources();
    varnholt::getStaticBuildings();
    varnholt::MapPopulator::getInstance();
    const std::shared_ptr<game::Scenario> scenario = game::Scenario::find("sandbox_coast");
    ASSERT_NE(scenario, nullptr);
    std::unique_ptr<varnholt::VarnholtGameInstance> game =
        startGame(game::ScenarioSaveGame::create(*scenario), true);
    ASSERT_NE(game, nullptr);
    game::map::TileMap& map = *game->getMap();

    // Laid down as a hunter's shot lays it: a deer's with 5 meat, a bunny's with the full 8.
    const Building* headquarters = findFirst(map, varnholt::Headquarters::BaseId);
    ASSERT_NE(headquarters, nullptr);
    const int x0 = headquarters->getTileX() + headquarters->getWidth() + 6;
    const int y0 = headquarters->getTileY();
    // A corpse gives way to what is placed on it, so the two lie apart.
    int dx = 0;
    for (auto [corpseClass, meat] :
         {std::pair{&varnholt::AnimalCorpse::deer(), 5.0f},
          std::pair{&varnholt::AnimalCorpse::bunny(), varnholt::AnimalCorpse::Meat}}) {
        Building* corpse = corpseClass->createBuilding(game.get());
        corpse->setOrientation(varnholt::AnimalCorpse::orientationFor(2));
        corpse->getResourceSlots()[0]->getStock()->setClamped(meat);
        ASSERT_TRUE(varnholt::AnimalCorpse::placeNear(&map, corpse, x0 + dx, y0));
        dx += 4;
    }
    const auto corpses = [](const game::map::TileMap& on) {
        std::vector<Placed> found;
        for (const Placed& building : placed(on)) {
            if (std::get<0>(building).find("_corpse") != std::string::npos) {
                found.push_back(building);
            }
        }
        return found;
    };
    const std::vector<Placed> before = corpses(map);
    ASSERT_EQ(before.size(), 2u);

    const qvutil::Directory folder("hunted", qvutil::SaveData);
    ASSERT_TRUE(folder.create());
    std::shared_ptr<game::SaveGame> save = game::createSaveGame(*game, folder);
    ASSERT_NE(save, nullptr);
    save->save();
    game->destroySubsystems();
    game.reset();

    std::shared_ptr<game::SaveGame> stored = game::SaveGame::create(folder);
    ASSERT_TRUE(stored->readHeader()) << stored->getInvalidReason();
    std::unique_ptr<varnholt::VarnholtGameInstance> reloaded = startGame(stored, false);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(corpses(*reloaded->getMap()), before);
    reloaded->destroySubsystems();
}

// The build mode's preview judges a spot through a feedback receiver; only its answer counts here.
class Preview : public game::map::IPlacementFeedbackReceiver {
public:
    void report(int, int, bool) override {}
};

// Where a fisher hut may stand within `near` tiles of the headquarters, as the build mode's
// preview shows it green.
std::vector<std::pair<int, int>> fisherHutSpots(varnholt::VarnholtGameInstance& game, int near)
{
    game::map::TileMap& map = *game.getMap();
    const Building* headquarters = findFirst(map, varnholt::Headquarters::BaseId);
    if (!headquarters) {
        ADD_FAILURE() << "no headquarters";
        return {};
    }
    varnholt::FisherHut& hut = *varnholt::getStaticBuildings().fisherHuts[0];
    Building* preview = hut.createPreviewBuilding(&game, "");
    preview->setMap(&map);
    Preview verdict;
    std::vector<std::pair<int, int>> spots;
    for (int dy = -near; dy <= near; ++dy) {
        for (int dx = -near; dx <= near; ++dx) {
            const int x = headquarters->getTileX() + dx;
            const int y = headquarters->getTileY() + dy;
            if (dx * dx + dy * dy <= near * near && hut.canPlaceAt(preview, &map, x, y, &verdict)) {
                spots.emplace_back(x, y);
            }
        }
    }
    delete preview;
    return spots;
}

std::unique_ptr<varnholt::VarnholtGameInstance> newGameOf(const char* id,
                                                          const glimmerix::Properties& start = {})
{
    vhtown::useBuiltResources();
    varnholt::getStaticBuildings();
    varnholt::MapPopulator::getInstance();
    const std::shared_ptr<game::Scenario> scenario = game::Scenario::find(id);
    if (!scenario) {
        ADD_FAILURE() << "no scenario " << id;
        return nullptr;
    }
    return startGame(game::ScenarioSaveGame::create(*scenario), true, start);
}

// Within 16 tiles of the headquarters, as the quests' player looks for them.
constexpr int NearTown = 16;

TEST(ShippedMaps, GreenmeadowsLakeOffersFisherHutsSeveralSpotsNearTheTown)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
    std::unique_ptr<varnholt::VarnholtGameInstance> game = newGameOf("starter");
    ASSERT_NE(game, nullptr);
    const std::vector<std::pair<int, int>> spots = fisherHutSpots(*game, NearTown);
    EXPECT_GE(spots.size(), 8u);

    // Huts built one after another on the first spot still valid: the quests ask for six, and a
    // player who picks his spots less tightly finds more a little farther out.
    varnholt::FisherHut& hut = *varnholt::getStaticBuildings().fisherHuts[0];
    std::vector<std::pair<int, int>> built;
    for (std::vector<std::pair<int, int>> left = spots; !left.empty();
         left = fisherHutSpots(*game, NearTown)) {
        Building* building = hut.createBuilding(game.get());
        ASSERT_TRUE(game->getMap()->placeBuilding(left.front().first, left.front().second, building));
        built.push_back(left.front());
    }
    EXPECT_GE(built.size(), 6u);
    double spread = 0.0;
    for (const auto& a : built) {
        for (const auto& b : built) {
            spread = std::max(spread, std::hypot(a.first - b.first, a.second - b.second));
        }
    }
    EXPECT_GE(spread, 15.0) << "the spots lie along one short stretch of shore";
    game->destroySubsystems();
}

// A new player of the coast sandbox starts a first food chain at once: four fisher huts near the
// town, paid from the start stock and staffed; the town's food then lasts the first game hour.
TEST(ShippedMaps, TheCoastSandboxStartsWithAFirstFoodChain)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
    std::unique_ptr<varnholt::VarnholtGameInstance> game = newGameOf("sandbox_coast");
    ASSERT_NE(game, nullptr);
    game::map::TileMap& map = *game->getMap();
    game::eco::GlobalStock& stock = *game->getGlobalStock();
    varnholt::FisherHut& hut = *varnholt::getStaticBuildings().fisherHuts[0];
    for (int i = 0; i < 4; ++i) {
        const std::vector<std::pair<int, int>> spots = fisherHutSpots(*game, NearTown);
        ASSERT_FALSE(spots.empty()) << "no room for fisher hut " << i + 1 << " near the town";
        const game::eco::ResourceList costs = hut.getConstructionCosts(game.get());
        ASSERT_TRUE(stock.canAfford(costs)) << "the start stock does not pay fisher hut " << i + 1;
        stock.pay(costs);
        Building* building = hut.createBuilding(game.get());
        ASSERT_TRUE(
            map.placeBuilding(spots[spots.size() / 2].first, spots[spots.size() / 2].second, building));
        game::map::Unit* fisher = map.findFreeWorker(hut.getJobs().front());
        ASSERT_NE(fisher, nullptr);
        fisher->assignTo(hut.getJobs().front(), building);
    }
    const auto food = [&] {
        float sum = 0.0f;
        for (const game::eco::Resource* resource : game::eco::ResourceGroups::food.getMembers()) {
            if (const game::eco::Stock* held = stock.getStock(resource)) {
                sum += held->getAmount();
            }
        }
        return sum;
    };
    float lowest = food();
    const float frame = 1.0f / 60.0f;
    for (int second = 0; second < 3600; ++second) {
        for (int i = 0; i < 60; ++i) {
            game->update(frame, frame);
            game->realtimeUpdate(frame);
            vhtown::letPathFinderWork(*game);
        }
        lowest = std::min(lowest, food());
        ASSERT_GT(lowest, 0.0f) << "the town ran out of food at second " << second;
    }
    EXPECT_GT(stock.getStock(&game::eco::Resources::fish)->getAmount(), 0.0f) << "no fish reached the store";
    std::printf("lowest food %.0f, at the end %.0f, %d inhabitants\n", lowest, food(),
                map.countInhabitants());
    game->destroySubsystems();
}

// The coast's defence quest, in a bandit game, waits for winter, when its avalanche can come: met
// then, the snow comes down off the plateau north of the town over its south cliff, where the
// mines stand on the veins, and strikes the buildings below it.
TEST(ShippedMaps, TheCoastDefenceWaitsForWinterAndItsAvalancheStrikesBelowThePlateau)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
    // A "yes" to the bandit question starts the game so.
    glimmerix::Properties bandits;
    bandits.set<std::string>("mode", "bandits");
    std::unique_ptr<varnholt::VarnholtGameInstance> game = newGameOf("sandbox_coast", bandits);
    ASSERT_NE(game, nullptr);
    game::map::TileMap& map = *game->getMap();
    game::QuestTracker* defence = game->getQuestHandler()->findActive("SANDBOX_DEFENCE");
    ASSERT_NE(defence, nullptr);
    ASSERT_EQ(game->getTheme()->getId(), "spring");
    EXPECT_EQ(defence->getState(), game::QuestTracker::Pending);

    // Two guard towers at the foot of the cliff, east of the pond, staffed with four soldiers: the
    // quest's first goal, held before winter.
    varnholt::Guardtower& tower = varnholt::getStaticBuildings().guardtowers[0];
    std::vector<Building*> below;
    for (int x = 62; x < 72 && below.size() < 2; ++x) {
        Building* building = tower.createBuilding(game.get());
        if (tower.canPlaceAt(building, &map, x, 26, nullptr) && map.placeBuilding(x, 26, building)) {
            tower.onConstructed(building, &map, x, 26);
            below.push_back(building);
        } else {
            delete building;
        }
    }
    ASSERT_EQ(below.size(), 2u);
    for (Building* building : below) {
        for (int i = 0; i < 2; ++i) {
            game::map::Unit* soldier = map.findFreeWorker(tower.getJob());
            ASSERT_NE(soldier, nullptr);
            soldier->setJob(tower.getJob(), building);
        }
    }
    const Building* headquarters = findFirst(map, "building_hq");
    ASSERT_NE(headquarters, nullptr);
    const float townHall = headquarters->getDurability();
    EXPECT_EQ(defence, game->getQuestHandler()->findActive("SANDBOX_DEFENCE")) << "met before winter";
    EXPECT_FLOAT_EQ(below[0]->getDurability(), 1.0f);

    // Winter: the quest starts, is met by its soldiers and its avalanche (without a view, at once)
    // damages the towers by a fifth to two fifths and leaves the town hall alone.
    game->setSeasonById("winter");
    EXPECT_EQ(game->getQuestHandler()->findActive("SANDBOX_DEFENCE"), nullptr);
    const std::vector<std::string>& finished = game->getQuestHandler()->getFinishedIds();
    EXPECT_NE(std::find(finished.begin(), finished.end(), "SANDBOX_DEFENCE"), finished.end());
    for (Building* building : below) {
        EXPECT_GE(building->getDurability(), 0.6f - 1e-4f);
        EXPECT_LE(building->getDurability(), 0.8f + 1e-4f);
    }
    EXPECT_FLOAT_EQ(headquarters->getDurability(), townHall);
    game->destroySubsystems();
}

// Without bandits (a "no" to the bandit question) the defence quest never starts, winter or not.
TEST(ShippedMaps, TheCoastDefenceStaysAwayWithoutBandits)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
    std::unique_ptr<varnholt::VarnholtGameInstance> game = newGameOf("sandbox_coast");
    ASSERT_NE(game, nullptr);
    game->setSeasonById("winter");
    game::QuestTracker* defence = game->getQuestHandler()->findActive("SANDBOX_DEFENCE");
    ASSERT_NE(defence, nullptr);
    EXPECT_EQ(defence->getState(), game::QuestTracker::Pending);
    const std::vector<std::string>& finished = game->getQuestHandler()->getFinishedIds();
    EXPECT_EQ(std::find(finished.begin(), finished.end(), "SANDBOX_DEFENCE"), finished.end());
    game->destroySubsystems();
}

} // namespace
