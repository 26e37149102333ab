// The tutorial's and Greenmeadow's words as the player reads them: every step says something as it
// starts, with the figures it asks for, and names the buttons, tabs, buildings, goods and research
// as the screen shows them (a button or a tab that has no label by its picture and place), in each
// of the five languages. A step that starts inside a window and is met there is told before the
// window opens and never by a conversation, which would wait behind the window until the step is
// met. A building that works only once the player gives it a worker is never left without the
// words that say how. A tooltip that sends the player to a button of the side toolbar stands at it.
// The first mission points at its forest in the direction the screen shows it from the
// headquarters. A window whose opening ends the scenario is told as the level-end screen that
// replaces it, and a count of coins the top bar cannot show is followed in the quest list.
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/Street.h"
#include "content/townsfolk/GuardUnit.h"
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
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "platform/files/FileRoots.h"
#include "scenes/mapscene/TileMapProjection.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/game/TestGame.h"
#include "ui/buildmenu/BuildMenu.h"
#include "ui/buildmenu/ContextMenu.h"
#include "ui/buildmenu/WorkerSlotsPage.h"
#include "ui/framework/RefPtr.h"
#include "ui/hud/ActionInfoBarPointerWidget.h"
#include "ui/menus/IngameMenu.h"
#include "ui/pages/TradePopupWidget.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const Languages[] = {"en", "de", "es", "fr", "ja"};

// One text in each language, in the order of Languages.
using Words = std::array<const char*, 5>;

// The pictures of the tabs that show no label, as the words call them: the build menu's tabs by
// the ring around their building, the in-game menu's categories and the context menu's tabs by
// their picture.
const std::map<std::string, Words> TabPictures = {
    {"buildmenu_category_infrastructure.png",
     {"blue ring", "blauen Ring", "anillo azul", "anneau bleu", "青い輪"}},
    {"buildmenu_category_harvesting.png",
     {"green ring", "grünen Ring", "anillo verde", "anneau vert", "緑の輪"}},
    {"buildmenu_category_processing.png",
     {"brown ring", "braunen Ring", "anillo marrón", "anneau brun", "茶色の輪"}},
    {"buildmenu_category_special.png", {"red ring", "roten Ring", "anillo rojo", "anneau rouge", "赤い輪"}},
    {"tab_icon_quest.png", {"scroll", "Schriftrolle", "pergamino", "parchemin", "巻物"}},
    {"tab_icon_stock.png", {"crate", "Kiste", "caja", "caisse", "木箱"}},
    {"tab_icon_happiness.png", {"heart", "Herz", "corazón", "cœur", "ハート"}},
    {"tab_icon_research.png", {"book", "Buch", "libro", "livre", "本"}},
    {"tab_icon_military.png",
     {"crossed swords", "gekreuzten Schwert", "espadas cruzadas", "épées croisées", "交差した剣"}},
    {"subcat_icon_workerslots.png",
     {"three figures", "drei Figuren", "tres figuras", "trois personnages", "三人の人影"}},
    {"subcat_icon_merchant.png", {"handshake", "Handschlag", "apretón de manos", "poignée de main", "握手"}},
};

// The side toolbar's button that opens a window, by its picture and its place on screen.
struct ToolbarButton {
    Words picture;
    Words place;
};
const std::map<std::string, ToolbarButton> ToolbarButtons = {
    {vhui::window::IngameMenuId,
     {{"bar chart", "Balkendiagramm", "gráfico de barras", "histogramme", "棒グラフ"},
      {"right edge", "rechten Rand", "borde derecho", "bord droit", "右端"}}},
    {vhui::window::BuildMenuId,
     {{"hammer", "Hammer", "martillo", "marteau", "ハンマー"},
      {"right edge", "rechten Rand", "borde derecho", "bord droit", "右端"}}},
};

// The objectives the player meets by doing something; the others (town level, taxes) come with
// time.
const std::set<std::string> PlayerObjectives = {"ui-view-opened", "ui-view-closed",   "ui-button-pressed",
                                                "street",         "construct",        "construction-started",
                                                "buy-resource",   "sell-resource",    "researched",
                                                "produce",        "soldiers-in-town", "assign"};

