// The keyboard layout page ("keyboard_layout_page"): 21 actions in three groups, each row showing
// the key bound to its action in the key-binding table. Activating a row's button captures the
// next key released: Escape cancels, keys that are never bound are ignored, any other key is taken
// from the action that had it and given to the row's action. A reset button asks before loading
// the default layout. The profile is written whenever the page is left.
//
// While a button captures, it alone holds a keyboard listener, which stops the key's press before
// the root layer sees it (a key being bound must not act on the map). The listener goes when the
// capture ends, when the button loses the focus, when the page is hidden and with the button.
#pragma once

#include "framework/controller/KeyBinding.h"
#include "ui/framework/ContentWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/window/PageContentWidget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cocos2d {
class Event;
class EventListenerKeyboard;
} // namespace cocos2d

namespace glimmerix::ui {
class AnimatedFrameWidget;
class TextWidget;
} // namespace glimmerix::ui

namespace vhui {

class QuestionPopupWidget;

class KeyboardLayoutPage : public window::PageContentWidget {
public:
    static constexpr const char* PageId = "keyboard_layout_page";
    static constexpr const char* NoKeyText = "T_OPTIONS_KEYBOARD_BINDING_NO_KEY_SET";
    static constexpr const char* ResetText = "T_OPTIONS_KEYBOARD_LAYOUT_QUESTION_RESET";
    static constexpr const char* CapturingText = "...";

    struct KeyRow {
        std::string textId;
        std::string actionId;
        int keyCode = -1;
        std::string keyName;

        // The key the table binds to the action now, and its name.
        void refresh();
    };

    class KeyboardLayoutButtonWidget : public glimmerix::ui::ContentWidget {
    public:
        enum State : int { NoKey = 0, KeyShown = 1, Capturing = 2 };

        void build() override;
        void onStateChanged(int state) override;
        Result onClick(glimmerix::ui::PointerEvent& event) override;

        void setRow(const KeyRow& value) { row = value; }
        const KeyRow& getRow() const { return row; }
        // Refreshes the row and shows 1 or 0 by its key.
        void refresh();
        void setState(int value);
        int getState() const { return state; }
        // The capture's key handler.
        void onKeyReleased(int keyCode);
        // Ends a capture without a change (focus lost, page hidden).
        void stopCapture();
        bool isCapturing() const { return listener != nullptr; }
        glimmerix::ui::TextWidget* getLabel() const { return label.get(); }
        const std::string& getLabelText() const { return labelText; }

        std::function<void()> changed;

    protected:
        friend class glimmerix::ui::Widget;
        KeyboardLayoutButtonWidget() = default;
        ~KeyboardLayoutButtonWidget() override;

    private:
        void startCapture();
        void removeListener();
        void setLabel(const std::string& text);

        glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> frame;
        glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> label;
        std::string labelText;
        KeyRow row;
        int state = NoKey;
        cocos2d::EventListenerKeyboard* listener = nullptr;
        glimmerix::ui::Action captureAction;
    };

    struct RowDefinition {
        const char* group;
        const char* textId;
        const char* actionId;
    };
    // The 21 rows in page order; a row with a group starts that group.
    static const std::vector<RowDefinition>& rowDefinitions();

    void build() override;
    void onPageHidden() override;

    void addGroupHeader(const std::string& textId);
    void addGroupTable(const std::vector<KeyRow>& rows);
    void refreshButtons();
    QuestionPopupWidget* askReset();

    const std::vector<KeyboardLayoutButtonWidget*>& getButtons() const { return buttons; }
    KeyboardLayoutButtonWidget* findButton(const std::string& actionId) const;

protected:
    friend class glimmerix::ui::Widget;
    KeyboardLayoutPage() = default;
    ~KeyboardLayoutPage() override;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> list;
    std::vector<KeyboardLayoutButtonWidget*> buttons;
    std::shared_ptr<KeyboardLayoutPage*> self;
};

} // namespace vhui
