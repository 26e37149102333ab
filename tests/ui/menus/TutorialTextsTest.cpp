// The tutorial's words as the player reads them: every step that waits for the player says what
// to do in the conversation or the tooltip it starts with, and names the tabs, buildings, goods and
// research there as the screen shows them, in each of the five languages; the first mission points
// at its forest in the direction the screen shows it from the headquarters.
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/Street.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "game/buildmenu/BuildMenuConfig.h"
#include "game/eco/Resource.h"
#include "game/instance/Research.h"
#include "game/instance/Scenario.h"
#include "game/instance/ScenarioSaveGame.h"
#include "game/instance/Theme.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/ResearchTree.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "platform/files/FileRoots.h"
#include "scenes/mapscene/TileMapProjection.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/game/TestGame.h"
#include "ui/buildmenu/BuildMenu.h"
#include "ui/buildmenu/ContextMenu.h"
#include "ui/menus/IngameMenu.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const Languages[] = {"en", "de", "es", "fr", "ja"};

// The objectives the player meets by doing something; the others (town level, taxes) come with
// time.
const std::set<std::string> PlayerObjectives = {"ui-view-opened", "ui-view-closed",   "ui-button-pressed",
                                                "street",         "construct",        "construction-started",
                                                "buy-resource",   "sell-resource",    "researched",
                                                "produce",        "soldiers-in-town", "assign"};

struct Objective {
    std::string kind;
    std::map<std::string, std::string> attributes;
};

struct Step {
    int mission = 0;
    std::string id;
    std::vector<Objective> objectives;
    // The text keys of the conversation and the tooltips the step starts with.
    std::vector<std::string> texts;
    // Those of its conversation alone.
    std::vector<std::string> conversation;
    // The building selectors it marks or points its tooltip at.
    std::vector<std::string> marked;
};

std::map<std::string, std::string> attributesOf(const tinyxml2::XMLElement& element)
{
    std::map<std::string, std::string> attributes;
    for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
        attributes[a->Name()] = a->Value();
    }
    return attributes;
}

std::vector<Step> readSteps()
{
    std::vector<Step> steps;
    for (int mission = 1; mission <= 6; ++mission) {
        const std::string path = std::string(VH_RESOURCE_DIR) + "/data/quests/tutorial_campaign_mission0" +
                                 std::to_string(mission) + ".xml";
        tinyxml2::XMLDocument document;
        EXPECT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
        const tinyxml2::XMLElement* group =
            document.RootElement() ? document.RootElement()->FirstChildElement("group") : nullptr;
        for (const tinyxml2::XMLElement* quest = group ? group->FirstChildElement("quest") : nullptr; quest;
             quest = quest->NextSiblingElement("quest")) {
            Step step;
            step.mission = mission;
            step.id = quest->Attribute("id") ? quest->Attribute("id") : "";
            if (const tinyxml2::XMLElement* objectives = quest->FirstChildElement("objectives")) {
                for (const tinyxml2::XMLElement* o = objectives->FirstChildElement(); o;
                     o = o->NextSiblingElement()) {
                    step.objectives.push_back({o->Name(), attributesOf(*o)});
                }
            }
            const tinyxml2::XMLElement* started = quest->FirstChildElement("onStarted");
            for (const tinyxml2::XMLElement* e = started ? started->FirstChildElement() : nullptr; e;
                 e = e->NextSiblingElement()) {
                const std::string name = e->Name();
                if (name == "conversation") {
                    for (const tinyxml2::XMLElement* s = e->FirstChildElement("statement"); s;
                         s = s->NextSiblingElement("statement")) {
                        step.texts.push_back(s->Attribute("message") ? s->Attribute("message") : "");
                        step.conversation.push_back(step.texts.back());
                    }
                } else if (name == "show-tooltip") {
                    step.texts.push_back(e->Attribute("text") ? e->Attribute("text") : "");
                    step.marked.push_back(e->Attribute("target") ? e->Attribute("target") : "");
                } else if (name == "add-map-marker") {
                    step.marked.push_back(e->Attribute("building") ? e->Attribute("building") : "");
                }
            }
            steps.push_back(step);
        }
    }
    return steps;
}

// A name the screen shows, in the language loaded.
struct Name {
    std::string what;
    std::function<std::string()> text;
};

Name textOf(const std::string& key)
{
    return {key, [key]() { return qvutil::Localization::getTextRef(key); }};
}