// The attributes of an objective that hold the figure it asks for.
const char* const FigureAttributes[] = {"count", "amount", "level"};

struct Objective {
    std::string kind;
    std::map<std::string, std::string> attributes;

    std::string operator[](const char* key) const
    {
        const auto it = attributes.find(key);
        return it == attributes.end() ? std::string() : it->second;
    }
};

struct Tooltip {
    std::string target;
    std::string text;
};

struct Step {
    // The scenario's id and, for the tutorial, the mission's number (0 for Greenmeadow).
    std::string scenario;
    int mission = 0;
    std::string id;
    // The quest's title text key, as the quest list shows it.
    std::string title;
    bool finishesByItself = false;
    // Whether meeting it ends the scenario: the level-end screen then takes the screen at once.
    bool finishesScenario = false;
    std::vector<Objective> startConditions;
    std::vector<Objective> objectives;
    // The text keys of the conversation and the tooltips the step starts with.
    std::vector<std::string> texts;
    // Those of its conversation alone.
    std::vector<std::string> conversation;
    std::vector<Tooltip> tooltips;
    // The building selectors it marks or points its tooltip at.
    std::vector<std::string> marked;
    // What it says when it is met, and whether it closes its tooltips then.
    std::vector<std::string> successWords;
    bool closesTooltips = false;
};

std::map<std::string, std::string> attributesOf(const tinyxml2::XMLElement& element)
{
    std::map<std::string, std::string> attributes;
    for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
        attributes[a->Name()] = a->Value();
    }
    return attributes;
}

std::vector<Objective> objectivesIn(const tinyxml2::XMLElement* list)
{
    std::vector<Objective> objectives;
    for (const tinyxml2::XMLElement* o = list ? list->FirstChildElement() : nullptr; o;
         o = o->NextSiblingElement()) {
        objectives.push_back({o->Name(), attributesOf(*o)});
    }
    return objectives;
}

std::vector<std::string> statementsOf(const tinyxml2::XMLElement& conversation)
{
    std::vector<std::string> keys;
    for (const tinyxml2::XMLElement* s = conversation.FirstChildElement("statement"); s;
         s = s->NextSiblingElement("statement")) {
        keys.push_back(s->Attribute("message") ? s->Attribute("message") : "");
    }
    return keys;
}

// The key steps of one quest database, in their order.
void readSteps(const std::string& scenario, int mission, const std::string& file, std::vector<Step>& steps)
{
    const std::string path = std::string(VH_RESOURCE_DIR) + "/" + file;
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
    const tinyxml2::XMLElement* root = document.RootElement();
    for (const tinyxml2::XMLElement* group = root ? root->FirstChildElement("group") : nullptr; group;
         group = group->NextSiblingElement("group")) {
        for (const tinyxml2::XMLElement* quest = group->FirstChildElement("quest"); quest;
             quest = quest->NextSiblingElement("quest")) {
            if (!quest->BoolAttribute("isKeyQuest")) {
                continue;
            }
            Step step;
            step.scenario = scenario;
            step.mission = mission;
            step.id = quest->Attribute("id") ? quest->Attribute("id") : "";
            step.title = quest->Attribute("title") ? quest->Attribute("title") : "";
            step.finishesByItself = quest->Attribute("finish", "instant") != nullptr;
            step.startConditions = objectivesIn(quest->FirstChildElement("start_condition"));
            step.objectives = objectivesIn(quest->FirstChildElement("objectives"));
            const tinyxml2::XMLElement* started = quest->FirstChildElement("onStarted");
            for (const tinyxml2::XMLElement* e = started ? started->FirstChildElement() : nullptr; e;
                 e = e->NextSiblingElement()) {
                const std::string name = e->Name();
                if (name == "conversation") {
                    for (const std::string& key : statementsOf(*e)) {
                        step.texts.push_back(key);
                        step.conversation.push_back(key);
                    }
                } else if (name == "show-tooltip") {
                    const Tooltip tooltip{e->Attribute("target") ? e->Attribute("target") : "",
                                          e->Attribute("text") ? e->Attribute("text") : ""};
                    step.texts.push_back(tooltip.text);
                    step.tooltips.push_back(tooltip);
                    step.marked.push_back(tooltip.target);
                } else if (name == "add-map-marker") {
                    step.marked.push_back(e->Attribute("building") ? e->Attribute("building") : "");
                }
            }
            if (const tinyxml2::XMLElement* success = quest->FirstChildElement("onSuccess")) {
                if (const char* notification = success->Attribute("notification")) {
                    step.successWords.push_back(notification);
                }
                if (const tinyxml2::XMLElement* conversation = success->FirstChildElement("conversation")) {
                    for (const std::string& key : statementsOf(*conversation)) {
                        step.successWords.push_back(key);
                    }
                }
                step.closesTooltips = success->FirstChildElement("close-tooltips") != nullptr;
                step.finishesScenario = success->FirstChildElement("scenario-finished") != nullptr;
            }
            steps.push_back(step);
        }
    }
}

