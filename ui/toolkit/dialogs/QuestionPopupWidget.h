// A popup that asks a question: a text (a text key, with an optional detail line under it) and
// the answers yes and no. Either answer closes the popup first and then runs its callback; the
// back command answers no. Made without a yes callback it is a message with one confirming
// button. Main thread only.
#pragma once

#include "ui/framework/RefPtr.h"
#include "ui/toolkit/UiStates.h"

#include <functional>
#include <string>

namespace glimmerix::ui {
class ButtonWidget;
class Widget;
} // namespace glimmerix::ui

namespace vhui {

class QuestionPopupWidget : public UiStates::PopupDialogUiState {
public:
    static constexpr const char* YesText = "T_MENU_YES";
    static constexpr const char* NoText = "T_MENU_NO";
    static constexpr const char* ConfirmText = "T_MENU_OK";

    // Autoreleased; null when it cannot be built.
    static QuestionPopupWidget* create(const std::string& textKey, std::function<void()> onYes,
                                       std::function<void()> onNo, const std::string& detail = {});

    void onLayout(const cocos2d::Rect& rect) override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    glimmerix::ui::Widget* findEntryFocus(int direction) override;
    glimmerix::ui::Command::Result onBackCommand(const std::string& command) override;

    // The answers as the buttons give them.
    void answerYes();
    void answerNo();

    const std::string& getTextKey() const { return textKey; }
    const std::string& getDetail() const { return detail; }
    bool isQuestion() const { return static_cast<bool>(onYes); }

protected:
    friend class glimmerix::ui::Widget;
    QuestionPopupWidget() = default;

private:
    void buildContent();

    std::string textKey;
    std::string detail;
    std::function<void()> onYes;
    std::function<void()> onNo;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> root;
};

} // namespace vhui
