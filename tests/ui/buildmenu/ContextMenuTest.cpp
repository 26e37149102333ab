// The context menu's window: the tabs each kind of building gets, the ids of header and pages,
// the header's rows, stars and colours, and the information page's sections and notifications.
#include "tests/ui/buildmenu/ContextMenuTestSupport.h"

#include "content/buildings/ConstructionSite.h"
#include "framework/core/VectorUtil.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "game/buildmenu/BuildMenuConfig.h"
#include "game/instance/TicketCenter.h"
#include "tests/support/TempSaveRoot.h"
#include "ui/buildmenu/BuildingContextActionDropdownWidget.h"
#include "ui/buildmenu/BuildingContextMenuBasePage.h"
#include "ui/buildmenu/BuildingInfoPage.h"
#include "ui/buildmenu/BuildingKinds.h"
#include "ui/buildmenu/BuildingQuestions.h"
#include "ui/buildmenu/BuildmenuTabbedWidget.h"
#include "ui/buildmenu/ContextMenu.h"
#include "ui/pages/StockPage.h"
#include "ui/toolkit/ProgressBarWidget.h"
#include "ui/window/SimpleMessagePage.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

using namespace contextmenutest;
using Ids = std::vector<std::string>;

// The item is found by pointer value. Starting from a, b, a, c, the first call leaves a, b, c and
// the second leaves b, c; the third finds nothing and must leave the list as it is.
TEST(RemoveFromVector, ErasesTheLastOccurrenceAndKeepsTheOrder)
{
    int a = 0;
    int b = 0;
    int c = 0;
    std::vector<int*> list{&a, &b, &a, &c};
    util::removeFromVector(list, &a);
    // The order tells which occurrence went: erasing the first one would have left b, a, c.
    EXPECT_EQ(list, (std::vector<int*>{&a, &b, &c}));
    util::removeFromVector(list, &a);
    EXPECT_EQ(list, (std::vector<int*>{&b, &c}));
    util::removeFromVector(list, &a);
    EXPECT_EQ(list, (std::vector<int*>{&b, &c})) << "an absent item changes nothing";
}

TEST(DurabilityColor, RunsFromRedThroughYellowToGreen)
{
    struct Case {
        float value;
        int red;
        int green;
    };
    const Case cases[] = {{-0.5f, 255, 0},   {0.0f, 255, 0}, {0.25f, 255, 127}, {0.5f, 255, 255},
                          {0.75f, 127, 255}, {1.0f, 0, 255}, {1.5f, 0, 255}};
    for (const Case& c : cases) {
        const cocos2d::Color4B colour = vhui::BuildingContextInfoWidget::durabilityColor(c.value);
        // The channels are bytes, which a failed expectation would print as characters; the cast
        // makes them print as numbers.
        EXPECT_EQ(int(colour.r), c.red) << c.value;
        EXPECT_EQ(int(colour.g), c.green) << c.value;
        EXPECT_EQ(int(colour.b), 0);
        EXPECT_EQ(int(colour.a), 255);
    }
}

TEST(NotificationAge, SecondsBelowAMinuteThenWholeMinutes)
{
    // Minutes are rounded to the nearest, with halves going up: 89 s is 1.48 minutes and shows
    // ">1m", 90 s is 1.5 and shows ">2m", 150 s is 2.5 and shows ">3m". The switch from seconds
    // happens at exactly 60.
    const std::pair<float, std::string> cases[] = {{0.0f, "0s"},    {45.2f, "45s"},   {59.4f, "59s"},
                                                   {60.0f, ">1m"},  {89.0f, ">1m"},   {90.0f, ">2m"},
                                                   {150.0f, ">3m"}, {3600.0f, ">60m"}};
    for (const auto& [age, text] : cases) {
        EXPECT_EQ(vhui::BuildingInfoPage::formatAge(age), text) << age;
    }
}