// The six missions of the tutorial, then Greenmeadow.
std::vector<Step> readSteps()
{
    std::vector<Step> steps;
    for (int mission = 1; mission <= 6; ++mission) {
        const std::string id = "tutorial_campaign_mission0" + std::to_string(mission);
        readSteps(id, mission, "data/quests/" + id + ".xml", steps);
    }
    readSteps("starter", 0, "data/quests/starter.xml", steps);
    return steps;
}

// A name the screen shows, in a language (an index into Languages) whose texts are loaded.
struct Name {
    std::string what;
    std::function<std::string(std::size_t)> text;
};

Name textOf(const std::string& key)
{
    return {key, [key](std::size_t) { return qvutil::Localization::getTextRef(key); }};
}

Name wordsFor(const std::string& what, const Words& words)
{
    return {what, [words](std::size_t language) { return std::string(words[language]); }};
}

// The picture of a tab that shows no label.
Name pictureOf(const std::string& icon)
{
    const auto it = TabPictures.find(icon);
    EXPECT_NE(it, TabPictures.end()) << "a step needs the tab of the picture " << icon
                                     << ": say in TabPictures how the words call it";
    return it == TabPictures.end() ? Name{icon, [icon](std::size_t) { return icon; }}
                                   : wordsFor("the picture " + icon, it->second);
}

// The windows a step's views belong to.
enum class Window { None, BuildMenu, ContextMenu, IngameMenu };

// Whether the building works only once the player gives it a worker: it makes goods, with a job
// of its own.
bool waitsForItsWorker(const game::map::BuildingClass& buildingClass)
{
    if (buildingClass.getJobs().empty() || buildingClass.getMaxWorkers() <= 0) {
        return false;
    }
    for (const game::map::ResourceSlotInfo& slot : buildingClass.getResourceSlots()) {
        if (slot.isOutputOnly() && slot.resource != &game::eco::Resources::coins) {
            return true;
        }
    }
    return false;
}

