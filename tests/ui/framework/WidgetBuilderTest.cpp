// The declarative builder: creation order, reference counts, keys, arguments, and the text
// conversion beside it.
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/ToString.h"

#include <cstring>

namespace {

using namespace uitest;
namespace dk = glimmerix::ui::declarative;

// Records its created hook and the values set through its own key.
class Recorder : public Widget {
public:
    void onCreated() override { log.push_back("created"); }
    void setMark(int value) { log.push_back("mark " + std::to_string(value)); }

    std::vector<std::string> log;
};

const dk::PropertyKey<Recorder, int> mark{&Recorder::setMark};

// No constructor of its own: built zero-filled.
class ZeroFilled : public Widget {
public:
    int untouched;
    float alsoUntouched;
    void* pointer;
};

TEST_F(UiTest, TheCreatedHookRunsBeforeTheFirstArgumentAndValuesApplyInOrder)
{
    dk::WidgetBuilder<Recorder> builder(mark = 1, dk::id = "r", mark = 2);
    Recorder* recorder = builder.widgetPtr();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"created", "mark 1", "mark 2"}));
    EXPECT_EQ(recorder->getId(), "r");
    // The built class adds nothing and its debug name is the widget class's own.
    EXPECT_EQ(sizeof(dk::WidgetBuilder<Recorder>::ThisWidgetClass), sizeof(Recorder));
    EXPECT_EQ(recorder->getDebugName(), "(anonymous namespace)::Recorder[r]");
}

TEST_F(UiTest, AClassWithoutAConstructorOfItsOwnStartsZeroFilled)
{
    dk::WidgetBuilder<ZeroFilled> builder;
    EXPECT_EQ(builder.widgetPtr()->untouched, 0);
    EXPECT_EQ(builder.widgetPtr()->alsoUntouched, 0.0f);
    EXPECT_EQ(builder.widgetPtr()->pointer, nullptr);
}

// The references a parent widget holds on a child (its content or child list, its set of child
// widgets and its engine node), counted once so that the table below reads as "the frame".
unsigned parentShare()
{
    dk::WidgetBuilder<FrameWidget> frame;
    dk::WidgetBuilder<Recorder> child;
    const unsigned before = child.widgetPtr()->getReferenceCount();
    frame.apply(child);
    return child.widgetPtr()->getReferenceCount() - before;
}

TEST_F(UiTest, ReferenceCountsOfANestedBuild)
{
    const unsigned frameShare = parentShare();
    ASSERT_GE(frameShare, 1u);
    RefPtr<FrameWidget> kept;
    TextWidget* text = nullptr;
    {
        dk::WidgetBuilder<TextWidget> inner(dk::text = "abc");
        text = inner.widgetPtr();
        EXPECT_EQ(text->getReferenceCount(), 2u) << "pool and text builder";
        dk::WidgetBuilder<FrameWidget> outer;
        EXPECT_EQ(outer.widgetPtr()->getReferenceCount(), 2u) << "pool and frame builder";
        outer.apply(inner);
        EXPECT_EQ(text->getReferenceCount(), 2u + frameShare) << "pool, text builder, frame";
        kept = outer.get();
        EXPECT_EQ(kept->getReferenceCount(), 3u) << "pool, frame builder, page";
    }
    EXPECT_EQ(text->getReferenceCount(), 1u + frameShare) << "pool and frame";
    EXPECT_EQ(kept->getReferenceCount(), 2u) << "pool and page";
    drainPool();
    EXPECT_EQ(text->getReferenceCount(), frameShare) << "the frame";
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "the page";
    EXPECT_EQ(kept->getContent(), text);
}

TEST_F(UiTest, BuildersHandOutReferencesAndLeaveUntakenWidgetsToThePool)
{
    dk::WidgetBuilder<StackLayoutWidget> builder;
    RefPtr<StackLayoutWidget> first = builder.get();
    RefPtr<StackLayoutWidget> second = builder.get();
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->getReferenceCount(), 4u) << "pool, builder and two references";

    // A builder destroyed without a taker leaves its widget alive until the pool drains.
    Recorder* orphan = nullptr;
    {
        dk::WidgetBuilder<Recorder> lone;
        orphan = lone.widgetPtr();
    }
    EXPECT_EQ(orphan->getReferenceCount(), 1u) << "only the pool";

    // Children added through child builders survive the frame with their parent's reference.
    Widget* child = nullptr;
    RefPtr<LinearLayoutWidget> column;
    {
        dk::WidgetBuilder<Recorder> childBuilder;
        child = childBuilder.widgetPtr();
        const unsigned before = child->getReferenceCount();
        column = dk::WidgetBuilder<LinearLayoutWidget>(dk::orientation = 1, childBuilder).get();
        EXPECT_GT(child->getReferenceCount(), before) << "pool, child builder, column";
    }
    drainPool();
    // Only the column holds it now.
    EXPECT_EQ(child->getParentWidget(), column.get());
    EXPECT_EQ(column->getOrientation(), 1);
    EXPECT_EQ(child->getReferenceCount(), parentShare());
}

TEST_F(UiTest, OneKeyServesEveryClassWithItsInterface)
{
    dk::WidgetBuilder<TextWidget> single(dk::text = "one");
    dk::WidgetBuilder<TextAreaWidget> area(dk::text = "two", dk::maxLines = 1);
    EXPECT_EQ(single.widgetPtr()->getText(), "one");
    EXPECT_EQ(area.widgetPtr()->getText(), "two");
    EXPECT_EQ(area.widgetPtr()->getMaxLines(), 1);

    // Compound values and widget keys.
    dk::WidgetBuilder<FrameWidget> frame(dk::size = cocos2d::Size(10, 20),
                                         dk::innerBorder = Borders{1, 2, 3, 4},
                                         dk::margins = Borders{5, 6, 7, 8}, dk::content = single);
    EXPECT_EQ(frame.widgetPtr()->getSize(), cocos2d::Size(10, 20));
    EXPECT_EQ(frame.widgetPtr()->getInnerBorder(), (Borders{1, 2, 3, 4}));
    EXPECT_EQ(frame.widgetPtr()->getMarginTop(), 7.0f);
    EXPECT_EQ(frame.widgetPtr()->getContent(), single.widgetPtr());
}

TEST(ToStringTest, OneWordOrNothing)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case texts[] = {{"abc", "abc"}, {"  abc", "abc"}, {"a b", ""}, {"abc ", ""}, {"", ""}};
    for (const Case& c : texts) {
        EXPECT_EQ(glimmerix::toString(c.text), c.expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(glimmerix::toString(0), "0");
    EXPECT_EQ(glimmerix::toString(-5), "-5");
    EXPECT_EQ(glimmerix::toString(4000000000u), "4000000000");
    EXPECT_EQ(glimmerix::toString(2.5f), "2.5");
    EXPECT_EQ(glimmerix::toString(1000000.0f), "1e+06");
}

} // namespace
