// The widget base: measuring, aligning and snapping, laying out, the tree and its look-ups, the
// children of a layout and the property interfaces.
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/Properties.h"

namespace {

using namespace uitest;
using cocos2d::Rect;
using cocos2d::Size;

using WidgetTest = UiTest;

// One row of the measuring table: the settings of a fresh widget and what must come out. The
// expected size includes the margins, while passedToComputeSize is the room left for the content
// once the margins are taken off.
struct MeasureCase {
    const char* name;
    float margins[4]; // left, right, top, bottom
    int visibility;
    Size available;
    Size expected;
    // The value (-1, -1) means computeSize must not run at all, because the test stores it in
    // lastMax before measuring.
    Size passedToComputeSize;
};

TEST_F(WidgetTest, MeasureAddsMarginsAndCollapsedWidgetsMeasureZero)
{
    // With margins 1, 2, 3, 4 the width gives up 1 + 2 and the height 3 + 4, so 100 by 100 leaves
    // 97 by 93 for the content, and a content of 30 by 20 comes back as 33 by 27. The last row
    // shows that the room is not clamped at zero: 5 - 20 is handed on as -15, and the result is
    // still 30 + 20 by 20 + 20.
    const MeasureCase cases[] = {
        {"plain", {0, 0, 0, 0}, Visible, Size(100, 100), Size(30, 20), Size(100, 100)},
        {"margins", {1, 2, 3, 4}, Visible, Size(100, 100), Size(33, 27), Size(97, 93)},
        {"hidden keeps its space", {1, 2, 3, 4}, Hidden, Size(100, 100), Size(33, 27), Size(97, 93)},
        {"collapsed measures zero", {1, 2, 3, 4}, Collapsed, Size(100, 100), Size(0, 0), Size(-1, -1)},
        {"negative room is passed on", {10, 10, 10, 10}, Visible, Size(5, 5), Size(50, 40), Size(-15, -15)},
    };
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Probe* probe = Probe::make(30, 20);
        probe->lastMax = Size(-1, -1);
        probe->setMargins(c.margins[0], c.margins[1], c.margins[2], c.margins[3]);
        probe->setVisibility(c.visibility);
        EXPECT_EQ(probe->measure(c.available.width, c.available.height), c.expected);
        EXPECT_EQ(probe->getMeasuredSize(), c.expected);
        EXPECT_EQ(probe->lastMax, c.passedToComputeSize);
    }
}

struct AlignCase {
    int alignment;
    bool snap;
    float x;
    float width;
};

// Centring gives (15 - 10) / 2 = 2.5, which snapping turns into 3, and right alignment gives 15 -
// 10 = 5. Fill replaces both the position and the width. The default alignment and an unknown
// value such as 9 leave the child at its own x of 7.
TEST_F(WidgetTest, HorizontalAlignmentPlacesAChildOfTenInAContainerOfFifteen)
{
    // Container at x 0, 15 wide; the child is 10 wide and starts at 7.
    const AlignCase cases[] = {
        {AlignDefault, false, 7, 10},
        {AlignFill, false, 0, 15},
        {AlignLeft, false, 0, 10},
        {AlignCentre, false, 2.5f, 10},
        {AlignCentre, true, 3, 10},
        {AlignRight, false, 5, 10},
        {9, false, 7, 10},
    };
    const Rect container(0, 0, 15, 40);
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << " snap " << c.snap);
        // The snap flag sits on the shared manager and outlives a case, so it is written for the
        // unsnapped cases too. Otherwise the snapped centre row would also affect the row after
        // it.
        UiManager::getInstance()->setFlags(c.snap ? UiManager::SnapFlag : 0);
        const Rect r = alignHorizontally(container, 7, 11, 10, 12, c.alignment);
        EXPECT_FLOAT_EQ(r.origin.x, c.x);
        EXPECT_FLOAT_EQ(r.size.width, c.width);
        // Horizontal alignment must hand the child's y and height back unchanged.
        EXPECT_FLOAT_EQ(r.origin.y, 11);
        EXPECT_FLOAT_EQ(r.size.height, 12);
    }
}

