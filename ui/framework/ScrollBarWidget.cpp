/*
 * Implements a scroll bar that both shows and drives a scroll position. Changes of the size or
 * position property go through updateRegulator to the knob and the arrow buttons. Clicks and drags
 * go the other way, as calls on the target, and the knob follows only when the position property
 * changes. The regulator bar reads size, position and orientation from its owner and keeps no
 * copies. Order matters: track and knob first, then init, then the arrows, which need the page
 * buttons.
 */
#include "ui/framework/ScrollBarWidget.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/PropertyKeys.h"

#include <algorithm>
#include <new>

namespace glimmerix::ui {

namespace {

template <typename T> T* retained(T* object)
{
    if (object) {
        object->retain();
    }
    return object;
}

template <typename T> void releaseField(T*& object)
{
    if (object) {
        object->release();
        object = nullptr;
    }
}

// A page button, created collapsed, whose action asks the bar's target to page.
ButtonWidget* makePageButton(ScrollBarWidget* bar, bool forward)
{
    declarative::WidgetBuilder<ButtonWidget> builder(
        declarative::visibility = int(Collapsed), declarative::onAction = [bar, forward]() {
            // Looked up at each click rather than captured, so the target may be set, changed or
            // cleared after the button is made.
            IScrollControlTarget* target = bar->getTarget();
            if (!target) {
                return;
            }
            if (forward) {
                target->pageForward();
            } else {
                target->pageBackward();
            }
        });
    return retained(builder.widgetPtr());
}

// An image of the sprite frame, or an empty sprite when the frame is missing.
cocos2d::Scale9Sprite* makeImage(const std::string& name)
{
    cocos2d::Scale9Sprite* sprite = cocos2d::Scale9Sprite::create(name);
    if (!sprite) {
        sprite = cocos2d::Scale9Sprite::create();
    }
    return retained(sprite);
}

} // namespace

// --- DefaultScrollBarWidgetBase ---

DefaultScrollBarWidgetBase::~DefaultScrollBarWidgetBase()
{
    releaseField(grid);
    releaseField(regulatorBar);
    releaseField(backwardButton);
    releaseField(backwardArrow);
    releaseField(backwardArrowFrame);
    releaseField(forwardButton);
    releaseField(forwardArrow);
    releaseField(forwardArrowFrame);
}

// Puts the backward button, regulator bar and forward button into the grid in that order. The
// regulator bar must exist by now, as nothing adds it to the grid later. The buttons stay
// collapsed until createArrows gives them arrows.
void DefaultScrollBarWidgetBase::build()
{
    backwardButton = makePageButton(this, false);
    forwardButton = makePageButton(this, true);
    if (regulatorBar) {
        regulatorBar->setHorizontalAlignment(AlignFill);
        regulatorBar->setVerticalAlignment(AlignFill);
    }
    declarative::WidgetBuilder<LinearGridLayoutWidget> builder(
        declarative::horizontalAlignment = int(AlignFill), declarative::verticalAlignment = int(AlignFill),
        declarative::orientation = getOrientation());
    grid = retained(builder.widgetPtr());
    if (!grid) {
        return;
    }
    if (backwardButton) {
        grid->addChild(backwardButton);
        grid->setWeight(backwardButton, 0);
    }
    if (regulatorBar) {
        grid->addChild(regulatorBar);
        grid->setWeight(regulatorBar, 1);
    }
    if (forwardButton) {
        grid->addChild(forwardButton);
        grid->setWeight(forwardButton, 0);
    }
    attachChild(grid, this);
}

cocos2d::Size DefaultScrollBarWidgetBase::computeSize(float maxWidth, float maxHeight)
{
    return grid ? grid->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void DefaultScrollBarWidgetBase::onLayout(const cocos2d::Rect& rect)
{
    if (grid) {
        grid->layout(rect);
    }
}

void DefaultScrollBarWidgetBase::onPropertyChanged(IOrientationProperty*, const int*)
{
    applyOrientation();
}

// Orientation 0 is vertical and 1 horizontal; another value leaves the arrows as they were, though
// the grid still receives it. Arrows are skipped until both exist, so createArrows calls this
// itself.
void DefaultScrollBarWidgetBase::applyOrientation()
{
    const int orientation = getOrientation();
    if (backwardArrow && forwardArrow) {
        if (orientation == 0) {
            backwardArrow->setImageTransform(ImageWidget::TransformNone);
            forwardArrow->setImageTransform(ImageWidget::Turned180);
        } else if (orientation == 1) {
            backwardArrow->setImageTransform(ImageWidget::Turned90);
            forwardArrow->setImageTransform(ImageWidget::Turned270);
        }
    }
    if (grid) {
        grid->setOrientation(orientation);
    }
    if (regulatorBar) {
        // The bar swaps its images' width and height with the orientation, so its earlier layout
        // no longer fits.
        regulatorBar->invalidateLayout();
    }
}

void DefaultScrollBarWidgetBase::updateRegulator()
{
    if (regulatorBar) {
        regulatorBar->updateKnob();
    }
    const float size = getRegulatorSize();
    const float position = getRegulatorPosition();
    auto updateButton = [size](ButtonWidget* button, ImageWidget* arrow, AnimatedFrameWidget* frame,
                               bool dimmed) {
        if (!button) {
            return;
        }
        // At size 1 all content is visible and both buttons go. With size 0.25 and position 0 both
        // show, the backward one at opacity 128. Dimming changes only the opacity and leaves the
        // button's action in place.
        const bool shown = arrow && size < 1.0f;
        button->setVisibility(shown ? Visible : Collapsed);
        button->setVisible(shown);
        if (shown && frame) {
            frame->setOpacity(dimmed ? 128 : 255);
        }
    };
    updateButton(backwardButton, backwardArrow, backwardArrowFrame, position == 0.0f);
    updateButton(forwardButton, forwardArrow, forwardArrowFrame, position == 1.0f);
}

// --- DefaultScrollBarWidget ---

void DefaultScrollBarWidget::createRegulatorBar()
{
    releaseField(regulatorBar);
    regulatorBar = retained(
        ScrollBarRegulatorBarWidget::make(this, "slider_light_bar.png", "slider_light_regulator.png"));
}

// Needs the buttons from build: without them the arrows are created but put in no button.
// DefaultScrollBarWidget::make does not call this, so a bar from it shows no arrow buttons until
// its user does.
void DefaultScrollBarWidget::createArrows()
{
    auto makeArrow = [](ButtonWidget* button, ImageWidget*& arrow, AnimatedFrameWidget*& frame) {
        releaseField(arrow);
        releaseField(frame);
        declarative::WidgetBuilder<ImageWidget> image(declarative::image =
                                                          std::string("scroll_bar_arrow.png"));
        arrow = retained(image.widgetPtr());
        declarative::WidgetBuilder<AnimatedFrameWidget> wrapper(declarative::content = arrow);
        frame = retained(wrapper.widgetPtr());
        if (button) {
            button->setContent(frame);
        }
    };
    makeArrow(backwardButton, backwardArrow, backwardArrowFrame);
    makeArrow(forwardButton, forwardArrow, forwardArrowFrame);
    applyOrientation();
    updateRegulator();
}

DefaultScrollBarWidget* DefaultScrollBarWidget::make()
{
    DefaultScrollBarWidget* bar = new (std::nothrow) DefaultScrollBarWidget();
    if (!bar) {
        return nullptr;
    }
    // Made between construction and init because build reads the field. If init fails, deleting
    // the bar releases it through the destructor.
    bar->createRegulatorBar();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

// --- ScrollBarRegulatorBarWidget ---

ScrollBarRegulatorBarWidget*
ScrollBarRegulatorBarWidget::make(ScrollBarWidget* owner, const std::string& track, const std::string& knob)
{
    ScrollBarRegulatorBarWidget* bar = Widget::create<ScrollBarRegulatorBarWidget>();
    if (!bar) {
        return nullptr;
    }
    bar->owner = owner;
    bar->trackImage = makeImage(track);
    bar->knobImage = makeImage(knob);
    if (bar->trackImage) {
        // Read before layout stretches the sprite, because later sizes are computed from the
        // image's own. The zero anchor makes setPosition place the lower left corner.
        bar->trackSize = bar->trackImage->getContentSize();
        bar->trackImage->setAnchorPoint(cocos2d::Vec2::ZERO);
        bar->addChild(bar->trackImage, 0);
    }
    if (bar->knobImage) {
        bar->knobSize = bar->knobImage->getContentSize();
        bar->knobImage->setAnchorPoint(cocos2d::Vec2::ZERO);
        bar->addChild(bar->knobImage, 1);
    }
    return bar;
}

ScrollBarRegulatorBarWidget::~ScrollBarRegulatorBarWidget()
{
    releaseField(trackImage);
    releaseField(knobImage);
}

bool ScrollBarRegulatorBarWidget::vertical() const
{
    return owner && owner->getOrientation() == 0;
}

bool ScrollBarRegulatorBarWidget::horizontal() const
{
    return owner && owner->getOrientation() == 1;
}

// An image of 12 x 40 counts as 40 x 12 on a horizontal bar. With no owner or another orientation
// the size stays as drawn.
cocos2d::Size ScrollBarRegulatorBarWidget::oriented(const cocos2d::Size& size) const
{
    return horizontal() ? cocos2d::Size(size.height, size.width) : size;
}

cocos2d::Size ScrollBarRegulatorBarWidget::computeSize(float, float)
{
    const cocos2d::Size track = oriented(trackSize);
    const cocos2d::Size knob = oriented(knobSize);
    return cocos2d::Size(std::max({track.width, knob.width, 0.0f}),
                         std::max({track.height, knob.height, 0.0f}));
}

void ScrollBarRegulatorBarWidget::onLayout(const cocos2d::Rect& rect)
{
    if (trackImage) {
        const cocos2d::Size track = oriented(trackSize);
        if (vertical()) {
            // Thickness stays the image's own and the spare width is split evenly: a track 12 wide
            // in an area 20 wide starts 4 in.
            trackImage->setContentSize(cocos2d::Size(track.width, rect.size.height));
            trackImage->setPosition(rect.origin.x + (rect.size.width - track.width) * 0.5f, rect.origin.y);
        } else if (horizontal()) {
            trackImage->setContentSize(cocos2d::Size(rect.size.width, track.height));
            trackImage->setPosition(rect.origin.x, rect.origin.y + (rect.size.height - track.height) * 0.5f);
        } else {
            trackImage->setContentSize(track);
            trackImage->setPosition(0.0f, 0.0f);
        }
    }
    updateKnob();
}

void ScrollBarRegulatorBarWidget::updateKnob()
{
    if (!knobImage || !owner) {
        return;
    }
    const cocos2d::Size bar = getContentSize();
    const float s = owner->getRegulatorSize();
    const float p = owner->getRegulatorPosition();
    const cocos2d::Size knob = oriented(knobSize);
    if (vertical()) {
        const float length = std::max(knob.height, bar.height * s);
        knobImage->setContentSize(cocos2d::Size(knob.width, length));
        // Y grows upward, so 1 - p puts position 0 at the top. In a bar 200 high with s 0.25, a
        // knob whose image is no longer than 50 gets length 50 and sits at y 150 for p 0 and at y
        // 0 for p 1.
        knobImage->setPosition((bar.width - knob.width) * 0.5f, (bar.height - length) * (1.0f - p));
    } else if (horizontal()) {
        const float length = std::max(knob.width, bar.width * s);
        knobImage->setContentSize(cocos2d::Size(length, knob.height));
        knobImage->setPosition((bar.width - length) * p, (bar.height - knob.height) * 0.5f);
    }
    // AlwaysShown and ShownWhenScrollable act alike here: the knob is hidden once the size reaches
    // 1.
    knobImage->setVisible(owner->getVisibilityMode() != ScrollBarWidget::NeverShown && s < 1.0f);
}

cocos2d::Vec2 ScrollBarRegulatorBarWidget::toLocal(const PointerEvent& event) const
{
    return convertToNodeSpace(event.location);
}

PointerEventHandler::Result ScrollBarRegulatorBarWidget::onDragBegin(PointerEvent& event)
{
    // Only a press on the knob starts a drag. The knob's bounding box is in the bar's node space,
    // so the event's point is converted first.
    if (!owner || !knobImage || !knobImage->getBoundingBox().containsPoint(toLocal(event))) {
        return NotTaken;
    }
    // Each onDrag adds the whole distance so far to this starting position, so what the target
    // made of earlier calls does not shift later ones.
    dragStartPosition = owner->getRegulatorPosition();
    dragAccumulator = 0.0f;
    return Taken;
}

void ScrollBarRegulatorBarWidget::onDrag(PointerEvent&, const cocos2d::Vec2& delta)
{
    if (!owner) {
        return;
    }
    // Subtracting the converted origin removes the bar's own offset and leaves a pure movement in
    // the bar's scale.
    const cocos2d::Vec2 local = convertToNodeSpace(delta) - convertToNodeSpace(cocos2d::Vec2::ZERO);
    const cocos2d::Size bar = getContentSize();
    const float s = owner->getRegulatorSize();
    float length = 0.0f;
    if (vertical()) {
        dragAccumulator -= local.y;
        length = (1.0f - s) * bar.height;
    } else if (horizontal()) {
        dragAccumulator += local.x;
        length = (1.0f - s) * bar.width;
    } else {
        return;
    }
    // A knob as long as the track cannot move.
    if (length <= 0.0f || !owner->getTarget()) {
        return;
    }
    // With a bar 200 long and s 0.25 the free length is 150, so dragging by 30 moves the position
    // by 0.2. The fraction is not clamped here: the target can receive values below 0 or above 1.
    owner->getTarget()->scrollToFraction(dragAccumulator / length + dragStartPosition);
}

// A click on the visible knob goes to the base class; elsewhere it asks the target for the
// position that centres the knob on the point. With an owner, such a click is Taken even when
// nothing can move.
PointerEventHandler::Result ScrollBarRegulatorBarWidget::onClick(PointerEvent& event)
{
    const cocos2d::Vec2 point = toLocal(event);
    if (knobImage && knobImage->isVisible() && knobImage->getBoundingBox().containsPoint(point)) {
        return Widget::onClick(event);
    }
    if (!owner) {
        return NotTaken;
    }
    const cocos2d::Size bar = getContentSize();
    const float s = owner->getRegulatorSize();
    float fraction = 0.0f;
    if (vertical()) {
        const float free = bar.height - bar.height * s;
        // Nothing to move: a bar whose knob fills the track.
        if (free <= 0.0f) {
            return Taken;
        }
        // Measured from the top, less half a knob: with height 200 and s 0.25, a click at y 100
        // gives (200 - 25 - 100) / 150 = 0.5. Closer than half a knob to an end, the result falls
        // outside 0 to 1.
        fraction = (bar.height - bar.height * s / 2.0f - point.y) / free;
    } else if (horizontal()) {
        const float free = bar.width - bar.width * s;
        if (free <= 0.0f) {
            return Taken;
        }
        fraction = (point.x - bar.width * s / 2.0f) / free;
    } else {
        return Taken;
    }
    if (owner->getTarget()) {
        owner->getTarget()->scrollToFraction(fraction);
    }
    return Taken;
}

} // namespace glimmerix::ui
