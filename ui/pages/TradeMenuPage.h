// The merchant's page while the merchant is in town: per tradable resource the town's unreserved
// stock, the merchant's unit sell and buy prices with an arrow for the way the modifiers and the
// dynamic price moved each price, and a more-info breakdown of the price modifiers; below, what
// the merchant will still take and offer this visit and how full the storage is. Choosing a row
// opens the trade popup; its confirmation trades through the game's trader. The page listens to
// the stocks it shows.
#pragma once

#include "game/eco/StockListener.h"
#include "ui/pages/ResourceListPageBase.h"

#include <map>
#include <string>
#include <vector>

namespace game::widgets {
class DisplayValueWidget;
}

namespace vhui {

class TradeMenuPage : public ResourceListPageBase, public game::eco::StockListener {
public:
    static constexpr const char* TradeSound = "sfx_ui_trade_finished";
    static constexpr const char* BlockedSound = "sfx_ui_action_blocked";
    static constexpr const char* ResearchBuyModifier = "mod_merchant_buy_tradegoods_research";
    static constexpr const char* ResearchSellModifier = "mod_merchant_sell_tradegoods_research";

    // Factors by display text, ascending; the first entry of a text stays.
    using FactorMap = std::map<std::string, float>;

    void build() override;
    void stockChanged(game::eco::Stock* stock, float oldAmount, float newAmount) override;

    // Pushes the trade popup for the resource on the window's stack.
    void openTradePopup(const game::eco::Resource* resource);
    // Positive amounts buy from the merchant, negative ones sell to it. Refused with the blocked
    // sound, nothing moved, when the merchant is not in town or the town's unreserved coins do
    // not cover a purchase. True when the trade went through.
    bool executeTrade(int amount, const game::eco::Resource* resource);
    void refreshAfterChange();
    void refreshStockAmounts();
    void refreshFooter();

    // 2 rising, 1 flat, 0 falling: the group, resource and dynamic factors without research.
    static int buyTrend(game::GameInstance* game, const game::eco::Resource* resource);
    static int sellTrend(game::GameInstance* game, const game::eco::Resource* resource);
    static int trendOf(float factor) { return factor > 1.0f ? 2 : (factor == 1.0f ? 1 : 0); }

    static FactorMap getBuyPriceModifiers(game::GameInstance* game, const game::eco::Resource* resource);
    static FactorMap getSellPriceModifiers(game::GameInstance* game, const game::eco::Resource* resource);
    static FactorMap collectPriceModifiers(game::GameInstance* game, const game::eco::Resource* resource,
                                           const std::vector<std::string>& plainNames,
                                           const std::string& resourcePrefix, const std::string& resourceText,
                                           const std::string& groupPrefix, const std::string& groupText);

    game::widgets::DisplayValueWidget* getSoldDisplay() const { return soldDisplay; }
    game::widgets::DisplayValueWidget* getBoughtDisplay() const { return boughtDisplay; }
    game::widgets::DisplayValueWidget* getStorageDisplay() const { return storageDisplay; }

protected:
    friend class glimmerix::ui::Widget;
    TradeMenuPage() = default;
    ~TradeMenuPage() override;

    glimmerix::ui::TableLayoutWidget* createTable() override;
    void createHeaderCells(std::map<std::string, glimmerix::ui::Widget*>& cells) override;
    void createRowCells(glimmerix::ui::TableLayoutWidget::Row& row, const game::eco::Resource* resource,
                        TradeEntryWidget* entry) override;
    TradeEntryWidget* createEntryWidget(const game::eco::Resource* resource) override;
    glimmerix::ui::Widget* createFooter() override;

private:
    glimmerix::ui::Widget* createPriceCell(const game::eco::Resource* resource, bool buy, float price);

    std::vector<game::eco::Stock*> listenedStocks;
    game::widgets::DisplayValueWidget* soldDisplay = nullptr;
    game::widgets::DisplayValueWidget* boughtDisplay = nullptr;
    game::widgets::DisplayValueWidget* storageDisplay = nullptr;
};

// The percentage change of a factor: "+20%", "-15%", "+0%".
std::string formatFactorPercent(float factor);
// The colour entry of a factor: direction 1 buy (a rise is unfavourable), 0 sell.
int factorColorEntry(float factor, int direction);
// One table of the breakdown: a row per factor in map order, then the title with the product.
glimmerix::ui::TableLayoutWidget*
createPriceModifierTable(const std::string& titleKey, const TradeMenuPage::FactorMap& factors, int direction);
// The more-info content of a row: the buy table, a divider, the sell table.
glimmerix::ui::Widget* createPriceModifierBreakdown(game::GameInstance* game,
                                                    const game::eco::Resource* resource);

} // namespace vhui
