// The tutorial campaign as shipped: six missions of the map list in order, each with a quest
// database that loads whole, starts a quest at once, names only building classes of the game and
// hands on to the next mission; the last one records both tutorials as finished. A mission saved
// at its level end shows it again when loaded.
#include "content/buildings/StaticBuildings.h"
#include "game/instance/LevelendInfo.h"
#include "game/instance/Research.h"
#include "game/instance/SaveGame.h"
#include "game/instance/Scenario.h"
#include "game/instance/ScenarioSaveGame.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/BuildingSelector.h"
#include "game/quests/Objective.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/quests/ResearchTree.h"
#include "game/world/BuildingClass.h"
#include "game/world/TypesList.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"
#include "tools/headless/town/HeadlessGame.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> Missions = {"tutorial_campaign_mission01", "tutorial_campaign_mission02",
                                           "tutorial_campaign_mission03", "tutorial_campaign_mission04",
                                           "tutorial_campaign_mission05", "tutorial_campaign_mission06"};

// The game's building classes, as the quest databases look them up.
game::TypesList& gameTypes()
{
    static game::TypesList* types = [] {
        vhtown::useBuiltResources();
        varnholt::getStaticBuildings();
        auto* list = new game::TypesList();
        list->load("buildings/default.list");
        list->addPackage("global/buildings", varnholt::VarnholtGameInstance::getGlobalBuildingsPackage());
        return list;
    }();
    return *types;
}

// Every element of the document, depth first.
void walk(const tinyxml2::XMLElement* element, const std::function<void(const tinyxml2::XMLElement&)>& visit)
{
    for (; element; element = element->NextSiblingElement()) {
        visit(*element);
        walk(element->FirstChildElement(), visit);
    }
}

std::string attribute(const tinyxml2::XMLElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? value : "";
}

// What a mission's database names.
struct Mission {
    std::string id;
    bool loaded = false;
    std::size_t quests = 0;
    std::size_t questElements = 0;
    // Quests that start with the map: instant, without a start condition.
    std::vector<std::string> firstQuests;
    // (element, building selector) pairs.
    std::vector<std::pair<std::string, std::string>> selectors;
    std::vector<std::string> nextScenarios;
    int scenarioFinished = 0;
    std::multiset<std::string> tutorialFinished;
    // Every text id an attribute names.
    std::set<std::string> texts;
    // The classes the objectives ask the player to build, and the keys the rewards unlock.
    std::vector<std::string> built;
    std::set<std::string> unlocked;
    // The research items the objectives wait for.
    std::vector<std::string> researched;
};

Mission readMission(const game::Scenario& scenario)
{
    Mission mission;
    mission.id = scenario.getId();
    const qvutil::FilePath path(scenario.getQuestDb(), qvutil::Resources);
    auto database = game::loadQuestDatabase(path, nullptr);
    mission.loaded = database != nullptr;
    mission.quests = database ? database->getQuests().size() : 0;

    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.getNativePath().c_str()) != tinyxml2::XML_SUCCESS) {
        return mission;
    }
    walk(document.RootElement(), [&mission](const tinyxml2::XMLElement& element) {
        for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
            if (std::string(a->Value()).rfind("T_", 0) == 0) {
                mission.texts.insert(a->Value());
            }
        }
        const std::string name = element.Name();
        if (name == "quest") {
            ++mission.questElements;
            if (attribute(element, "start") == "instant" && !element.FirstChildElement("start_condition")) {
                mission.firstQuests.push_back(attribute(element, "id"));
            }
        } else if (name == "construct" || name == "construction-started" || name == "building" ||
                   name == "assign" || name == "repair" || name == "destroy-building") {
            mission.selectors.emplace_back(name, attribute(element, "type"));
            if (name == "construct" || name == "construction-started") {
                mission.built.push_back(attribute(element, "type"));
            }
        } else if (name == "unlock") {
            mission.unlocked.insert(attribute(element, "key"));
        } else if (name == "researched") {
            mission.researched.push_back(attribute(element, "id"));
        } else if (name == "keep-building-alive") {
            mission.selectors.emplace_back(name, attribute(element, "target"));
        } else if (name == "show-tooltip") {
            // A tooltip may point at a building or at an element of the screen, such as a button
            // of the side toolbar or an entry of a window's page list (the tutorial's texts test
            // checks those against the screen).
            const std::string target = attribute(element, "target");
            const std::string entry = "_button";
            const bool screen = target.rfind("toolbar_", 0) == 0 ||
                                (target.size() > entry.size() &&
                                 target.compare(target.size() - entry.size(), entry.size(), entry) == 0);
            if (!screen) {
                mission.selectors.emplace_back(name, target);
            }
        } else if (name == "add-map-marker") {
            mission.selectors.emplace_back(name, attribute(element, "building"));
        } else if (name == "scenario-finished") {
            ++mission.scenarioFinished;
            mission.nextScenarios.push_back(attribute(element, "next-scenario"));
        } else if (name == "tutorial-finished") {
            mission.tutorialFinished.insert(attribute(element, "type"));
        }
    });
    return mission;
}

