// The two kinds of countdown badge of the HUD: the merchant's remaining stay and the countdown of
// a notification ticket (a timed quest, the running research). Both veil the elapsed part of the
// run in translucent white and read their value from the model every frame.
#pragma once

#include "game/instance/TicketCenter.h"
#include "ui/hud/timers/BaseTimerWidget.h"

namespace game::eco {
class Merchant;
}

namespace vhui {

class MerchantTimerWidget : public BaseTimerWidget {
public:
    static constexpr const char* Icon = "subcat_icon_stock_merchant.png";

    static MerchantTimerWidget* create(game::eco::Merchant* merchant)
    {
        return Widget::create<MerchantTimerWidget>(merchant);
    }

    void build() override;
    void refresh() override;

protected:
    friend class glimmerix::ui::Widget;
    explicit MerchantTimerWidget(game::eco::Merchant* value) : merchant(value) {}

private:
    game::eco::Merchant* merchant = nullptr;
};

class TicketTimerWidget : public BaseTimerWidget {
public:
    // The badge keeps a copy of the entry, which keeps the ticket alive.
    static TicketTimerWidget* create(const game::TicketEntry& entry)
    {
        return Widget::create<TicketTimerWidget>(entry);
    }

    void build() override;
    void refresh() override;
    const game::TicketEntry& getTicketEntry() const { return entry; }

protected:
    friend class glimmerix::ui::Widget;
    explicit TicketTimerWidget(const game::TicketEntry& value) : entry(value) {}

private:
    game::TicketEntry entry;
};

} // namespace vhui
