// The town information and buildings pages: the played time and map-type texts, the facts counted over a
// small town (families, sick townsfolk, listed buildings without the bandit camp, decorations), and renaming:
// a commit stores the name, an empty entry or a cancel keeps the old one, and back while editing cancels
// without closing the menu.
#include "ui/pages/TownInfoPage.h"

#include "game/buildmenu/BuildMenuConfig.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"
#include "ui/pages/BuildingsPage.h"

#include "content/townsfolk/BanditController.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/l10n/Localization.h"
#include "tests/content/townsfolk/TownsfolkFixtures.h"
#include "ui/framework/Command.h"
#include "ui/framework/UiManager.h"
#include "ui/window/MenuWindowPattern.h"
#include "ui/window/Tab.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using game::map::BuildingClass;
using game::map::Unit;
using vhui::TownInfoPage;

// Checks the town information page through its static helpers and through a page made by a tab,
// and the buildings page through a build menu written for the test. Facts are counted straight
// from the game, so a town of units and buildings is enough and no page is needed. Renaming runs
// through the page's text field: one call starts editing, the next commits, and the game's map
// name shows what was really stored. The buildings page depends on the shared build menu
// configuration, which must be loaded before the page is made and reset afterwards.
TEST(TownInfoPage, PlayedTimeAndMapTypeTexts)
{
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. Hours neither wrap into days nor stop at
    // two digits, so 360000 gives 100, and a negative time counts as zero.
    const std::pair<int, const char*> times[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {3725, "01:02:05"}, {360000, "100:00:00"}, {-5, "00:00:00"}};
    for (const auto& [seconds, text] : times) {
        EXPECT_EQ(TownInfoPage::playTimeText(seconds), text) << seconds;
    }
    EXPECT_EQ(TownInfoPage::mapTypeText("sandbox"), "T_STATISTICS_MENU_TOWNINFO_SANDBOX");
    EXPECT_EQ(TownInfoPage::mapTypeText("tutorial"), "T_STATISTICS_MENU_TOWNINFO_TUTORIAL");
    EXPECT_EQ(TownInfoPage::mapTypeText("test"), "<<!_Test/Debug_!>>");
    // A type without a text of its own gives an empty string.
    EXPECT_EQ(TownInfoPage::mapTypeText("campaign"), "");
}

struct TownInfoPageTest : townsfolktest::TownFixture {
    TownInfoPageTest()
    {
        director = cocos2d::Director::getInstance();
        director->updateWinSize(cocos2d::Size(1280, 720));
        glimmerix::ui::UiManager::getInstance()->setFocusedWidget(nullptr);
        director->runWithScene(cocos2d::Scene::create());
        // Makes the queued scene the running one before a page is built.
        director->mainLoop(0.0f);
    }
    ~TownInfoPageTest() override
    {
        // Pages are released before the director is destroyed; the base fixture with the game goes
        // only after this destructor.
        tabs.clear();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        qvutil::Localization::clear();
    }
    // Makes the information page unless another class is named, and answers null if the tab's page
    // is not of that class.
    template <typename Page = TownInfoPage> Page* make()
    {
        tabs.emplace_back("page", "", "Page", vhui::window::makePageFactory<Page>());
        return dynamic_cast<Page*>(
            tabs.back().getPage(vhui::window::PageContext{nullptr, nullptr, 1, &game}));
    }

    cocos2d::Director* director = nullptr;
    std::vector<vhui::window::Tab> tabs;
};

TEST_F(TownInfoPageTest, FactsCountFamiliesSickTownsfolkBuildingsAndDecorations)
{
    EXPECT_EQ(TownInfoPage::countFacts(game).families, 0);
    std::vector<Unit*> townsfolk;
    for (int i = 0; i < 7; ++i) {
        townsfolk.push_back(addUnit<varnholt::TownieController>(5.0f + i, 5.0f));
    }
    // An eighth unit that must not count: with it the town would have 8 / 2 = 4 families, without
    // it 7 / 2 is cut to 3.
    addUnit<varnholt::BanditController>(20.0f, 20.0f);
    // The sick townie stays an inhabitant, so it counts both here and among the seven.
    controllerOf<varnholt::TownieController>(townsfolk[0]).infect(townsfolk[0]);
    place(church, 14, 14);
    place(tavern, 20, 14);
    BuildingClass fountain{"deco_fountain", 1, 1, BuildingClass::IsDecorationObject};
    fountain.setDecoration(3);
    // Has the decoration flag but is given no value, so neither the decorations nor the buildings
    // below include it.
    BuildingClass stone{"deco_stone", 1, 1, BuildingClass::IsDecorationObject};
    place(fountain, 14, 20);
    place(stone, 16, 20);
    const TownInfoPage::Facts facts = TownInfoPage::countFacts(game);
    EXPECT_EQ(facts.families, 3) << "7 inhabitants, halved down; the bandit is none";
    EXPECT_EQ(facts.sick, 1);
    EXPECT_EQ(facts.buildings, 2);
    EXPECT_EQ(facts.decorations, 1) << "only a decoration of some value counts";
    EXPECT_EQ(facts.burning, 0);
}

