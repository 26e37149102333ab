/*
 * Fills a page with one header bar and four body bars, whose values come from closures that ask
 * the game's economy. build() reuses one row description from row to row, then subscribes to the
 * tax slider's id. A change of that slider reaches onSliderChanged(), which has three of the rows
 * updated by the ids they got in build(). With no game or no economy the values read as 0.
 */
#include "ui/pages/HappinessOverviewPage.h"

#include "game/eco/Economy.h"
#include "game/instance/GameInstance.h"
#include "ui/hud/values/HudValueDisplays.h"

#include <algorithm>

namespace vhui {

std::string HappinessOverviewPage::overviewHappinessBarImage(float happiness)
{
    // The faces of the top bar's happiness value, on its scale.
    return "progress_bar_happiness_overview_l_0" +
           std::to_string(game::widgets::HappinessDisplayWidget::iconIndex(happiness)) + ".png";
}

std::string HappinessOverviewPage::taxRateIcon(float rate)
{
    return "icon_happiness_taxes_" + std::to_string(scaleImageNumber(rate * 2.5f)) + ".png";
}

void HappinessOverviewPage::build()
{
    HappinessBasePage::build();
    game::GameInstance* game = getPageContext().gameInstance;
    game::eco::Economy* economy = game ? game->getEconomy() : nullptr;
    // Wraps an economy getter as a row's value closure. The closure keeps a raw pointer, so the
    // economy must outlive the rows that hold it.
    auto read = [economy](float (game::eco::Economy::*getter)() const) {
        return [economy, getter]() { return economy ? (economy->*getter)() : 0.0f; };
    };

    RowSpec spec;
    spec.kind = HeaderBar;
    spec.id = "total_happiness";
    spec.icon = overviewHappinessBarImage;
    spec.title = "T_STATISTIC_MENU_GLOBAL_HAPPINESS_TITLE";
    spec.tooltip = "T_STATISTIC_MENU_GLOBAL_HAPPINESS_TOOLTIP";
    spec.value = read(&game::eco::Economy::getHappinessClamped);
    spec.min = 0.0f;
    spec.max = 2.0f;
    spec.colour = rampRedYellowGreenCyanBlue;
    addRow(spec);

    // The fresh RowSpec drops the header's kind and range. From here on, a field that is not set
    // again carries over to the next row, as the colour ramp does from needs to desires.
    spec = RowSpec();
    spec.id = "needs";
    spec.icon = makeConstantIcon("subcat_icon_happiness_needs.png");
    spec.title = "T_STATISTICS_MENU_SUBCATEGORY_NEEDS";
    spec.tooltip = "T_STATISTIC_MENU_NEEDS_TOOLTIP";
    spec.value = read(&game::eco::Economy::getNeedsSatisfaction);
    spec.colour = rampRedYellowGreen;
    addBodyBarRow(spec);

    spec.id = "desires";
    spec.icon = makeConstantIcon("subcat_icon_happiness_desires.png");
    spec.title = "T_STATISTICS_MENU_SUBCATEGORY_DESIRES";
    spec.tooltip = "T_STATISTIC_MENU_DESIRES_TOOLTIP";
    // Capped at 1: a satisfaction of 1.3 reads as 1.
    spec.value = [economy]() { return economy ? std::min(economy->getDesiresSatisfaction(), 1.0f) : 0.0f; };
    addBodyBarRow(spec);

    spec.id = "tax_rate";
    spec.icon = taxRateIcon;
    spec.title = "T_GAME_TAB_TAXRATE";
    spec.tooltip = "T_STATISTIC_MENU_TAXATION_TOOLTIP";
    spec.value = read(&game::eco::Economy::getTaxRate);
    spec.max = 2.0f;
    spec.colour = [](float) { return cocos2d::Color4B(223, 223, 223, 223); };
    addBodyBarRow(spec);

    spec.id = "productivity";
    spec.icon = makeConstantIcon("info_icon_production.png");
    spec.title = "T_GAME_TAB_PRODUCTIVITY";
    spec.tooltip = "T_STATISTIC_MENU_PRODUCTIVITY_TOOLTIP";
    spec.value = read(&game::eco::Economy::getProductivity);
    // Both ends are set here, since the tax rate row leaves its maximum of 2 in the spec.
    spec.min = 0.5f;
    spec.max = 1.0f;
    spec.colour = rampRedYellowGreen;
    addBodyBarRow(spec);

    listenTo(TaxRateSliderId);
}

void HappinessOverviewPage::onSliderChanged(const std::string& id, SliderWidget*, float, float)
{
    if (id == TaxRateSliderId) {
        refreshTaxDependentRows();
    }
}

// The ids must match those set in build().
void HappinessOverviewPage::refreshTaxDependentRows()
{
    updateRow("total_happiness");
    updateRow("tax_rate");
    updateRow("productivity");
}

} // namespace vhui
