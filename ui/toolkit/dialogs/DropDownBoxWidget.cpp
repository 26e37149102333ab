/*
 * Shows a list of entries in a tooltip that the popup owns and opens itself. From the outside in,
 * the tooltip holds the wrapper, the border frame, the padding, the scroll frame, the scroll
 * layer, the selector and the table with the rows. Entries go both into the table and into a list
 * of their own, which onShown searches for the preselected id. build must run before entries,
 * columns or an anchor are added, because these use the widgets it creates. Choosing an entry
 * closes the box before the entry's handler runs.
 */
#include "ui/toolkit/dialogs/DropDownBoxWidget.h"

#include "engine/core/Director.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/ScrollBarWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/BorderFrames.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"

#include <algorithm>
#include <cmath>

namespace vhui {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::RefPtr;

namespace {

template <typename T> T* make()
{
    return dk::WidgetBuilder<T>().widgetPtr();
}

} // namespace

// --- Wrapper ---

void SelectionPopupTooltipContentWrapperWidget::onPropertyChanged(glimmerix::ui::IContentProperty*,
                                                                  glimmerix::ui::Widget* oldContent,
                                                                  glimmerix::ui::Widget* newContent)
{
    // The old content is taken out before the new one goes in, so the wrapper holds one child at a
    // time. Either may be null, when content is first set or is cleared.
    if (oldContent) {
        detachChild(oldContent);
        oldContent->removeFromParentAndCleanup(true);
    }
    if (newContent) {
        attachChild(newContent, this);
    }
    invalidateLayout();
}

cocos2d::Size SelectionPopupTooltipContentWrapperWidget::computeSize(float maxWidth, float maxHeight)
{
    glimmerix::ui::Widget* content = getContent();
    return content ? content->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void SelectionPopupTooltipContentWrapperWidget::onLayout(const cocos2d::Rect& rect)
{
    if (glimmerix::ui::Widget* content = getContent()) {
        content->layout(rect);
    }
}

// --- Drop-down box ---

DropDownBoxWidget::~DropDownBoxWidget()
{
    // The tooltip holds a plain pointer back to this box as its container. It is cleared here so
    // that a tooltip still referenced elsewhere does not call into a destroyed box.
    if (listTooltip) {
        listTooltip->setContainer(nullptr);
    }
}

void DropDownBoxWidget::build()
{
    PopupDialogUiState::build();
    table = make<glimmerix::ui::TableLayoutWidget>();
    table->setInnerBorder(10.0f, 10.0f, 0.0f, 0.0f);
    table->setTableSelectionHighlight(2);
    // The selector frames the entry in focus, so that keys and a gamepad show where they are.
    selector = make<SubmenuSelectorWidget>();
    selector->setContent(table.get());

    scrollLayer = make<UiScrollLayerWidget>();
    scrollLayer->setHorizontalAlignment(glimmerix::ui::AlignFill);
    scrollLayer->setVerticalAlignment(glimmerix::ui::AlignFill);
    scrollLayer->setContent(selector.get());
    if (glimmerix::ui::ScrollBarWidget* bar = scrollLayer->getScrollBar()) {
        bar->setVisibilityMode(glimmerix::ui::ScrollBarWidget::ShownWhenScrollable);
    }

    // This frame is the one given an explicit size: computeSize sets its width and height, and the
    // scroll layer inside it shows that part of the table.
    scrollFrame = make<glimmerix::ui::FrameWidget>();
    scrollFrame->setContent(scrollLayer.get());
    auto* padding = make<glimmerix::ui::FrameWidget>();
    padding->setInnerBorder(20.0f, 20.0f, 20.0f, 20.0f);
    padding->setContent(scrollFrame.get());
    auto* frame = make<FrameDropdownBorderWidget>();
    frame->setContent(padding);
    listFrame = frame;

    // Until setAnchorWidget names a target, the list is placed against a rectangle covering the
    // whole window, as large as the window is at this moment.
    auto* controller = make<glimmerix::ui::TooltipControllerFixedWidget>();
    controller->setAllowedSides(1u << 0);
    const cocos2d::Size win = cocos2d::Director::getInstance()->getWinSize();
    controller->moveAnchorRect(0.0f, 0.0f, win.width, win.height);

    auto* wrapper = make<SelectionPopupTooltipContentWrapperWidget>();
    wrapper->setContent(frame);
    listTooltip = make<glimmerix::ui::TooltipWidget>();
    listTooltip->setController(controller);
    listTooltip->setContent(wrapper);
    // As the container, this box receives the tooltip's requests through hideTooltip and
    // setTooltipVisible.
    listTooltip->setContainer(this);
    attachChild(listTooltip.get(), this);
    listTooltip->setState(glimmerix::ui::UiView::Open);
}

// Replaces the fixed controller from build with one tied to the given widget. The frame and the
// tooltip are both set to fill horizontally, so the list stretches over the width it is given
// instead of keeping its own.
void DropDownBoxWidget::setAnchorWidget(glimmerix::ui::Widget* widget)
{
    auto* controller = make<glimmerix::ui::TooltipControllerUiWidget>();
    controller->setTarget(widget);
    controller->setAllowedSides((1u << 3) | (1u << 4));
    listTooltip->setController(controller);
    listFrame->setHorizontalAlignment(glimmerix::ui::AlignFill);
    listTooltip->setHorizontalAlignment(glimmerix::ui::AlignFill);
}

// Adds a row whose cells come from the caller. Any rowWidget already in the row is replaced by the
// new button, which is returned so that the caller can adjust it.
glimmerix::ui::ButtonWidget* DropDownBoxWidget::addRowEntry(const std::string& id,
                                                            glimmerix::ui::TableLayoutWidget::Row row,
                                                            std::function<void()> handler)
{
    auto* button = make<glimmerix::ui::ButtonWidget>();
    button->setId(id);
    button->setHorizontalAlignment(glimmerix::ui::AlignFill);
    button->setOnAction([this, handler = std::move(handler)] {
        // Closing may drop the last reference to the box, and the handler is stored in a button
        // that belongs to it, so the box is held until the handler returns. The box closes first,
        // so the handler runs with the list already dismissed. An empty handler just closes it.
        RefPtr<glimmerix::ui::Widget> hold(this);
        close();
        if (handler) {
            handler();
        }
    });
    // Set before the row is handed on, so that the table and the entry list both carry the button;
    // onShown later focuses it through the list.
    row.rowWidget = button;
    table->addRow(row);
    entries.push_back(Entry{id, row});
    return button;
}

glimmerix::ui::ButtonWidget* DropDownBoxWidget::addEntry(const std::string& id,
                                                         glimmerix::ui::Widget* content,
                                                         std::function<void()> handler)
{
    glimmerix::ui::ButtonWidget* button =
        addRowEntry(id, glimmerix::ui::TableLayoutWidget::Row(), std::move(handler));
    button->setContent(content);
    return button;
}

glimmerix::ui::ButtonWidget* DropDownBoxWidget::addTextEntry(const std::string& id, const std::string& text,
                                                             std::function<void()> handler)
{
    auto* label = make<glimmerix::ui::TextWidget>();
    label->setFontStyle(TextStyles::getInstance()->getStyle(9));
    label->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    label->setText(text);
    return addEntry(id, label, std::move(handler));
}

void DropDownBoxWidget::addColumn(const glimmerix::ui::TableLayoutWidget::Column& column)
{
    table->addColumn(column);
}

cocos2d::Size DropDownBoxWidget::computeSize(float maxWidth, float maxHeight)
{
    // The table measured on its own: the tooltip measures its content only once it is on screen.
    cocos2d::Size tableSize = table->measure(maxWidth, maxHeight);
    // A collapsed table counts as empty, so the scroll frame shrinks to nothing.
    if (table->getVisibility() == glimmerix::ui::Collapsed) {
        tableSize = cocos2d::Size::ZERO;
    }
    // A short list keeps its own height; a longer one is cut to a share of the available height,
    // rounded up to a whole unit, and scrolls. Were the share 0.5, a maximum of 801 would allow
    // 401.
    const float visible = std::min(tableSize.height, std::ceil(VisibleShare * maxHeight));
    const cocos2d::Size& current = scrollFrame->getSize();
    // Written only when it differs, so measuring again with the same result leaves the frame
    // untouched. This has to happen before the tooltip is measured below, because its size
    // includes this frame.
    if (current.width != tableSize.width || current.height != visible) {
        scrollFrame->setSize(tableSize.width, visible);
    }
    return listTooltip->measure(maxWidth, maxHeight);
}

void DropDownBoxWidget::onLayout(const cocos2d::Rect& rect)
{
    listTooltip->layout(rect);
}

glimmerix::ui::Widget* DropDownBoxWidget::findEntryFocus(int direction)
{
    return listTooltip ? listTooltip->findEntryFocus(direction) : nullptr;
}

// Moves the focus to the preselected entry once the base class has done its own work on showing.
// With no preselected id, or one that matches no entry, the focus stays where the base class left
// it.
void DropDownBoxWidget::onShown()
{
    PopupDialogUiState::onShown();
    if (preselectedId.empty()) {
        return;
    }
    for (const Entry& entry : entries) {
        if (entry.id != preselectedId) {
            continue;
        }
        for (const auto& cell : entry.row.cells) {
            if (cell.second && cell.second->isFocusable()) {
                cell.second->focusAncestors();
                cell.second->focus(glimmerix::ui::FocusNone);
                cell.second->ensureVisible();
            }
        }
        // Comes after the cells, so the row's button has the last word on the focus even if a cell
        // took it just before.
        if (entry.row.rowWidget) {
            entry.row.rowWidget->focusAncestors();
            entry.row.rowWidget->focus(glimmerix::ui::FocusNone);
            entry.row.rowWidget->ensureVisible();
        }
        // Jumps to the scroll position requested above, so that the list does not visibly travel
        // there when it opens.
        scrollLayer->snapToTarget();
        // Only the first entry with the id counts; later duplicates are ignored.
        break;
    }
}

// Both sides are in world space and the edges count as inside. The outer border frame is tested,
// so a click on the border or the padding does not count as outside the list.
bool DropDownBoxWidget::insideListFrame(const glimmerix::ui::PointerEvent& event) const
{
    const cocos2d::Rect bounds = listFrame->getWorldBounds();
    const cocos2d::Vec2& p = event.location;
    return p.x >= bounds.getMinX() && p.x <= bounds.getMaxX() && p.y >= bounds.getMinY() &&
           p.y <= bounds.getMaxY();
}

glimmerix::ui::PointerEventHandler::Result DropDownBoxWidget::onClick(glimmerix::ui::PointerEvent& event)
{
    return insideListFrame(event) ? onClickInside(event) : onClickOutside(event);
}

glimmerix::ui::PointerEventHandler::Result
DropDownBoxWidget::onSecondaryClick(glimmerix::ui::PointerEvent& event)
{
    return insideListFrame(event) ? onSecondaryClickInside(event) : onSecondaryClickOutside(event);
}

// When the list's own tooltip is asked to hide, the whole box closes, so no empty popup stays
// behind. Requests for other views are ignored.
void DropDownBoxWidget::hideTooltip(glimmerix::ui::UiView* view)
{
    if (view == listTooltip.get()) {
        close();
    }
}

void DropDownBoxWidget::setTooltipVisible(glimmerix::ui::UiView* view, bool visible)
{
    if (view == listTooltip.get()) {
        listTooltip->setVisible(visible);
    }
}

} // namespace vhui