// The names on screen that a step's words must use: the toolbar button that opens a window, the
// build menu's tab and button of a building or the streets, the in-game menu's category and page
// of a view, the building a context menu belongs to, the good and the merchant's tab of a trade,
// the research category, page and card, and the workers tab (and the job it offers) where a
// building gets the workers or guards a step waits for.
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

    // The names of the objective; `inside` is the window the step starts in, whose button the
    // player has no need of.
    std::vector<Name> of(const Step& step, const Objective& objective, Window inside)
    {
        const std::string& kind = objective.kind;
        if (kind == "construct" || kind == "construction-started") {
            return building(objective["type"]);
        }
        if (kind == "street") {
            return streets();
        }
        if (kind == "ui-view-opened") {
            return view(step, objective["id"], inside);
        }
        if (kind == "buy-resource" || kind == "sell-resource") {
            const game::eco::Resource* resource = game::eco::Resource::findByName(objective["resource"]);
            EXPECT_NE(resource, nullptr) << objective["resource"];
            // The good, the merchant's tab and the button of the trade popup that makes the trade.
            return {{objective["resource"],
                     [resource](std::size_t) { return resource ? resource->getName() : ""; }},
                    contextTab("trade"),
                    textOf(vhui::TradePopupWidget::AcceptText)};
        }
        if (kind == "researched") {
            return research(objective["id"], inside);
        }
        if (kind == "produce") {
            return {contextTab("workers")};
        }
        if (kind == "soldiers-in-town") {
            std::vector<Name> names{contextTab("workers")};
            for (const game::map::BuildingClass* buildingClass : game.getTypes()->getBuildingClasses()) {
                for (const game::map::UnitClass* job : buildingClass->getJobs()) {
                    if (dynamic_cast<const varnholt::GuardUnit*>(job) && buildingClass->getLevel() == 1) {
                        names.push_back(jobOf(*buildingClass));
                    }
                }
            }
            EXPECT_EQ(names.size(), 2u) << "one class of building holds the soldiers";
            return names;
        }
        return {};
    }

    // The window a view opens in, or none.
    Window windowOf(const std::string& view) const
    {
        if (view == vhui::window::BuildMenuId) {
            return Window::BuildMenu;
        }
        if (view == vhui::window::ContextMenuId) {
            return Window::ContextMenu;
        }
        for (const auto& [category, pages] : categories) {
            if (category.getId() == view) {
                return Window::IngameMenu;
            }
            for (const vhui::window::Tab& page : pages) {
                if (page.getId() == view) {
                    return Window::IngameMenu;
                }
            }
        }
        return Window::None;
    }

    // The window where the objective is met once the player acts.
    Window windowMeeting(const Objective& objective) const
    {
        const std::string& kind = objective.kind;
        if (kind == "ui-view-opened") {
            return windowOf(objective["id"]);
        }
        if (kind == "researched") {
            return Window::IngameMenu;
        }
        if (kind == "construct" || kind == "construction-started" || kind == "street") {
            return Window::BuildMenu;
        }
        return Window::None;
    }

    game::map::BuildingClass* findClass(const std::string& id)
    {
        return game.getTypes()->findBuildingClass(id);
    }

    std::vector<game::map::BuildingClass*> buildingClasses() { return game.getTypes()->getBuildingClasses(); }

    // The workers tab's picture and the job it offers for the building.
    std::vector<Name> workersOf(const game::map::BuildingClass& buildingClass)
    {
        return {contextTab("workers"), jobOf(buildingClass)};
    }

