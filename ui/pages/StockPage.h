// The town's stock per tradable resource: the amount in its store and the amount lying in its
// buildings, with how full the storage is. A row's action opens the discard popup, which throws
// part of the resource's stock away. The page listens to the stocks it shows.
#pragma once

#include "game/eco/StockListener.h"
#include "ui/pages/ResourceListPageBase.h"

namespace game::widgets {
class DisplayValueWidget;
}

namespace vhui {

class StockPage : public ResourceListPageBase, public game::eco::StockListener {
public:
    static constexpr const char* DiscardSound = "sfx_ui_destroy_resource";

    void stockChanged(game::eco::Stock* stock, float oldAmount, float newAmount) override;
    void onStockChanged() { stockChanged(nullptr, 0.0f, 0.0f); }

    void openDiscardPopup(const game::eco::Resource* resource);
    // Removes up to the amount from the resource's stock, clamped as a stock clamps a removal.
    void discardResource(float amount, const game::eco::Resource* resource);
    void refreshAfterChange();
    void refreshStockAmounts();

    game::widgets::DisplayValueWidget* getStorageDisplay() const { return storageDisplay; }

protected:
    friend class glimmerix::ui::Widget;
    StockPage() = default;
    ~StockPage() override;

    glimmerix::ui::TableLayoutWidget* createTable() override;
    void createHeaderCells(std::map<std::string, glimmerix::ui::Widget*>& cells) override;
    void createRowCells(glimmerix::ui::TableLayoutWidget::Row& row, const game::eco::Resource* resource,
                        TradeEntryWidget* entry) override;
    TradeEntryWidget* createEntryWidget(const game::eco::Resource* resource) override;
    glimmerix::ui::Widget* createFooter() override;

private:
    void refreshStorage();

    game::widgets::DisplayValueWidget* storageDisplay = nullptr;
};

} // namespace vhui
