/*
 * Gives two page bases their widgets, their layout and their focus rules. The plain page passes
 * measuring, layout and entry focus on to one root frame, and as a UI listener it starts or ends
 * its glow when the focus crosses its border. The divided page sets two replaceable parts on
 * either side of a divider; its measuring and its layout work out the same widths separately, so a
 * change to one needs the same change in the other. Both make their fixed parts in build, which
 * must run before the plain page is measured or laid out.
 */
#include "ui/window/PageContentWidget.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/UiState.h"
#include "ui/toolkit/DecorationWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/ToolkitImages.h"

#include <algorithm>

namespace vhui::window {

using namespace glimmerix::ui;

namespace {

// Adds no behaviour; it serves as the root frame, the margin frame and the content body.
class PageFrameWidget : public FrameWidget {
protected:
    friend class glimmerix::ui::Widget;
    PageFrameWidget() = default;
};

} // namespace

// --- PageContentWidget ---

PageContentWidget::PageContentWidget()
{
    // The manager is given a bare pointer, so the destructor has to take it back before the page
    // is gone.
    UiManager::getInstance()->addListener(this);
}

PageContentWidget::~PageContentWidget()
{
    UiManager::getInstance()->removeListener(this);
}

void PageContentWidget::build()
{
    PageView::build();
    // The margins belong to an outer frame, so whoever fills the content body need not know or
    // keep them.
    contentBody = vhui::makeWidget<PageFrameWidget>();
    contentBody->setId(ContentBodyId);
    auto* bodyFrame = vhui::makeWidget<PageFrameWidget>();
    bodyFrame->setMargins(14.0f, 14.0f, 17.0f, 17.0f);
    bodyFrame->setContent(contentBody.get());

    glowImage = vhui::makeWidget<ImageNinePatchWidget>();
    glowImage->setImage(GlowImage);
    glowImage->setCascadeColorEnabled(true);
    glowImage->setColor(vhui::TextStyles::getInstance()->getColor(32));
    glowHolder = vhui::makeWidget<AnimatedFrameWidget>();
    glowHolder->setContent(glowImage.get());
    glowHolder->setVisibility(Hidden);

    auto* ornaments = vhui::makeWidget<vhui::window::WindowInnerDecorationsWidget>();
    auto* stack = vhui::makeWidget<StackLayoutWidget>();
    stack->addChild(glowHolder.get());
    stack->addChild(bodyFrame);
    stack->addChild(ornaments);
    rootFrame = vhui::makeWidget<PageFrameWidget>();
    rootFrame->setContent(stack);
    attachChild(rootFrame.get(), this);
}

cocos2d::Size PageContentWidget::computeSize(float maxWidth, float maxHeight)
{
    return rootFrame->measure(maxWidth, maxHeight);
}

void PageContentWidget::onLayout(const cocos2d::Rect& rect)
{
    rootFrame->layout(rect);
}

Widget* PageContentWidget::findEntryFocus(int direction)
{
    return rootFrame && rootFrame->canTakeFocus(direction) ? rootFrame.get() : nullptr;
}

void PageContentWidget::onPropertyChanged(ISizeProperty*, const cocos2d::Size* value)
{
    // Property changes can come before build has made the root frame, hence the null check; an
    // equal size is not set again.
    if (rootFrame && !(rootFrame->getSize().equals(*value))) {
        rootFrame->setSize(value->width, value->height);
    }
}

void PageContentWidget::onPropertyChanged(IMinSizeProperty*, const cocos2d::Size* value)
{
    if (rootFrame && !(rootFrame->getMinSize().equals(*value))) {
        rootFrame->setMinSize(value->width, value->height);
    }
}

void PageContentWidget::onFocusChanged(Widget*, Widget* current)
{
    // A null focus counts as outside. The flag lets only a crossing act, so moves between widgets
    // inside the page do not restart the fade-in.
    const bool inside = current && current->isDescendantOf(this);
    if (inside && !glowing) {
        startGlow();
    } else if (!inside && glowing) {
        stopGlow();
    }
}

void PageContentWidget::startGlow()
{
    glowing = true;
    // Ends a fade-out still under way, whose last step would hide the holder during the new glow.
    glowHolder->stopAnimation();
    glowImage->setOpacity(0);
    glowHolder->setVisibility(Visible);
    // The image can only fade along with the holder's inner node if that node passes its opacity
    // down.
    glowHolder->getInnerNode()->setCascadeOpacityEnabled(true);
    glowHolder->getInnerNode()->setOpacity(0);
    auto* pulse = cocos2d::RepeatForever::create(cocos2d::Sequence::createWithTwoActions(
        cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(1.0f, 255)),
        cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(1.0f, 127))));
    glowImage->setOpacity(255);
    // An endless action cannot be a step of a sequence, so the pulse is started by a callback
    // after the fade-in. The callback's RefPtr keeps the autoreleased pulse alive until then.
    glowHolder->setAnimation(cocos2d::Sequence::createWithTwoActions(
        cocos2d::FadeTo::create(0.2f, 255),
        cocos2d::CallFunc::create([holder = glowHolder.get(), pulse = RefPtr<cocos2d::Action>(pulse)]() {
            holder->setAnimation(pulse.get());
        })));
}

