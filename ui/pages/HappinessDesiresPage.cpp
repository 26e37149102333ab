/*
 * Fills the common happiness page with a header bar for the overall desires and then one
 * satisfaction row for each listed name, all reading the game's economy.
 */
#include "ui/pages/HappinessDesiresPage.h"

#include "game/eco/Economy.h"
#include "game/instance/GameInstance.h"

#include <algorithm>

namespace vhui {

// Each name serves as the economy's key and as part of the row id, icon file and text keys, so
// changing one affects all of these.
const std::vector<std::string>& HappinessDesiresPage::getDesireNames()
{
    static const std::vector<std::string> names = {"decay",         "deco",     "market", "tavern_complete",
                                                   "entertainment", "religion", "cloths", "jewelry"};
    return names;
}

void HappinessDesiresPage::build()
{
    HappinessBasePage::build();
    game::GameInstance* game = getPageContext().gameInstance;
    game::eco::Economy* economy = game ? game->getEconomy() : nullptr;
    RowSpec spec;
    spec.kind = HeaderBar;
    spec.id = "desires";
    spec.icon = makeConstantIcon("progress_bar_happiness_wishes_l.png");
    spec.title = "T_STATISTICS_MENU_SUBCATEGORY_DESIRES";
    spec.tooltip = "T_STATISTIC_MENU_DESIRES_TOOLTIP";
    // Capped because the percentage shows the raw value: 1.2 would otherwise read "120%".
    spec.value = [economy]() { return economy ? std::min(economy->getDesiresSatisfaction(), 1.0f) : 0.0f; };
    spec.colour = rampRedYellowGreen;
    addRow(spec);
    for (const std::string& name : getDesireNames()) {
        addSatisfactionRow(name);
    }
}

} // namespace vhui
