// The trade guild's standing orders: six slots, each a resource, a direction, an amount per trade
// and a threshold, shown as table rows. An empty slot offers to choose a resource (the resource
// popup, which leads into the order popup), a filled one to change or clear its order (the order
// popup). Slots beyond the first three open with the best trade guild's level. Every change goes
// straight into the game's automatic trade; the page is a snapshot made anew each time the tab
// opens.
#pragma once

#include "ui/framework/IconWithTextWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/window/PageContentWidget.h"
#include "ui/window/PageView.h"

#include <memory>
#include <vector>

namespace game {
class GameInstance;
namespace eco {
class AutoTrade;
struct AutoTradeItem;
class Resource;
} // namespace eco
} // namespace game

namespace vhui {

class AutoTradePageFactory {
public:
    window::PageView* operator()(const window::Tab& tab, window::PageContext context) const;
    static bool hasTradeGuild(game::GameInstance* game);
    // The highest level among the town's trade guilds, 0 without one.
    static int bestTradeGuildLevel(game::GameInstance* game);
};

class AutoTradePage : public window::PageContentWidget {
public:
    static constexpr int SlotCount = 6;

    class SlotRowEntryWidget : public glimmerix::ui::Widget {
    public:
        SlotRowEntryWidget(AutoTradePage* page, int index, game::eco::AutoTradeItem* item, bool unlocked);
        void build() override;
        // Shows the order, or the empty slot for null (or an order without a resource).
        void update(game::eco::AutoTradeItem* item);
        void setCells(glimmerix::ui::IconWithTextWidget* resource, glimmerix::ui::TextWidget* buy,
                      glimmerix::ui::TextWidget* sell, glimmerix::ui::TextWidget* threshold,
                      glimmerix::ui::TextWidget* stock);

        int getIndex() const { return index; }
        bool isUnlocked() const { return unlocked; }
        game::eco::AutoTradeItem* getItem() const { return item; }
        glimmerix::ui::IconWithTextWidget* getResourceCell() const { return resourceCell.get(); }
        glimmerix::ui::TextWidget* getBuyCell() const { return buyCell.get(); }
        glimmerix::ui::TextWidget* getSellCell() const { return sellCell.get(); }
        glimmerix::ui::TextWidget* getThresholdCell() const { return thresholdCell.get(); }
        glimmerix::ui::TextWidget* getStockCell() const { return stockCell.get(); }
        const glimmerix::ui::Action& getAddAction() const { return addAction; }
        const glimmerix::ui::Action& getModifyAction() const { return modifyAction; }

    protected:
        ~SlotRowEntryWidget() override = default;

    private:
        AutoTradePage* page = nullptr;
        int index = 0;
        game::eco::AutoTradeItem* item = nullptr;
        bool unlocked = false;
        glimmerix::ui::RefPtr<glimmerix::ui::IconWithTextWidget> resourceCell;
        glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> buyCell;
        glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> sellCell;
        glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> thresholdCell;
        glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> stockCell;
        glimmerix::ui::Action addAction;
        glimmerix::ui::Action modifyAction;
    };

    // Slot i (from 0) is open when i - 3 < the best trade guild's level.
    static bool isSlotUnlocked(int index, int bestLevel) { return index - 3 < bestLevel; }

    void build() override;

    void openResourcePopup(int index);
    void openModifyPopup(int index);
    void assignResource(int index, const game::eco::Resource* resource);
    bool canSelectResource(const game::eco::Resource* resource) const;
    void onOrderConfirmed(int index, float signedAmount, int threshold);
    void onOrderCleared(int index);

    game::GameInstance* getGame() const { return getPageContext().gameInstance; }
    game::eco::AutoTrade* getAutoTrade() const { return autoTrade; }
    const std::vector<glimmerix::ui::RefPtr<SlotRowEntryWidget>>& getSlotRows() const { return slotRows; }
    glimmerix::ui::TableLayoutWidget* getTable() const { return table.get(); }

protected:
    friend class glimmerix::ui::Widget;
    AutoTradePage() = default;
    ~AutoTradePage() override = default;

private:
    glimmerix::ui::TableLayoutWidget* createTable();
    void addSlotRow(int index, game::eco::AutoTradeItem* item, bool unlocked);

    game::eco::AutoTrade* autoTrade = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> table;
    std::vector<glimmerix::ui::RefPtr<SlotRowEntryWidget>> slotRows;
};

} // namespace vhui