// Asks for the tab ids by building class without opening a window. The comparison covers the order
// too, and the order matters because the window opens on the first tab.
TEST_F(ContextMenuTest, EachKindGetsItsTabsInOrder)
{
    // The warehouse has an upgrade tab at its first level and none at "_x3", so the level is part
    // of what decides the tabs. Both kinds of construction site, "construction_site" and
    // "const_mine", get the same three.
    const std::pair<const char*, Ids> cases[] = {
        {"building_banditcamp_x2", {"bandit_camp"}},
        {"building_warehouse", {"workers", "info", "stock", "upgrade"}},
        {"building_warehouse_x3", {"workers", "info", "stock"}},
        {"building_hq_x2", {"workers", "info", "stock", "upgrade"}},
        {"building_tradeguild", {"info", "auto_trade", "trade_log", "upgrade"}},
        {"building_market_x3", {"info", "trade"}},
        {"building_watchtower_x2", {"workers", "info", "military", "upgrade"}},
        {"construction_site", {"instant_build", "workers", "info"}},
        {"const_mine", {"instant_build", "workers", "info"}},
        {"building_church_x3", {"info"}},
        {"building_well", {"info"}},
    };
    for (const auto& [id, expected] : cases) {
        game::map::Building* building = findById(id);
        ASSERT_NE(building, nullptr) << id;
        EXPECT_EQ(vhui::buildingkinds::contextMenuTabIds(building->getBuildingClass()), expected) << id;
    }
}

TEST_F(ContextMenuTest, TheWindowShowsTheHeaderAndOpensOnItsFirstTab)
{
    // The last level is used here, so the expected tabs are the warehouse's list without
    // "upgrade".
    game::map::Building* warehouse = findById("building_warehouse_x3");
    ASSERT_NE(warehouse, nullptr);
    vhui::window::WindowBaseWidget* window = open(warehouse);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getId(), "context_menu");
    EXPECT_EQ(window->getWindowSize(), cocos2d::Size(680.0f, 480.0f));
    EXPECT_EQ(tabIds(window), (Ids{"workers", "info", "stock"}));
    vhui::BuildingContextInfoWidget* header = headerOf(window);
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->isLiveUpdate());
    EXPECT_EQ(header->getBuilding(), warehouse);

    // No tab has been opened by hand yet, so this page is the one the window picked itself while
    // it was pushed and laid out.
    ASSERT_NE(window->getCurrentPage(), nullptr);
    EXPECT_EQ(window->getCurrentPage()->getId(), "workers");
    EXPECT_TRUE(window->openTabPath({"info"}));
    auto* info = dynamic_cast<vhui::BuildingInfoPage*>(window->getCurrentPage());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getId(), "info");
    // Titles are compared as text ids; their wording in each language is checked further down.
    EXPECT_EQ(info->getTitle(), "T_CONTEXT_MENU_CATEGORY_BUILDINGINFO");
    EXPECT_EQ(info->getHeader(), header) << "the pages share the window's header";
    EXPECT_TRUE(window->openTabPath({"stock"}));
    EXPECT_EQ(window->getCurrentPage()->getId(), "stock");
    EXPECT_EQ(window->getCurrentPage()->getTitle(), "T_STATISTICS_MENU_SUBCATEGORY_WAREHOUSES");
    // The id alone would also fit some other page registered as "stock", so the type is checked as
    // well.
    EXPECT_NE(dynamic_cast<vhui::StockPage*>(window->getCurrentPage()), nullptr)
        << "the warehouses' stock page";
}

