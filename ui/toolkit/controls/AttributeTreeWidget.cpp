/*
 * Builds a column of rows between two dividers and joins them with lines drawn in one DrawNode.
 * Each add call assembles a row from a circled icon, a label and a value and appends it to
 * rowsList; the explained variants then wrap the row just added. No line is drawn at that point:
 * onLayout() reads the placed rows' bounds and rebuilds all lines, with rootCircle as their
 * anchor. build() has to run before rows are added or laid out, since it creates rowsList and
 * lineNode, and the root must come first because onLayout() takes row 0 for it.
 */
#include "ui/toolkit/controls/AttributeTreeWidget.h"

#include "engine/2d/DrawNode.h"
#include "ui/framework/ColorAreaWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/window/MoreInfoWidget.h"

namespace vhui {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::RefPtr;

namespace {

template <typename T> T* make()
{
    return dk::WidgetBuilder<T>().widgetPtr();
}

} // namespace

AttributeTreeWidget::~AttributeTreeWidget()
{
    // Balances the retain() in build(); the pointer is null if build() never ran.
    if (lineNode) {
        lineNode->release();
    }
}

void AttributeTreeWidget::build()
{
    setHorizontalAlignment(glimmerix::ui::AlignFill);
    contentLayout = make<glimmerix::ui::LinearLayoutWidget>();
    contentLayout->setHorizontalAlignment(glimmerix::ui::AlignFill);
    rowsList = make<glimmerix::ui::LinearLayoutWidget>();
    rowsList->setHorizontalAlignment(glimmerix::ui::AlignFill);
    auto* frame = make<glimmerix::ui::FrameWidget>();
    frame->setHorizontalAlignment(glimmerix::ui::AlignFill);
    frame->setInnerBorder(30.0f, 30.0f, 5.0f, 5.0f);
    frame->setContent(rowsList.get());
    auto* stack = make<glimmerix::ui::StackLayoutWidget>();
    stack->setHorizontalAlignment(glimmerix::ui::AlignFill);
    stack->addChild(frame);
    contentLayout->addChild(make<DividerHorizontalSoftWidget>());
    contentLayout->addChild(stack);
    contentLayout->addChild(make<DividerHorizontalSoftWidget>());
    setContent(contentLayout.get());
    lineNode = cocos2d::DrawNode::create(1.0f);
    lineNode->retain();
    // A direct child of this widget rather than of the content, so the line coordinates are in
    // this widget's own space, the one rectInHere() converts to.
    addChild(lineNode);
}

// Returns the icon and label as one group and hands the background circle back through the last
// parameter, which must not be null because it is written unconditionally.
glimmerix::ui::Widget* AttributeTreeWidget::makeIconGroup(const std::string& icon, const std::string& name,
                                                          int style, glimmerix::ui::ImageWidget** circle)
{
    auto* group = make<glimmerix::ui::LinearLayoutWidget>();
    group->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
    group->setGap(5.0f);
    auto* stack = make<glimmerix::ui::StackLayoutWidget>();
    stack->setChildHorizontalAlignment(glimmerix::ui::AlignCentre);
    stack->setChildVerticalAlignment(glimmerix::ui::AlignCentre);
    auto* background = make<glimmerix::ui::ImageWidget>();
    background->setImage(CircleImage);
    auto* image = make<glimmerix::ui::ImageWidget>();
    image->setImage(icon);
    // The circle is added before the icon so that the icon is drawn over it.
    stack->addChild(background);
    stack->addChild(image);
    auto* label = make<glimmerix::ui::TextWidget>();
    label->setVerticalAlignment(glimmerix::ui::AlignCentre);
    label->setFontStyle(TextStyles::getInstance()->getStyle(style));
    label->setText(name);
    group->addChild(stack);
    group->addChild(label);
    *circle = background;
    return group;
}

// Each row is a table of its own with a single line, which lets explainLastRow() take one row out
// and wrap it without touching the others.
glimmerix::ui::Widget* AttributeTreeWidget::makeRow(glimmerix::ui::Widget* iconName, const std::string& value,
                                                    int style)
{
    auto* table = make<glimmerix::ui::TableLayoutWidget>();
    table->setHorizontalAlignment(glimmerix::ui::AlignFill);
    table->setTableSelectionHighlight(2);
    table->addColumn(glimmerix::ui::TableLayoutWidget::Column("icon_name", 1, glimmerix::ui::AlignLeft));
    table->addColumn(glimmerix::ui::TableLayoutWidget::Column("value", 1, glimmerix::ui::AlignRight));
    auto* valueLabel = make<glimmerix::ui::TextWidget>();
    valueLabel->setFontStyle(TextStyles::getInstance()->getStyle(style));
    valueLabel->setText(value);
    glimmerix::ui::TableLayoutWidget::Row row;
    // The cell keys have to match the column names given above.
    row.cells["icon_name"] = iconName;
    row.cells["value"] = valueLabel;
    table->addRow(row);
    return table;
}

void AttributeTreeWidget::addRootAttribute(const std::string& icon, const std::string& name,
                                           const std::string& value)
{
    glimmerix::ui::ImageWidget* circle = nullptr;
    glimmerix::ui::Widget* group = makeIconGroup(icon, name, TextStyle, &circle);
    glimmerix::ui::Widget* table = makeRow(group, value, TextStyle);
    auto* bar = make<glimmerix::ui::ColorAreaWidget>();
    bar->setHorizontalAlignment(glimmerix::ui::AlignFill);
    bar->setVerticalAlignment(glimmerix::ui::AlignFill);
    bar->setBackgroundColor(TextStyles::getInstance()->getColor4(28));
    auto* barFrame = make<glimmerix::ui::FrameWidget>();
    barFrame->setHorizontalAlignment(glimmerix::ui::AlignFill);
    barFrame->setVerticalAlignment(glimmerix::ui::AlignFill);
    barFrame->setInnerBorder(30.0f, 0.0f, 3.0f, 3.0f);
    barFrame->setContent(bar);
    auto* stack = make<glimmerix::ui::StackLayoutWidget>();
    stack->setHorizontalAlignment(glimmerix::ui::AlignFill);
    // The bar enters the stack before the table, so it lies behind the icon and texts.
    stack->addChild(barFrame);
    stack->addChild(table);
    rowsList->addChild(stack);
    // Remembered as the anchor for the lines; another root call would move the anchor to its own
    // circle.
    rootCircle = circle;
}

void AttributeTreeWidget::addAttribute(const std::string& icon, const std::string& name,
                                       const std::string& value)
{
    // The text is compared, not a number: "0" and "+0" take style 13, while "0%" or "-0" keep
    // style 9.
    const int style = (value == "0" || value == "+0") ? ZeroTextStyle : TextStyle;
    glimmerix::ui::ImageWidget* circle = nullptr;
    glimmerix::ui::Widget* group = makeIconGroup(icon, name, style, &circle);
    auto* indent = make<glimmerix::ui::FrameWidget>();
    // The 30 here goes with the 30.0f in onLayout(), where the horizontal lines end; change both
    // together.
    indent->setInnerBorder(30.0f, 0.0f, 3.0f, 3.0f);
    indent->setContent(group);
    rowsList->addChild(makeRow(indent, value, style));
}

void AttributeTreeWidget::addRootAttribute(const std::string& icon, const std::string& name,
                                           const std::string& value, const std::string& explanation)
{
    addRootAttribute(icon, name, value);
    // Wrapping keeps the row's widgets, so rootCircle still refers to the circle on screen.
    explainLastRow(name, explanation);
}

void AttributeTreeWidget::addAttribute(const std::string& icon, const std::string& name,
                                       const std::string& value, const std::string& explanation)
{
    addAttribute(icon, name, value);
    explainLastRow(name, explanation);
}

void AttributeTreeWidget::explainLastRow(const std::string& name, const std::string& explanation)
{
    const std::vector<RefPtr<glimmerix::ui::Widget>>& rows = rowsList->getChildrenWidgets();
    if (explanation.empty() || rows.empty()) {
        return;
    }
    // The wrapper takes the row's place and size, so the lines still join the rows.
    RefPtr<glimmerix::ui::Widget> row = rows.back();
    // The RefPtr copy keeps the row alive between leaving the list and being taken over by the
    // wrapper; without it the removal could free the row.
    rowsList->removeChild(row.get());
    auto* info = make<MoreInfoWidget>();
    info->setHorizontalAlignment(glimmerix::ui::AlignFill);
    info->setTitle(name);
    info->setText(explanation);
    info->setContent(row.get());
    // Appending restores the old position only because the row was the last one, so this has to
    // run before a further row is added.
    rowsList->addChild(info);
}

// Converts two opposite corners instead of copying the world size, so scaling is undone too: a
// world width of 200 under a scale of 2 comes back as 100.
cocos2d::Rect AttributeTreeWidget::rectInHere(glimmerix::ui::Widget* widget) const
{
    const cocos2d::Rect world = widget->getWorldBounds();
    const cocos2d::Vec2 a = convertToNodeSpace(world.origin);
    const cocos2d::Vec2 b =
        convertToNodeSpace(world.origin + cocos2d::Vec2(world.size.width, world.size.height));
    return cocos2d::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

void AttributeTreeWidget::onLayout(const cocos2d::Rect& rect)
{
    // The base class places the rows first; the bounds read below would otherwise be those of the
    // previous layout.
    ContentWidget::onLayout(rect);
    // Both the drawing and the list are emptied before the early return, so repeated layouts do
    // not pile up lines and a tree without a root shows none.
    lineNode->clear();
    lineNode->setLineWidth(1.0f);
    lines.clear();
    const std::vector<RefPtr<glimmerix::ui::Widget>>& ordered = rowsList->getChildrenWidgets();
    // Laid out before the host added the root row: nothing to join.
    if (!rootCircle || ordered.empty()) {
        return;
    }
    const cocos2d::Rect c = rectInHere(rootCircle.get());
    const float cx = c.getMidX();
    const cocos2d::Rect last = rectInHere(ordered.back().get());
    // The y axis points up, so getMinY() is the circle's lower edge. The vertical line runs from
    // there down to the middle of the last row.
    lines.emplace_back(cocos2d::Vec2(cx, c.getMinY()), cocos2d::Vec2(cx, last.getMidY()));
    // Starts at 1 because row 0 is the root. Take a circle at x 0 to 40 and y 0 to 40, with child
    // rows centred at y -40 and -80: cx is 20, the vertical line goes from (20, 0) to (20, -80),
    // and the children add (20, -40) to (30, -40) and (20, -80) to (30, -80).
    for (size_t i = 1; i < ordered.size(); ++i) {
        const cocos2d::Rect r = rectInHere(ordered[i].get());
        lines.emplace_back(cocos2d::Vec2(cx, r.getMidY()), cocos2d::Vec2(c.getMinX() + 30.0f, r.getMidY()));
    }
    const cocos2d::Color4F white(1.0f, 1.0f, 1.0f, 1.0f);
    // Drawn from the stored list, so getLines() reports exactly what is on screen.
    for (const auto& line : lines) {
        lineNode->drawLine(line.first, line.second, white);
    }
}

} // namespace vhui