bool namesABuildingClass(const std::string& selector)
{
    for (game::map::BuildingClass* buildingClass : gameTypes().getBuildingClasses()) {
        if (game::BuildingSelector::matchesClass(selector, buildingClass)) {
            return true;
        }
    }
    return false;
}

std::vector<Mission> readCampaign()
{
    gameTypes();
    std::vector<Mission> missions;
    for (const auto& scenario : game::Scenario::loadAll()) {
        if (scenario->getMode() == "tutorial") {
            missions.push_back(readMission(*scenario));
        }
    }
    return missions;
}

} // namespace

TEST(TutorialCampaign, TheMapListHoldsTheSixMissionsInOrderWithTheirMapsAndQuests)
{
    gameTypes();
    std::vector<std::string> ids;
    for (const auto& scenario : game::Scenario::loadAll()) {
        if (scenario->getMode() != "tutorial") {
            continue;
        }
        ids.push_back(scenario->getId());
        EXPECT_TRUE(qvutil::FilePath("maps/" + scenario->getMap(), qvutil::Resources).exists())
            << scenario->getId();
        EXPECT_EQ(scenario->getQuestDb(), "data/quests/" + scenario->getId() + ".xml");
        EXPECT_EQ(scenario->isMilitary(), scenario->getId() == Missions.back()) << scenario->getId();
    }
    EXPECT_EQ(ids, Missions);
}

TEST(TutorialCampaign, EachDatabaseLoadsWholeStartsAQuestAndNamesOnlyBuildingClassesOfTheGame)
{
    const std::vector<Mission> missions = readCampaign();
    ASSERT_EQ(missions.size(), Missions.size());
    std::size_t selectors = 0;
    for (const Mission& mission : missions) {
        SCOPED_TRACE(mission.id);
        EXPECT_TRUE(mission.loaded);
        // A quest the reader dropped would leave the lesson without its step.
        EXPECT_EQ(mission.quests, mission.questElements);
        EXPECT_EQ(mission.firstQuests.size(), 1u);
        selectors += mission.selectors.size();
        for (const auto& [element, selector] : mission.selectors) {
            EXPECT_TRUE(namesABuildingClass(selector)) << element << " names \"" << selector << "\"";
        }
    }
    EXPECT_GE(selectors, 10u);
    // The check itself: a name the catalogue does not know is caught.
    EXPECT_FALSE(namesABuildingClass("building_lumberjak"));
    EXPECT_TRUE(namesABuildingClass("building_lumberjack"));
}

