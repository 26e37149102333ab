// The game UI's way to the happiness statistics: the happiness notice (0) opens the in-game menu's
// overview, a need's notice (its index) the needs page.
#include "HudTestSupport.h"

#include <gtest/gtest.h>

TEST(HappinessRoute, TheHappinessStatisticsOpenTheInGameMenusHappinessPages)
{
    hudtest::RecordingUi ui;
    game::IGameUi& gameUi = ui;
    gameUi.openHappinessStatistics(0);
    gameUi.openHappinessStatistics(1);
    EXPECT_EQ(ui.opened, (std::vector<std::string>{"ingame:cat_happiness_finances|happiness_overview",
                                                   "ingame:cat_happiness_finances|happiness_needs"}));
}