// The names on screen that a step's words must use: the build menu's tab and button of a building
// or the streets, the in-game menu's category and page of a view, the building a context menu
// belongs to, the good and the merchant's tab of a trade, the research page and card, and the
// workers tab where a building gets the workers (or guards) a step waits for.
class ScreenNames {
public:
    ScreenNames()
    {
        varnholt::getStaticBuildings();
        game.getTypes()->load("buildings/default.list");
        game.getTypes()->addPackage("global/buildings",
                                    varnholt::VarnholtGameInstance::getGlobalBuildingsPackage());
        using namespace vhui::window;
        categories = {
            {createQuestsCategoryTab(), {}},
            {createStockCategoryTab(),
             {createWarehousesTab(), createMerchantTab(), createTradeGuildTab(), createTradeLogTab()}},
            {createHappinessFinancesCategoryTab(),
             {createHappinessOverviewTab(), createHappinessNeedsTab(), createHappinessDesiresTab(),
              createTaxesTab()}},
            {createResearchCategoryTab(),
             {createResearchOverviewTab(), createResearchBuildingsTab(), createResearchFinancesTab(),
              createResearchPopulationTab(), createResearchMilitaryTab()}},
            {createStatisticsCategoryTab(),
             {createInfluencesTab(), createTownInfoTab(), createBuildingsTab()}},
            {createMilitaryCategoryTab(),
             {createMilitaryOverviewTab(), createMilitaryBuildingsTab(), createMilitarySuppliesTab()}}};
    }

    std::vector<Name> of(const Step& step, const Objective& objective)
    {
        const auto attribute = [&objective](const char* key) {
            const auto it = objective.attributes.find(key);
            return it == objective.attributes.end() ? std::string() : it->second;
        };
        const std::string& kind = objective.kind;
        if (kind == "construct" || kind == "construction-started") {
            return building(attribute("type"));
        }
        if (kind == "street") {
            return streets();
        }
        if (kind == "ui-view-opened") {
            return view(step, attribute("id"));
        }
        if (kind == "buy-resource" || kind == "sell-resource") {
            const game::eco::Resource* resource = game::eco::Resource::findByName(attribute("resource"));
            EXPECT_NE(resource, nullptr) << attribute("resource");
            return {{attribute("resource"), [resource]() { return resource ? resource->getName() : ""; }},
                    contextTab("trade")};
        }
        if (kind == "researched") {
            return research(attribute("id"));
        }
        if (kind == "produce" || kind == "soldiers-in-town") {
            return {contextTab("workers")};
        }
        return {};
    }

private:
    Name contextTab(const std::string& id)
    {
        const vhui::window::ContextMenuTabInfo* tab = vhui::window::findContextMenuTab(id);
        EXPECT_NE(tab, nullptr) << id;
        return textOf(tab ? tab->title : id);
    }

    // The building's button and the build menu tab that holds it.
    std::vector<Name> building(const std::string& id)
    {
        game::map::BuildingClass* buildingClass = game.getTypes()->findBuildingClass(id);
        EXPECT_NE(buildingClass, nullptr) << id;
        std::vector<Name> names{textOf(buildingClass ? buildingClass->getNameTextId() : id)};
        for (const game::BuildMenuCategory& category : game::BuildMenuConfig::getInstance().getCategories()) {
            for (const game::BuildMenuEntry& entry : category.entries) {
                if (entry.id == id) {
                    names.push_back(textOf(category.textId));
                }
            }
        }
        EXPECT_EQ(names.size(), 2u) << id << " stands in no tab of the build menu";
        return names;
    }

    // The build menu's group of street classes and its tab.
    std::vector<Name> streets()
    {
        for (const game::BuildMenuCategory& category : game::BuildMenuConfig::getInstance().getCategories()) {
            for (const game::BuildMenuEntry& entry : category.entries) {
                for (const std::string& item : entry.items) {
                    if (dynamic_cast<varnholt::Street*>(game.getTypes()->findBuildingClass(item))) {
                        return {textOf(entry.textId), textOf(category.textId)};
                    }
                }
            }
        }
        ADD_FAILURE() << "the build menu has no streets";
        return {};
    }

    std::vector<Name> view(const Step& step, const std::string& id)
    {
        if (id == vhui::window::ContextMenuId) {
            // The menu of the building the step points at.
            std::vector<Name> names;
            for (const std::string& marked : step.marked) {
                if (game::map::BuildingClass* buildingClass = game.getTypes()->findBuildingClass(marked)) {
                    names.push_back(textOf(buildingClass->getNameTextId()));
                }
            }
            EXPECT_FALSE(names.empty()) << step.id << " opens a building's menu but marks no building";
            return names;
        }
        for (const auto& [category, pages] : categories) {
            if (category.getId() == id) {
                return {textOf(category.getTitle())};
            }
            for (const vhui::window::Tab& page : pages) {
                if (page.getId() == id) {
                    return {textOf(category.getTitle()), textOf(page.getTitle())};
                }
            }
        }
        // The build menu: its key and button are the tooltip's business.
        EXPECT_EQ(id, vhui::window::BuildMenuId) << step.id;
        return {};
    }

