// A window of the menus: a title and a column of text buttons in the game's window frame, centred
// over what lies below, the first button focused. The back command closes it. The menus' pages
// build on it until each has its own layout.
#pragma once

#include "ui/framework/RefPtr.h"
#include "ui/toolkit/UiStates.h"

#include <functional>
#include <string>
#include <vector>

namespace glimmerix::ui {
class ButtonWidget;
class LinearLayoutWidget;
} // namespace glimmerix::ui

namespace vhui::window {

class MenuListWindow : public UiStates::WindowUiState {
public:
    struct Entry {
        // A text key in braces ("{T_MENU_START}") or plain text.
        std::string text;
        std::function<void()> action;
        // The button's id, so that tests and the smoke test's log can find it.
        std::string id;
    };

    // `titleKey` may be empty.
    static MenuListWindow* create(const std::string& id, const std::string& titleKey,
                                  const std::vector<Entry>& entries);

    void onLayout(const cocos2d::Rect& rect) override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    glimmerix::ui::Widget* findEntryFocus(int direction) override;

    const std::vector<glimmerix::ui::ButtonWidget*>& getButtons() const { return buttons; }
    // The button of the id, or null.
    glimmerix::ui::ButtonWidget* findButton(const std::string& id) const;
    // Runs the action of the button of the id as a press would; false when there is none.
    bool press(const std::string& id);

protected:
    friend class glimmerix::ui::Widget;
    MenuListWindow() = default;

    void buildContent(const std::string& titleKey, const std::vector<Entry>& entries);

private:
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> root;
    std::vector<glimmerix::ui::ButtonWidget*> buttons;
    std::vector<std::function<void()>> actions;
};

} // namespace vhui::window
