/*
 * Keeps two views of the same badges in step: a map from id to badge for lookup, and the list that
 * shows them, where each badge sits in a frame carrying the same id. build must run before
 * addTimer, which does nothing while there is no list.
 */
#include "ui/hud/timers/TimerDisplayAreaWidget.h"

#include "ui/framework/FrameWidget.h"
#include "ui/framework/ListViewWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/hud/timers/BaseTimerWidget.h"

namespace vhui {

namespace dk = glimmerix::ui::declarative;

TimerDisplayAreaWidget::~TimerDisplayAreaWidget() = default;

void TimerDisplayAreaWidget::build()
{
    list = dk::WidgetBuilder<glimmerix::ui::ListViewWidget>().get();
    list->setHorizontalAlignment(glimmerix::ui::AlignFill);
    list->setVerticalAlignment(glimmerix::ui::AlignFill);
    setContent(list.get());
}

BaseTimerWidget* TimerDisplayAreaWidget::findTimer(const std::string& id) const
{
    const auto it = timers.find(id);
    return it == timers.end() ? nullptr : it->second.get();
}

void TimerDisplayAreaWidget::addTimer(const std::string& id, BaseTimerWidget* timer)
{
    if (!timer || !list || timers.count(id) != 0) {
        return;
    }
    timers[id] = timer;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> frame =
        dk::WidgetBuilder<glimmerix::ui::FrameWidget>().get();
    // removeTimer finds the frame in the list by this id, so it must equal the map key.
    frame->setId(id);
    frame->setMargins(0.0f, 0.0f, 4.0f, 4.0f);
    frame->setContent(timer);
    list->insertChild(0, frame.get());
}

void TimerDisplayAreaWidget::removeTimer(const std::string& id)
{
    const auto it = timers.find(id);
    if (it == timers.end()) {
        return;
    }
    // Keeps the badge alive until the function ends, after the frame and the map entry have let go
    // of it.
    glimmerix::ui::RefPtr<BaseTimerWidget> timer = it->second;
    timer->setBuilt(false);
    // The list keeps the frames as its children (each inside a wrapper of its own).
    for (const glimmerix::ui::RefPtr<glimmerix::ui::Widget>& child : list->getChildrenWidgets()) {
        if (child->getId() == id) {
            // Holds the frame while the list drops it; the loop ends at once because the removal
            // changes the children being walked.
            glimmerix::ui::RefPtr<glimmerix::ui::Widget> frame = child;
            list->removeChild(frame.get());
            break;
        }
    }
    timers.erase(it);
}

} // namespace vhui