// Builds the header directly from a building, with no window around it, and checks which rows are
// visible and how many stars are filled.
TEST_F(ContextMenuTest, HeaderRowsAndStarsFollowTheClass)
{
    struct Case {
        const char* id;
        bool durability;
        bool construction;
        bool stars;
        // A value of -1 means the stars are not checked for this building.
        int filledStars;
    };
    const Case cases[] = {
        {"building_bakery", true, false, true, 1},     // level 1 with an upgrade
        {"building_bakery_x3", true, false, true, 3},  // the last level
        {"building_well", false, false, false, 1},     // no decay, no upgrade
        {"building_hq_x2", false, false, true, 2},     // no decay
        {"construction_site", false, true, false, -1}, // the site's own row only
    };
    for (const Case& c : cases) {
        game::map::Building* building = findById(c.id);
        ASSERT_NE(building, nullptr) << c.id;
        glimmerix::ui::RefPtr<vhui::BuildingContextInfoWidget> header(
            vhui::BuildingContextInfoWidget::create(nullptr, building, false));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->getDurabilityRow()->getVisibility() == glimmerix::ui::Visible, c.durability)
            << c.id;
        EXPECT_EQ(header->getConstructionRow()->getVisibility() == glimmerix::ui::Visible, c.construction)
            << c.id;
        EXPECT_EQ(header->getStarsRow()->getVisibility() == glimmerix::ui::Visible, c.stars) << c.id;
        if (c.filledStars > 0) {
            for (int i = 0; i < 3; ++i) {
                // All three stars exist at every level and differ by opacity alone. With two
                // filled stars the values are 255, 255, 0.
                EXPECT_EQ(int(header->getStars()[std::size_t(i)]->getOpacity()), i < c.filledStars ? 255 : 0)
                    << c.id << " star " << i;
            }
        }
    }
}

// Two headers on the same building, one live and one not, show the difference: after a change and
// one frame, the live one has the new value and the other keeps what it read when it was created.
TEST_F(ContextMenuTest, HeaderBarsShowDurabilityAndALiveHeaderFollowsIt)
{
    game::map::Building* bakery = findById("building_bakery");
    ASSERT_NE(bakery, nullptr);
    // Must be set before the headers are created, because the one that is not live takes its value
    // then and keeps it.
    bakery->setDurability(0.25f);
    glimmerix::ui::RefPtr<vhui::BuildingContextInfoWidget> still(
        vhui::BuildingContextInfoWidget::create(nullptr, bakery, false));
    glimmerix::ui::RefPtr<vhui::BuildingContextInfoWidget> live(
        vhui::BuildingContextInfoWidget::create(nullptr, bakery, true));
    EXPECT_FLOAT_EQ(still->getDurabilityBar()->getProgress(), 0.25f);
    EXPECT_EQ(still->getDurabilityBar()->getForegroundColor(), cocos2d::Color4B(255, 127, 0, 255));

    // Both go into the running scene so that the frame below reaches them equally; otherwise the
    // still header might stay unchanged merely because it was never updated.
    scene->addChild(still.get());
    scene->addChild(live.get());
    bakery->setDurability(1.0f);
    step(0.1f);
    EXPECT_FLOAT_EQ(live->getDurabilityBar()->getProgress(), 1.0f);
    EXPECT_EQ(live->getDurabilityBar()->getForegroundColor(), cocos2d::Color4B(0, 255, 0, 255));
    EXPECT_FLOAT_EQ(still->getDurabilityBar()->getProgress(), 0.25f) << "only a live header follows";
    // The scene holds its own reference to each child, so without this both headers would outlive
    // the test body and still point at the bakery while the fixture takes the town apart.
    still->removeFromParent();
    live->removeFromParent();
}

// Stars are counted from 0 to 2. An index outside that range is refused with false and starts
// nothing.
TEST_F(ContextMenuTest, AStarPulsesUntilStopped)
{
    game::map::Building* bakery = findById("building_bakery");
    ASSERT_NE(bakery, nullptr);
    glimmerix::ui::RefPtr<vhui::BuildingContextInfoWidget> header(
        vhui::BuildingContextInfoWidget::create(nullptr, bakery, false));
    EXPECT_FALSE(header->pulseStar(3));
    EXPECT_FALSE(header->pulseStar(-1));
    // Star 1 is the second star, which a level 1 bakery leaves empty. A pulse on it therefore
    // shows whether stopping really restores the opacity.
    ASSERT_TRUE(header->pulseStar(1));
    EXPECT_GT(header->getStars()[1]->getNumberOfRunningActions(), 0);
    header->stopStarPulses();
    EXPECT_EQ(header->getStars()[1]->getNumberOfRunningActions(), 0);
    // Removing the action is not enough, since a pulse cut off halfway could leave the star partly
    // visible. Stopping must also set the opacity back to 0.
    EXPECT_EQ(int(header->getStars()[1]->getOpacity()), 0) << "back to the level's stars";
}

