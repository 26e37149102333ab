// The HUD's timer column bound to the running game: a badge for every ticket that carries a
// countdown and one for the merchant's stay ("merchant_will_leave"); clicking a badge opens the
// in-game window at the page of its quest, research or the merchant.
#pragma once

#include "game/eco/Merchant.h"
#include "game/instance/TicketCenter.h"
#include "ui/framework/ContentWidget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/RefPtr.h"
#include "ui/hud/timers/TimerDisplayAreaWidget.h"

#include <functional>

namespace game {
class GameInstance;
}

namespace vhui {

class MainTimerDisplayAreaWidget : public glimmerix::ui::ContentWidget,
                                   public game::TicketListener,
                                   public game::eco::MerchantListener {
public:
    static constexpr const char* MerchantTimerId = "merchant_will_leave";

    // Keeps the game and registers with its ticket centre and merchant; the area is built at once.
    static MainTimerDisplayAreaWidget* create(game::GameInstance* game)
    {
        return Widget::create<MainTimerDisplayAreaWidget>(game);
    }

    void build() override;

    void onTicketPosted(game::GameInstance* owner, const game::TicketEntry& entry) override;
    void onTicketRemoved(game::GameInstance* owner, const game::TicketEntry& entry) override;
    void merchantArrived() override;
    void merchantLeft() override;

    // The click action of a ticket's badge, chosen once: the quest of a quest tracker, the page of
    // a research, or nothing.
    glimmerix::ui::ActionHandler makeTicketAction(const game::TicketEntry& entry);
    glimmerix::ui::ActionHandler makeMerchantAction();

    TimerDisplayAreaWidget* getArea() const { return area.get(); }

protected:
    friend class glimmerix::ui::Widget;
    explicit MainTimerDisplayAreaWidget(game::GameInstance* game);
    ~MainTimerDisplayAreaWidget() override;

private:
    void addTicketTimer(const game::TicketEntry& entry);
    void addMerchantTimer();

    game::GameInstance* game = nullptr;
    glimmerix::ui::RefPtr<TimerDisplayAreaWidget> area;
};

} // namespace vhui