// Because y points up, the top position is 100 + 50 - 21 = 129 and the bottom one is the
// container's own y of 100. The centre is 100 + (50 - 21) / 2 = 114.5, snapped to 115. The default
// keeps the child's y of 3, even though that lies outside the container.
TEST_F(WidgetTest, VerticalAlignmentCountsTopFromTheHighEnd)
{
    // Container from y 100, 50 high; the child is 21 high.
    const struct {
        int alignment;
        bool snap;
        float y;
        float height;
    } cases[] = {
        {AlignFill, false, 100, 50},  {AlignTop, false, 129, 21},    {AlignCentre, false, 114.5f, 21},
        {AlignCentre, true, 115, 21}, {AlignBottom, false, 100, 21}, {AlignDefault, false, 3, 21},
    };
    const Rect container(0, 100, 40, 50);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << " snap " << c.snap);
        UiManager::getInstance()->setFlags(c.snap ? UiManager::SnapFlag : 0);
        const Rect r = alignVertically(container, 1, 3, 10, 21, c.alignment);
        EXPECT_FLOAT_EQ(r.origin.y, c.y);
        EXPECT_FLOAT_EQ(r.size.height, c.height);
    }
}

// The negative halves are what matter here: rounding by floor(x + 0.5) would turn -2.5 into -2 and
// -0.5 into 0, where -3 and -1 are wanted.
TEST_F(WidgetTest, SnappingRoundsHalvesAwayFromZero)
{
    const float cases[][2] = {{2.5f, 3}, {-2.5f, -3}, {2.4f, 2}, {-0.5f, -1}, {0.5f, 1}, {3, 3}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(roundHalfAway(c[0]), c[1]) << c[0];
    }
    // A centred child of 10 in a container of 5 starting at 0 sits at -2.5, snapped to -3.
    UiManager::getInstance()->setFlags(UiManager::SnapFlag);
    EXPECT_FLOAT_EQ(alignHorizontally(Rect(0, 0, 5, 5), 0, 0, 10, 5, AlignCentre).origin.x, -3.0f);
}

// The last argument is only a fallback. A child of 10 in a container of 100 lands at 90 through
// the fallback to the top, and at 0 once its own bottom alignment takes over. The horizontal
// variant is checked with the child's right alignment beating a fallback to the left.
TEST_F(WidgetTest, AlignOrUsesTheDefaultOnlyWhenTheChildHasNoAlignment)
{
    Probe* probe = Probe::make();
    const Rect container(0, 0, 100, 100);
    const Rect child(0, 0, 10, 10);
    EXPECT_FLOAT_EQ(alignVerticallyOr(container, child, probe, AlignTop).origin.y, 90.0f);
    probe->setVerticalAlignment(AlignBottom);
    EXPECT_FLOAT_EQ(alignVerticallyOr(container, child, probe, AlignTop).origin.y, 0.0f);
    probe->setHorizontalAlignment(AlignRight);
    EXPECT_FLOAT_EQ(alignHorizontallyOr(container, child, probe, AlignLeft).origin.x, 90.0f);
}

// The rectangle given to layout includes the margins. From (10, 20, 100, 50) the left margin moves
// x to 11 and the bottom margin moves y to 24, while the size shrinks by 1 + 2 and 3 + 4 to 97 by
// 43. The engine node's position and content size must agree with the layout rectangle.
TEST_F(WidgetTest, LayoutTakesTheMarginsOffAndClearsTheLayoutFlags)
{
    Probe* probe = Probe::make(10, 10);
    EXPECT_EQ(probe->getLayoutFlags(), Widget::NeverLaidOut | Widget::NeedsLayout);
    probe->setMargins(1, 2, 3, 4);
    probe->layout(Rect(10, 20, 100, 50));
    // The engine's y axis points up: the bottom margin moves the origin.
    EXPECT_EQ(probe->getLayoutRect(), Rect(11, 24, 97, 43));
    EXPECT_EQ(probe->getPosition(), cocos2d::Vec2(11, 24));
    EXPECT_EQ(probe->getContentSize(), Size(97, 43));
    EXPECT_EQ(probe->getLayoutFlags(), 0);

    // The same margins again change nothing.
    probe->setMargins(1, 2, 3, 4);
    EXPECT_FALSE(probe->needsLayout());
    // One changed margin, here the bottom one, is enough to ask for a new layout.
    probe->setMargins(1, 2, 3, 5);
    EXPECT_TRUE(probe->needsLayout());
}