TEST(TutorialCampaign, EachMissionEndsNamingTheNextAndTheLastRecordsBothTutorials)
{
    const std::vector<Mission> missions = readCampaign();
    ASSERT_EQ(missions.size(), Missions.size());
    for (std::size_t i = 0; i < missions.size(); ++i) {
        const Mission& mission = missions[i];
        SCOPED_TRACE(mission.id);
        const bool last = i + 1 == missions.size();
        ASSERT_EQ(mission.scenarioFinished, 1);
        EXPECT_EQ(mission.nextScenarios.front(), last ? std::string() : Missions[i + 1]);
        if (!mission.nextScenarios.front().empty()) {
            EXPECT_NE(game::Scenario::find(mission.nextScenarios.front()), nullptr);
        }
        const std::multiset<std::string> recorded =
            last ? std::multiset<std::string>{"military", "normal"} : std::multiset<std::string>{};
        EXPECT_EQ(mission.tutorialFinished, recorded);
    }
}

TEST(TutorialCampaign, EveryTextOfTheMissionsStandsInEveryLanguage)
{
    std::set<std::string> texts;
    for (const Mission& mission : readCampaign()) {
        texts.insert(mission.texts.begin(), mission.texts.end());
    }
    for (const auto& scenario : game::Scenario::loadAll()) {
        if (scenario->getMode() == "tutorial") {
            texts.insert({scenario->getTextId1(), scenario->getTextId2()});
        }
    }
    ASSERT_GT(texts.size(), 60u);
    for (const char* language : {"en", "de", "fr", "es", "ja"}) {
        std::ifstream file(std::string(VH_RESOURCE_DIR) + "/l10n/" + language + ".strings");
        ASSERT_TRUE(file) << language;
        std::set<std::string> keys;
        for (std::string line; std::getline(file, line);) {
            const std::size_t end = line.find("\" =");
            if (line.rfind("\"T_", 0) == 0 && end != std::string::npos) {
                keys.insert(line.substr(1, end - 1));
            }
        }
        for (const std::string& text : texts) {
            EXPECT_EQ(keys.count(text), 1u) << language << " lacks " << text;
        }
    }
}

// A lesson that asks for a building the player cannot build yet (a class whose keys no building of
// the map, no building an earlier step asks for and no reward of the mission unlocks), or for a
// research above the town level the mission brings, cannot be finished.
TEST(TutorialCampaign, EveryBuildingAndResearchALessonAsksForIsWithinReach)
{
    vhtest::TempSaveRoot saveRoot;
    const std::vector<Mission> missions = readCampaign();
    ASSERT_EQ(missions.size(), Missions.size());
    int asked = 0;
    for (const Mission& mission : missions) {
        SCOPED_TRACE(mission.id);
        auto save = game::ScenarioSaveGame::create(*game::Scenario::find(mission.id));
        ASSERT_TRUE(save->loadData()) << save->getInvalidReason();
        std::string error;
        std::unique_ptr<varnholt::VarnholtGameInstance> game = varnholt::createGameInstance(save, &error);
        ASSERT_NE(game, nullptr) << error;
        ASSERT_TRUE(game->loadMap(*save)) << game->getLoadError();
        game->start(true);
        std::set<std::string> unlocked = mission.unlocked;
        for (const std::string& id : mission.built) {
            game::map::BuildingClass* buildingClass = game::findBuildingClass(game->getTypes(), id);
            ASSERT_NE(buildingClass, nullptr) << id;
            for (const std::string& key : buildingClass->getRequiredKeys()) {
                EXPECT_TRUE(game->isKeyUnlocked(key) || unlocked.count(key) == 1) << id << " needs " << key;
            }
            unlocked.insert(buildingClass->getUnlockKeys().begin(), buildingClass->getUnlockKeys().end());
            ++asked;
        }
        // The mission's first second: its opening rewards are given.
        for (int frame = 0; frame < 10; ++frame) {
            game->update(0.1f, 0.1f);
        }
        for (const std::string& id : mission.researched) {
            const game::Research* item = nullptr;
            for (const auto& [category, items] : varnholt::ResearchTree::getInstance().getCategories()) {
                for (const game::Research* candidate : items) {
                    item = candidate->id == id ? candidate : item;
                }
            }
            ASSERT_NE(item, nullptr) << id;
            EXPECT_LE(item->requiredTownLevel, game->getTownLevel()) << id;
            EXPECT_TRUE(item->requirements.empty()) << id;
            ++asked;
        }
        game->destroySubsystems();
    }
    EXPECT_EQ(asked, 5);
}

