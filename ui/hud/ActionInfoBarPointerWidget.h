// The side toolbar: with mouse or touch, a column of buttons in the bottom right corner of the map
// opens the main windows and modes (options, coverage view, erase mode, events, the in-game menu,
// the build menu). A button glows while the pointer rests on it and shows its active look while
// its window or mode is open (it follows the UI manager's view events); while the erase mode is
// open a small panel with an accept and a close button shows beside the column. Every column
// button but the erase button first leaves the erase mode. The overlay shows the toolbar for the
// pointer and hides it for the gamepad.
#pragma once

#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/UiManager.h"

#include <functional>
#include <string>

namespace game::scenes::mapscene {
class VarnholtGameUi;
}

namespace vhui {

class ActionInfoBarPointerWidget : public glimmerix::ui::Widget, public glimmerix::ui::UiListener {
public:
    static constexpr const char* WidgetId = "toolbar";
    static constexpr const char* ClickSound = "sfx_ui_sidebar";
    // The erase mode's view id, spelled as the mode spells it.
    static constexpr const char* EraseModeViewId = "earse_mode";

    class ActionInfoBarPointerButtonWidget : public glimmerix::ui::Widget {
    public:
        static ActionInfoBarPointerButtonWidget* create(const std::string& id, const std::string& background,
                                                        const std::string& icon,
                                                        std::function<void()> onClick);

        void build() override;
        cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
        void onLayout(const cocos2d::Rect& rect) override;
        Result onPointerEnter(glimmerix::ui::PointerEvent& event) override;
        void onPointerLeave(glimmerix::ui::PointerEvent& event) override;
        Result onClick(glimmerix::ui::PointerEvent& event) override;

        // Plays the click sound and runs the click function; nothing without one.
        void press();
        void setActive(bool value);
        bool isActive() const { return active; }
        bool isGlowing() const;
        const std::string& getGlowImage() const { return glowImage; }
        const std::string& getActiveImage() const { return activeImage; }
        glimmerix::ui::ImageWidget* getActiveOverlay() const { return activeOverlay.get(); }

    protected:
        friend class glimmerix::ui::Widget;
        ActionInfoBarPointerButtonWidget() = default;

    private:
        std::string background;
        std::string icon;
        std::function<void()> clickFunction;
        std::string glowImage;
        std::string activeImage;
        glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> content;
        glimmerix::ui::RefPtr<glimmerix::ui::ImageWidget> glow;
        glimmerix::ui::RefPtr<glimmerix::ui::ImageWidget> activeOverlay;
        bool active = false;
    };

    enum Button : int {
        Settings,
        Coverage,
        Delete,
        Events,
        Statistics,
        Build,
        EraseAccept,
        EraseClose,
        ButtonCount
    };

    static ActionInfoBarPointerWidget* create(game::scenes::mapscene::VarnholtGameUi* gameUi);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    void onViewOpened(const std::string& id, glimmerix::ui::UiView* view) override;
    void onViewClosed(const std::string& id, glimmerix::ui::UiView* view) override;

    // Visible, unless it is already.
    void show();
    ActionInfoBarPointerButtonWidget* getButton(int button) const { return buttons[button].get(); }
    glimmerix::ui::FrameWidget* getEraseArea() const { return eraseArea.get(); }

protected:
    friend class glimmerix::ui::Widget;
    ActionInfoBarPointerWidget();
    ~ActionInfoBarPointerWidget() override;

private:
    // The button of a view id; -1 for any other.
    static int buttonOfView(const std::string& id);
    void setViewOpen(const std::string& id, bool open);
    // Leaves the erase mode first when it is open.
    void leaveEraseMode();
    void closeEraseMode(bool apply);

    game::scenes::mapscene::VarnholtGameUi* gameUi = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> content;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> eraseArea;
    glimmerix::ui::RefPtr<ActionInfoBarPointerButtonWidget> buttons[ButtonCount];
};

} // namespace vhui