TEST_F(TownInfoPageTest, RenamingKeepsTheOldNameWhenEmptyOrCancelledAndBackCancelsFirst)
{
    game.setMapName("Greenmeadow");
    TownInfoPage* page = make();
    ASSERT_NE(page, nullptr);
    glimmerix::ui::TextEditWidget* field = page->getNameField();
    EXPECT_EQ(field->getText(), "Greenmeadow");
    EXPECT_EQ(field->getMaxInputCharacters(), 20);

    // The same call starts and ends the editing: the first opens the field, the next commits what
    // was typed.
    page->toggleRename();
    ASSERT_TRUE(field->isEditing());
    // Changes only the text being edited; the game's name follows with the commit. At 16
    // characters it fits the limit of 20.
    field->setEditText("Neuhausen am See");
    page->toggleRename();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(game.getMapName(), "Neuhausen am See");

    page->toggleRename();
    field->setEditText("");
    page->toggleRename();
    EXPECT_EQ(game.getMapName(), "Neuhausen am See") << "an empty entry keeps the name";
    // The field has to go back to the stored name too, or it would stand empty while the town
    // keeps its name.
    EXPECT_EQ(field->getText(), "Neuhausen am See");

    page->toggleRename();
    field->setEditText("Elsewhere");
    // Handled uses the command up, so the window doesn't see it and the menu stays open; the typed
    // name is dropped.
    EXPECT_EQ(page->onBackCommand(glimmerix::ui::Command::Back), glimmerix::ui::Command::Handled);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(game.getMapName(), "Neuhausen am See") << "back while editing cancels";
    EXPECT_EQ(page->onBackCommand(glimmerix::ui::Command::Back), glimmerix::ui::Command::NotHandled)
        << "back when idle goes on to the window";
}

// The buildings page lists the single buildings of the build menu but the decorations and the
// hidden category, a kind listed in two categories once and counted once.
TEST_F(TownInfoPageTest, TheBuildingsPageCountsEachListedKindOnce)
{
    vhtest::TempDir resources;
    std::filesystem::create_directories(resources.path() + "/data/buildings");
    // The stream is a temporary, closed at the end of this statement, so the menu is completely
    // written before the configuration reads it.
    std::ofstream(resources.path() + "/data/buildings/menu.xml") << R"(<buildmenu>
  <category id="a" icon="a.png" textId="T_A">
    <building id="building_church"/>
    <building id="building_tavern"/>
    <group id="group_water" textId="T_W"><item name="building_well"/></group>
  </category>
  <category id="b" icon="b.png" textId="T_B">
    <building id="building_tavern"/>
    <building id="building_unknown"/>
  </category>
  <category id="cat_build_decorations" icon="c.png" textId="T_C"><building id="building_well"/></category>
  <category id="cat_build_invisible" icon="d.png" textId="T_D"><building id="building_market"/></category>
</buildmenu>)";
    // The root is shared by the whole process, so the old one is kept and put back once the menu
    // is read.
    const std::string root = qvutil::getLocationRoot(qvutil::Resources);
    qvutil::setLocationRoot(qvutil::Resources, resources.path());
    game::BuildMenuConfig::getInstance().reloadForTesting(
        qvutil::FilePath("data/buildings/menu.xml", qvutil::Resources));
    // Asked for while the root still points at the temporary directory; a load put off until first
    // use would otherwise look under the restored root.
    game::BuildMenuConfig::getInstance().getCategories();
    qvutil::setLocationRoot(qvutil::Resources, root);

    place(church, 14, 14);
    place(church, 20, 14);
    place(tavern, 14, 20);
    vhui::BuildingsPage* page = make<vhui::BuildingsPage>();
    ASSERT_NE(page, nullptr);
    // Keyed by id, so the comparison doesn't depend on the order of the entries.
    std::map<std::string, std::pair<int, bool>> rows;
    for (const auto& [type, entry] : page->getEntries()) {
        rows[type->getId()] = {entry->getTotal(), entry->hasBuildings()};
    }
    // Two churches stand in the town, and the one tavern counts once although two categories name
    // it. The unknown id, the well in a group and among the decorations, and the market in the
    // hidden category get no row.
    EXPECT_EQ(rows, (std::map<std::string, std::pair<int, bool>>{{"building_church", {2, true}},
                                                                 {"building_tavern", {1, true}}}));
    // The map above would merge two entries of one id; the table's own row count shows that the
    // tavern is listed once.
    EXPECT_EQ(page->getTable()->getRows().size(), 2u);
    // The configuration is a singleton, so this menu would otherwise stay in place for later
    // tests.
    game::BuildMenuConfig::getInstance().resetForTesting();
}

} // namespace