void PageContentWidget::stopGlow()
{
    glowing = false;
    // Ends a fade-in still under way too; its callback would otherwise start the pulse after the
    // focus has left.
    glowHolder->stopAnimation();
    // The window is found through the page's ancestors, not the context: a page kept past its
    // window (a queued view report holds it) must not reach a window that is gone.
    bool windowShown = false;
    for (Widget* w = getParentWidget(); w; w = w->getParentWidget()) {
        // The search ends at the nearest UiState, open or not; states further out are not asked.
        if (auto* state = dynamic_cast<UiState*>(w)) {
            windowShown = state->getStack() && state->getState() == UiView::Open;
            break;
        }
    }
    if (windowShown) {
        AnimatedFrameWidget* holder = glowHolder.get();
        glowHolder->setAnimation(cocos2d::Sequence::createWithTwoActions(
            cocos2d::FadeOut::create(0.2f),
            cocos2d::CallFunc::create([holder]() { holder->setVisibility(Hidden); })));
    }
}

// --- PageContentDividedWidget ---

PageContentDividedWidget::~PageContentDividedWidget()
{
    if (divider) {
        divider->release();
    }
}

void PageContentDividedWidget::build()
{
    PageView::build();
    divider = vhui::createNinePatch(DividerImage);
    if (divider) {
        divider->retain();
        divider->setAnchorPoint(cocos2d::Vec2::ZERO);
        addChild(divider, 1);
    }
}

Widget* PageContentDividedWidget::findEntryFocus(int direction)
{
    // The left part is tried first whatever the direction, so the focus enters on the right only
    // when the left cannot take it.
    for (Widget* part : {left.get(), right.get()}) {
        if (part && part->canTakeFocus(direction)) {
            return part;
        }
    }
    return nullptr;
}

Widget* PageContentDividedWidget::findFocusNeighbour(Widget* from, int direction)
{
    // Only the horizontal step across the divider is answered here; null leaves other moves to the
    // caller.
    if (from == left.get() && direction == FocusRight && right && right->canTakeFocus(direction)) {
        return right.get();
    }
    if (from == right.get() && direction == FocusLeft && left && left->canTakeFocus(direction)) {
        return left.get();
    }
    return nullptr;
}

float PageContentDividedWidget::dividerWidth() const
{
    return divider ? divider->getContentSize().width : 0.0f;
}

void PageContentDividedWidget::replace(RefPtr<Widget>& slot, Widget* widget)
{
    if (slot.get() == widget) {
        return;
    }
    // The slot still holds its reference while the old widget is unhooked, so the widget cannot
    // die between the two calls.
    if (slot) {
        slot->removeFromParent();
        detachChild(slot.get());
    }
    slot = widget;
    if (widget) {
        attachChild(widget, this);
    }
    invalidateLayout();
}

void PageContentDividedWidget::setLeftWidget(Widget* widget)
{
    replace(left, widget);
}

void PageContentDividedWidget::setRightWidget(Widget* widget)
{
    replace(right, widget);
}

cocos2d::Size PageContentDividedWidget::computeSize(float maxWidth, float maxHeight)
{
    const Borders& b = getInnerBorder();
    const float innerH = maxHeight - b.top - b.bottom;
    const cocos2d::Size l = left ? left->measure(maxWidth, innerH) : cocos2d::Size::ZERO;
    // The left part is offered the full width, and its minimum applies even when it is empty. The
    // borders are added to the left column here and to the right column below.
    const float leftWidth = std::max(l.width, MinLeftWidth) + b.left + b.right;
    const cocos2d::Size r =
        right ? right->measure(maxWidth - leftWidth - dividerWidth() - 2.0f - b.left - b.right, innerH)
              : cocos2d::Size::ZERO;
    const float width = dividerWidth() + 2.0f + leftWidth + r.width + b.left + b.right;
    const float height = std::max(l.height, r.height) + b.top + b.bottom;
    return cocos2d::Size(width, height);
}

void PageContentDividedWidget::onLayout(const cocos2d::Rect& rect)
{
    // With borders of 10, a left part measured at 150 and a divider 4 wide in a rectangle 1000
    // wide from x 0, the left column takes 200 + 20 = 220. The divider stands at 220, the right
    // column begins at 226, and the right part gets 1000 - 226 - 20 = 754 from x 236.
    const Borders& b = getInnerBorder();
    const float leftMeasured = left ? left->getMeasuredSize().width : 0.0f;
    const float leftWidth = std::max(leftMeasured, MinLeftWidth) + b.left + b.right;
    if (left) {
        left->layout(cocos2d::Rect(rect.origin.x + b.left, rect.origin.y + b.bottom,
                                   leftWidth - b.left - b.right,
                                   std::max(0.0f, rect.size.height - b.top - b.bottom)));
    }
    const float dividerX = rect.origin.x + leftWidth;
    if (divider) {
        divider->setPosition(cocos2d::Vec2(dividerX, rect.origin.y));
        divider->setContentSize(cocos2d::Size(dividerWidth(), rect.size.height));
    }
    const float rightX = dividerX + dividerWidth() + 2.0f;
    if (right) {
        // The final rectangle may differ from the limits used in computeSize, so the right part is
        // measured again for the width it really gets.
        right->measure(rect.origin.x + rect.size.width - rightX - b.left - b.right,
                       rect.size.height - b.top - b.bottom);
        right->layout(
            cocos2d::Rect(rightX + b.left, rect.origin.y + b.bottom,
                          std::max(0.0f, rect.origin.x + rect.size.width - rightX - b.left - b.right),
                          std::max(0.0f, rect.size.height - b.top - b.bottom)));
    }
}

} // namespace vhui::window
