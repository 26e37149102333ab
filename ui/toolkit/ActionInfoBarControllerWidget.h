// The controller hint bar: along the bottom of the screen, one entry per gamepad button that the
// UI state on top offers an action for, its glyph beside the action's text. The owner hands the
// bar the top state's actions (by command) at every change of the top; the bar asks the gamepad's
// control scheme which commands each button sends and shows the action of the first listed command
// the state offers. The two d-pad pairs, the bumpers and the triggers show one combined entry when
// both buttons carry actions that look the same (not clickable), else one entry each. Clicking an
// entry runs its action when it is enabled.
//
// Visibility: hidden after build; after setActions visible when the gamepad is active, the bar
// may show (show-when-empty, or an entry shows an action) and the profile's "enableActionBar" is
// on, collapsed otherwise. Owners set gamepad active before showIfEnabled, which applies the same
// rule, and clear it after hide.
#pragma once

#include "ui/framework/Action.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/TextWidget.h"

#include <array>
#include <map>
#include <string>

namespace cocos2d {
class Scale9Sprite;
}

namespace vhui {

class ControllerDependendImageWidget;

class ActionInfoBarControllerWidget : public glimmerix::ui::Widget {
public:
    static constexpr const char* WidgetId = "action_info_bar";
    static constexpr const char* BackgroundImage = "action_info_bar.png";

    // The entries, in the order of `entryTable`.
    enum Entry : int {
        DpadLeft,
        DpadRight,
        DpadUp,
        DpadDown,
        DpadUpDown,
        DpadLeftRight,
        LeftStickPress,
        RightStickPress,
        Command1,
        Command2,
        ActionButton,
        BackButton,
        Start,
        Select,
        LeftBumper,
        RightBumper,
        Bumpers,
        LeftTrigger,
        RightTrigger,
        Triggers,
        EntryCount
    };

    struct EntryInfo {
        // The id of the button's binding in the gamepad scheme; empty for a combined entry.
        const char* buttonId;
        const char* glyph;
    };
    static const std::array<EntryInfo, EntryCount> entryTable;
    // Left to right.
    static const std::array<Entry, EntryCount> rowOrder;

    class ActionDisplayWidget : public glimmerix::ui::Widget,
                                public glimmerix::ui::IOnActionProperty,
                                public glimmerix::ui::IIconProperty,
                                public glimmerix::ui::ITextProperty {
    public:
        void build() override;
        cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
        void onLayout(const cocos2d::Rect& rect) override;
        bool hitTest(const cocos2d::Vec2& worldPoint) override;
        Result onClick(glimmerix::ui::PointerEvent& event) override;

        glimmerix::ui::TextWidget* getTextWidget() const { return text.get(); }
        ControllerDependendImageWidget* getGlyph() const { return glyph.get(); }

    protected:
        friend class glimmerix::ui::Widget;
        ActionDisplayWidget() = default;

        void onPropertyChanged(glimmerix::ui::IIconProperty*, const std::string* value) override;
        void onPropertyChanged(glimmerix::ui::ITextProperty*, const std::string* value) override;
        using glimmerix::ui::IOnActionProperty::onPropertyChanged;

    private:
        glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> row;
        glimmerix::ui::RefPtr<ControllerDependendImageWidget> glyph;
        glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> text;
    };

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    void setActions(const std::map<std::string, glimmerix::ui::Action>& actions);
    // Visible when the gamepad is active, the bar may show and the profile allows it.
    void showIfEnabled();
    // Collapsed, unless already.
    void hide();

    void setGamepadActive(bool value) { gamepadActive = value; }
    bool isGamepadActive() const { return gamepadActive; }
    void setShowWhenEmpty(bool value) { showWhenEmpty = value; }
    bool getShowWhenEmpty() const { return showWhenEmpty; }
    bool hasActions() const { return actionsShown; }

    ActionDisplayWidget* getEntry(int entry) const { return entries[size_t(entry)].get(); }
    cocos2d::Scale9Sprite* getBackground() const { return background; }

    // The action of a button: the first command of its binding in the gamepad scheme that
    // `actions` holds; an empty handle when none.
    static glimmerix::ui::Action findAction(const std::string& buttonId,
                                            const std::map<std::string, glimmerix::ui::Action>& actions);

protected:
    friend class glimmerix::ui::Widget;
    ActionInfoBarControllerWidget() = default;
    ~ActionInfoBarControllerWidget() override;

private:
    void setEntry(int entry, const glimmerix::ui::Action& action, bool clickable);
    void hideEntry(int entry);
    bool wantsVisible() const;
    void applyVisibility(bool visible);

    std::array<glimmerix::ui::RefPtr<ActionDisplayWidget>, EntryCount> entries;
    cocos2d::Scale9Sprite* background = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> content;
    bool showWhenEmpty = true;
    bool actionsShown = false;
    bool gamepadActive = false;
};

} // namespace vhui
