// The HUD's column of countdown badges, keyed by a text id: the newest badge comes first, a second
// badge under a present id is ignored, and removing a badge stops its refresh.
#pragma once

#include "ui/framework/ContentWidget.h"
#include "ui/framework/ListViewWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/hud/timers/BaseTimerWidget.h"

#include <map>
#include <string>

namespace vhui {

class TimerDisplayAreaWidget : public glimmerix::ui::ContentWidget {
public:
    void build() override;

    void addTimer(const std::string& id, BaseTimerWidget* timer);
    void removeTimer(const std::string& id);

    BaseTimerWidget* findTimer(const std::string& id) const;
    const std::map<std::string, glimmerix::ui::RefPtr<BaseTimerWidget>>& getTimers() const { return timers; }
    glimmerix::ui::ListViewWidget* getList() const { return list.get(); }

protected:
    TimerDisplayAreaWidget() = default;
    ~TimerDisplayAreaWidget() override;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::ListViewWidget> list;
    std::map<std::string, glimmerix::ui::RefPtr<BaseTimerWidget>> timers;
};

} // namespace vhui