private:
    Name contextTab(const std::string& id)
    {
        // The context menu's tabs show their picture alone.
        const vhui::window::ContextMenuTabInfo* tab = vhui::window::findContextMenuTab(id);
        EXPECT_NE(tab, nullptr) << id;
        return pictureOf(tab ? tab->icon : id);
    }

    static Name jobOf(const game::map::BuildingClass& buildingClass)
    {
        return textOf(vhui::WorkerSlotWidget::jobTextKey(buildingClass.getJobs().front()));
    }

    static std::vector<Name> toolbarButton(const std::string& window)
    {
        const ToolbarButton& button = ToolbarButtons.at(window);
        return {wordsFor(window + "'s button", button.picture),
                wordsFor(window + "'s button's place", button.place)};
    }

    // The build menu tab's title and picture.
    static std::vector<Name> buildMenuTab(const game::BuildMenuCategory& category)
    {
        return {textOf(category.textId), pictureOf(category.icon)};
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
                    const std::vector<Name> tab = buildMenuTab(category);
                    names.insert(names.end(), tab.begin(), tab.end());
                }
            }
        }
        EXPECT_EQ(names.size(), 3u) << id << " stands in no tab of the build menu";
        return names;
    }

    // The build menu's group of street classes and its tab.
    std::vector<Name> streets()
    {
        for (const game::BuildMenuCategory& category : game::BuildMenuConfig::getInstance().getCategories()) {
            for (const game::BuildMenuEntry& entry : category.entries) {
                for (const std::string& item : entry.items) {
                    if (dynamic_cast<varnholt::Street*>(game.getTypes()->findBuildingClass(item))) {
                        std::vector<Name> names{textOf(entry.textId)};
                        const std::vector<Name> tab = buildMenuTab(category);
                        names.insert(names.end(), tab.begin(), tab.end());
                        return names;
                    }
                }
            }
        }
        ADD_FAILURE() << "the build menu has no streets";
        return {};
    }

    // The in-game menu's button, the category's title and picture and the page's label.
    std::vector<Name> ingameNames(const vhui::window::Tab& category, const vhui::window::Tab* page,
                                  Window inside)
    {
        std::vector<Name> names;
        if (inside != Window::IngameMenu) {
            names = toolbarButton(vhui::window::IngameMenuId);
        }
        names.push_back(textOf(category.getTitle()));
        names.push_back(pictureOf(category.getIcon()));
        if (page) {
            names.push_back(textOf(page->getTitle()));
        }
        return names;
    }

    std::vector<Name> view(const Step& step, const std::string& id, Window inside)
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
                return ingameNames(category, nullptr, inside);
            }
            for (const vhui::window::Tab& page : pages) {
                if (page.getId() == id) {
                    return ingameNames(category, &page, inside);
                }
            }
        }
        EXPECT_EQ(id, vhui::window::BuildMenuId) << step.id;
        return toolbarButton(vhui::window::BuildMenuId);
    }

    // The research category, the page of the item's branch, the item's card and the button of the
    // card's popup that starts it.
    std::vector<Name> research(const std::string& id, Window inside)
    {
        for (const auto& [branch, items] : varnholt::ResearchTree::getInstance().getCategories()) {
            for (const game::Research* item : items) {
                if (item->id != id) {
                    continue;
                }
                std::vector<Name> names{{id, [item](std::size_t) { return item->getName(); }}};
                for (const auto& [category, pages] : categories) {
                    for (const vhui::window::Tab& page : pages) {
                        if (page.getId() == "research_" + branch) {
                            const std::vector<Name> more = ingameNames(category, &page, inside);
                            names.insert(names.end(), more.begin(), more.end());
                        }
                    }
                }
                EXPECT_GT(names.size(), 1u) << id << " is on no research page";
                names.push_back(textOf("T_STATISTICS_MENU_RESEARCH_START"));
                return names;
            }
        }
        ADD_FAILURE() << "no research item " << id;
        return {};
    }

    gametest::TestGameInstance game;
    std::vector<std::pair<vhui::window::Tab, std::vector<vhui::window::Tab>>> categories;
};

// The id of the side toolbar's button that shows a window open: the button that opens it.
std::string toolbarButtonOf(const std::string& window)
{
    glimmerix::ui::RefPtr<vhui::ActionInfoBarPointerWidget> toolbar(
        vhui::ActionInfoBarPointerWidget::create(nullptr));
    toolbar->onViewOpened(window, nullptr);
    for (int i = 0; i < vhui::ActionInfoBarPointerWidget::ButtonCount; ++i) {
        const vhui::ActionInfoBarPointerWidget::ActionInfoBarPointerButtonWidget* button =
            toolbar->getButton(i);
        if (button && button->isActive()) {
            return button->getId();
        }
    }
    return "";
}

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

    // Whether the words hold every name, in the language loaded; each one missing is a failure.
    static int expectNames(const std::string& words, const std::vector<Name>& names, std::size_t language,
                           const std::string& whose)
    {
        int checked = 0;
        for (const Name& name : names) {
            const std::string shown = name.text(language);
            EXPECT_FALSE(shown.empty()) << name.what;
            EXPECT_NE(lowered(words).find(lowered(shown)), std::string::npos)
                << Languages[language] << ": " << whose << " do not name \"" << shown << "\" (" << name.what
                << ")\n"
                << words;
            ++checked;
        }
        return checked;
    }

    vhtest::TempSaveRoot saveRoot;
    std::string previousRoot;
};