TEST_F(WidgetTest, InvalidationReachesEveryAncestor)
{
    Row* outer = Row::make();
    Row* inner = Row::make();
    Probe* leaf = Probe::make(5, 5);
    outer->addChild(inner);
    inner->addChild(leaf);
    // New widgets start with their layout flags set, so a full measure and layout has to clear
    // them first. Without it the later checks would pass even if the change to the leaf never
    // travelled upwards.
    outer->measure(100, 100);
    outer->layout(Rect(0, 0, 100, 100));
    EXPECT_FALSE(outer->needsLayout());
    EXPECT_FALSE(inner->needsLayout());

    leaf->setVisibility(Hidden);
    EXPECT_TRUE(leaf->needsLayout());
    EXPECT_TRUE(inner->needsLayout());
    EXPECT_TRUE(outer->needsLayout());
    EXPECT_FALSE(leaf->isVisible());
}

// The search includes the widget it starts from, so "root" finds the root itself. A path step may
// skip levels: "a/b" reaches the first b although x lies between them. The step before it still
// limits the search, which is why "c/b" gives the other b and "c/x" gives nothing.
TEST_F(WidgetTest, FindByIdResolvesPathsBelowTheFirstMatch)
{
    // root ─ a ─ x ─ b(1)
    //      └ c ─ b(2)
    Row* root = Row::make();
    Row* a = Row::make();
    Row* x = Row::make();
    Row* c = Row::make();
    Probe* b1 = Probe::make();
    Probe* b2 = Probe::make();
    root->setId("root");
    a->setId("a");
    x->setId("x");
    c->setId("c");
    b1->setId("b");
    b2->setId("b");
    root->addChild(a);
    root->addChild(c);
    a->addChild(x);
    x->addChild(b1);
    c->addChild(b2);

    const struct {
        const char* path;
        Widget* expected;
    } cases[] = {
        {"root", root},         {"c", c},         {"a/b", b1},      {"c/b", b2},
        {"a/x/b", b1},          {"root/c/b", b2}, {"c/x", nullptr}, {"missing", nullptr},
        {"a/missing", nullptr},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(root->findById(entry.path), entry.expected) << entry.path;
    }
}

