/*
 * Turns a list of resource amounts into displays that compare themselves with the town's stock,
 * and hands them to a message box as a row on request.
 */
#include "ui/hud/values/ResourceCostRows.h"

#include "game/eco/GlobalStock.h"
#include "ui/hud/values/ResourceDisplayWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/dialogs/MessageBoxWidget.h"

namespace game::widgets {

namespace {

constexpr int CostNormalStyle = 9;

} // namespace

std::vector<glimmerix::ui::Widget*> makeResourceCostWidgets(const std::vector<eco::ResourceAmount>& amounts,
                                                            eco::GlobalStock* stock, int failedStyle)
{
    std::vector<glimmerix::ui::Widget*> widgets;
    vhui::TextStyles* styles = vhui::TextStyles::getInstance();
    for (const eco::ResourceAmount& amount : amounts) {
        auto* display = glimmerix::ui::Widget::create<ResourceRequiredDisplayWidget>();
        // A display that could not be created is skipped, so the result can be shorter than
        // `amounts`.
        if (!display) {
            continue;
        }
        display->setFontStyle(styles->getStyle(CostNormalStyle));
        // Before the stock, whose first report decides the style.
        display->setFailedFontStyle(styles->getStyle(failedStyle));
        // Also set before the stock, so that the first total is weighed against this amount and
        // not against 0.
        display->setResourceAmount(amount.resource, amount.amount);
        // With a null stock or resource the display follows nothing.
        display->setStock(stock && amount.resource ? stock->getStock(amount.resource) : nullptr);
        widgets.push_back(display);
    }
    return widgets;
}

void addResourceCostsRow(vhui::MessageBoxBaseWidget* box, const std::vector<eco::ResourceAmount>& amounts,
                         eco::GlobalStock* stock)
{
    if (box && !amounts.empty()) {
        box->addCostsRow(makeResourceCostWidgets(amounts, stock));
    }
}

} // namespace game::widgets