TEST_F(TutorialTextsTest, EveryStepSaysWhatToDoAsItStartsInTheNamesOnScreen)
{
    const std::vector<Step> steps = readSteps();
    ASSERT_GE(steps.size(), 22u);
    ScreenNames screen;
    int checked = 0;
    const Step* before = nullptr;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.scenario + ", " + step.id);
        // The window the step starts in: the step before waits for one of its views to open.
        Window inside = Window::None;
        if (before && before->scenario == step.scenario && before->finishesByItself) {
            for (const Objective& objective : before->objectives) {
                if (objective.kind == "ui-view-opened") {
                    inside = screen.windowOf(objective["id"]);
                }
            }
        }
        const Step* announcing = before;
        before = &step;
        std::vector<Name> names;
        bool metInside = false;
        for (const Objective& objective : step.objectives) {
            if (PlayerObjectives.count(objective.kind) == 1) {
                const std::vector<Name> more = screen.of(step, objective, inside);
                names.insert(names.end(), more.begin(), more.end());
            }
            metInside |= inside != Window::None && screen.windowMeeting(objective) == inside;
        }
        EXPECT_FALSE(step.texts.empty())
            << "the step says nothing as it starts: what it asks stands only in the quest list";
        if (metInside) {
            // The window covers the map and its conversations wait until it closes: the step before
            // says this one, and this one speaks through a tooltip that goes when it is met.
            EXPECT_TRUE(step.conversation.empty())
                << "the conversation comes once the window closes, after the step is met inside it";
            // The tooltip stands at an entry of the window's page list, over the window beside the
            // page the step asks the player to use; the map's tooltips give way to the build menu,
            // which closes as the player goes to place what it asks for.
            if (inside == Window::IngameMenu) {
                for (const Tooltip& tooltip : step.tooltips) {
                    const std::string entry = "_button";
                    EXPECT_TRUE(tooltip.target.size() > entry.size() &&
                                tooltip.target.compare(tooltip.target.size() - entry.size(), entry.size(),
                                                       entry) == 0 &&
                                tooltip.target.rfind("toolbar_", 0) != 0)
                        << "the tooltip at " << tooltip.target
                        << " is not at an entry of the window's page list, in view over it";
                }
            }
        }
        if (!step.tooltips.empty()) {
            EXPECT_TRUE(step.closesTooltips) << "the tooltip stays after the step is met";
        }
        for (std::size_t language = 0; language < std::size(Languages); ++language) {
            loadLanguage(Languages[language]);
            const std::string words = wordsOf(step);
            checked += expectNames(words, names, language, "the step's words");
            if (metInside) {
                checked += expectNames(wordsOf(announcing->conversation), names, language,
                                       announcing->id + "'s conversation, before the window opens,");
            }
            for (const Objective& objective : step.objectives) {
                for (const char* attribute : FigureAttributes) {
                    const std::string figure = objective[attribute];
                    if (!figure.empty() && figure != "1") {
                        EXPECT_NE(words.find(figure), std::string::npos)
                            << Languages[language] << ": the words do not say the " << figure << " of "
                            << objective.kind << "\n"
                            << words;
                    }
                }
            }
        }
    }
    // Every building, tab, good and research card the missions and Greenmeadow ask for, five times.
    EXPECT_GE(checked, 5 * 40);
}

// A tooltip that sends the player to a button of the side toolbar points at that button, not at a
// building on the map.
TEST_F(TutorialTextsTest, ATooltipThatNamesAToolbarButtonPointsAtIt)
{
    const std::vector<Step> steps = readSteps();
    int checked = 0;
    for (std::size_t language = 0; language < std::size(Languages); ++language) {
        loadLanguage(Languages[language]);
        for (const Step& step : steps) {
            for (const Tooltip& tooltip : step.tooltips) {
                const std::string words = lowered(qvutil::Localization::getTextRef(tooltip.text));
                for (const auto& [window, button] : ToolbarButtons) {
                    if (words.find(lowered(button.picture[language])) != std::string::npos) {
                        EXPECT_EQ(tooltip.target, toolbarButtonOf(window))
                            << Languages[language] << ": " << step.scenario << ", " << step.id
                            << ": the tooltip sends the player to the " << button.picture[0] << "\n"
                            << words;
                        ++checked;
                    }
                }
            }
        }
    }
    // The first mission's build menu step, in each language.
    EXPECT_GE(checked, 5);
}

