// The research pages over the test research tree: the order of a category page (a table of
// pairs), the visible items named by their research ids, a catalogue without a category, cards
// leaving the game's listeners with their page, and the overview's rows, percent texts,
// experience line and bar.
#include "ui/menus/ResearchPages.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"
#include "game/instance/Research.h"
#include "game/instance/TownLevel.h"
#include "tests/support/game/TestGame.h"
#include "tests/support/game/TestResearchTree.h"
#include "tests/ui/window/WindowTestSupport.h"
#include "ui/menus/ResearchOverviewPage.h"
#include "ui/window/MenuWindowPattern.h"

#include <cmath>

namespace {

using namespace windowtest;
using game::Research;
using vhui::ResearchOverviewPage;

// Builds each research page through a tab over a game at town level 3, then compares the page's
// widgets, rows and texts with what the tree and the researched set should give. The fixture holds
// the catalogue, the game and the tab, and they depend on each other in that order. The handler
// belongs to the game but is also kept as a plain pointer, so a test can mark items as researched
// before it makes a page. The tab keeps the page alive, so replacing the tab is how a test lets a
// page go.
class ResearchPagesTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        game = std::make_unique<gametest::TestGameInstance>();
        // The game takes ownership on the next line. The raw pointer stays usable until
        // game.reset() and must not be deleted here.
        handler = new gametest::TestResearchHandler(game.get(), &tree.catalogue);
        game->setResearchHandler(std::unique_ptr<game::ResearchHandler>(handler));
        // Level and experience are set together from the level table, so progress inside level 3
        // starts at zero; the "0 / span" check further down relies on it.
        game->setTownLevel(3, game::findTownLevel(3)->experience);
    }
    void TearDown() override
    {
        // The page goes before the game does, because its cards are registered as listeners of
        // that game.
        keptTab = Tab();
        qvutil::Localization::clear();
        WindowTest::TearDown();
        game.reset();
    }
    // Gives null when the tab's page is not a T. The pointer is borrowed from keptTab, so the next
    // make() or a new keptTab ends its use.
    template <typename T> T* make()
    {
        keptTab = Tab("page", "", "Page", makePageFactory<T>());
        return dynamic_cast<T*>(keptTab.getPage(PageContext{nullptr, nullptr, 1, game.get()}));
    }
    std::vector<std::string> ids(vhui::ResearchBasePage* page) const
    {
        std::vector<std::string> out;
        for (const auto& child : page->getRootColumn()->getChildrenWidgets()) {
            out.push_back(child->getId());
        }
        return out;
    }
    size_t gameListeners() const
    {
        return static_cast<glimmerix::ListenerSupport<game::GameListener>&>(*game).getListeners().size();
    }

    // Declared before the game so that it is destroyed after it: the handler inside the game
    // points into this catalogue.
    gametest::TestResearchTree tree;
    std::unique_ptr<gametest::TestGameInstance> game;
    gametest::TestResearchHandler* handler = nullptr;
    Tab keptTab;
};

TEST_F(ResearchPagesTest, TheComparatorPutsProgressUnseenAvailableAndUnresearchedFirstThenLowerLevels)
{
    Research low("low"), high("high");
    low.requiredTownLevel = 2;
    high.requiredTownLevel = 5;
    Research unseen("unseen");
    unseen.requiredTownLevel = 9;
    unseen.seen = false;
    Research done("done");
    done.requiredTownLevel = 1;
    handler->researched.insert(&done);
    Research current("current");
    current.requiredTownLevel = 3;
    current.duration = 10.0f;
    // (a, b, a before b)
    const std::tuple<Research*, Research*, bool> cases[] = {
        {&low, &high, true}, {&high, &low, false}, {&unseen, &low, true}, {&low, &unseen, false},
        {&low, &done, true}, {&high, &low, false}, {&low, &low, false}};
    // Each level is chosen against the rule it tests: unseen goes first in spite of level 9, done
    // goes after low in spite of level 1. The pair of low with itself must give false, since a
    // sort needs a strict order.
    for (const auto& [a, b, first] : cases) {
        EXPECT_EQ(vhui::compareResearchItems(game.get(), a, b), first) << a->id << " " << b->id;
    }
    // Started only after the table, so that those cases run with nothing in progress. Now current
    // comes before even the unseen item.
    ASSERT_TRUE(handler->startResearch(&current));
    EXPECT_TRUE(vhui::compareResearchItems(game.get(), &current, &unseen));
    EXPECT_FALSE(vhui::compareResearchItems(game.get(), &unseen, &current));
}

TEST_F(ResearchPagesTest, ACategoryPageListsItsVisibleItemsByIdAndCardsLeaveWithThePage)
{
    handler->researched.insert(&tree.taxes[0]);
    game->setTownLevel(4, game::findTownLevel(4)->experience);
    const size_t before = gameListeners();
    auto* page = make<vhui::ResearchFinancesPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getId(), "page");
    // The researched first level has a next level; the third needs the second.
    EXPECT_EQ(ids(page), (std::vector<std::string>{"fin.tax.2"}));
    // One visible item means one card, and that card adds one listener. Only the difference
    // counts, as the game may have listeners of its own.
    EXPECT_EQ(gameListeners(), before + 1);
    keptTab = Tab();
    // Dropping the tab is not enough while the pool still holds references; the listeners are
    // counted after it is drained.
    drainPool();
    EXPECT_EQ(gameListeners(), before);
    // The cards' game goes on without them.
    game->addExperience(game::findTownLevel(5)->experience - game->getExperience(), 0, nullptr, "");
    // The experience added was exactly what level 5 still lacked, so the level rises and the
    // game's listeners are told. A card left in the list would be called at that moment.
    EXPECT_EQ(game->getTownLevel(), 5);
}

