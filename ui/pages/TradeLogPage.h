// The last automatic trades, newest first: per trade the resource, the amount bought or sold and
// the coins paid or earned, the passes of the automatic trade set off from each other by a divider
// row and an empty row. A snapshot of the log, made anew each time the tab opens; an empty log
// gives a message page instead.
#pragma once

#include "ui/framework/RefPtr.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/window/PageContentWidget.h"
#include "ui/window/PageView.h"

#include <vector>

namespace game::eco {
struct AutoTradeLogEntry;
}

namespace vhui {

class TradeLogPageFactory {
public:
    window::PageView* operator()(const window::Tab& tab, window::PageContext context) const;
};

class TradeLogPage : public window::PageContentWidget {
public:
    class TradeLogEntryWidget : public glimmerix::ui::Widget {
    public:
        void build() override
        {
            Widget::build();
            setFocusable(true);
        }

    protected:
        friend class glimmerix::ui::Widget;
        TradeLogEntryWidget() = default;
    };

    void build() override;

    glimmerix::ui::TableLayoutWidget* getTable() const { return table.get(); }
    const std::vector<glimmerix::ui::RefPtr<TradeLogEntryWidget>>& getEntryWidgets() const
    {
        return entryWidgets;
    }

protected:
    friend class glimmerix::ui::Widget;
    TradeLogPage() = default;
    ~TradeLogPage() override = default;

private:
    glimmerix::ui::TableLayoutWidget* createTable();
    void addEntryRow(const game::eco::AutoTradeLogEntry& entry);

    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> table;
    int lastPass = 0;
    std::vector<glimmerix::ui::RefPtr<TradeLogEntryWidget>> entryWidgets;
};

} // namespace vhui