// A site stands for its target: the header takes its title from the class being built, while the
// bar shows the progress of the site itself.
TEST_F(ContextMenuTest, AConstructionSiteDescribesTheBuildingUnderConstruction)
{
    game::map::Building* site = findById("construction_site");
    ASSERT_NE(site, nullptr);
    game::map::BuildingClass* target = varnholt::ConstructionSite::getTargetClass(site);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(vhui::buildingkinds::displayClassOf(site), target);
    glimmerix::ui::RefPtr<vhui::BuildingContextInfoWidget> header(
        vhui::BuildingContextInfoWidget::create(nullptr, site, false));
    EXPECT_EQ(header->getTitleText()->getText(), target->getNameTextId());
    EXPECT_FLOAT_EQ(header->getConstructionBar()->getProgress(), site->getConstructionProgress());
}

// Covers the fallback for a site with no target class: the site's own class is displayed instead
// of a null one, and the bar counts as full.
TEST_F(ContextMenuTest, ASiteWithoutConstructionSlotsShowsItsOwnClass)
{
    varnholt::StaticBuildings& kinds = varnholt::getStaticBuildings();
    // Created straight from the class and owned by this test, so it is a site that was not told
    // what to build. The assertion on its target class below confirms that premise.
    std::unique_ptr<game::map::Building> bare(kinds.constructionSite.createBuilding(town.get()));
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(varnholt::ConstructionSite::getTargetClass(bare.get()), nullptr);
    EXPECT_EQ(vhui::buildingkinds::displayClassOf(bare.get()), &kinds.constructionSite);
    // Declared after the building it points to, so this reference is released before the building
    // is deleted.
    glimmerix::ui::RefPtr<vhui::BuildingContextInfoWidget> header(
        vhui::BuildingContextInfoWidget::create(nullptr, bare.get(), false));
    EXPECT_EQ(header->getTitleText()->getText(), kinds.constructionSite.getNameTextId());
    EXPECT_FLOAT_EQ(header->getConstructionBar()->getProgress(), 1.0f) << "no material missing";
}

// Points the resources root at a temporary folder with a small menu file in which the bakery is
// listed twice, under two categories with different pictures.
TEST_F(ContextMenuTest, ThePictureIsThePreviewOfTheLastEntryOfTheBaseId)
{
    vhtest::TempDir resources;
    std::filesystem::create_directories(resources.path() + "/data/buildings");
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the configuration reads it.
    std::ofstream(resources.path() + "/data/buildings/menu.xml") << R"(<buildmenu>
  <category id="a" icon="a.png" textId="T_A">
    <building id="building_bakery"><image_preview name="first.png"/></building>
    <building id="building_well"><image_preview name="well.png"/></building>
  </category>
  <category id="b" icon="b.png" textId="T_B">
    <building id="building_bakery"><image_preview name="last.png"/></building>
  </category>
</buildmenu>)";
    // The root is shared by the whole process, so the old one is kept for putting back.
    const std::string root = qvutil::getLocationRoot(qvutil::Resources);
    qvutil::setLocationRoot(qvutil::Resources, resources.path());
    game::BuildMenuConfig::getInstance().reloadForTesting(
        qvutil::FilePath("data/buildings/menu.xml", qvutil::Resources));
    // Called while the root still points at the temporary folder, so that a read put off until
    // first use finds this file too. The root is restored before the next assertion, which could
    // leave the test early.
    game::BuildMenuConfig::getInstance().getCategories();
    qvutil::setLocationRoot(qvutil::Resources, root);

    // The file has no entry for "building_bakery_x3", so a picture can be found only by dropping
    // the level suffix. Of the two bakery entries, "last.png" comes later and wins over
    // "first.png".
    game::map::Building* third = findById("building_bakery_x3");
    ASSERT_NE(third, nullptr);
    glimmerix::ui::RefPtr<vhui::BuildingContextInfoWidget> header(
        vhui::BuildingContextInfoWidget::create(nullptr, third, false));
    EXPECT_EQ(header->getPicture(), "last.png") << "looked up by the base id, the last entry wins";
    EXPECT_EQ(vhui::BuildingContextInfoWidget::findPicture(findById("building_hq")->getBuildingClass()), "")
        << "no entry";
    // The configuration is a singleton, and the tests that follow must not see the categories of
    // the temporary file.
    game::BuildMenuConfig::getInstance().resetForTesting();
}