TEST_F(ResearchPagesTest, ACatalogueWithoutTheCategoryGivesAnEmptyPage)
{
    // count() looks without inserting. Reading with operator[] would create the category and spoil
    // the case.
    ASSERT_EQ(tree.catalogue.count("military"), 0u);
    auto* military = make<vhui::ResearchMilitaryPage>();
    ASSERT_NE(military, nullptr);
    EXPECT_TRUE(military->getRootColumn()->getChildrenWidgets().empty());
    // The nine children expected are one level block plus a header and a table for each of four
    // categories: 1 + 2 x 4.
    auto* overview = make<ResearchOverviewPage>();
    ASSERT_NE(overview, nullptr);
    // Level block, then header and table per category, the missing one's table empty.
    EXPECT_EQ(overview->getRootColumn()->getChildrenWidgets().size(), 9u);
}

TEST_F(ResearchPagesTest, PercentTextsDropTheFractionAndShowZeroPlainly)
{
    const std::tuple<float, const char*, int> cases[] = {{25.0f, "+25 %", 12},
                                                         {-10.0f, "-10 %", 12},
                                                         {0.0f, "+0 %", 9},
                                                         {12.7f, "+12 %", 12},
                                                         {-0.4f, "+0 %", 9}};
    for (const auto& [percent, text, style] : cases) {
        // Starts at a style no case expects, so a style that is never written fails. Note -0.4: it
        // drops to zero and takes the plus sign and style of zero.
        int got = -1;
        EXPECT_EQ(ResearchOverviewPage::percentText(percent, &got), text) << percent;
        EXPECT_EQ(got, style) << percent;
    }
}

TEST_F(ResearchPagesTest, OverviewRowsNeedATextForModifiersButNotForUnlocks)
{
    qvutil::Localization::addText("T_MOD_TAXES", "Taxes");
    handler->researched.insert(&tree.taxes[0]);
    handler->researched.insert(&tree.taxes[1]);
    tree.mine.addUnlockKey("building.mine");
    auto* page = make<ResearchOverviewPage>();
    const std::vector<Research*> finances(tree.catalogue["finances"]);
    const auto rows = page->collectModifierRows(finances);
    // Two researched levels give a single row, at 50 percent in total.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].textKey, "T_MOD_TAXES");
    EXPECT_EQ(rows[0].tooltipKey, "T_RESEARCH_TOOLTIP_MOD_TAXES");
    EXPECT_NEAR(rows[0].percent, 50.0f, 0.01f);
    // Page and research stay the same, so the empty result comes from the missing text alone. The
    // unlock rows below are collected with no texts loaded as well.
    qvutil::Localization::clear();
    EXPECT_TRUE(page->collectModifierRows(finances).empty());

    const auto unlocks = page->collectUnlockRows(tree.catalogue["buildings"]);
    ASSERT_EQ(unlocks.size(), 2u);
    // The key "building.mine" becomes T_BUILDING_MINE: upper case, the dot as an underscore, T_ in
    // front.
    EXPECT_EQ(unlocks[0].textKey, "T_BUILDING_MINE");
    EXPECT_EQ(unlocks[0].tooltipKey, "T_RESEARCH_TOOLTIP_BUILDING_MINE");
    EXPECT_EQ(unlocks[1].textKey, "T_MINE");
    EXPECT_FALSE(unlocks[1].granted);
}

TEST_F(ResearchPagesTest, TheLevelBlockFollowsExperienceAndFillsTheBarByProgress)
{
    auto* page = make<ResearchOverviewPage>();
    const std::uint64_t base = game::findTownLevel(3)->experience;
    // The table holds running totals, so the length of level 3 is the difference between two
    // entries.
    const std::uint64_t span = game::findTownLevel(4)->experience - base;
    auto number = [](std::uint64_t n) {
        return glimmerix::NumberFormatter::getInstance()->formatInteger(static_cast<std::int64_t>(n));
    };
    EXPECT_EQ(page->getExperienceText(), "0 / " + number(span));
    game->addExperience(span / 2, 0, nullptr, "");
    // Reads the label, not getExperienceText(), to show that the page updated it when the
    // experience changed.
    EXPECT_EQ(page->getExperienceLabel()->getText(), number(span / 2) + " / " + number(span));

    page->measure(900, 600);
    page->layout(cocos2d::Rect(0, 0, 900, 600));
    const float width = page->getBarBackground()->getLayoutRect().size.width;
    // With a width of zero the next comparison would hold for an empty bar too.
    ASSERT_GT(width, 0.0f);
    EXPECT_FLOAT_EQ(page->getBarFill()->getLayoutRect().size.width,
                    std::floor(game->getTownLevelProgress() * width));

    // The last level has no next one to measure against. The page then shows the last step as
    // complete, span over span, with a full bar.
    const int last = game->getMaxTownLevel();
    game->setTownLevel(last, game::findTownLevel(static_cast<std::uint16_t>(last))->experience);
    page->onTownLevelChanged(3, last);
    const std::string lastSpan = glimmerix::NumberFormatter::getInstance()->formatInteger(
        game::findTownLevel(static_cast<std::uint16_t>(last))->experience -
        game::findTownLevel(static_cast<std::uint16_t>(last - 1))->experience);
    EXPECT_EQ(page->getExperienceText(), lastSpan + " / " + lastSpan);
    EXPECT_EQ(page->getLevelText()->getText(),
              "T_STATISTICS_MENU_RESEARCH_LEVEL" + number(static_cast<std::uint64_t>(last)));
    // The fill's width is read from its layout rectangle, so the bar needs another layout after
    // the level changed.
    page->layout(cocos2d::Rect(0, 0, 900, 600));
    EXPECT_FLOAT_EQ(page->getBarFill()->getLayoutRect().size.width, width);
}

} // namespace