    // The research category, the page of the item's branch and the item's card.
    std::vector<Name> research(const std::string& id)
    {
        for (const auto& [branch, items] : varnholt::ResearchTree::getInstance().getCategories()) {
            for (const game::Research* item : items) {
                if (item->id != id) {
                    continue;
                }
                std::vector<Name> names{{id, [item]() { return item->getName(); }}};
                for (const auto& [category, pages] : categories) {
                    for (const vhui::window::Tab& page : pages) {
                        if (page.getId() == "research_" + branch) {
                            names.push_back(textOf(category.getTitle()));
                            names.push_back(textOf(page.getTitle()));
                        }
                    }
                }
                EXPECT_EQ(names.size(), 3u) << id << " is on no research page";
                return names;
            }
        }
        ADD_FAILURE() << "no research item " << id;
        return {};
    }

    gametest::TestGameInstance game;
    std::vector<std::pair<vhui::window::Tab, std::vector<vhui::window::Tab>>> categories;
};

// ASCII letters lowered: a name may begin a sentence or stand inside one.
std::string lowered(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

class TutorialTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    }
    void TearDown() override
    {
        qvutil::Localization::clear();
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
    }

    static void loadLanguage(const char* language)
    {
        qvutil::LanguageParserOSXStrings parser;
        qvutil::Localization::load(parser, "l10n", qvutil::Locale(language, ""));
    }

    // The step's words in the language loaded, one text.
    static std::string wordsOf(const Step& step) { return wordsOf(step.texts); }
    static std::string wordsOf(const std::vector<std::string>& keys)
    {
        std::string words;
        for (const std::string& key : keys) {
            EXPECT_TRUE(qvutil::Localization::hasText(key)) << key;
            words += qvutil::Localization::getTextRef(key) + "\n";
        }
        return words;
    }

    vhtest::TempSaveRoot saveRoot;
    std::string previousRoot;
};

TEST_F(TutorialTextsTest, EveryStepThatWaitsForThePlayerSaysWhatToDoInTheNamesOnScreen)
{
    const std::vector<Step> steps = readSteps();
    ASSERT_GE(steps.size(), 18u);
    ScreenNames screen;
    int checked = 0;
    const Step* before = nullptr;
    for (const Step& step : steps) {
        // A step that begins as the build menu opens (the previous one waits for it) is hidden
        // there: the menu covers its tooltip, and the map's tooltips give way while the player
        // places what it asks for. The conversation of the step before must say it as well.
        bool hidden = false;
        if (before && before->mission == step.mission) {
            for (const Objective& objective : before->objectives) {
                const auto id = objective.attributes.find("id");
                hidden |= objective.kind == "ui-view-opened" && id != objective.attributes.end() &&
                          id->second == vhui::window::BuildMenuId;
            }
        }
        const Step* announcing = hidden ? before : nullptr;
        before = &step;
        SCOPED_TRACE("mission " + std::to_string(step.mission) + ", " + step.id);
        std::vector<Name> names;
        bool waitsForThePlayer = false;
        for (const Objective& objective : step.objectives) {
            if (PlayerObjectives.count(objective.kind) == 1) {
                waitsForThePlayer = true;
                const std::vector<Name> more = screen.of(step, objective);
                names.insert(names.end(), more.begin(), more.end());
            }
        }
        if (!waitsForThePlayer) {
            continue;
        }
        EXPECT_FALSE(step.texts.empty()) << "the step says nothing: its task stands only on the quest page";
        for (const char* language : Languages) {
            loadLanguage(language);
            const std::string words = lowered(wordsOf(step));
            for (const Name& name : names) {
                const std::string shown = name.text();
                ASSERT_FALSE(shown.empty()) << name.what;
                EXPECT_NE(words.find(lowered(shown)), std::string::npos)
                    << language << ": the step's words do not name \"" << shown << "\" (" << name.what
                    << ")\n"
                    << words;
                if (announcing) {
                    const std::string told = lowered(wordsOf(announcing->conversation));
                    EXPECT_NE(told.find(lowered(shown)), std::string::npos)
                        << language << ": " << announcing->id << " does not say \"" << shown
                        << "\" before the build menu hides the step\n"
                        << told;
                }
                ++checked;
            }
        }
    }
    // Every building, tab, good and research card the six missions ask for, five times.
    EXPECT_GE(checked, 5 * 20);
}