// The section must be missing from the page altogether, not merely hidden, so the check is whether
// its id can be found.
TEST_F(ContextMenuTest, StorageShowsOnlyForBuildingsThatStoreGoods)
{
    const std::pair<const char*, bool> cases[] = {{"building_bakery", true}, {"building_church", false}};
    for (const auto& [id, shown] : cases) {
        game::map::Building* building = findById(id);
        ASSERT_NE(building, nullptr) << id;
        vhui::window::WindowBaseWidget* window = open(building);
        // The sections are looked up on the current page, so the information tab has to be opened
        // first.
        ASSERT_TRUE(window->openTabPath({"info"}));
        EXPECT_EQ(window->getCurrentPage()->findById(vhui::BuildingInfoPage::StorageSectionId) != nullptr,
                  shown)
            << id;
        stack->clear();
    }
}

// The information page of the building, shown.
vhui::BuildingInfoPage* infoPage(vhui::window::WindowBaseWidget* window)
{
    // Passes on a null window, so callers can hand over the result of open() directly and need to
    // check only the page they get back.
    if (!window || !window->openTabPath({"info"})) {
        return nullptr;
    }
    return dynamic_cast<vhui::BuildingInfoPage*>(window->getCurrentPage());
}

// A ticket whose severity, key and affected objects are chosen by the test. The objects are read
// from the public set each time they are asked for, so fill it before posting.
class TestTicket : public game::TicketInfo {
public:
    // Parameter and member share a name: inside the parentheses "key" means the parameter, which
    // is moved into the member.
    TestTicket(int severity, std::string key)
        : TicketInfo(severity, TicketTypes::Default), key(std::move(key))
    {
    }
    const void* getSubject() const override { return nullptr; }
    std::set<game::ITicketSender*> getAffectedObjects(game::GameInstance*) const override { return affected; }
    std::string getKey() const override { return key; }
    std::string getTitle() const override { return "T_" + key; }
    std::string key;
    std::set<game::ITicketSender*> affected;
};

// Severity is compared first, then age. The fatal ticket with severity 4 leads; the two hints
// share severity 2, so the one posted 100 seconds later comes before the old one.
TEST_F(ContextMenuTest, NotificationsListTheBuildingsTicketsMostSevereAndYoungestFirst)
{
    game::map::Building* bakery = findById("building_bakery");
    game::map::Building* other = findById("building_butcher");
    ASSERT_NE(bakery, nullptr);
    ASSERT_NE(other, nullptr);
    game::TicketCenter* centre = town->getTicketCenter();
    auto old = std::make_shared<TestTicket>(2, "old_hint");
    auto affecting = std::make_shared<TestTicket>(2, "affecting_hint");
    affecting->affected.insert(bakery);
    auto fatal = std::make_shared<TestTicket>(4, "fatal");
    auto elsewhere = std::make_shared<TestTicket>(4, "elsewhere");
    centre->postTicket(bakery, old);
    // Ages the first ticket by 100 seconds. Without this step both hints would be equally old and
    // their order would prove nothing.
    centre->update(100.0f);
    centre->postTicket(other, affecting); // names the bakery as affected, sent by another
    centre->postTicket(bakery, fatal);
    centre->postTicket(other, elsewhere);

    std::vector<std::string> keys;
    // The result is reduced to the three keys named here, with their order kept, so that tickets
    // from the generated town cannot upset the comparison.
    for (const game::TicketEntry& entry : vhui::BuildingInfoPage::collectNotifications(town.get(), bakery)) {
        if (entry.ticket->getKey() != "old_hint" && entry.ticket->getKey() != "affecting_hint" &&
            entry.ticket->getKey() != "fatal") {
            continue; // what the town posted itself
        }
        keys.push_back(entry.ticket->getKey());
    }
    EXPECT_EQ(keys, (Ids{"fatal", "affecting_hint", "old_hint"}));

    vhui::BuildingInfoPage* page = infoPage(open(bakery));
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->findById(vhui::BuildingInfoPage::NotificationsSectionId), nullptr);
    EXPECT_NE(page->findById(vhui::BuildingInfoPage::PropertiesSectionId), nullptr);
    EXPECT_NE(page->findById(vhui::BuildingInfoPage::DescriptionId), nullptr);
}

