/*
 * Builds the option row and keeps its selection, highlight and arrow brightness in step. The
 * arrows and the cursor commands go through setSelectedIndex, a click on an option through
 * selectById, and both end in select, which stores the index, runs the option's callback and then
 * refreshes the highlight and the arrows. Layout also refreshes the highlight, because the target
 * box is taken from where the chosen option has been laid out. build has to run before entries are
 * added or the active state is set, since both use the widgets it makes.
 */
#include "ui/toolkit/controls/ToggleSelectionWidget.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/ToolkitImages.h"

#include <algorithm>

namespace vhui {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::RefPtr;

namespace {

// The returned RefPtr keeps a new widget alive until a parent or a member takes it over.
template <typename T> RefPtr<T> make()
{
    return dk::WidgetBuilder<T>().get();
}

} // namespace

// --- Item ---

void ToggleSelectionItemWidget::build()
{
    // The holder starts empty. The caller's content reaches it later through onPropertyChanged, so
    // the frame and the stack never need rebuilding when the content changes.
    innerHolder = make<glimmerix::ui::AnimatedFrameWidget>();
    frameImage = make<glimmerix::ui::ImageNinePatchWidget>();
    frameImage->setImage(FrameImage);
    frameImage->setHorizontalAlignment(glimmerix::ui::AlignFill);
    frameImage->setVerticalAlignment(glimmerix::ui::AlignFill);
    RefPtr<glimmerix::ui::StackLayoutWidget> stack = make<glimmerix::ui::StackLayoutWidget>();
    stack->setChildHorizontalAlignment(glimmerix::ui::AlignCentre);
    stack->setChildVerticalAlignment(glimmerix::ui::AlignCentre);
    stack->addChild(frameImage.get());
    stack->addChild(innerHolder.get());
    frame = make<glimmerix::ui::FrameWidget>();
    frame->setContent(stack.get());
    attachChild(frame.get(), this);
}

void ToggleSelectionItemWidget::onPropertyChanged(glimmerix::ui::IContentProperty*, glimmerix::ui::Widget*,
                                                  glimmerix::ui::Widget* newContent)
{
    // The content goes into the holder instead of being attached to this widget, so it is measured
    // and placed as part of the frame. The test covers content set before build has made the
    // holder.
    if (innerHolder) {
        innerHolder->setContent(newContent);
    }
    invalidateLayout();
}

cocos2d::Size ToggleSelectionItemWidget::computeSize(float maxWidth, float maxHeight)
{
    return frame ? frame->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void ToggleSelectionItemWidget::onLayout(const cocos2d::Rect& rect)
{
    if (frame) {
        frame->layout(rect);
    }
}

// --- Selection ---

ToggleSelectionWidget::~ToggleSelectionWidget()
{
    // Pairs with the retain in build; the pointer stays null if build never ran.
    if (highlight) {
        highlight->release();
    }
}

void ToggleSelectionWidget::build()
{
    // The picture sits in an animated frame whose opacity stands for the arrow's state. Cascading
    // is switched on because the opacity is set on the frame and would otherwise not reach the
    // picture inside it. Both arrows start dimmed at 100.
    const auto makeArrow = [](bool mirrored, RefPtr<glimmerix::ui::AnimatedFrameWidget>& image) {
        RefPtr<glimmerix::ui::ClickableWidget> arrow = make<glimmerix::ui::ClickableWidget>();
        arrow->setRepeatable(true);
        arrow->setFocusable(false);
        RefPtr<glimmerix::ui::ImageWidget> picture = make<glimmerix::ui::ImageWidget>();
        picture->setImage(ArrowImage);
        if (mirrored) {
            picture->setImageTransform(4);
        }
        image = make<glimmerix::ui::AnimatedFrameWidget>();
        image->setContent(picture.get());
        image->setCascadeOpacityEnabled(true);
        image->setOpacity(100);
        arrow->setContent(image.get());
        return arrow;
    };
    leftArrow = makeArrow(true, leftImage);
    leftArrow->setOnAction([this] {
        // A held arrow repeats, so each repeat checks the range again and the selection stops at
        // the first entry instead of wrapping. The right arrow does the same at the last one.
        if (selectedIndex >= 1) {
            setSelectedIndex(selectedIndex - 1);
        }
    });
    rightArrow = makeArrow(false, rightImage);
    rightArrow->setOnAction([this] {
        if (selectedIndex + 1 < int(entries.size())) {
            setSelectedIndex(selectedIndex + 1);
        }
    });

    optionsRow = make<glimmerix::ui::LinearLayoutWidget>();
    optionsRow->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
    optionsRow->setVerticalAlignment(glimmerix::ui::AlignCentre);
    optionsRow->setChildVerticalAlignment(glimmerix::ui::AlignCentre);
    optionsRow->setGap(7.0f);

    row = make<glimmerix::ui::LinearLayoutWidget>();
    row->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
    row->setVerticalAlignment(glimmerix::ui::AlignCentre);
    row->setChildVerticalAlignment(glimmerix::ui::AlignCentre);
    row->setGap(2.0f);
    row->addChild(leftArrow.get());
    row->addChild(optionsRow.get());
    row->addChild(rightArrow.get());
    attachChild(row.get(), this);

    highlight = createNinePatch(HighlightImage);
    // An empty sprite replaces a missing image, so the rest of the class can use the highlight
    // without a null check.
    if (!highlight) {
        highlight = cocos2d::Scale9Sprite::create();
    }
    highlight->retain();
    highlight->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    highlight->setVisible(false);
    addChild(highlight, 1);
}

cocos2d::Size ToggleSelectionWidget::computeSize(float maxWidth, float maxHeight)
{
    return row ? row->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void ToggleSelectionWidget::onLayout(const cocos2d::Rect& rect)
{
    row->layout(rect);
    // Runs after the row is laid out, because the highlight is measured from the final box of the
    // selected option. This is also what first shows a selection stored before the first layout.
    updateHighlight();
}

// Appends an option without selecting it: the selected index stays as it is, -1 at the start. The
// content is nested in the framed item and the item in the clickable option. The frame starts at
// 100, the dimmed look that setActive(false) gives.
void ToggleSelectionWidget::addEntry(const std::string& id, glimmerix::ui::Widget* content,
                                     std::function<void()> callback)
{
    Entry entry;
    entry.id = id;
    entry.item = ToggleSelectionItemWidget::create();
    entry.item->setContent(content);
    entry.option = make<glimmerix::ui::ClickableWidget>();
    entry.option->setContent(entry.item.get());
    // The click carries the id, not an index, and looks the position up when it happens.
    entry.option->setOnAction([this, id] { selectById(id); });
    entry.item->getFrameImage()->setOpacity(100);
    entry.callback = std::move(callback);
    optionsRow->addChild(entry.option.get());
    entries.push_back(std::move(entry));
}

// Choosing the current index again does nothing, so the option's callback does not run twice for
// one selection. The index is not checked against the entries: one outside them is stored, runs no
// callback and leaves the highlight where it was.
void ToggleSelectionWidget::setSelectedIndex(int index)
{
    if (index == selectedIndex) {
        return;
    }
    select(index);
}

void ToggleSelectionWidget::select(int index)
{
    selectedIndex = index;
    if ((getLayoutFlags() & NeverLaidOut) != 0) {
        return;
    }
    // The callback may drop the last outside reference to this widget, and the two updates below
    // still use its members.
    RefPtr<Widget> hold(this);
    if (index >= 0 && index < int(entries.size()) && entries[size_t(index)].callback) {
        // A copy: the callback may add entries.
        const std::function<void()> callback = entries[size_t(index)].callback;
        callback();
    }
    updateHighlight();
    updateArrows();
}

void ToggleSelectionWidget::selectById(const std::string& id)
{
    for (int i = int(entries.size()) - 1; i >= 0; --i) {
        // select runs a callback that may change the entries, so the index is checked against the
        // size on each pass. Skipping the selected index means that a click on the chosen option
        // does not run its callback again.
        if (i < int(entries.size()) && entries[size_t(i)].id == id && i != selectedIndex) {
            select(i);
        }
    }
}

glimmerix::ui::Command::Result ToggleSelectionWidget::handleCommand(const std::string& command,
                                                                    glimmerix::ui::Event& event)
{
    if (command == glimmerix::ui::Command::CursorLLeft && selectedIndex > 0) {
        setSelectedIndex(selectedIndex - 1);
        return glimmerix::ui::Command::Handled;
    }
    if (command == glimmerix::ui::Command::CursorLRight && selectedIndex + 1 < int(entries.size())) {
        setSelectedIndex(selectedIndex + 1);
        return glimmerix::ui::Command::Handled;
    }
    // At either end of the row the cursor command is not consumed here but passed to the base
    // class.
    return Widget::handleCommand(command, event);
}

uint8_t ToggleSelectionWidget::leftArrowOpacity() const
{
    return leftImage->getOpacity();
}

uint8_t ToggleSelectionWidget::rightArrowOpacity() const
{
    return rightImage->getOpacity();
}

// An arrow is bright only if there is an entry on its side. With three entries, index 0 gives left
// 100 and right 255, index 1 gives 255 for both, and index 2 gives left 255 and right 100. With no
// entries and index -1 both are dimmed.
void ToggleSelectionWidget::updateArrows()
{
    leftImage->setOpacity(selectedIndex < 1 ? 100 : 255);
    rightImage->setOpacity(selectedIndex < int(entries.size()) - 1 ? 255 : 100);
}

void ToggleSelectionWidget::setActive(bool active)
{
    if (active) {
        // The arrows depend on the selection, so they are worked out again instead of simply being
        // set to full opacity.
        updateArrows();
        highlight->setOpacity(255);
    } else {
        leftImage->setOpacity(100);
        rightImage->setOpacity(100);
        highlight->setOpacity(150);
    }
    for (Entry& entry : entries) {
        entry.item->getFrameImage()->setOpacity(active ? 255 : 100);
    }
}

void ToggleSelectionWidget::updateHighlight()
{
    if (selectedIndex < 0 || selectedIndex >= int(entries.size())) {
        return;
    }
    glimmerix::ui::Widget* option = entries[size_t(selectedIndex)].option.get();
    // The option's box in this widget's own points: under a scaled interface (a window larger
    // than the design size) its world size is larger than the highlight's.
    const cocos2d::Rect world = option->getWorldBounds();
    const cocos2d::Vec2 origin = convertToNodeSpace(world.origin);
    const cocos2d::Vec2 end = convertToNodeSpace(cocos2d::Vec2(world.getMaxX(), world.getMaxY()));
    const cocos2d::Size size(end.x - origin.x, end.y - origin.y);
    const cocos2d::Rect& bounds = getLayoutRect();
    // The highlight keeps the option's width, while its height is the longer side of the option,
    // capped by the row's height, and is centred vertically. An option 30 wide and 40 high in a
    // row 60 high gives a height of 40, starting 10 above the row's lower edge.
    const float side = std::min(std::max(size.width, size.height), bounds.size.height);
    const cocos2d::Rect target(origin.x, bounds.origin.y + (bounds.size.height - side) / 2.0f, size.width,
                               side);
    highlight->setVisible(true);
    // A zero rectangle means that the highlight has not been placed yet, so it goes straight to
    // its target; later moves slide.
    if (highlightRect.equals(cocos2d::Rect::ZERO)) {
        highlight->setPosition(target.origin);
        highlight->setContentSize(target.size);
    } else {
        highlight->stopAllActions();
        cocos2d::Scale9Sprite* sprite = highlight;
        // Read after the old slide is stopped, so a selection made in mid-slide carries on from
        // the current size and position without a jump. The action runs t from 0 to 1: going from
        // 40 to 60 wide, t = 0.5 gives 50.
        const cocos2d::Size from = highlight->getContentSize();
        const cocos2d::Size to = target.size;
        auto* resize = cocos2d::ActionFloat::create(SlideSeconds, 0.0f, 1.0f, [sprite, from, to](float t) {
            sprite->setContentSize(cocos2d::Size(from.width + (to.width - from.width) * t,
                                                 from.height + (to.height - from.height) * t));
        });
        highlight->runAction(cocos2d::Spawn::createWithTwoActions(
            cocos2d::EaseSineOut::create(cocos2d::MoveTo::create(SlideSeconds, target.origin)),
            cocos2d::EaseSineOut::create(resize)));
    }
    highlightRect = target;
}

} // namespace vhui
