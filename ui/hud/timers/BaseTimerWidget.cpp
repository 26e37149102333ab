/*
 * Assembles the timer inside its frame, then polls the subclass through refresh() on each update
 * while the badge counts as built. Pointer events go to the action if one is set and otherwise to
 * the base class.
 */
#include "ui/hud/timers/BaseTimerWidget.h"

#include "ui/framework/FrameWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/hud/timers/TimerWidget.h"

namespace vhui {

namespace dk = glimmerix::ui::declarative;

BaseTimerWidget::~BaseTimerWidget() = default;

void BaseTimerWidget::build()
{
    timer = dk::WidgetBuilder<TimerWidget>().get();
    timer->setHorizontalAlignment(glimmerix::ui::AlignFill);
    timer->setVerticalAlignment(glimmerix::ui::AlignFill);
    timer->setIcon(PlaceholderIcon);
    timer->setForegroundColor(cocos2d::Color4B(0, 0, 0, 0));
    timer->setBackgroundColor(cocos2d::Color4B(255, 255, 255, 111));
    // Starting values with the whole span still ahead, from 1 down to 0, until refresh() supplies
    // the model's.
    timer->setStartValue(1.0f);
    timer->setEndValue(0.0f);
    timer->setCurrentValue(1.0f);
    timer->setTimeFormat(TimerWidget::FormatCompact);
    timer->setCountMode(TimerWidget::Stopped);

    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> frame =
        dk::WidgetBuilder<glimmerix::ui::FrameWidget>().get();
    frame->setMinSize(48.0f, 48.0f);
    frame->setHorizontalAlignment(glimmerix::ui::AlignFill);
    frame->setVerticalAlignment(glimmerix::ui::AlignFill);
    frame->setContent(timer.get());
    setContent(frame.get());
    // Set only once the timer exists, since update() takes it as leave to call refresh().
    built = true;
    scheduleUpdate();
}

void BaseTimerWidget::update(float)
{
    if (built && timer) {
        refresh();
    }
}

glimmerix::ui::PointerEventHandler::Result BaseTimerWidget::onClick(glimmerix::ui::PointerEvent& event)
{
    // The handler is held in a local and no member is read after it runs, so the action may change
    // the badge's own handler.
    const glimmerix::ui::ActionHandler action = getOnAction();
    if (action) {
        action();
        return Taken;
    }
    return ContentWidget::onClick(event);
}

glimmerix::ui::PointerEventHandler::Result BaseTimerWidget::onPointerEnter(glimmerix::ui::PointerEvent& event)
{
    if (getOnAction()) {
        return Taken;
    }
    return ContentWidget::onPointerEnter(event);
}

} // namespace vhui
