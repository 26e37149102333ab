/*
 * Shows how much space the saves take and hides itself while that is below the limit. The widget
 * is a listener of the save-size watcher from constructor to destructor, and both the watcher's
 * calls and the first reading in build end in the same update, which sets text and visibility.
 * Size and layout are passed on to a single frame that holds everything.
 */
#include "ui/menus/saves/SaveGameSpaceWarningWidget.h"

#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"
#include "ui/framework/AreaWidgets.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui {

using namespace glimmerix::ui;

SaveGameSpaceWarningWidget* SaveGameSpaceWarningWidget::create()
{
    return makeWidget<SaveGameSpaceWarningWidget>();
}

// Listening starts before build has made the children, so a total can arrive while text and frame
// are still null; the methods below check for that.
SaveGameSpaceWarningWidget::SaveGameSpaceWarningWidget()
{
    varnholt::VarnholtSaveGameSpaceWatcher::getInstance()->addListener(this);
}

SaveGameSpaceWarningWidget::~SaveGameSpaceWarningWidget()
{
    varnholt::VarnholtSaveGameSpaceWatcher::getInstance()->removeListener(this);
}

void SaveGameSpaceWarningWidget::build()
{
    const cocos2d::Color3B red(255, 0, 0);
    text = makeWidget<TextAreaWidget>();
    text->setFontStyle(TextStyles::getInstance()->getStyle(TextStyle));
    text->setHorizontalAlignment(AlignCentre);
    auto* gradient = makeWidget<GradientAreaWidget>();
    gradient->setHorizontalAlignment(AlignFill);
    gradient->setVerticalAlignment(AlignFill);
    gradient->setForegroundColor(cocos2d::Color4B(red.r, red.g, red.b, 255));
    // The far end is the same red with alpha 0, so the fade loses opacity without changing its
    // hue.
    gradient->setBackgroundColor(cocos2d::Color4B(red.r, red.g, red.b, 0));
    auto* stack = makeWidget<StackLayoutWidget>();
    stack->setHorizontalAlignment(AlignFill);
    stack->addChild(gradient);
    stack->addChild(text.get());
    frame = makeWidget<FrameWidget>();
    frame->setHorizontalAlignment(AlignFill);
    frame->setContent(stack);
    attachChild(frame.get(), this);
    // The watcher reports changes, so the current total is read once here to give the new text its
    // first value.
    updateSaveSpaceWarning();
}

cocos2d::Size SaveGameSpaceWarningWidget::computeSize(float maxWidth, float maxHeight)
{
    return frame ? frame->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void SaveGameSpaceWarningWidget::onLayout(const cocos2d::Rect& rect)
{
    if (frame) {
        frame->layout(rect);
    }
}

void SaveGameSpaceWarningWidget::onSaveGameSpaceChanged(std::uint64_t total)
{
    updateSaveSpaceWarning(total);
}

void SaveGameSpaceWarningWidget::updateSaveSpaceWarning()
{
    updateSaveSpaceWarning(varnholt::VarnholtSaveGameSpaceWatcher::getInstance()->getTotal());
}

std::string SaveGameSpaceWarningWidget::warningText(std::uint64_t total)
{
    // A megabyte is 1,000,000 bytes here, not 1,048,576: a total of 52,300,000 gives 52.3.
    const std::string megabytes =
        glimmerix::NumberFormatter::getInstance()->formatDecimal(double(total) / 1000000.0, 1);
    return qvutil::Localization::getText(WarningText, "mb", megabytes.c_str(), nullptr);
}

// The text is set even while the strip is collapsed, so it is already right when the strip
// appears.
void SaveGameSpaceWarningWidget::updateSaveSpaceWarning(std::uint64_t total)
{
    if (text) {
        text->setText(warningText(total));
    }
    // The limit itself counts as too much: 47,999,999 bytes collapse the strip, 48,000,000 show
    // it.
    setVisibility(total < WarningBytes ? Collapsed : Visible);
}

} // namespace vhui
