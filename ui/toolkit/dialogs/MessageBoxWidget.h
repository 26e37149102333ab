// The game's modal message boxes: a framed popup with a title, a body text, an optional block of
// cost widgets and a row of answer buttons, pushed on a scene's UI stack. MessageBoxBaseWidget
// builds the frame and the layout; MessageBoxWidget adds one OK button. Pressing an answer records
// its id before its handler runs; after the hide transition onResult gets that id, or an empty one
// when the box closed without an answer (back, a click beside it, the close button).
#pragma once

#include "ui/framework/ButtonWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/UiStates.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace cocos2d {
class Sprite;
}

namespace vhui {

class MessageBoxBaseWidget : public UiStates::PopupDialogUiState,
                             public glimmerix::ui::ITitleProperty,
                             public glimmerix::ui::ITextProperty {
public:
    static constexpr const char* OverlayImage = "popup_overlay.png";
    static constexpr const char* OrnamentImage = "popup_ornament_03.png";
    static constexpr const char* CloseImage = "ui_close_button.png";
    static constexpr const char* ShowSound = "sfx_ui_popup";

    using ResultCallback = std::function<void(const std::string& pressedId)>;

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onShown() override;
    void onHidden() override;
    glimmerix::ui::Widget* findEntryFocus(int direction) override;

    // A game button (UiButtonWidget) with that id and text; pressing it records the id, then runs
    // the handler. Not placed.
    glimmerix::ui::ButtonWidget* addTextButton(const std::string& id, const std::string& text,
                                               std::function<void()> handler);
    // Wraps the button in a frame (minimum width 200, inner border 10 left and right) at the end of
    // the buttons row.
    void addButton(glimmerix::ui::ButtonWidget* button);
    // Places cost widgets in rows of at most three: up to three in one row; four to six split
    // 2+2, 2+3 or 3+3; more in further rows of three. Each is shown on a short label background.
    // An empty list adds nothing.
    void addCostsRow(const std::vector<glimmerix::ui::Widget*>& costWidgets);
    // The row sizes of that split.
    static std::vector<int> costRowSizes(int count);

    void setOnResult(ResultCallback callback) { onResult = std::move(callback); }
    const std::string& getPressedButtonId() const { return pressedButtonId; }
    const std::vector<std::pair<glimmerix::ui::ButtonWidget*, glimmerix::ui::FrameWidget*>>&
    getButtons() const
    {
        return buttons;
    }
    glimmerix::ui::LinearLayoutWidget* getCostsColumn() const { return costsColumn.get(); }
    glimmerix::ui::FrameWidget* getContentFrame() const { return contentFrame.get(); }
    glimmerix::ui::Widget* getCloseButtonContainer() const { return closeContainer.get(); }
    glimmerix::ui::TextWidget* getTitleLabel() const { return titleLabel.get(); }
    glimmerix::ui::TextWidget* getBodyLabel() const { return bodyLabel.get(); }
    // The animated frame of the overlay behind the popup; its colour tints the overlay.
    glimmerix::ui::Widget* getOverlayFrame() const { return overlayFrame.get(); }

protected:
    MessageBoxBaseWidget() = default;
    ~MessageBoxBaseWidget() override;

    void onPropertyChanged(glimmerix::ui::ITitleProperty*, const std::string* value) override;
    void onPropertyChanged(glimmerix::ui::ITextProperty*, const std::string* value) override;

private:
    std::vector<std::pair<glimmerix::ui::ButtonWidget*, glimmerix::ui::FrameWidget*>> buttons;
    std::vector<glimmerix::ui::RefPtr<glimmerix::ui::Widget>> heldButtons;
    ResultCallback onResult;
    std::string pressedButtonId;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> mainFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> contentFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> titleLabel;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> bodyLabel;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> costsColumn;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> buttonsRow;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> closeContainer;
    cocos2d::Sprite* ornament = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> overlayFrame;
};

class MessageBoxWidget : public MessageBoxBaseWidget, public glimmerix::ui::IOnActionProperty {
public:
    static constexpr const char* OkId = "ok";

    static MessageBoxWidget* create() { return Widget::create<MessageBoxWidget>(); }

    void build() override;
    // Replaces the OK button's text.
    void setOkText(const std::string& text);
    glimmerix::ui::ButtonWidget* getOkButton() const { return okButton; }

protected:
    friend class glimmerix::ui::Widget;
    MessageBoxWidget() = default;

private:
    glimmerix::ui::ButtonWidget* okButton = nullptr;
};

} // namespace vhui
