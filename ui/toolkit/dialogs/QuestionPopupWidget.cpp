#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

#include "ui/framework/ButtonWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/BorderFrames.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui {

namespace dk = glimmerix::ui::declarative;

namespace {

constexpr int TextStyle = 19;
constexpr int ButtonStyle = 19;
constexpr float Padding = 24.0f;
constexpr float Gap = 16.0f;
constexpr float TextWidth = 520.0f;

dk::WidgetBuilder<glimmerix::ui::ButtonWidget> answerButton(const std::string& textKey,
                                                            std::function<void()> action)
{
    return dk::WidgetBuilder<glimmerix::ui::ButtonWidget>(
        dk::id = textKey, dk::onAction = std::move(action),
        dk::WidgetBuilder<glimmerix::ui::FrameWidget>(
            dk::minSize = cocos2d::Size(140.0f, 44.0f),
            dk::WidgetBuilder<glimmerix::ui::TextWidget>(
                dk::horizontalAlignment = int(glimmerix::ui::AlignCentre),
                dk::verticalAlignment = int(glimmerix::ui::AlignCentre),
                dk::fontStyle = TextStyles::getInstance()->getStyle(ButtonStyle),
                dk::text = "{" + textKey + "}")));
}

} // namespace

QuestionPopupWidget* QuestionPopupWidget::create(const std::string& textKey, std::function<void()> onYes,
                                                 std::function<void()> onNo, const std::string& detail)
{
    QuestionPopupWidget* popup = glimmerix::ui::Widget::create<QuestionPopupWidget>();
    if (!popup) {
        return nullptr;
    }
    popup->textKey = textKey;
    popup->detail = detail;
    popup->onYes = std::move(onYes);
    popup->onNo = std::move(onNo);
    popup->buildContent();
    return popup;
}

void QuestionPopupWidget::buildContent()
{
    const cocos2d::FontStyle& style = TextStyles::getInstance()->getStyle(TextStyle);
    dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> column(
        dk::gap = Gap, dk::childHorizontalAlignment = int(glimmerix::ui::AlignCentre),
        dk::WidgetBuilder<glimmerix::ui::FrameWidget>(
            dk::minSize = cocos2d::Size(TextWidth, 0.0f), dk::size = cocos2d::Size(TextWidth, 0.0f),
            dk::WidgetBuilder<glimmerix::ui::TextWidget>(dk::fontStyle = style, dk::maxLines = 4,
                                                         dk::text = "{" + textKey + "}")));
    if (!detail.empty()) {
        column.apply(dk::WidgetBuilder<glimmerix::ui::FrameWidget>(
            dk::minSize = cocos2d::Size(TextWidth, 0.0f), dk::size = cocos2d::Size(TextWidth, 0.0f),
            dk::WidgetBuilder<glimmerix::ui::TextWidget>(dk::fontStyle = style, dk::maxLines = 4,
                                                         dk::text = detail)));
    }
    dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> buttons(
        dk::orientation = int(glimmerix::ui::LinearLayoutWidget::Horizontal), dk::gap = Gap);
    if (onYes) {
        buttons.apply(answerButton(YesText, [this]() { answerYes(); }));
        buttons.apply(answerButton(NoText, [this]() { answerNo(); }));
    } else {
        buttons.apply(answerButton(ConfirmText, [this]() { answerNo(); }));
    }
    column.apply(buttons);
    dk::WidgetBuilder<FramePopupBorderWidget> frame(
        dk::content = dk::WidgetBuilder<glimmerix::ui::FrameWidget>(
            dk::margins = glimmerix::ui::Borders{Padding, Padding, Padding, Padding}, dk::content = column));
    root = frame.widgetPtr();
    attachChild(root.get(), this);
}

cocos2d::Size QuestionPopupWidget::computeSize(float maxWidth, float maxHeight)
{
    return root ? root->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void QuestionPopupWidget::onLayout(const cocos2d::Rect& rect)
{
    if (root) {
        root->layout(rect);
    }
}

glimmerix::ui::Widget* QuestionPopupWidget::findEntryFocus(int direction)
{
    return root && root->canTakeFocus(direction) ? root.get() : nullptr;
}

glimmerix::ui::Command::Result QuestionPopupWidget::onBackCommand(const std::string&)
{
    answerNo();
    return glimmerix::ui::Command::Handled;
}

void QuestionPopupWidget::answerYes()
{
    // The callback may replace the scene; the popup stays alive until it returns.
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> keep(this);
    std::function<void()> action = onYes;
    close();
    if (action) {
        action();
    }
}

void QuestionPopupWidget::answerNo()
{
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> keep(this);
    std::function<void()> action = onNo;
    close();
    if (action) {
        action();
    }
}

} // namespace vhui
