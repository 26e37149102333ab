// Content containers and layout widgets: what they measure, where they place their children and
// how the focus moves through them.
#include "engine/actions/ActionInterval.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/RelativeLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"

namespace {

using namespace uitest;
namespace dk = glimmerix::ui::declarative;
using cocos2d::Rect;
using cocos2d::Size;

// Builds the widget through the declarative builder. The builder is gone on return; callers get a
// plain pointer that they hand to a parent or just use, without releasing it.
template <typename T> T* make()
{
    dk::WidgetBuilder<T> builder;
    return builder.widgetPtr();
}

// Runs both passes with the same space, measure first because layout places children by their
// measured sizes. The area starts at (0, 0) and y grows upwards, so a child at the top has the
// larger y.
void layOut(Widget* root, float w, float h)
{
    root->measure(w, h);
    root->layout(Rect(0, 0, w, h));
}

// --- Content containers ---

TEST_F(UiTest, ContentWidgetsMeasureTheirContentInsideTheInnerBorder)
{
    FrameWidget* frame = make<FrameWidget>();
    // Five units on each side take 10 from both axes: the content is offered 90 x 90 of 100 x 100,
    // and its 20 x 10 is reported as 30 x 20.
    frame->setInnerBorder(5, 5, 5, 5);
    EXPECT_EQ(frame->measure(100, 100), Size(0, 0)) << "no content";
    Probe* content = Probe::make(20, 10);
    frame->setContent(content);
    EXPECT_EQ(frame->measure(100, 100), Size(30, 20));
    EXPECT_EQ(content->lastMax, Size(90, 90));
    // Collapsed content counts as no content at all: the result is 0 x 0, without even the
    // border's 10 units.
    content->setVisibility(Collapsed);
    EXPECT_EQ(frame->measure(100, 100), Size(0, 0)) << "collapsed content";
    content->setVisibility(Visible);

    // By default the content fills the rectangle inside the border.
    layOut(frame, 100, 60);
    EXPECT_EQ(content->getLayoutRect(), Rect(5, 5, 90, 50));

    // Setting the same content again keeps it attached; a new one replaces it.
    const int before = content->getReferenceCount();
    // The unchanged reference count shows that setting the same content takes no second reference
    // and loses none.
    frame->setContent(content);
    EXPECT_EQ(content->getParentWidget(), frame);
    EXPECT_EQ(content->getReferenceCount(), before);
    Probe* other = Probe::make(1, 1);
    frame->setContent(other);
    // The widget parent and the node parent are separate links, and replacing the content has to
    // clear both.
    EXPECT_EQ(content->getParentWidget(), nullptr);
    EXPECT_EQ(content->getParent(), nullptr);
    EXPECT_EQ(other->getParentWidget(), frame);
}

// In the first case the size {100, 0} caps the offered width at 100, while the 0 leaves the height
// at the full 500. The content still reports its 300 and the frame passes that on: the size limits
// what is offered, not what is returned. The minimum works on the result, axis by axis, so 10 x 80
// becomes 50 x 80.
TEST_F(UiTest, FrameSizeCapsOnlyTheSpaceOffered)
{
    struct Case {
        const char* name;
        Size size;
        Size minSize;
        Size content;
        Size expected;
        Size offered;
    };
    const Case cases[] = {
        {"size caps the offered width; a wider content still reports its width",
         {100, 0},
         {0, 0},
         {300, 20},
         {300, 20},
         {100, 500}},
        {"a minimum size without content", {0, 0}, {50, 50}, {0, 0}, {50, 50}, {500, 500}},
        {"the minimum raises a small content", {0, 0}, {50, 50}, {10, 80}, {50, 80}, {500, 500}},
        {"fixed size", {40, 40}, {40, 40}, {10, 10}, {40, 40}, {40, 40}},
    };
    for (const Case& c : cases) {
        FrameWidget* frame = make<FrameWidget>();
        frame->setSize(c.size.width, c.size.height);
        frame->setMinSize(c.minSize.width, c.minSize.height);
        Probe* probe = Probe::make(c.content.width, c.content.height);
        // A content width of 0 in the table stands for a frame without content. The check of the
        // offered space below needs the same condition, since a probe that was never set is not
        // measured.
        if (c.content.width > 0) {
            frame->setContent(probe);
        }
        EXPECT_EQ(frame->measure(500, 500), c.expected) << c.name;
        if (c.content.width > 0) {
            EXPECT_EQ(probe->lastMax, c.offered) << c.name;
        }
    }
}

// The content hangs under an inner node, so the animation can scale it without touching the frame
// itself. The measure multiplies by that node's scale: 40 x 20 at 1.5 gives 60 x 30.
TEST_F(UiTest, AnAnimatedFramesInnerScaleEntersItsMeasure)
{
    AnimatedFrameWidget* frame = make<AnimatedFrameWidget>();
    Probe* probe = Probe::make(40, 20);
    frame->setContent(probe);
    EXPECT_EQ(probe->getParent(), frame->getInnerNode());
    EXPECT_EQ(frame->measure(500, 500), Size(40, 20));
    frame->getInnerNode()->setScale(1.5f);
    EXPECT_EQ(frame->measure(500, 500), Size(60, 30));
    // No frame is run here: the test covers only that the frame keeps its animation while it is
    // set and forgets it once stopped.
    frame->setRepeatingAnimation(cocos2d::ScaleTo::create(1.0f, 2.0f));
    ASSERT_NE(frame->getAnimation(), nullptr);
    frame->stopAnimation();
    EXPECT_EQ(frame->getAnimation(), nullptr);
}

TEST_F(UiTest, ScaleToFitScalesItsContentIntoTheSpaceGiven)
{
    ScaleToFitWidget* fit = make<ScaleToFitWidget>();
    Probe* probe = Probe::make(200, 50);
    fit->setContent(probe);
    // The widget reports no size of its own, but the call is still needed: it measures the
    // content, and layout derives the scale from that.
    EXPECT_EQ(fit->measure(500, 500), Size(0, 0)) << "asks for nothing";
    fit->layout(Rect(0, 0, 100, 50));
    // The smaller of 100 / 200 and 50 / 50 wins. At 0.5 the 100 x 50 area is 200 x 100 in the
    // scaled node's own units, so content 50 high starts at y = 50 when it sits at the top.
    EXPECT_FLOAT_EQ(fit->getScaleNode()->getScale(), 0.5f);
    // A 200 by 100 rectangle in the scaled node; the start alignments put the content top left.
    EXPECT_EQ(probe->getLayoutRect(), Rect(0, 50, 200, 50));

    // Content of zero size gives no ratio to scale by, so the scale has to stay at 1.
    ScaleToFitWidget* empty = make<ScaleToFitWidget>();
    Probe* zero = Probe::make(0, 0);
    empty->setContent(zero);
    empty->measure(100, 100);
    empty->layout(Rect(0, 0, 100, 50));
    EXPECT_FLOAT_EQ(empty->getScaleNode()->getScale(), 1.0f);
}

// --- Linear layouts ---

struct LinearCase {
    const char* name;
    // 0 is a column and 1 a row; any other value places nothing.
    int orientation;
    float gap;
    std::vector<Size> children;
    // One entry per child, in the same order: 0 visible, 1 hidden, 2 collapsed.
    std::vector<int> visibility;
    Size expectedSize;
    std::vector<Rect> expectedRects; // in a 100 by 100 area; collapsed children are skipped
};

// Along the axis the size is the sum of the children plus the gap times one less than their
// number; across it, the largest child. The row gives 10 + 5 + 30 = 45 by 20. With no child left,
// 0 + 10 * (0 - 1) gives the -10 of the fifth case. Columns fill from the top: in a height of 100,
// a child 20 high lies at y = 80 and the next, 10 high, at y = 70.
TEST_F(UiTest, LinearLayoutsMeasureAndPlaceTheirChildren)
{
    const LinearCase cases[] = {
        {"column: surplus stays below",
         0,
         0,
         {{10, 20}, {30, 10}},
         {0, 0},
         {30, 30},
         {{0, 80, 10, 20}, {0, 70, 30, 10}}},
        {"row: surplus stays at the right",
         1,
         5,
         {{10, 20}, {30, 10}},
         {0, 0},
         {45, 20},
         {{0, 80, 10, 20}, {15, 90, 30, 10}}},
        {"collapsed children take no gap",
         0,
         10,
         {{10, 10}, {10, 10}, {10, 10}},
         {0, 2, 0},
         {10, 30},
         {{0, 90, 10, 10}, {0, 70, 10, 10}}},
        {"hidden children keep their place",
         0,
         10,
         {{10, 10}, {10, 10}, {10, 10}},
         {0, 1, 0},
         {10, 50},
         {{0, 90, 10, 10}, {0, 70, 10, 10}, {0, 50, 10, 10}}},
        {"no visible child: minus one gap", 0, 10, {{10, 10}}, {2}, {0, -10}, {}},
        {"unknown orientation measures nothing", 7, 0, {{10, 10}}, {0}, {0, 0}, {}},
    };
    for (const LinearCase& c : cases) {
        LinearLayoutWidget* layout = make<LinearLayoutWidget>();
        layout->setOrientation(c.orientation);
        layout->setGap(c.gap);
        std::vector<Probe*> probes;
        for (size_t i = 0; i < c.children.size(); ++i) {
            Probe* p = Probe::make(c.children[i].width, c.children[i].height);
            p->setVisibility(c.visibility[i]);
            layout->addChild(p);
            probes.push_back(p);
        }
        EXPECT_EQ(layout->measure(100, 100), c.expectedSize) << c.name;
        // Every child is measured with the full space.
        for (Probe* p : probes) {
            // Collapsed children are not measured, and neither are those of an unknown
            // orientation, so there is no offered size to compare.
            if (p->getVisibility() != Collapsed && c.orientation <= 1) {
                EXPECT_EQ(p->lastMax, Size(100, 100)) << c.name;
            }
        }
        layout->layout(Rect(0, 0, 100, 100));
        // Counts only the children that were checked. It runs behind the child index once a
        // collapsed child has been skipped, because the table has no rectangle for that one.
        size_t placed = 0;
        for (Probe* p : probes) {
            // The second condition also covers the cases whose list of rectangles is empty, where
            // indexing would run past the end.
            if (p->getVisibility() == Collapsed || placed >= c.expectedRects.size()) {
                continue;
            }
            EXPECT_EQ(p->getLayoutRect(), c.expectedRects[placed]) << c.name << " child " << placed;
            ++placed;
        }
    }
}

// The surplus is the area less the children's own widths, with the gaps left out: 40 - 30 = 10 in
// the first case. Each of the three cells gets 3 whole units on top of its 10, and the unit left
// over goes to none. With weights 0, 1, 0 the surplus of 70 goes to the middle cell, making it 80.
TEST_F(UiTest, GridSharesAreWholeUnitsWithACarry)
{
    struct Case {
        const char* name;
        std::vector<int> weights; // -1: no entry
        float area;
        std::vector<float> widths;
    };
    const Case cases[] = {
        {"10 over three weights: the last carry is dropped", {-1, -1, -1}, 40, {13, 13, 13}},
        {"weights 0, 1, 0: the middle takes all", {0, 1, 0}, 100, {10, 80, 10}},
        {"negative weights count 0", {-5, 2, 0}, 100, {10, 80, 10}},
    };
    for (const Case& c : cases) {
        LinearGridLayoutWidget* grid = make<LinearGridLayoutWidget>();
        grid->setOrientation(LinearLayoutWidget::Horizontal);
        // By default, neighbouring cells overlap by one unit.
        EXPECT_EQ(grid->getGap(), -1.0f);
        EXPECT_EQ(grid->getChildHorizontalAlignment(), AlignCentre);
        std::vector<Probe*> probes;
        for (int weight : c.weights) {
            Probe* p = Probe::make(10, 10);
            // Children are centred in their cells by default and would keep their own width of 10.
            // Filling makes the layout rectangle show the width of the cell.
            p->setHorizontalAlignment(AlignFill);
            grid->addChild(p);
            // Without a call to setWeight the children share equally, which differs from a weight
            // of 0. As -1 marks this case in the table, negative weights are tested with -5.
            if (weight != -1) {
                grid->setWeight(p, weight);
            }
            probes.push_back(p);
        }
        grid->measure(c.area, 50);
        grid->layout(Rect(0, 0, c.area, 50));
        for (size_t i = 0; i < probes.size(); ++i) {
            EXPECT_EQ(probes[i]->getLayoutRect().size.width, c.widths[i]) << c.name << " cell " << i;
        }
    }
    // The measure of a grid is that of the linear layout with gap -1.
    LinearGridLayoutWidget* grid = make<LinearGridLayoutWidget>();
    grid->setOrientation(LinearLayoutWidget::Horizontal);
    grid->addChild(Probe::make(10, 10));
    grid->addChild(Probe::make(10, 10));
    // 10 + 10 - 1 = 19: here the gap does count, unlike in the sharing of the surplus.
    EXPECT_EQ(grid->measure(100, 100), Size(19, 10));
}

TEST_F(UiTest, StackBorderAndRelativeLayoutsPlaceTheirChildren)
{
    StackLayoutWidget* stack = make<StackLayoutWidget>();
    Probe* under = Probe::make(10, 10);
    Probe* over = Probe::make(30, 5);
    over->setHorizontalAlignment(AlignCentre);
    over->setVerticalAlignment(AlignBottom);
    stack->addChild(under);
    stack->addChild(over);
    // A stack takes the largest child on each axis separately: the width of 30 from one probe and
    // the height of 10 from the other.
    EXPECT_EQ(stack->measure(100, 100), Size(30, 10));
    stack->layout(Rect(0, 0, 100, 60));
    EXPECT_EQ(under->getLayoutRect(), Rect(0, 0, 100, 60));
    // Centred across, (100 - 30) / 2 = 35, and resting on the bottom edge, while the first probe
    // fills the whole area by default.
    EXPECT_EQ(over->getLayoutRect(), Rect(35, 0, 30, 5));

    BorderLayoutWidget* border = make<BorderLayoutWidget>();
    Probe* centre = Probe::make(40, 30);
    border->setCenter(centre);
    EXPECT_EQ(border->measure(200, 200), Size(40, 30)) << "only a centre";
    Probe* left = Probe::make(10, 10);
    Probe* top = Probe::make(20, 15);
    border->setLeft(left);
    border->setTop(top);
    // The width is left plus centre, 10 + 40 = 50, which exceeds the 20 of the top; the height is
    // top plus centre, 15 + 30 = 45. The centre is measured last, with what the other regions
    // leave: 200 - 10 by 200 - 15.
    EXPECT_EQ(border->measure(200, 200), Size(50, 45));
    EXPECT_EQ(centre->lastMax, Size(190, 185));
    border->layout(Rect(0, 0, 100, 100));
    // The left region is centred vertically between top and bottom.
    EXPECT_EQ(left->getLayoutRect(), Rect(0, 37.5f, 10, 10));
    // The top region is centred over the space to the right of the left region, not over the full
    // width: 10 + (90 - 20) / 2 = 45.
    EXPECT_EQ(top->getLayoutRect(), Rect(45, 85, 20, 15));
    EXPECT_EQ(centre->getLayoutRect(), Rect(10, 0, 90, 85));
    // Replacing a region detaches the old child.
    border->setLeft(nullptr);
    EXPECT_EQ(left->getParentWidget(), nullptr);

    RelativeLayoutWidget* relative = make<RelativeLayoutWidget>();
    Probe* centred = Probe::make(20, 10);
    Probe* filling = Probe::make(30, 10);
    // The alignment is given with each child as it is added, so one layout can centre one child
    // and stretch another.
    relative->addChild(centred, AlignCentre, AlignCentre);
    relative->addChild(filling, AlignFill, AlignTop);
    // Laying out the same tree at two widths shows that positions follow the new area: the centred
    // probe moves from x = 40 to x = 10, and the filling one shrinks from 100 to 40.
    for (float w : {100.0f, 40.0f}) {
        relative->measure(w, 50);
        relative->layout(Rect(0, 0, w, 50));
        EXPECT_EQ(centred->getLayoutRect(), Rect(w / 2 - 10, 20, 20, 10));
        EXPECT_EQ(filling->getLayoutRect(), Rect(0, 40, w, 10));
    }
    // The area is now narrower than the probe's own 30, which acts as a lower limit for filling.
    relative->measure(10, 50);
    relative->layout(Rect(0, 0, 10, 50));
    EXPECT_EQ(filling->getLayoutRect().size.width, 30.0f) << "never narrower than itself";
}

// --- Focus through the layouts ---

class LayoutFocusTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        host = cocos2d::Node::create();
        // create returns an autoreleased node, so the fixture takes its own reference and gives it
        // back in TearDown, before the base class cleans up.
        host->retain();
    }
    void TearDown() override
    {
        host->release();
        UiTest::TearDown();
    }
    Probe* focusable(const char* id)
    {
        Probe* p = Probe::make(10, 10);
        p->setId(id);
        p->setFocusable(true);
        return p;
    }
    // Puts the tree under a plain node outside any running scene and lays it out at once. One test
    // hosts two trees side by side; the focus is looked up from each root, so they do not mix.
    void host_(Widget* root)
    {
        host->addChild(root);
        layOut(root, 200, 200);
    }
    static std::string focusedId(Widget* root)
    {
        // Turns a missing focus into "none", so that a failed comparison prints a readable text
        // instead of reading through a null pointer.
        Widget* w = root->findFocusedWidget();
        return w ? w->getId() : "none";
    }
    Command::Result send(Widget* root, const std::string& command)
    {
        return root->processCommand(command, Event::shared());
    }

    cocos2d::Node* host = nullptr;
};

