/*
 * Feeds the countdowns of the model into a TimerWidget: build hands over the icon, the colours and
 * the values of the run, and refresh then copies the remaining time again. The run goes from the
 * full duration down to 0, so the pie shows the time already spent.
 */
#include "ui/hud/timers/TimerBadges.h"

#include "game/eco/Merchant.h"
#include "ui/hud/timers/TimerWidget.h"

namespace vhui {

namespace {

const cocos2d::Color4B Veil(255, 255, 255, 111);
// Alpha 0 leaves the icon uncovered in the part of the run still to come.
const cocos2d::Color4B Clear(0, 0, 0, 0);

void setColours(TimerWidget* timer)
{
    if (timer->getForegroundColor() != Veil) {
        timer->setForegroundColor(Veil);
    }
    if (timer->getBackgroundColor() != Clear) {
        timer->setBackgroundColor(Clear);
    }
}

} // namespace

void MerchantTimerWidget::build()
{
    BaseTimerWidget::build();
    if (!timer) {
        return;
    }
    timer->setIcon(Icon);
    setColours(timer.get());
    if (merchant) {
        timer->setStartValue(merchant->getDuration());
        timer->setEndValue(0.0f);
        timer->setCurrentValue(merchant->getRemaining());
    }
}

void MerchantTimerWidget::refresh()
{
    if (merchant) {
        timer->setCurrentValue(merchant->getRemaining());
    }
}

void TicketTimerWidget::build()
{
    BaseTimerWidget::build();
    if (!timer) {
        return;
    }
    timer->setIcon("notification_ui_" + entry.getKey() + ".png");
    setColours(timer.get());
    // With a duration of 120 and 30 remaining, the pie gets |30 - 120| / |0 - 120| = 0.75 elapsed.
    if (entry.ticket) {
        timer->setStartValue(entry.ticket->getTimerDuration());
        timer->setEndValue(0.0f);
        timer->setCurrentValue(entry.ticket->getTimerRemaining());
    }
}

void TicketTimerWidget::refresh()
{
    if (entry.ticket) {
        timer->setCurrentValue(entry.ticket->getTimerRemaining());
    }
}

} // namespace vhui
