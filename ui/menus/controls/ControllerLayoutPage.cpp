/*
 * Builds a page with a gamepad picture and a column of callout groups on each side, and draws a
 * line from each group to its spot on the picture. build() records a ControllerLayout, and
 * buildLayoutView() turns it into two stacked border layouts, one for the picture and one for the
 * columns from buildColumn(). The subclasses supply the picture stem, ten anchors and the group
 * tables, whose anchor numbers index the anchor array. makeControlGroup() turns pixel anchors into
 * fractions of the picture, and ControlGroupWidget::onLayout() turns the fractions back into
 * positions on each layout, so a group needs its data before it is laid out.
 */
#include "ui/menus/controls/ControllerLayoutPage.h"

#include "engine/2d/DrawNode.h"
#include "engine/2d/LayerColor.h"
#include "platform/files/FilePath.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/controls/CarouselLayoutWidget.h"

namespace vhui {

using namespace glimmerix::ui;

namespace {

constexpr int CalloutStyle = 7;
// Color4F channels run from 0 to 1, so the byte values are divided by 255; the alpha of 192
// becomes about 0.75.
const cocos2d::Color4F LineColor(160.0f / 255.0f, 190.0f / 255.0f, 1.0f, 192.0f / 255.0f);

// The parent holds the reference to the new node. The raw pointer handed back stays valid only
// while the node remains a child of that parent.
cocos2d::DrawNode* addDrawNode(cocos2d::Node* parent, float width, int z)
{
    cocos2d::DrawNode* node = cocos2d::DrawNode::create(width);
    parent->addChild(node, z);
    return node;
}

// Draws the same segment twice, on two nodes. The outline is 2 wider than the line, so 1 unit of
// it shows along each side: a line of width 2 gets an outline of width 4.
void drawConnector(cocos2d::DrawNode* outline, cocos2d::DrawNode* line, const cocos2d::Vec2& from,
                   const cocos2d::Vec2& to, float width, const cocos2d::Color4F& outlineColor,
                   const cocos2d::Color4F& lineColor)
{
    outline->setLineWidth(width + 2.0f);
    outline->drawLine(from, to, outlineColor);
    line->setLineWidth(width);
    line->drawLine(from, to, lineColor);
}

using Group = ControllerLayoutPage::GroupDefinition;

// Both pads' group tables copy these lists, so a changed glyph or text here shows on both pages.
const std::vector<ControllerLayoutPage::Callout> DpadCallouts = {
    {"controller_button_dpad_up.png", "T_MENU_ACTIONS_EVENTS"},
    {"controller_button_dpad_down.png", "T_MENU_ACTIONS_COVERAGE"},
    {"controller_button_dpad_left.png", "T_MENU_ACTIONS_FF_MINUS"},
    {"controller_button_dpad_right.png", "T_MENU_ACTIONS_FF_PLUS"},
};
const std::vector<ControllerLayoutPage::Callout> FaceCallouts = {
    {"controller_button_command_1.png", "T_MENU_ACTIONS_BUILDMENU"},
    {"controller_button_command_2.png", "T_MENU_ACTIONS_ERASE"},
    {"controller_button_command_action.png", "T_MENU_ACTIONS_ACCEPT_CONTROLLERPAGE"},
    {"controller_button_command_back.png", "T_MENU_ACTIONS_BACK"},
};
const ControllerLayoutPage::Callout StartCallout{"controller_button_start.png", "T_MENU_ACTIONS_MENU"};
const ControllerLayoutPage::Callout SelectCallout{"controller_button_select.png",
                                                  "T_STATISTICS_MENU_SUBCATEGORY_OPTIONS"};

} // namespace

// ---------------------------------------------------------------------------------------------
// Callout groups

void ControllerLayoutPage::ControlGroupWidget::build()
{
    LinearLayoutWidget::build();
    setOrientation(Vertical);
    // Set before the gradient is made, because the gradient takes its colour from it. Changing
    // lineColor later recolours the lines at the next layout but not the background.
    lineColor = LineColor;
    background = cocos2d::LayerGradient::create(cocos2d::Color4B(lineColor), cocos2d::Color4B(lineColor));
    // The alpha of lineColor is replaced here: the background fades from 63 to nothing along the
    // vector that makeControlGroup() sets.
    background->setStartOpacity(63);
    background->setEndOpacity(0);
    addChild(background, -1);
    barNode = addDrawNode(this, 2.0f, 0);
    // Both outlines lie at -4, below both lines at -3. Where the upright and the level line meet,
    // the outline of one therefore cannot cut across the other. The dot at -2 covers the line
    // ends.
    outline1 = addDrawNode(this, 4.0f, -4);
    line1 = addDrawNode(this, 2.0f, -3);
    outline2 = addDrawNode(this, 4.0f, -4);
    line2 = addDrawNode(this, 2.0f, -3);
    dotNode = addDrawNode(this, 3.0f, -2);
}

cocos2d::Size ControllerLayoutPage::ControlGroupWidget::computeSize(float maxWidth, float maxHeight)
{
    // The bar and the gap take a strip of 2 + 4 = 6 units with the default values. The callouts
    // are measured without it and it is added back to the result; onLayout() must reserve the same
    // strip.
    const float extra = barWidth + gap;
    cocos2d::Size size = LinearLayoutWidget::computeSize(std::max(0.0f, maxWidth - extra), maxHeight);
    size.width += extra;
    return size;
}

void ControllerLayoutPage::ControlGroupWidget::onLayout(const cocos2d::Rect& rect)
{
    const float extra = barWidth + gap;
    // On the right side the bar stands at the left edge, so the callouts move right by the strip.
    // On the left side the bar stands at the right edge and only the width shrinks.
    LinearLayoutWidget::onLayout(cocos2d::Rect(rect.origin.x + (side ? extra : 0.0f), rect.origin.y,
                                               std::max(0.0f, rect.size.width - extra), rect.size.height));
    const float x = rect.origin.x;
    const float y = rect.origin.y;
    const float width = rect.size.width;
    const float height = rect.size.height;
    if (background) {
        background->setPosition(cocos2d::Vec2(x, y));
        background->setContentSize(rect.size);
    }
    // A DrawNode keeps what was drawn before, so without clearing, the lines of earlier layouts
    // would stay on screen. This comes before the return for a missing picture, so old connectors
    // vanish in that case too.
    for (cocos2d::DrawNode* node : {barNode, outline1, line1, outline2, line2, dotNode}) {
        if (node) {
            node->clear();
        }
    }
    // The record starts afresh on each layout, so hasVertical and hasDot do not linger from the
    // last one. Only the count of layouts is carried over.
    const int layouts = drawing.layouts + 1;
    drawing = Drawing();
    drawing.layouts = layouts;
    // The bar stands on the edge that faces the picture, and the connector starts from it.
    const float barX = side ? x : x + width;
    drawing.barFrom = cocos2d::Vec2(barX, y);
    drawing.barTo = cocos2d::Vec2(barX, y + height);
    if (barNode) {
        barNode->setLineWidth(barWidth);
        barNode->drawLine(drawing.barFrom, drawing.barTo, lineColor);
    }
    // Without a picture there is nothing to point at; the group still has its background, bar and
    // callouts.
    if (!picture) {
        return;
    }
    // The anchor from the picture's place on screen now, so the lines follow a resized window.
    const cocos2d::Rect box = picture->getWorldBounds();
    // The anchor is a fraction of the picture measured from its lower left corner. With a box 500
    // wide at x 100, an anchor.x of 0.242 gives 100 + 121 = 221.
    const cocos2d::Vec2 world(box.origin.x + anchor.x * box.size.width,
                              box.origin.y + anchor.y * box.size.height);
    // The draw nodes are children of the group, so the point on screen has to be brought into the
    // group's own space before drawing.
    const cocos2d::Vec2 p = convertToNodeSpace(world);
    const float r = anchor.radius * box.size.height * getScaleY();

    // An anchor above or below the group cannot be reached by a level line from the bar, so the
    // connector gets a corner. With y 0, height 40, an anchor at y 100 and r 8, m is 20: the
    // upright runs from 19 to 92 and the level line lies at 20.
    if (p.y < y || p.y > y + height) {
        const float m = y + height / 2.0f;
        drawing.hasVertical = true;
        // The upright starts half a line width beyond the middle, on the side away from the
        // anchor, so that it fills the corner with the level line.
        drawing.verticalFrom = cocos2d::Vec2(p.x, p.y <= m ? m + lineWidth / 2.0f : m - lineWidth / 2.0f);
        drawing.verticalTo = cocos2d::Vec2(p.x, p.y >= 0.0f ? p.y - r : p.y + r);
        if (outline1 && line1) {
            drawConnector(outline1, line1, drawing.verticalFrom, drawing.verticalTo, lineWidth, outlineColor,
                          lineColor);
        }
        drawing.horizontalFrom = cocos2d::Vec2(barX, m);
        // The level line also runs half a line width past the upright's centre, which closes the
        // corner from the other direction.
        drawing.horizontalTo =
            cocos2d::Vec2(p.x >= 0.0f ? p.x + lineWidth / 2.0f : p.x - lineWidth / 2.0f, m);
    } else {
        // The anchor is level with the group, so one straight line is enough. It stops at the rim
        // of the anchor's circle: for p.x 300 and r 45 it ends at 255.
        drawing.horizontalFrom = cocos2d::Vec2(barX, p.y);
        drawing.horizontalTo = cocos2d::Vec2(p.x >= 0.0f ? p.x - r : p.x + r, p.y);
    }
    if (outline2 && line2) {
        drawConnector(outline2, line2, drawing.horizontalFrom, drawing.horizontalTo, lineWidth, outlineColor,
                      lineColor);
    }
    // Anchors for a cluster of buttons get a translucent disc over the whole cluster. The others
    // only get the line, which stops short by their radius.
    if (anchor.highlight) {
        drawing.hasDot = true;
        drawing.dotCentre = p;
        drawing.dotRadius = r;
        if (dotNode) {
            dotNode->drawDot(p, r, cocos2d::Color4F(lineColor.r, lineColor.g, lineColor.b, 0.4f));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Page

std::string ControllerLayoutPage::pictureFile(const std::string& stem, bool small)
{
    // For the stem "controller_ps4_controller" and small false this gives
    // "images/switch_controller/controller_ps4_controller_big.png".
    return std::string(PictureFolder) + stem + (small ? "" : "_big") + ".png";
}

ImageWidget* ControllerLayoutPage::makeControllerPicture(const std::string& stem, bool small)
{
    auto* picture = makeWidget<ImageWidget>();
    picture->setId("image_" + stem);
    picture->setHorizontalAlignment(AlignCentre);
    picture->setVerticalAlignment(AlignCentre);
    // A missing picture shows nothing; the callouts are laid out all the same.
    picture->setFile(qvutil::FilePath(pictureFile(stem, small), qvutil::Resources));
    return picture;
}

Widget* ControllerLayoutPage::makeCallout(const std::string& glyph, const std::string& textId, bool side)
{
    const int alignment = side ? AlignLeft : AlignRight;
    auto* text = makeWidget<TextAreaWidget>();
    text->setFontStyle(TextStyles::getInstance()->getStyle(CalloutStyle));
    // The text id is passed in braces, the form this page uses for text keys as opposed to literal
    // text.
    text->setText("{" + textId + "}");
    text->setHorizontalAlignment(alignment);
    auto* image = makeWidget<ControllerDependendImageWidget>();
    image->setImage(glyph);
    image->setVerticalAlignment(AlignCentre);
    auto* row = makeWidget<LinearLayoutWidget>();
    row->setOrientation(LinearLayoutWidget::Horizontal);
    row->setGap(4.0f);
    row->setVerticalAlignment(AlignCentre);
    row->setHorizontalAlignment(alignment);
    // The glyph is always nearer the picture.
    if (side) {
        row->addChild(image);
        row->addChild(text);
    } else {
        row->addChild(text);
        row->addChild(image);
    }
    auto* frame = makeWidget<FrameWidget>();
    frame->setHorizontalAlignment(alignment);
    // Each callout has the same width, whatever the length of its text, so the glyphs in a column
    // line up and the column's width does not depend on the longest text.
    frame->setMinSize(CalloutWidth, 0.0f);
    frame->setSize(CalloutWidth, 0.0f);
    frame->setContent(row);
    return frame;
}

ControllerLayoutPage::ControlGroupWidget*
ControllerLayoutPage::makeControlGroup(const std::vector<Widget*>& callouts, bool side,
                                       const ControllerLayout& layout, int anchorIndex)
{
    auto* group = makeWidget<ControlGroupWidget>();
    group->setHorizontalAlignment(side ? AlignLeft : AlignRight);
    group->side = side;
    if (group->getBackground()) {
        // The gradient starts at the bar and fades away from the picture: to the right for a right
        // group, to the left for a left group.
        group->getBackground()->setVector(cocos2d::Vec2(side ? 1.0f : -1.0f, 0.0f));
    }
    group->picture = layout.picture;
    // The remainder keeps an index beyond the table within the array: 12 would select anchor 2.
    // The array has a fixed size of ten, so the divisor is not zero.
    const Anchor& source = layout.anchors[std::size_t(anchorIndex) % layout.anchors.size()];
    group->anchor = source;
    if (layout.pixelAnchors && layout.pictureWidth > 0.0f && layout.pictureHeight > 0.0f) {
        // Pixel anchors count y downwards from the top, while layout counts upwards, so y is
        // flipped. On a 500 by 350 picture {121, 178, 45} becomes x 0.242, y 172 / 350 = 0.491 and
        // radius 0.129. The radius is a share of the height, as onLayout() expects.
        group->anchor.x = source.x / layout.pictureWidth;
        group->anchor.y = (layout.pictureHeight - source.y) / layout.pictureHeight;
        group->anchor.radius = source.radius / layout.pictureHeight;
    }
    for (Widget* callout : callouts) {
        group->addChild(callout);
    }
    // The list holds plain pointers for getGroups() and keeps no reference. The widgets live
    // through the tree they are added to.
    groups.push_back(group);
    return group;
}

Widget* ControllerLayoutPage::buildColumn(const ControllerLayout& layout, bool side)
{
    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(LinearLayoutWidget::Vertical);
    column->setGap(8.0f);
    column->setVerticalAlignment(AlignTop);
    column->setHorizontalAlignment(side ? AlignLeft : AlignRight);
    // Both choices are references to tables that live as long as the program, so nothing is
    // copied. The order of the table is the order in the column from top to bottom.
    for (const GroupDefinition& definition : side ? rightGroups() : leftGroups()) {
        std::vector<Widget*> callouts;
        for (const Callout& callout : definition.callouts) {
            callouts.push_back(makeCallout(callout.glyph, callout.textId, side));
        }
        column->addChild(makeControlGroup(callouts, side, layout, definition.anchor));
    }
    return column;
}

Widget* ControllerLayoutPage::buildLayoutView(const ControllerLayout& layout)
{
    Widget* left = buildColumn(layout, false);
    Widget* right = buildColumn(layout, true);
    // Measured after the columns are filled, because each of the two layers below reserves room
    // for what the other one shows.
    const cocos2d::Size pictureSize =
        layout.picture ? layout.picture->measure(0.0f, 0.0f) : cocos2d::Size::ZERO;
    const cocos2d::Size leftSize = left->measure(0.0f, 0.0f);
    const cocos2d::Size rightSize = right->measure(0.0f, 0.0f);

    auto* centre = makeWidget<FrameWidget>();
    centre->setHorizontalAlignment(AlignCentre);
    centre->setVerticalAlignment(AlignCentre);
    // The empty centre is as large as the picture, which keeps the two columns apart by that much.
    centre->setMinSize(pictureSize.width, pictureSize.height);
    auto* callouts = makeWidget<BorderLayoutWidget>();
    callouts->setLeft(left);
    callouts->setRight(right);
    callouts->setCenter(centre);

    auto* pictureFrame = makeWidget<FrameWidget>();
    pictureFrame->setHorizontalAlignment(AlignCentre);
    pictureFrame->setVerticalAlignment(AlignCentre);
    pictureFrame->setContent(layout.picture.get());
    auto* leftSpace = makeWidget<FrameWidget>();
    // The empty sides are as large as the columns, so the picture lands in the same middle cell as
    // the empty centre of the other layer.
    leftSpace->setMinSize(leftSize.width, leftSize.height);
    auto* rightSpace = makeWidget<FrameWidget>();
    rightSpace->setMinSize(rightSize.width, rightSize.height);
    auto* pictures = makeWidget<BorderLayoutWidget>();
    pictures->setCenter(pictureFrame);
    pictures->setLeft(leftSpace);
    pictures->setRight(rightSpace);

    auto* view = makeWidget<StackLayoutWidget>();
    view->setVerticalAlignment(AlignCentre);
    view->setId("controller_layout_" + (layout.picture ? layout.picture->getId() : std::string()));
    // The picture goes in first, so the callouts and their lines, which reach out of the groups,
    // are drawn over it.
    view->addChild(pictures);
    view->addChild(callouts);
    return view;
}

void ControllerLayoutPage::addControllerLayout(bool small)
{
    // Calls the subclass's pure virtual methods, so it may run from build() but not from the base
    // constructor.
    ControllerLayout layout;
    layout.picture = makeControllerPicture(pictureStem(), small);
    // This is the pixel size the anchor tables refer to. Both the small and the big picture use
    // it, since the anchors are turned into fractions before use.
    layout.pictureWidth = 500.0f;
    layout.pictureHeight = 350.0f;
    layout.pixelAnchors = true;
    layout.anchors = pixelAnchors();
    layouts.push_back(layout);
}

void ControllerLayoutPage::build()
{
    PageContentWidget::build();
    // A running game shows the small picture, the main menu the big one.
    addControllerLayout(getPageContext().gameInstance != nullptr);
    carousel = CarouselLayoutWidget::create();
    for (const ControllerLayout& layout : layouts) {
        carousel->addPage(buildLayoutView(layout));
    }
    auto* frame = makeWidget<FrameWidget>();
    frame->setFocusable(true);
    frame->setFocusContainer(true);
    frame->setContent(carousel.get());
    getContentBody()->setContent(frame);
}

// ---------------------------------------------------------------------------------------------
// The two pads

std::array<ControllerLayoutPage::Anchor, 10> ControllerLayoutPagePlaystation::pixelAnchors() const
{
    // The position in this array is the number used in the group tables below. Each entry is x, y
    // from the top, radius and highlight; only 2 and 6, the directional pad and the face buttons,
    // are highlighted.
    return {{{335.5f, 141.0f, 8.0f, false},
             {184.0f, 240.0f, 2.0f, false},
             {121.0f, 178.0f, 45.0f, true},
             {127.0f, 69.0f, 2.0f, false},
             {110.0f, 95.0f, 2.0f, false},
             {250.0f, 145.0f, 8.0f, false},
             {381.0f, 178.0f, 45.0f, true},
             {317.0f, 240.0f, 2.0f, false},
             {375.0f, 69.0f, 2.0f, false},
             {390.0f, 95.0f, 2.0f, false}}};
}

const std::vector<ControllerLayoutPage::GroupDefinition>& ControllerLayoutPagePlaystation::leftGroups() const
{
    // After the first group the order follows the height on the picture: anchors 3, 4, 2 and 1 lie
    // at y 69, 95, 178 and 240. Reordering the groups means checking how the lines then run.
    static const std::vector<Group> groups = {
        {{StartCallout}, 5},
        {{{"controller_button_lt.png", "T_MENU_ACTIONS_ZOOMOUT"}}, 3},
        {{{"controller_button_lb.png", "T_MENU_ACTIONS_TABS"}}, 4},
        {DpadCallouts, 2},
        {{{"controller_button_cursor_l.png", "T_MENU_ACTIONS_SELECTOR"}}, 1},
    };
    return groups;
}

const std::vector<ControllerLayoutPage::GroupDefinition>& ControllerLayoutPagePlaystation::rightGroups() const
{
    // Anchor 0 lies at x 335.5, in the right half of this picture, so the select callout belongs
    // to this column. On the Xbox pad the same number lies in the left half.
    static const std::vector<Group> groups = {
        {{SelectCallout}, 0},
        {{{"controller_button_rt.png", "T_MENU_ACTIONS_ZOOMIN"}}, 8},
        {{{"controller_button_rb.png", "T_MENU_ACTIONS_TABS"}}, 9},
        {FaceCallouts, 6},
        {{{"controller_button_cursor_r.png", "T_MENU_ACTIONS_MOVEMAP"}}, 7},
    };
    return groups;
}

std::array<ControllerLayoutPage::Anchor, 10> ControllerLayoutPageXBox::pixelAnchors() const
{
    // The numbers stand for the same controls as on the PlayStation pad, only the places differ.
    // The two tables must keep the same order of entries if the shared numbering is to hold.
    return {{{225.0f, 145.0f, 8.0f, false},
             {165.0f, 143.0f, 2.0f, false},
             {206.0f, 196.5f, 30.0f, true},
             {155.0f, 75.0f, 2.0f, false},
             {142.0f, 95.0f, 2.0f, false},
             {272.5f, 145.0f, 8.0f, false},
             {334.0f, 143.5f, 36.0f, true},
             {292.5f, 193.0f, 2.0f, false},
             {343.5f, 75.0f, 2.0f, false},
             {355.0f, 95.0f, 2.0f, false}}};
}

const std::vector<ControllerLayoutPage::GroupDefinition>& ControllerLayoutPageXBox::leftGroups() const
{
    // The stick comes before the directional pad here, the reverse of the PlayStation page,
    // because anchor 1 lies at y 143 and anchor 2 lower down at 196.5.
    static const std::vector<Group> groups = {
        {{SelectCallout}, 0},
        {{{"controller_button_lt.png", "T_MENU_ACTIONS_ZOOMOUT"}}, 3},
        {{{"controller_button_lb.png", "T_MENU_ACTIONS_TABS"}}, 4},
        {{{"controller_button_cursor_l.png", "T_MENU_ACTIONS_SELECTOR"}}, 1},
        {DpadCallouts, 2},
    };
    return groups;
}

const std::vector<ControllerLayoutPage::GroupDefinition>& ControllerLayoutPageXBox::rightGroups() const
{
    // Together with the left table this uses each of the ten anchors once. A new group needs an
    // anchor of its own or it points to a place already taken.
    static const std::vector<Group> groups = {
        {{StartCallout}, 5},
        {{{"controller_button_rt.png", "T_MENU_ACTIONS_ZOOMIN"}}, 8},
        {{{"controller_button_rb.png", "T_MENU_ACTIONS_TABS"}}, 9},
        {FaceCallouts, 6},
        {{{"controller_button_cursor_r.png", "T_MENU_ACTIONS_MOVEMAP"}}, 7},
    };
    return groups;
}

} // namespace vhui