// The focus goes a, b, c. A command that cannot move it returns NotHandled and leaves it in place,
// both across the axis and at the end of the column. With wrapping on, Down at c leads to a, and
// Up at a leads back to c.
TEST_F(LayoutFocusTest, TheFocusMovesAlongALinearLayoutAndWrapsOnlyWhenAsked)
{
    LinearLayoutWidget* column = make<LinearLayoutWidget>();
    for (const char* id : {"a", "b", "c"}) {
        column->addChild(focusable(id));
    }
    host_(column);
    ASSERT_TRUE(column->focus(FocusNone));
    EXPECT_EQ(focusedId(column), "a");
    EXPECT_EQ(send(column, Command::CursorLDown), Command::Handled);
    EXPECT_EQ(focusedId(column), "b");
    EXPECT_EQ(send(column, Command::CursorLRight), Command::NotHandled) << "across the axis";
    send(column, Command::CursorLDown);
    EXPECT_EQ(send(column, Command::CursorLDown), Command::NotHandled) << "the end without wrap";
    EXPECT_EQ(focusedId(column), "c");
    column->setFocusWrap(true);
    EXPECT_EQ(send(column, Command::CursorLDown), Command::Handled);
    EXPECT_EQ(focusedId(column), "a");
    EXPECT_EQ(send(column, Command::CursorLUp), Command::Handled);
    EXPECT_EQ(focusedId(column), "c");
}