TEST_F(ContextMenuTest, ABuildingWithoutTicketsHasNoNotificationSection)
{
    game::map::Building* well = findById("building_well");
    ASSERT_NE(well, nullptr);
    // The generated town may have posted tickets for the well itself; they are removed so that the
    // test starts from an empty list, which the next line confirms.
    town->getTicketCenter()->removeTicketsOf(well);
    ASSERT_TRUE(vhui::BuildingInfoPage::collectNotifications(town.get(), well).empty());
    vhui::BuildingInfoPage* page = infoPage(open(well));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->findById(vhui::BuildingInfoPage::NotificationsSectionId), nullptr);
    EXPECT_NE(page->findById(vhui::BuildingInfoPage::PropertiesSectionId), nullptr) << "always shown";
}

// Two cases of the description: a placeholder in a residence's text must be replaced, and an id
// without a text comes back unchanged.
TEST_F(ContextMenuTest, DescriptionsFillTheFamiliesOfAResidenceAndShowMissingIdsAsThemselves)
{
    game::map::Building* residence = findById("building_residence_00");
    ASSERT_NE(residence, nullptr);
    const std::string text = vhui::BuildingInfoPage::describe(residence->getBuildingClass(), town.get());
    EXPECT_EQ(text.find("{FAMILIES}"), std::string::npos) << text;

    game::map::BuildingClass* well = findById("building_well")->getBuildingClass();
    // The class is shared by all its buildings, so its text id is copied here and put back below.
    // The check in between is an EXPECT, which lets the test carry on to the restoring line even
    // when it fails.
    const std::string saved = well->getInfoTextId();
    well->setInfoTextId("T_NO_SUCH_DESCRIPTION");
    EXPECT_EQ(vhui::BuildingInfoPage::describe(well, town.get()), "T_NO_SUCH_DESCRIPTION");
    well->setInfoTextId(saved);
}