// A building that makes goods gets no worker by itself: the player picks one on its workers tab.
// The first time a scenario asks for such a building, the step that asks for it or the one that
// starts as it stands says how, in the tab's picture and the job's name the tab offers.
TEST_F(TutorialTextsTest, ABuildingThatWaitsForItsWorkerIsNeverLeftWithoutTheWordsThatSayHow)
{
    const std::vector<Step> steps = readSteps();
    ScreenNames screen;
    std::set<std::pair<std::string, std::string>> told;
    int checked = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        for (const Objective& objective : step.objectives) {
            const std::string type = objective["type"];
            const game::map::BuildingClass* buildingClass = type.empty() ? nullptr : screen.findClass(type);
            if ((objective.kind != "construct" && objective.kind != "construction-started") ||
                !buildingClass || !waitsForItsWorker(*buildingClass) ||
                !told.insert({step.scenario, type}).second) {
                continue;
            }
            SCOPED_TRACE(step.scenario + ", " + step.id + ", " + type);
            // Its own words, and those of the steps that start as the building stands.
            std::vector<std::string> keys = step.texts;
            for (const Step& other : steps) {
                bool startsThen = false;
                for (const Objective& condition : other.startConditions) {
                    startsThen |= condition.kind == objective.kind && condition["type"] == type;
                    startsThen |=
                        step.finishesByItself && condition.kind == "quest-done" && condition["id"] == step.id;
                }
                if (other.scenario == step.scenario && startsThen) {
                    keys.insert(keys.end(), other.texts.begin(), other.texts.end());
                }
            }
            for (std::size_t language = 0; language < std::size(Languages); ++language) {
                loadLanguage(Languages[language]);
                checked += expectNames(wordsOf(keys), screen.workersOf(*buildingClass), language,
                                       "the words around the building");
            }
        }
    }
    // The lumberjack of the first mission and of Greenmeadow, the sawmill and the fisher huts.
    EXPECT_GE(checked, 4 * 5 * 2);
}

// The text keys of the tutorial's and Greenmeadow's quests, with the tutorial's tips that the help
// pages show.
std::set<std::string> tutorialTextKeys()
{
    std::set<std::string> keys;
    std::vector<std::string> files{"data/quests/starter.xml"};
    for (int mission = 1; mission <= 6; ++mission) {
        files.push_back("data/quests/tutorial_campaign_mission0" + std::to_string(mission) + ".xml");
    }
    std::function<void(const tinyxml2::XMLElement&)> collect = [&](const tinyxml2::XMLElement& element) {
        for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
            if (std::string(a->Value()).rfind("T_", 0) == 0) {
                keys.insert(a->Value());
            }
        }
        for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            collect(*child);
        }
    };
    for (const std::string& file : files) {
        tinyxml2::XMLDocument document;
        const std::string path = std::string(VH_RESOURCE_DIR) + "/" + file;
        EXPECT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
        if (document.RootElement()) {
            collect(*document.RootElement());
        }
    }
    std::ifstream strings(std::string(VH_RESOURCE_DIR) + "/l10n/en.strings");
    for (std::string line; std::getline(strings, line);) {
        const std::size_t end = line.find('"', 1);
        if (line.rfind("\"T_", 0) == 0 && end != std::string::npos &&
            line.substr(0, end).find("TUTORIAL") != std::string::npos) {
            keys.insert(line.substr(1, end - 1));
        }
    }
    return keys;
}