TEST_F(WidgetTest, LayoutChildrenKeepTheirOrderAndRemovingTakesEveryOccurrence)
{
    // Logs the layout's child hooks as text, so that their number, order and indices can be
    // compared in one go at the end.
    struct Recording : public Row {
        void onChildInserted(int index, Widget* child) override
        {
            // This is the index the child really got, so an insertion asked for at 99 is logged as
            // 1.
            events.push_back("+" + std::to_string(index));
        }
        void onChildRemoved(Widget* child) override { events.push_back("-"); }
        std::vector<std::string> events;
    };
    Recording* row = Widget::create<Recording>();
    Probe* first = Probe::make();
    Probe* second = Probe::make();
    row->addChild(first);
    // An index past the end is clamped, so second goes behind first. The next call inserts the
    // same widget again at the front, giving second, first, second. indexOf then answers 2 for it,
    // the last occurrence rather than the first.
    row->insertChild(99, second);
    row->insertChild(0, second);
    EXPECT_EQ(row->getChildrenWidgets().size(), 3u);
    EXPECT_EQ(row->indexOf(second), 2);
    EXPECT_EQ(row->indexOf(first), 1);
    EXPECT_EQ(second->getParentWidget(), row);

    // One call drops both entries and fires the removal hook for both, hence the two minus signs
    // in the log. The widget must also lose its layout parent and its engine parent.
    row->removeChild(second);
    EXPECT_EQ(row->getChildrenWidgets().size(), 1u);
    EXPECT_EQ(row->indexOf(second), -1);
    EXPECT_EQ(second->getParentWidget(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(row->events, (std::vector<std::string>{"+0", "+1", "+0", "-", "-"}));
}

TEST_F(WidgetTest, ARootIsNeverVisibleInTreeAndSeesRectsOnlyWithAnEngineParent)
{
    Row* root = Row::make();
    Probe* child = Probe::make(10, 10);
    root->addChild(child);
    root->measure(100, 100);
    root->layout(Rect(0, 0, 100, 100));
    EXPECT_FALSE(root->isVisibleInTree());
    EXPECT_FALSE(root->isRectVisible(Rect(0, 0, 1, 1)));
    EXPECT_FALSE(child->isVisibleInTree());

    cocos2d::Node* host = cocos2d::Node::create();
    // The host is a plain engine node and not a widget, so root still has no parent widget. That
    // is enough for root to see rectangles and for its child to count as visible in the tree, but
    // root itself still does not.
    host->addChild(root);
    EXPECT_TRUE(root->isRectVisible(Rect(0, 0, 1, 1)));
    EXPECT_FALSE(root->isVisibleInTree());
    EXPECT_TRUE(child->isVisibleInTree());
    root->setVisibility(Hidden);
    EXPECT_FALSE(child->isVisibleInTree());
}

// The leaf joins the middle row before anything is attached, so adding the middle row to an
// attached root must pass the flag down the whole subtree. Removing the row must take it back from
// the leaf as well, not just from the row.
TEST_F(WidgetTest, AttachingFollowsTheParentsAttachedFlag)
{
    Row* root = Row::make();
    Row* middle = Row::make();
    Probe* leaf = Probe::make();
    middle->addChild(leaf);
    root->setAttached(true);
    root->addChild(middle);
    EXPECT_TRUE(middle->isAttached());
    EXPECT_TRUE(leaf->isAttached());
    EXPECT_TRUE(leaf->isDescendantOf(root));
    root->removeChild(middle);
    EXPECT_FALSE(leaf->isAttached());
    EXPECT_FALSE(leaf->isDescendantOf(root));
}

TEST_F(WidgetTest, TheDebugNameIsTheClassAndTheId)
{
    Probe* probe = Probe::make();
    EXPECT_EQ(probe->getDebugName(), "uitest::Probe");
    probe->setId("ok");
    EXPECT_EQ(probe->getDebugName(), "uitest::Probe[ok]");
}

// A widget with a few settings that counts its hooks.
class Settings : public Widget,
                 public IGapProperty,
                 public IHGapProperty,
                 public IBackgroundColorProperty,
                 public IOnActionProperty,
                 public IFileProperty {
public:
    // The names of the hooks that ran, in call order; a setter that finds nothing to change adds
    // no entry.
    std::vector<std::string> hooks;

protected:
    friend class Widget;
    // The first parameter only selects the overload: gap and hgap both carry a float, and the
    // interface type is what tells them apart.
    void onPropertyChanged(IGapProperty*, const float* value) override { hooks.push_back("gap"); }
    void onPropertyChanged(IHGapProperty*, const float* value) override { hooks.push_back("hgap"); }
    void onPropertyChanged(IBackgroundColorProperty*, const cocos2d::Color4B*) override
    {
        hooks.push_back("bg");
    }
    void onPropertyChanged(IOnActionProperty*, const ActionHandler*) override { hooks.push_back("action"); }
    void onPropertyChanged(IFileProperty*, const qvutil::FilePath*) override { hooks.push_back("file"); }
};

// Repeating an equal gap or file gives no second hook. A handler is stored without comparing, so
// setting null twice is reported twice.
TEST_F(WidgetTest, PropertySettersCompareBeforeStoringButHandlersAlwaysStore)
{
    Settings* s = Widget::create<Settings>();
    s->setGap(2.0f);
    s->setGap(2.0f);
    s->setHGap(2.0f);
    // The default colour is opaque black: setting it changes nothing.
    s->setBackgroundColor(cocos2d::Color4B(0, 0, 0, 255));
    // Only the alpha differs from the default, and that must count as a change.
    s->setBackgroundColor(cocos2d::Color4B(0, 0, 0, 128));
    s->setOnAction(nullptr);
    s->setOnAction(nullptr);
    s->setFile(qvutil::FilePath("a.png", qvutil::Resources));
    s->setFile(qvutil::FilePath("a.png", qvutil::Resources));
    // The location is part of a file's identity: the same path under another root fires the hook
    // again.
    s->setFile(qvutil::FilePath("a.png", qvutil::SaveData));
    EXPECT_EQ(s->hooks, (std::vector<std::string>{"gap", "hgap", "bg", "action", "action", "file", "file"}));
    EXPECT_FLOAT_EQ(s->getGap(), 2.0f);
    EXPECT_EQ(s->getBackgroundColor(), cocos2d::Color4B(0, 0, 0, 128));
}

} // namespace
