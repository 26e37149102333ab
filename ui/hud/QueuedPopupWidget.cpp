/*
 * Reports the end of a popup's presentation to its queue at most once, either directly or one
 * frame later.
 */
#include "ui/hud/QueuedPopupWidget.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "ui/framework/RefPtr.h"

namespace vhui {

void QueuedPopupWidget::show()
{
    finishNextFrame();
}

void QueuedPopupWidget::finish()
{
    if (reported) {
        return;
    }
    // Set before the callback runs, so a nested finish() returns at once.
    reported = true;
    if (finished) {
        // A copy: the callback lets the queue release this popup.
        const FinishedCallback callback = finished;
        glimmerix::ui::RefPtr<QueuedPopupWidget> hold(this);
        callback();
    }
}

void QueuedPopupWidget::finishNextFrame()
{
    // Waiting for an action lets show() return before the queue's callback removes this popup.
    runAction(cocos2d::Sequence::createWithTwoActions(cocos2d::DelayTime::create(0.0f),
                                                      cocos2d::CallFunc::create([this]() { finish(); })));
}

} // namespace vhui
