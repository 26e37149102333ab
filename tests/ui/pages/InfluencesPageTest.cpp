// The influences page: the value text and style of an influence by its factor and direction, and
// the groups the page lists for a game's modifiers, with a spacer between groups and a notice
// when nothing acts on the town.
#include "ui/pages/InfluencesPage.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/l10n/Localization.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "tests/support/game/TestGame.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiManager.h"
#include "ui/window/MenuWindowPattern.h"
#include "ui/window/Tab.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using game::eco::InfluenceEntry;
using game::eco::ModifierDescriptor;
using vhui::InfluencesPage;

TEST(InfluencesPage, ValueTextAndStyleFollowFactorAndDirection)
{
    // The three descriptors differ only in their label and direction, so the outcome of each case
    // follows from the factor and the direction alone.
    const ModifierDescriptor higher("", nullptr, nullptr, "higher", game::eco::HigherIsBetter, "", 1.0f);
    const ModifierDescriptor lower("", nullptr, nullptr, "lower", game::eco::LowerIsBetter, "", 1.0f);
    const ModifierDescriptor state("", nullptr, nullptr, "", game::eco::StateFlag, "", 1.0f);
    struct Case {
        float factor;
        const ModifierDescriptor* descriptor;
        const char* text;
        int style;
    };
    // Halves round away from zero: 1.375 is +37.5 and reads "+38%", 0.625 reads "-38%". A factor
    // of exactly 1 has no sign and is styled like an increase, so it gets 12 where higher is
    // better and 15 where lower is better. A state flag has no text, and an entry with a null
    // descriptor must give an empty text and style 9 without being dereferenced.
    const Case cases[] = {
        {1.1f, &higher, "+10%", 12}, {0.8f, &higher, "-20%", 15},   {0.8f, &lower, "-20%", 12},
        {1.0f, &higher, "0%", 12},   {1.0f, &lower, "0%", 15},      {1.25f, &higher, "+25%", 12},
        {0.5f, &lower, "-50%", 12},  {1.375f, &higher, "+38%", 12}, {0.625f, &higher, "-38%", 15},
        {-1.0f, &state, "", 15},     {1.5f, nullptr, "", 9},
    };
    for (const Case& c : cases) {
        InfluenceEntry entry;
        entry.value = c.factor;
        entry.descriptor = c.descriptor;
        EXPECT_EQ(InfluencesPage::valueText(entry), c.text) << c.factor;
        EXPECT_EQ(InfluencesPage::valueStyle(entry), c.style) << c.factor;
    }
}

struct InfluencesPageTest : ::testing::Test {
    InfluencesPageTest()
    {
        director = cocos2d::Director::getInstance();
        director->updateWinSize(cocos2d::Size(1280, 720));
        // The UiManager is shared by the whole process, so a focus left over from an earlier test
        // is dropped before new widgets appear.
        glimmerix::ui::UiManager::getInstance()->setFocusedWidget(nullptr);
        director->runWithScene(cocos2d::Scene::create());
        // In cocos2d-x runWithScene only queues the scene; one turn of the main loop makes it the
        // running one.
        director->mainLoop(0.0f);
        game::setupEconomy(game);
    }
    ~InfluencesPageTest() override
    {
        // The order matters: the tabs let go of their pages first, then the pool releases what is
        // left while the director still exists. The second clear takes care of anything the
        // director's teardown puts into the pool.
        tabs.clear();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        qvutil::Localization::clear();
    }
    // Creates the page through a Tab and its factory, with only a game in the context, so the page
    // has to manage with the two null pointers. The result is null if the tab holds another type
    // of page.
    InfluencesPage* make()
    {
        tabs.emplace_back("influences", "", "Influences", vhui::window::makePageFactory<InfluencesPage>());
        return dynamic_cast<InfluencesPage*>(
            tabs.back().getPage(vhui::window::PageContext{nullptr, nullptr, 1, &game}));
    }

    cocos2d::Director* director = nullptr;
    gametest::TestGameInstance game;
    // Declared after game, so the tabs would be destroyed before the game their pages refer to
    // even without the explicit clear.
    std::vector<vhui::window::Tab> tabs;
};

TEST_F(InfluencesPageTest, GroupsInTagOrderWithSpacersOrANoticeWhenNothingActs)
{
    InfluencesPage* page = make();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getList()->getChildrenWidgets().size(), 1u);
    auto* notice = dynamic_cast<glimmerix::ui::TextWidget*>(page->getList()->getChildrenWidgets()[0].get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getText(), InfluencesPage::NoInfluencesText);

    // The tags are added out of order and two modifiers share the same target, so the result shows
    // that groups are formed by tag and sorted by it, not by target or by order of insertion.
    game.getModifiers()->add(game::Modifier("mod_happiness", "weather_rain", 0.9f));
    game.getModifiers()->add(game::Modifier("mod_happiness", "map", 1.1f));
    game.getModifiers()->add(game::Modifier("mod_decay", "season_spring", 1.2f));
    page = make();
    ASSERT_NE(page, nullptr);
    std::vector<std::string> tags;
    for (const auto& [tag, entries] : page->getInfluences()) {
        tags.push_back(tag);
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"map", "season_spring", "weather_rain"}));
    // Table, spacer, table, spacer, table.
    const auto& children = page->getList()->getChildrenWidgets();
    // Spacers stand only between groups: three tables and two spacers make five children, with the
    // spacers at the odd positions and none at the end.
    ASSERT_EQ(children.size(), 5u);
    for (std::size_t i : {1u, 3u}) {
        auto* spacer = dynamic_cast<glimmerix::ui::FrameWidget*>(children[i].get());
        ASSERT_NE(spacer, nullptr);
        EXPECT_FLOAT_EQ(spacer->getSize().height, 20.0f);
    }
}

} // namespace
