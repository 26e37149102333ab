// Tooltips in a container: the choice of side (order, ties, forbidden sides, nothing fitting,
// rectangles kept clear), the first placement that jumps and the later change of side that
// glides, covering while the anchor is hidden, closing when the anchor's view closes, and the
// container's own bookkeeping.
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"

#include <vector>

namespace {

using namespace uitest;
namespace dk = glimmerix::ui::declarative;
using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

// A content of a fixed size that records its placements.
class Bubble : public TooltipContentWidget {
public:
    cocos2d::Size computeSize(float, float) override { return preferred; }
    void onTooltipPlaced(int mode, int side, const Vec2& point, const Rect& rect) override
    {
        lastMode = mode;
        lastSide = side;
        lastPoint = point;
        ++placements;
    }
    Size preferred{100, 50};
    int lastMode = 0;
    int lastSide = 0;
    Vec2 lastPoint;
    int placements = 0;

protected:
    friend class Widget;
    Bubble() = default;
};

class PlainView : public UiView {
protected:
    friend class Widget;
    PlainView() = default;
};

template <typename T> T* make()
{
    dk::WidgetBuilder<T> builder;
    return builder.widgetPtr();
}

class TooltipTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        container = make<TooltipContainerWidget>();
        scene->addChild(container);
    }

    TooltipWidget* show(TooltipControllerWidget* controller, Size size = Size(100, 50))
    {
        bubble = make<Bubble>();
        bubble->preferred = size;
        tooltip = make<TooltipWidget>();
        tooltip->setContent(bubble);
        tooltip->setController(controller);
        container->showTooltip(tooltip);
        layOut();
        return tooltip;
    }
    void layOut()
    {
        container->measure(800, 600);
        container->layout(Rect(0, 0, 800, 600));
    }
    // One frame of the tooltip and the layout pass that follows it when asked for.
    void frame(float dt = 0.1f)
    {
        tooltip->update(dt);
        if (container->needsLayout()) {
            layOut();
        }
    }
    TooltipControllerFixedWidget* fixedAt(float x, float y, float w = 100, float h = 100)
    {
        auto* c = make<TooltipControllerFixedWidget>();
        c->setAnchorRect(x, y, w, h);
        return c;
    }

    cocos2d::Scene* scene = nullptr;
    TooltipContainerWidget* container = nullptr;
    TooltipWidget* tooltip = nullptr;
    Bubble* bubble = nullptr;
};

TEST_F(TooltipTest, TheFirstPlacementChoosesASideAndJumpsThere)
{
    EXPECT_EQ(container->measure(800, 600), Size(0, 0)) << "empty";
    TooltipControllerFixedWidget* c = fixedAt(350, 250);
    show(c);
    EXPECT_EQ(c->getSide(), -1) << "the first layout places nothing";
    EXPECT_EQ(container->measure(800, 600), Size(800, 600));
    frame();
    // Left and right score alike with equal ratios (600/50 + 350/100): the earlier, left, wins
    // over below and above (250/50 + 800/100).
    EXPECT_EQ(c->getSide(), TooltipControllerWidget::LeftSide);
    EXPECT_EQ(c->getCurrentRect(), c->getTargetRect()) << "no glide the first time";
    EXPECT_EQ(bubble->getLayoutRect(), Rect(250, 275, 100, 50)) << "flush left of the anchor, centred on it";
    EXPECT_EQ(bubble->lastMode, 2);
    EXPECT_EQ(bubble->lastPoint, Vec2(400, 300));
}

TEST_F(TooltipTest, ASideChangeGlidesAndAMoveOnTheSameSideJumps)
{
    TooltipControllerFixedWidget* c = fixedAt(350, 250);
    show(c);
    frame();
    ASSERT_EQ(c->getSide(), TooltipControllerWidget::LeftSide);
    // Still room on the left: the content follows at once.
    c->moveAnchorRect(340, 250, 100, 100);
    frame();
    EXPECT_EQ(bubble->getLayoutRect().origin.x, 240);
    // No room on the left any more: the right side wins and the content glides there.
    c->moveAnchorRect(20, 250, 100, 100);
    frame(0.0f);
    EXPECT_EQ(c->getSide(), TooltipControllerWidget::RightSide);
    EXPECT_EQ(c->getTargetRect().origin.x, 120);
    EXPECT_EQ(c->getCurrentRect().origin.x, 240) << "the glide starts from the old place";
    frame(0.1f);
    // 5 x dt of the distance (120), but at least 5 units.
    EXPECT_FLOAT_EQ(c->getCurrentRect().origin.x, 240 - 60);
    EXPECT_EQ(bubble->lastMode, 4) << "gliding";
    frame(0.001f);
    EXPECT_FLOAT_EQ(c->getCurrentRect().origin.x, 180 - 5);
    for (int i = 0; i < 100 && !(c->getCurrentRect() == c->getTargetRect()); ++i) {
        frame(0.1f);
    }
    EXPECT_EQ(c->getCurrentRect(), c->getTargetRect());
    EXPECT_FALSE(c->isSideChanged());
}

TEST_F(TooltipTest, AReversingComponentFinishesFast)
{
    TooltipControllerFixedWidget* c = fixedAt(350, 250);
    show(c);
    frame();
    c->moveAnchorRect(20, 250, 100, 100);
    frame(0.0f);
    frame(0.1f); // towards the right side, x falling
    // Back to the left: the side changes again and x now rises, against its direction.
    c->moveAnchorRect(600, 250, 100, 100);
    frame(0.0f);
    const float target = c->getTargetRect().origin.x;
    frame(0.1f);
    EXPECT_FLOAT_EQ(c->getCurrentRect().origin.x, target) << "speed 250 covers the distance in one step";
}