TEST_F(LayoutFocusTest, TheFocusMovesBetweenBorderRegionsAndEntersAStackFromTheTop)
{
    BorderLayoutWidget* border = make<BorderLayoutWidget>();
    border->setCenter(focusable("center"));
    border->setLeft(focusable("left"));
    border->setRight(focusable("right"));
    border->setBottom(focusable("bottom"));
    host_(border);
    ASSERT_TRUE(border->focus(FocusNone));
    EXPECT_EQ(focusedId(border), "center") << "no top region: the centre comes next";
    send(border, Command::CursorLLeft);
    EXPECT_EQ(focusedId(border), "left");
    // Nothing lies further left, so the command is passed back unhandled. The next step still
    // starts from "left".
    EXPECT_EQ(send(border, Command::CursorLLeft), Command::NotHandled);
    send(border, Command::CursorLRight);
    EXPECT_EQ(focusedId(border), "center");
    // Down and up pass between the centre and the bottom region directly; the side regions are
    // reached only by left and right.
    send(border, Command::CursorLDown);
    EXPECT_EQ(focusedId(border), "bottom");
    send(border, Command::CursorLUp);
    EXPECT_EQ(focusedId(border), "center");

    StackLayoutWidget* stack = make<StackLayoutWidget>();
    stack->addChild(focusable("below"));
    stack->addChild(focusable("above"));
    host_(stack);
    ASSERT_TRUE(stack->focus(FocusNone));
    // Later children lie on top of earlier ones, so a stack offers the focus to the last child
    // first.
    EXPECT_EQ(focusedId(stack), "above");
}

} // namespace