// The player knows a building by the name its menu and the build menu show. The words call no
// building by another name that the screen never shows for one (the headquarters is no "castle"
// and no "town hall" in them, though its picture is a castle).
TEST_F(TutorialTextsTest, TheWordsCallEveryBuildingByTheNameTheScreenShows)
{
    // The names the screen never shows, by the building they would mean.
    const std::map<std::string, std::vector<Words>> unshownNames = {
        {"building_hq",
         {{"castle", "Burg", "castillo", "château", "城"},
          {"town hall", "Rathaus", "ayuntamiento", "mairie", "町役場"}}}};
    const std::set<std::string> keys = tutorialTextKeys();
    ASSERT_GT(keys.size(), 100u);
    ScreenNames screen;
    for (std::size_t language = 0; language < std::size(Languages); ++language) {
        loadLanguage(Languages[language]);
        for (const auto& [id, names] : unshownNames) {
            const game::map::BuildingClass* meant = screen.findClass(id);
            ASSERT_NE(meant, nullptr) << id;
            const std::string shown = qvutil::Localization::getTextRef(meant->getNameTextId());
            for (const Words& name : names) {
                const std::string word = lowered(name[language]);
                for (const game::map::BuildingClass* buildingClass : screen.buildingClasses()) {
                    EXPECT_EQ(
                        lowered(qvutil::Localization::getTextRef(buildingClass->getNameTextId())).find(word),
                        std::string::npos)
                        << Languages[language] << ": the screen shows \"" << name[language]
                        << "\" as the name of " << buildingClass->getBaseId();
                }
                for (const std::string& key : keys) {
                    EXPECT_EQ(lowered(qvutil::Localization::getTextRef(key)).find(word), std::string::npos)
                        << Languages[language] << ": " << key << " calls the " << shown << " \""
                        << name[language] << "\"\n"
                        << qvutil::Localization::getTextRef(key);
                }
            }
        }
    }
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

// A step met by opening a window that ends the scenario never shows that window: the level-end
// screen takes its place at once. Its words say so in the screen's title, and name the button of
// that screen that leads back to the map, where the window can be read.
TEST_F(TutorialTextsTest, AWindowThatEndsTheScenarioAsItOpensIsToldAsTheLevelEndScreen)
{
    int checked = 0;
    for (const Step& step : readSteps()) {
        bool opensAView = false;
        for (const Objective& objective : step.objectives) {
            opensAView |= objective.kind == "ui-view-opened";
        }
        if (!opensAView || !step.finishesScenario) {
            continue;
        }
        SCOPED_TRACE(step.scenario + ", " + step.id);
        for (std::size_t language = 0; language < std::size(Languages); ++language) {
            loadLanguage(Languages[language]);
            checked +=
                expectNames(wordsOf(step),
                            {textOf("T_LEVELENDSCENE_COMPLETE_TITLE"), textOf("T_GAME_SCENARIONEXT_PLAYON")},
                            language, "the step's words");
        }
    }
    // The first mission's quest list, in each language.
    EXPECT_GE(checked, 5 * 2);
}

// Coins that a step counts apart from the others (the taxes the collectors bring, a trade's
// profit) cannot be followed in the top bar, where coins also go out: the step says where its
// count stands, in its row of the quest list under the step's title.
TEST_F(TutorialTextsTest, ACountOfCoinsIsFollowedInTheQuestList)
{
    const std::map<std::string, std::string> rows = {
        {"tax-collected", "T_STATISTICS_MENU_QUESTS_OBJECTIVE_TAXES_COLLECTED"},
        {"trade-profit", "T_STATISTICS_MENU_QUESTS_OBJECTIVE_TRADE_PROFIT"}};
    const vhui::window::Tab quests = vhui::window::createQuestsCategoryTab();
    int checked = 0;
    for (const Step& step : readSteps()) {
        for (const Objective& objective : step.objectives) {
            const auto row = rows.find(objective.kind);
            if (row == rows.end()) {
                continue;
            }
            SCOPED_TRACE(step.scenario + ", " + step.id);
            for (std::size_t language = 0; language < std::size(Languages); ++language) {
                loadLanguage(Languages[language]);
                checked += expectNames(wordsOf(step),
                                       {textOf(quests.getTitle()), pictureOf(quests.getIcon()),
                                        textOf(step.title), textOf(row->second)},
                                       language, "the step's words");
            }
        }
    }
    // The fourth mission's taxes, in each language.
    EXPECT_GE(checked, 5 * 4);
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