TEST_F(TooltipTest, WithNoFittingSideTheContentIsCentredWithoutArrow)
{
    TooltipControllerFixedWidget* c = fixedAt(350, 250);
    show(c, Size(900, 700));
    frame();
    EXPECT_EQ(c->getSide(), TooltipControllerWidget::Centred);
    EXPECT_EQ(bubble->lastMode, 1);
    EXPECT_EQ(bubble->lastPoint, Vec2(0, 0));
    EXPECT_EQ(bubble->getLayoutRect(), Rect(-50, -50, 900, 700));
}

TEST_F(TooltipTest, AForbiddenSideWinsOnlyOverAWorseAllowedOne)
{
    // The anchor at the bottom edge: only the region above contains its centre.
    TooltipControllerFixedWidget* c = fixedAt(350, 0, 100, 20);
    c->setAllowedSides(1u << TooltipControllerWidget::LeftSide);
    show(c);
    frame();
    // Left: allowed but the anchor's centre (y 10) lies in it: 2 + 1. Above: forbidden, 2.
    EXPECT_EQ(c->getSide(), TooltipControllerWidget::LeftSide);

    TooltipControllerFixedWidget* d = fixedAt(0, 0, 800, 20);
    d->setAllowedSides(1u << TooltipControllerWidget::LeftSide);
    show(d);
    frame();
    // Left has no room (the anchor spans the width); above is forbidden but the only one left.
    EXPECT_EQ(d->getSide(), TooltipControllerWidget::Above);
}

// A tip at an entry of a list beside a page (x 400 onwards) keeps clear of the page, the list's
// heading above the entry and, in the cases that have them, the entries below it: against the
// entry where that leaves room, else past the entries below, else as if nothing were kept clear.
TEST_F(TooltipTest, KeptRectanglesLeaveTheContentBesideThemOrPastThem)
{
    const Rect page(400, 0, 400, 600);
    const Rect heading(80, 440, 240, 160);
    struct Case {
        const char* name;
        std::vector<Rect> kept;
        Rect placed;
        int mode;
    };
    const Case cases[] = {
        {"the last entry", {page, heading}, Rect(100, 300, 200, 100), 2},
        {"entries below", {page, heading, Rect(80, 300, 240, 100)}, Rect(100, 200, 200, 100), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TooltipControllerFixedWidget* at = fixedAt(100, 400, 200, 40);
        const std::vector<Rect> kept = c.kept;
        at->setKeepClear([kept](std::vector<Rect>& out) { out = kept; });
        show(at, Size(200, 100));
        frame();
        EXPECT_EQ(at->getSide(), TooltipControllerWidget::Below);
        EXPECT_EQ(bubble->getLayoutRect(), c.placed);
        EXPECT_EQ(bubble->lastMode, c.mode);
        container->hideAllTooltips();
    }

    // Entries down to the bottom: no room clear of them, so the content stands where it would
    // without them.
    TooltipControllerFixedWidget* plain = fixedAt(100, 400, 200, 40);
    show(plain, Size(200, 100));
    frame();
    const Rect unkept = bubble->getLayoutRect();
    container->hideAllTooltips();
    TooltipControllerFixedWidget* blocked = fixedAt(100, 400, 200, 40);
    blocked->setKeepClear([page, heading](std::vector<Rect>& out) {
        out = {page, heading, Rect(80, 0, 240, 400)};
    });
    show(blocked, Size(200, 100));
    frame();
    EXPECT_EQ(blocked->getSide(), plain->getSide());
    EXPECT_EQ(bubble->getLayoutRect(), unkept);
}

TEST_F(TooltipTest, AHiddenAnchorCoversTheTooltipAndAClosingViewClosesIt)
{
    PlainView* view = make<PlainView>();
    scene->addChild(view);
    Probe* target = Probe::make(40, 40);
    view->attachChild(target, view);
    auto* c = make<TooltipControllerUiWidget>();
    c->setTarget(target);
    show(c);
    frame();
    EXPECT_EQ(tooltip->getState(), UiView::Covered) << "a target never laid out counts as hidden";
    target->layout(Rect(300, 300, 40, 40));
    frame();
    EXPECT_EQ(tooltip->getState(), UiView::Open);
    EXPECT_NE(c->getSide(), -1);
    view->setState(UiView::Open);
    view->setState(UiView::Closed);
    EXPECT_EQ(c->getTarget(), nullptr);
    frame();
    EXPECT_EQ(tooltip->getState(), UiView::Closed);
    EXPECT_TRUE(container->getTooltips().empty());
}

TEST_F(TooltipTest, TheContainerListsATooltipOnceAndIgnoresUnknownOnes)
{
    TooltipControllerFixedWidget* c = fixedAt(350, 250);
    show(c);
    container->showTooltip(tooltip);
    EXPECT_EQ(container->getTooltips().size(), 1u);
    EXPECT_EQ(tooltip->getState(), UiView::Open);
    EXPECT_EQ(tooltip->getParent(), container);

    TooltipWidget* other = make<TooltipWidget>();
    container->hideTooltip(other);
    EXPECT_EQ(container->getTooltips().size(), 1u);
    container->setTooltipVisible(tooltip, true);
    EXPECT_EQ(tooltip->getState(), UiView::Open);

    RefPtr<TooltipWidget> hold(tooltip);
    container->hideAllTooltips();
    EXPECT_TRUE(container->getTooltips().empty());
    EXPECT_EQ(tooltip->getState(), UiView::Closed);
    step(0.0f);
    EXPECT_EQ(tooltip->getParent(), nullptr) << "removed once its close transition ran";
}

} // namespace
