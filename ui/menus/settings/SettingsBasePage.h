// The base of option pages that show settings as rows of a three-column table ("text", "setting",
// "extra") inside a selector and a scroll layer. One builder per row kind: a toggle, a toggle that
// only works in one input mode, a slider with its value in per cent, an action row showing a value
// that opens a chooser, and a separator. Slider rows follow their slider through the slider-change
// registry and play a preview of their setting at most once per cooldown. Handlers set `changed`;
// the profile is written once when the page is left after a change.
#pragma once

#include "ui/framework/Action.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/controls/SliderChangeRegistry.h"
#include "ui/window/PageContentWidget.h"

#include <functional>
#include <string>
#include <vector>

namespace vhui {

class SliderWidget;
class SliderThinWidget;
class ToggleWidget;

class SettingsBasePage : public window::PageContentWidget, public SliderChangeListener {
public:
    static constexpr const char* TableId = "settings_table";
    static constexpr const char* SelectorId = "settings_submenu_selector";
    static constexpr const char* ScrollLayerId = "settings_scroll_layer";
    static constexpr const char* CooldownKey = "cooldown";
    static constexpr int TitleStyle = 9;
    static constexpr int InactiveStyle = 16;
    static constexpr float ActionValueWidth = 225.0f;

    // A row spanning the table, whose `control` shows the row's value (action rows: the value text).
    class BaseSettingWidget : public glimmerix::ui::Widget {
    public:
        glimmerix::ui::Widget* getControl() const { return control.get(); }
        void setControl(glimmerix::ui::Widget* widget) { control = widget; }

    protected:
        friend class glimmerix::ui::Widget;
        BaseSettingWidget() = default;

    private:
        glimmerix::ui::RefPtr<glimmerix::ui::Widget> control;
    };

    class SliderSettingWidget : public BaseSettingWidget {
    public:
        SliderThinWidget* slider = nullptr;
        std::function<float()> getValue;
        glimmerix::ui::TextWidget* valueText = nullptr;
        // Plays the preview and answers the cooldown in seconds; may be empty.
        std::function<float()> preview;
        float cooldown = 0.0f;

        // Starts counting the cooldown down in real time (menus open over a paused game).
        void startCooldown();

    protected:
        friend class glimmerix::ui::Widget;
        SliderSettingWidget() = default;
        ~SliderSettingWidget() override;
    };

    class ActionSettingWidget : public BaseSettingWidget {
    public:
        void build() override;
        // The action runs on "command.action" (the confirm, or a click); the label is its text in
        // the button hints.
        void setAction(std::function<void()> handler, const std::string& label);

        std::function<void()> action;
        std::string actionLabel;
        const glimmerix::ui::Action& getRegisteredAction() const { return registeredAction; }

    protected:
        friend class glimmerix::ui::Widget;
        ActionSettingWidget() = default;
        ~ActionSettingWidget() override;

    private:
        glimmerix::ui::Action registeredAction;
    };

    using ToggleSetter = std::function<void(ToggleWidget*, bool)>;
    using SliderSetter = std::function<void(SliderWidget*, float fraction, float value)>;

    void build() override;
    void onPageHidden() override;
    void onSliderChanged(const std::string& id, SliderWidget* slider, float fraction, float value) override;

    void addToggleSetting(const std::string& id, const std::string& title, std::function<bool()> getter,
                          ToggleSetter setter);
    // `activeMode` is the control mode in which the toggle works (VHControllerManager's 1 gamepad
    // or 3 mouse and keyboard); in the other modes a greyed toggle stands in.
    void addInputModeToggleSetting(const std::string& id, const std::string& title,
                                   std::function<bool()> getter, ToggleSetter setter, int activeMode);
    void addSliderSetting(const std::string& id, const std::string& title, std::function<float()> getter,
                          SliderSetter setter, std::function<float()> preview, float minimum, float maximum);
    void addActionSetting(const std::string& id, const std::string& title,
                          std::function<std::string()> valueText, std::function<void()> action,
                          const std::string& actionLabel);
    void addSeparator();

    ActionSettingWidget* findActionSetting(const std::string& id) const;
    SliderSettingWidget* findSliderSetting(const std::string& id) const;
    void refreshSliderSetting(const std::string& id);

    glimmerix::ui::TableLayoutWidget* getSettingsTable() const { return settingsTable.get(); }
    bool hasChanges() const { return changed; }

    // The value text of a slider row: the value x 100 without decimals, then "%".
    static std::string percentText(float value);

protected:
    friend class glimmerix::ui::Widget;
    SettingsBasePage() = default;
    ~SettingsBasePage() override;

    // Adds a row with the three cells and the optional row widget.
    void addRow(glimmerix::ui::Widget* text, glimmerix::ui::Widget* setting, glimmerix::ui::Widget* extra,
                glimmerix::ui::Widget* rowWidget = nullptr);

    bool changed = false;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> settingsTable;
    std::vector<glimmerix::ui::RefPtr<SliderSettingWidget>> sliderSettings;
    std::vector<glimmerix::ui::RefPtr<ActionSettingWidget>> actionSettings;
};

// Seconds of real time in a frame of `dt` scaled seconds (the game's speed scales the scheduler).
float realSeconds(float dt);

} // namespace vhui