namespace {

// A game of the mission as the loading scene makes it, from its scenario or from a save.
std::unique_ptr<varnholt::VarnholtGameInstance> startGame(const std::shared_ptr<game::SaveGame>& save,
                                                          bool newGame)
{
    std::string error;
    EXPECT_TRUE(save->loadData()) << save->getInvalidReason();
    std::unique_ptr<varnholt::VarnholtGameInstance> game = varnholt::createGameInstance(save, &error);
    EXPECT_NE(game, nullptr) << error;
    if (game) {
        EXPECT_TRUE(game->loadMap(*save)) << game->getLoadError();
        game->start(newGame);
    }
    return game;
}

std::unique_ptr<varnholt::VarnholtGameInstance> saveAndLoad(varnholt::VarnholtGameInstance& game,
                                                            const std::string& slot)
{
    qvutil::Directory folder(slot, qvutil::SaveData);
    folder.create();
    std::shared_ptr<game::SaveGame> save = game::createSaveGame(game, folder);
    save->save();
    auto stored = game::SaveGame::create(folder);
    EXPECT_TRUE(stored->readHeader()) << stored->getInvalidReason();
    return startGame(stored, false);
}

} // namespace

// The fourth mission ends when its last step is met, before the player claims it. Saved there (the
// autosave before the level end, or a save and exit from it), the level end comes back with the
// load, as the step's rewards do not run again; played on, it does not.
TEST(TutorialCampaign, AMissionSavedAtItsLevelEndShowsItAgainUntilThePlayerPlaysOn)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
    gameTypes();
    std::unique_ptr<varnholt::VarnholtGameInstance> game =
        startGame(game::ScenarioSaveGame::create(*game::Scenario::find("tutorial_campaign_mission04")), true);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getPendingLevelEnd(), game::GameInstance::LevelEnd::None);
    game::QuestTracker* collect = game->getQuestHandler()->findActive("TUT04_COLLECT");
    ASSERT_NE(collect, nullptr);
    collect->start();
    for (const auto& objective : collect->getObjectiveTrackers()) {
        objective->setState(game::ObjectiveTracker::Reached);
    }
    ASSERT_EQ(collect->getState(), game::QuestTracker::Successful);

    std::unique_ptr<varnholt::VarnholtGameInstance> loaded = saveAndLoad(*game, "at_the_end");
    ASSERT_NE(loaded, nullptr);
    game::LevelendInfo info;
    ASSERT_EQ(loaded->getPendingLevelEnd(&info), game::GameInstance::LevelEnd::Won);
    EXPECT_EQ(info.message, "T_QUEST_TUT04_END");
    EXPECT_EQ(info.nextScenario, "tutorial_campaign_mission05");
    EXPECT_TRUE(info.continueButton);
    EXPECT_TRUE(info.exitButton);
    EXPECT_TRUE(info.continueText.empty() && info.nextText.empty() && info.exitText.empty());

    loaded->dismissLevelEnd();
    std::unique_ptr<varnholt::VarnholtGameInstance> playedOn = saveAndLoad(*loaded, "played_on");
    ASSERT_NE(playedOn, nullptr);
    EXPECT_EQ(playedOn->getPendingLevelEnd(), game::GameInstance::LevelEnd::None);
    for (auto* each : {game.get(), loaded.get(), playedOn.get()}) {
        each->destroySubsystems();
    }
}
