// A countdown badge of the HUD: one TimerWidget in a 48 x 48 frame, refreshed every frame from a
// model value that the subclass reads, and an action run when the badge is clicked.
#pragma once

#include "ui/framework/ContentWidget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/RefPtr.h"
#include "ui/hud/timers/TimerWidget.h"

namespace vhui {

class BaseTimerWidget : public glimmerix::ui::ContentWidget, public glimmerix::ui::IOnActionProperty {
public:
    static constexpr const char* PlaceholderIcon = "res_fish.png";

    void build() override;
    void update(float dt) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;
    // A badge with an action keeps the pointer from the map mode under it, as it keeps its click.
    Result onPointerEnter(glimmerix::ui::PointerEvent& event) override;

    // Reads the model's value into the timer.
    virtual void refresh() = 0;

    TimerWidget* getTimer() const { return timer.get(); }
    bool isBuilt() const { return built; }
    // Cleared when the badge leaves its area: it stops refreshing.
    void setBuilt(bool value) { built = value; }

protected:
    BaseTimerWidget() = default;
    ~BaseTimerWidget() override;

    glimmerix::ui::RefPtr<TimerWidget> timer;
    bool built = false;
};

} // namespace vhui