// Where the first mission's forest stands on screen, seen from the headquarters: one of eight
// directions, counted anticlockwise from the right in steps of 45 degrees (the layer's y goes up).
int forestDirectionOnScreen(std::string& error)
{
    auto save = game::ScenarioSaveGame::create(*game::Scenario::find("tutorial_campaign_mission01"));
    if (!save->loadData()) {
        error = save->getInvalidReason();
        return -1;
    }
    std::unique_ptr<varnholt::VarnholtGameInstance> game = varnholt::createGameInstance(save, &error);
    if (!game || !game->loadMap(*save)) {
        error += game ? game->getLoadError() : "";
        return -1;
    }
    const game::map::TileMap& map = *game->getMap();
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    float forestX = 0.0f;
    float forestY = 0.0f;
    int forests = 0;
    float townX = -1.0f;
    float townY = -1.0f;
    for (const game::map::Building* building : map.getBuildings()) {
        const game::map::BuildingClass* buildingClass = building->getBuildingClass();
        if (buildingClass->isA(&statics.bigForest) || buildingClass->isA(&statics.smallForest)) {
            forestX += building->getX();
            forestY += building->getY();
            ++forests;
        } else if (buildingClass->isA(statics.headquarters[0].get())) {
            townX = building->getX();
            townY = building->getY();
        }
    }
    varnholt::TileMetrics metrics = varnholt::getTileMetrics();
    if (const game::Theme* theme = game->getTheme(); theme && theme->tileWidth > 0.0f) {
        metrics.tileWidth = static_cast<int>(theme->tileWidth);
        metrics.tileHeight = static_cast<int>(theme->tileHeight);
    }
    const game::scenes::mapscene::TileMapProjection projection(
        map.getWidth(), map.getHeight(), metrics.tileWidth, metrics.tileHeight, metrics.heightStep);
    game->destroySubsystems();
    if (forests == 0 || townX < 0.0f) {
        error = "the map has no forest or no headquarters";
        return -1;
    }
    const cocos2d::Vec2 town = projection.tileToPosition(townX, townY, 0.0f);
    const cocos2d::Vec2 forest = projection.tileToPosition(forestX / forests, forestY / forests, 0.0f);
    const double angle = std::atan2(forest.y - town.y, forest.x - town.x);
    return (static_cast<int>(std::lround(angle / (M_PI / 4.0))) + 8) % 8;
}

TEST_F(TutorialTextsTest, TheFirstStreetGoesTowardsTheForestWhereTheScreenShowsIt)
{
    // Each direction in the words of each language, in the order of Languages.
    const std::vector<std::vector<std::string>> directions = {
        {"to the right", "rechts", "a la derecha", "à droite", "右"},
        {"above and to the right", "rechts oberhalb", "arriba a la derecha", "en haut à droite", "右上"},
        {"above", "oberhalb", "arriba", "en haut", "上"},
        {"above and to the left", "links oberhalb", "arriba a la izquierda", "en haut à gauche", "左上"},
        {"to the left", "links", "a la izquierda", "à gauche", "左"},
        {"below and to the left", "links unterhalb", "abajo a la izquierda", "en bas à gauche", "左下"},
        {"below", "unterhalb", "abajo", "en bas", "下"},
        {"below and to the right", "rechts unterhalb", "abajo a la derecha", "en bas à droite", "右下"}};
    varnholt::getStaticBuildings();
    std::string error;
    const int direction = forestDirectionOnScreen(error);
    ASSERT_GE(direction, 0) << error;
    // The street step and the conversation before it, which says the step before the build menu
    // hides it.
    std::vector<std::string> keys;
    const std::vector<Step> steps = readSteps();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        for (const Objective& objective : steps[i].objectives) {
            if (steps[i].mission == 1 && objective.kind == "street") {
                ASSERT_GT(i, 0u);
                ASSERT_TRUE(keys.empty()) << "two street steps";
                keys = steps[i - 1].conversation;
                keys.insert(keys.end(), steps[i].texts.begin(), steps[i].texts.end());
            }
        }
    }
    ASSERT_FALSE(keys.empty());
    for (std::size_t language = 0; language < std::size(Languages); ++language) {
        loadLanguage(Languages[language]);
        const std::string words = wordsOf(keys);
        const std::string& right = directions[std::size_t(direction)][language];
        EXPECT_NE(words.find(right), std::string::npos)
            << Languages[language] << ": the forest stands \"" << directions[std::size_t(direction)][0]
            << "\" on screen\n"
            << words;
        // Another direction may stand in the words only as a part of the right one.
        for (const std::vector<std::string>& other : directions) {
            if (right.find(other[language]) == std::string::npos) {
                EXPECT_EQ(words.find(other[language]), std::string::npos)
                    << Languages[language] << ": the words point \"" << other[0] << "\"\n"
                    << words;
            }
        }
    }
}

} // namespace