// A residence is called by its own name where the player meets it: on its button in the build
// menu and in the header of its context menu at every level, in every language.
TEST_F(ContextMenuTest, EachResidenceGoesByItsOwnNameInTheBuildMenuAndItsContextMenu)
{
    // The position in this list is also the index into each residence's names, so both must keep
    // the same order: index 1 is "de" and picks "Stadthaus".
    const char* const languages[] = {"en", "de", "es", "fr", "ja"};
    const std::pair<const char*, std::array<const char*, 5>> residences[] = {
        {"building_residence_00", {"Townhouse", "Stadthaus", "Casa urbana", "Maison de ville", "町家"}},
        {"building_residence_01",
         {"Country home", "Landhaus", "Casa de campo", "Maison de campagne", "郊外の屋敷"}},
    };
    // A widget may hold either a text id or finished text. Known ids are translated, and anything
    // else is compared as it stands.
    const auto shown = [](const std::string& text) {
        return qvutil::Localization::hasText(text) ? qvutil::Localization::getTextRef(text) : text;
    };
    for (std::size_t language = 0; language < std::size(languages); ++language) {
        qvutil::LanguageParserOSXStrings parser;
        qvutil::Localization::load(parser, "l10n", qvutil::Locale(languages[language], ""));
        for (const auto& [id, names] : residences) {
            const std::string expected = names[language];
            // The path leads through the category to the residence, so the menu opens on the page
            // that holds its button.
            vhui::window::WindowBaseWidget* menu =
                vhui::window::createBuildMenu(nullptr, town.get(), {"cat_build_infrastructure", id});
            ASSERT_NE(menu, nullptr);
            stack->push(menu);
            layoutStack();
            auto* page = dynamic_cast<vhui::window::BuildmenuTabbedWidget*>(menu->getCurrentPage());
            ASSERT_NE(page, nullptr) << id;
            // Stays empty if no tab has this id, so a missing button fails the comparison below
            // instead of passing unnoticed.
            std::string button;
            for (const auto& [tab, widget] : page->getEntries()) {
                if (tab.getId() == id) {
                    auto* entry = dynamic_cast<vhui::window::BuildmenuTab*>(widget.get());
                    ASSERT_NE(entry, nullptr) << id;
                    button = shown(entry->getTitle()->getText());
                }
            }
            EXPECT_EQ(button, expected) << languages[language] << ": the build menu's button of " << id;
            stack->clear();
            // The level is a std::string because the id is a plain character pointer, and two of
            // those cannot be joined with a plus. The loop visits, for example,
            // "building_residence_00", then the same id with "_x2" and "_x3".
            for (const std::string level : {"", "_x2", "_x3"}) {
                game::map::Building* building = findById(id + level);
                ASSERT_NE(building, nullptr) << id << level;
                vhui::window::WindowBaseWidget* window = open(building);
                ASSERT_NE(window, nullptr) << id << level;
                ASSERT_NE(headerOf(window), nullptr) << id << level;
                EXPECT_EQ(shown(headerOf(window)->getTitleText()->getText()), expected)
                    << languages[language] << ": the context menu of " << id << level;
                stack->clear();
            }
        }
    }
    // The remembered page and the loaded texts outlast this test, so both are emptied for those
    // that follow.
    vhui::window::setRememberedBuildMenuPage({});
    qvutil::Localization::clear();
}

// Gathers the text ids from the constants, tabs and dropdown entries the menu itself uses, then
// searches the language files as raw text. No fixture, town or loaded language is needed.
TEST(ContextMenuTexts, EveryTextTheMenuShowsStandsInEveryLanguage)
{
    std::set<std::string> keys{vhui::BuildingContextInfoWidget::ActionsButtonText,
                               vhui::BuildingContextMenuBasePage::DropdownActionText,
                               vhui::BuildingInfoPage::StorageTitle,
                               vhui::BuildingInfoPage::PropertiesTitle,
                               vhui::BuildingInfoPage::NotificationsTitle,
                               vhui::buildingquestions::NoRepairsText,
                               vhui::buildingquestions::RepairText,
                               vhui::buildingquestions::NoMoneyText,
                               vhui::buildingquestions::AbortText,
                               vhui::buildingquestions::StorageFullText,
                               vhui::buildingquestions::DemolishText};
    for (const char* id : {"info", "instant_build", "workers", "upgrade", "military", "bandit_camp", "trade",
                           "auto_trade", "trade_log", "stock"}) {
        // The tab's title comes from the same table the menu uses, so a renamed title is checked
        // without touching this test. A new tab, however, has to be added to the list of ids
        // above.
        const vhui::window::ContextMenuTabInfo* tab = vhui::window::findContextMenuTab(id);
        ASSERT_NE(tab, nullptr) << id;
        keys.insert(tab->title);
    }
    for (const auto& entry : vhui::BuildingContextActionDropdownWidget::Entries) {
        keys.insert(entry.label);
    }
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        std::ifstream in(std::string(VH_RESOURCE_DIR) + "/l10n/" + language + ".strings", std::ios::binary);
        // The extra parentheses around the first argument keep this from being read as a function
        // declaration.
        const std::string strings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened also gives an empty string, so this reports it once instead
        // of failing for every key.
        ASSERT_FALSE(strings.empty()) << language;
        for (const std::string& key : keys) {
            // The quotes on both sides make the match exact, so "T_A" is not found inside "T_A_B".
            // The entry must also be written with one space on each side of the equals sign.
            EXPECT_NE(strings.find("\"" + key + "\" = "), std::string::npos) << language << " " << key;
        }
    }
}

} // namespace
