/*
 * Shows a pulsing icon with a disclaimer while loading runs, then a pulsing prompt once the player
 * may go on. build creates all widgets up front; the started notice fills in and reveals the
 * texts, and the finished notice stops the icon and brings up the prompt. Action commands, other
 * commands and clicks all pass through tryContinue, which refuses until loading has finished and a
 * callback is set.
 */
#include "scenes/SavingDisclaimerSceneView.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui {

namespace dk = glimmerix::ui::declarative;
using namespace glimmerix::ui;

namespace {

constexpr int TextStyle = 0;

// Fades to `first`, then to `second`, each with a sine ease in and out.
cocos2d::FiniteTimeAction* pulse(float seconds, uint8_t first, uint8_t second)
{
    // One run takes twice the given time and ends at `second`: with 0.4 s, 255 and 127 it rises to
    // 255, falls to 127 and is over after 0.8 s. The repetition comes from the frame that plays
    // it.
    return cocos2d::Sequence::createWithTwoActions(
        cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(seconds, first)),
        cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(seconds, second)));
}

} // namespace

SavingDisclaimerSceneView* SavingDisclaimerSceneView::create()
{
    return Widget::create<SavingDisclaimerSceneView>();
}

void SavingDisclaimerSceneView::build()
{
    LoadingSceneView::build();
    const cocos2d::FontStyle style = TextStyles::getInstance()->getStyle(TextStyle);

    dk::WidgetBuilder<AnimatedFrameWidget> icon(
        dk::horizontalAlignment = AlignCentre,
        dk::WidgetBuilder<ImageWidget>(dk::file = qvutil::FilePath(IconFile, qvutil::Resources),
                                       dk::margins = Borders{20, 20, 20, 20},
                                       dk::horizontalAlignment = AlignCentre));
    // Starts hidden with a placeholder; onLoadingStarted puts the real text in before it makes the
    // widget visible.
    dk::WidgetBuilder<TextAreaWidget> disclaimer(dk::visibility = Hidden, dk::textAlignment = AlignCentre,
                                                 dk::verticalAlignment = AlignTop,
                                                 dk::horizontalAlignment = AlignCentre, dk::fontStyle = style,
                                                 dk::text = "[Disclaimer] This text shouldn't be visible!");
    dk::WidgetBuilder<FrameWidget> disclaimerFrame(dk::size = cocos2d::Size(800, 0),
                                                   dk::minSize = cocos2d::Size(0, 100),
                                                   dk::verticalAlignment = AlignTop, disclaimer);
    dk::WidgetBuilder<TextAreaWidget> prompt(dk::visibility = Hidden, dk::horizontalAlignment = AlignCentre,
                                             dk::fontStyle = style,
                                             dk::text = "[Continue] This text shouldn't be visible!");
    // The prompt has a frame of its own, so its opacity can be animated separately from the
    // visibility of the text inside.
    dk::WidgetBuilder<AnimatedFrameWidget> promptBox(dk::horizontalAlignment = AlignCentre,
                                                     dk::verticalAlignment = AlignCentre,
                                                     dk::margins = Borders{0, 0, 350, 0}, prompt);
    dk::WidgetBuilder<TextAreaWidget> debug(dk::margins = Borders{0, 0, 500, 0},
                                            dk::horizontalAlignment = AlignCentre, dk::fontStyle = style,
                                            dk::text = "");
    dk::WidgetBuilder<LinearLayoutWidget> column(dk::horizontalAlignment = AlignCentre,
                                                 dk::verticalAlignment = AlignCentre, icon, disclaimerFrame);
    // The three parts share the same area in the stack; the margins of the prompt and the debug
    // line keep them apart from the column.
    dk::WidgetBuilder<StackLayoutWidget> all(column, promptBox, debug);

    // These are the widgets that the later notices change. The builders are local, so the members
    // are the way back to them.
    stack = all.get();
    iconFrame = icon.get();
    disclaimerText = disclaimer.get();
    promptFrame = promptBox.get();
    promptText = prompt.get();
    debugTextWidget = debug.get();
    if (stack) {
        attachChild(stack.get(), this);
    }
    if (iconFrame) {
        iconFrame->setRepeatingAnimation(pulse(0.4f, 255, 127));
    }
    // onLoadingStarted already makes the prompt text visible, but the frame around it stays fully
    // transparent until onLoadingFinished starts the pulse.
    if (promptFrame && promptFrame->getInnerNode()) {
        promptFrame->getInnerNode()->setOpacity(0);
    }
}

cocos2d::Size SavingDisclaimerSceneView::computeSize(float maxWidth, float maxHeight)
{
    // Takes all the space offered rather than the size of the content; a negative limit becomes 0,
    // so (-5, 300) gives (0, 300).
    return cocos2d::Size(std::max(0.0f, maxWidth), std::max(0.0f, maxHeight));
}

void SavingDisclaimerSceneView::onLayout(const cocos2d::Rect& rect)
{
    if (stack) {
        // computeSize does not measure the stack, so it has to be measured here before it is laid
        // out.
        stack->measure(rect.size.width, rect.size.height);
        stack->layout(cocos2d::Rect(0, 0, rect.size.width, rect.size.height));
    }
}

void SavingDisclaimerSceneView::onLoadingStarted(bool)
{
    if (disclaimerText) {
        disclaimerText->setText(std::string("{") + DisclaimerKey + "}");
        disclaimerText->setVisibility(Visible);
    }
    if (promptText) {
        promptText->setText(std::string("{") + PromptKey + "}");
        promptText->setVisibility(Visible);
    }
}

void SavingDisclaimerSceneView::onLoadingFinished(bool)
{
    if (iconFrame) {
        iconFrame->setAnimation(nullptr);
        if (iconFrame->getInnerNode()) {
            // The pulse can stop at an opacity between 127 and 255, so full opacity is restored by
            // hand.
            iconFrame->getInnerNode()->setOpacity(255);
        }
    }
    if (promptFrame) {
        // The first fade lifts the frame from the opacity of 0 set in build to 255; after that it
        // swings between 255 and 127, 1.2 s for each round.
        promptFrame->setRepeatingAnimation(pulse(0.6f, 255, 127));
    }
}

void SavingDisclaimerSceneView::setDebugText(const std::string& text)
{
    // The base class keeps the plain text; the prefix goes only into the widget, which does not
    // exist before build.
    LoadingSceneView::setDebugText(text);
    if (debugTextWidget) {
        debugTextWidget->setText("DEBUG: " + text);
    }
}

bool SavingDisclaimerSceneView::tryContinue()
{
    // The base version needs only a callback. Here loading must be finished too, so early input is
    // reported as not handled and does not leave the view.
    if (!loadingFinished || !continueCallback) {
        return false;
    }
    continueCallback();
    return true;
}

Command::Result SavingDisclaimerSceneView::onActionCommand(const std::string&)
{
    return tryContinue() ? Command::HandledNoRepeat : Command::NotHandled;
}

Command::Result SavingDisclaimerSceneView::handleCommand(const std::string&, Event&)
{
    // Commands other than the action command also continue, so the player does not need one
    // particular key.
    return tryContinue() ? Command::HandledNoRepeat : Command::NotHandled;
}

PointerEventHandler::Result SavingDisclaimerSceneView::onClickInside(PointerEvent&)
{
    // Asks tryContinue directly instead of sending the action command as the base class does; a
    // click that comes too early is left untaken.
    return tryContinue() ? Taken : NotTaken;
}

} // namespace vhui
