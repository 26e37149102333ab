// Research pages made and dropped while the game goes on: every card leaves the game's listeners
// with its page, so the experience and level changes after the menu closed reach no freed card.
#include "game/instance/TownLevel.h"
#include "tests/support/game/TestGame.h"
#include "tests/support/game/TestResearchTree.h"
#include "tests/ui/window/WindowTestSupport.h"
#include "ui/menus/ResearchOverviewPage.h"
#include "ui/menus/ResearchPages.h"
#include "ui/window/MenuWindowPattern.h"

namespace {

using namespace windowtest;

TEST_F(WindowTest, ResearchCardsLeaveTheGameWithTheirPage)
{
    gametest::TestResearchTree tree;
    gametest::TestGameInstance game;
    auto* handler = new gametest::TestResearchHandler(&game, &tree.catalogue);
    game.setResearchHandler(std::unique_ptr<game::ResearchHandler>(handler));
    game.setTownLevel(3, game::findTownLevel(3)->experience);
    handler->researched.insert(&tree.taxes[0]);
    for (int round = 0; round < 3; ++round) {
        {
            Tab finances("finances", "", "", makePageFactory<vhui::ResearchFinancesPage>());
            Tab overview("overview", "", "", makePageFactory<vhui::ResearchOverviewPage>());
            ASSERT_NE(finances.getPage(PageContext{nullptr, nullptr, 1, &game}), nullptr);
            ASSERT_NE(overview.getPage(PageContext{nullptr, nullptr, 1, &game}), nullptr);
        }
        drainPool();
        const int level = 4 + round;
        game.addExperience(game::findTownLevel(static_cast<std::uint16_t>(level))->experience -
                               game.getExperience(),
                           0, nullptr, "");
        ASSERT_EQ(game.getTownLevel(), level);
    }
}

} // namespace
