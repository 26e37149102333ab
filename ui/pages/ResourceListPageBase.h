// The base of the pages that list the town's resources one row per resource (the trade page and
// the stock page): a header row lined up with the table's columns, a scrolling table and a footer.
// The base chooses the rows (every resource with a town stock whose price-list entry has both base
// prices, except coins, in sort-key order); the subclass makes the columns, the cells and the
// footer. Each row is carried by a focusable entry that holds the resource's name and its
// unreserved stock.
#pragma once

#include "ui/framework/IconWithTextWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/window/PageContentWidget.h"

#include <map>
#include <string>
#include <vector>

namespace cocos2d {
class Sprite;
}

namespace game {
class GameInstance;
namespace eco {
class Resource;
class Stock;
} // namespace eco
} // namespace game

namespace vhui {

class ResourceListPageBase : public window::PageContentWidget {
public:
    static constexpr const char* SelectionImage = "selector_full.png";
    static constexpr int EntryTextStyle = 9;

    class TradeEntryWidget : public glimmerix::ui::Widget {
    public:
        TradeEntryWidget() = default;
        void build() override;
        void onLayout(const cocos2d::Rect& rect) override;

        void setup(ResourceListPageBase* owner, game::eco::Stock* entryStock)
        {
            page = owner;
            stock = entryStock;
        }
        game::eco::Stock* getStock() const { return stock; }
        glimmerix::ui::IconWithTextWidget* getNameWidget() const { return nameWidget.get(); }
        glimmerix::ui::TextWidget* getAmountText() const { return amountText.get(); }
        cocos2d::Sprite* getSelectionFrame() const { return selectionFrame; }
        glimmerix::ui::Action& getRowAction() { return rowAction; }
        void setNameWidget(glimmerix::ui::IconWithTextWidget* widget) { nameWidget = widget; }
        void setAmountText(glimmerix::ui::TextWidget* widget) { amountText = widget; }
        // Replaces the row's action.
        void setRowAction(const glimmerix::ui::Action& action);

    protected:
        ~TradeEntryWidget() override;

    private:
        ResourceListPageBase* page = nullptr;
        game::eco::Stock* stock = nullptr;
        cocos2d::Sprite* selectionFrame = nullptr;
        glimmerix::ui::RefPtr<glimmerix::ui::IconWithTextWidget> nameWidget;
        glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> amountText;
        glimmerix::ui::Action rowAction;
    };

    using Entries = std::map<const game::eco::Resource*, TradeEntryWidget*>;

    void build() override;

    // "res_" + id + "_" + suffix.
    static std::string makeResourceWidgetId(const game::eco::Resource* resource, const std::string& suffix);
    // The resources the page lists, in the order of their rows.
    static std::vector<const game::eco::Resource*> listedResources(game::GameInstance* game);
    // The unreserved stock as the rows show it: truncated, with thousands separators.
    static std::string amountText(const game::eco::Stock* stock);

    game::GameInstance* getGame() const { return getPageContext().gameInstance; }
    const Entries& getEntries() const { return entries; }
    TradeEntryWidget* findEntry(const game::eco::Resource* resource) const;
    glimmerix::ui::TableLayoutWidget* getTable() const { return table.get(); }

protected:
    ResourceListPageBase() = default;
    ~ResourceListPageBase() override;

    virtual glimmerix::ui::TableLayoutWidget* createTable() = 0;
    virtual void createHeaderCells(std::map<std::string, glimmerix::ui::Widget*>& cells) = 0;
    virtual void createRowCells(glimmerix::ui::TableLayoutWidget::Row& row,
                                const game::eco::Resource* resource, TradeEntryWidget* entry) = 0;
    virtual TradeEntryWidget* createEntryWidget(const game::eco::Resource* resource);
    virtual glimmerix::ui::Widget* createFooter() = 0;

    Entries entries;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> table;
};

} // namespace vhui
