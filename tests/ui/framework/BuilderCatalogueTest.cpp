// The builder's vocabulary: every framework key with the interface (or widget class) whose setter
// it names and its value type, one key for every class with that interface, and the classes that
// the builder creates zero-filled.
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/ListViewWidget.h"
#include "ui/framework/PostProcessWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TextEditWidget.h"
#include "ui/framework/TextWidget.h"

#include <type_traits>

namespace {

using namespace uitest;
namespace dk = glimmerix::ui::declarative;

// True only when both the class and the value type of a key match exactly. Because the function is
// constexpr and used in static_assert, a key that moves to another interface or changes its value
// type stops the build instead of failing a test run.
template <typename Key, typename Class, typename Value> constexpr bool is()
{
    // decltype of a const variable keeps the const, and is_same_v would then be false even for the
    // right key. remove_cv_t drops it, so only the key's own type is compared.
    return std::is_same_v<std::remove_cv_t<Key>, dk::PropertyKey<Class, Value>>;
}

// The key table: interface keys, then widget keys.
static_assert(is<decltype(dk::text), ITextProperty, std::string>());
static_assert(is<decltype(dk::fontStyle), IFontStyleProperty, cocos2d::FontStyle>());
// The comparison accepts no conversions. Keys with a fixed set of choices, such as overflow,
// alignment and orientation, are typed int, so giving one of them an enum type means changing its
// line here too.
static_assert(is<decltype(dk::textOverflow), ITextOverflowProperty, int>());
static_assert(is<decltype(dk::textAlignment), ITextAlignmentProperty, int>());
static_assert(is<decltype(dk::visibleGlyphs), IVisibleGlyphsProperty, int>());
static_assert(is<decltype(dk::maxInputCharacters), IMaxInputCharactersProperty, int>());
static_assert(is<decltype(dk::onTextChanged), IOnTextChangedProperty, TextChangedHandler>());
static_assert(is<decltype(dk::image), IImageProperty, std::string>());
// A file is given as a FilePath, while the image key above takes a plain string, so the two keys
// cannot share a value type.
static_assert(is<decltype(dk::file), IFileProperty, qvutil::FilePath>());
static_assert(is<decltype(dk::imageTransform), IImageTransformProperty, int>());
static_assert(is<decltype(dk::shader), IShaderProperty, cocos2d::GLProgramState*>());
static_assert(is<decltype(dk::icon), IIconProperty, std::string>());
static_assert(is<decltype(dk::title), ITitleProperty, std::string>());
static_assert(is<decltype(dk::content), IContentProperty, Widget*>());
static_assert(is<decltype(dk::innerBorder), IInnerBorderProperty, Borders>());
static_assert(is<decltype(dk::size), ISizeProperty, cocos2d::Size>());
static_assert(is<decltype(dk::minSize), IMinSizeProperty, cocos2d::Size>());
static_assert(is<decltype(dk::orientation), IOrientationProperty, int>());
static_assert(is<decltype(dk::gap), IGapProperty, float>());
static_assert(is<decltype(dk::horizontalGap), IHGapProperty, float>());
static_assert(is<decltype(dk::verticalGap), IVGapProperty, float>());
static_assert(is<decltype(dk::childHorizontalAlignment), IChildHorizontalAlignmentProperty, int>());
static_assert(is<decltype(dk::childVerticalAlignment), IChildVerticalAlignmentProperty, int>());
static_assert(is<decltype(dk::tableSelectionHighlight), ITableSelectionHighlightProperty, int>());
static_assert(is<decltype(dk::backgroundColor), IBackgroundColorProperty, cocos2d::Color4B>());
static_assert(is<decltype(dk::foregroundColor), IForegroundColorProperty, cocos2d::Color4B>());
static_assert(is<decltype(dk::progress), IProgressProperty, float>());
static_assert(is<decltype(dk::repeatable), IRepeatableProperty, bool>());
static_assert(is<decltype(dk::onAction), IOnActionProperty, ActionHandler>());
static_assert(is<decltype(dk::spineData), ISpineDataProperty, spine::CCSpineSkeletonData*>());
static_assert(is<decltype(dk::spineSkin), ISpineSkinProperty, std::string>());
static_assert(is<decltype(dk::spineAnimation), ISpineAnimationProperty, std::string>());
// Here the setter belongs to Widget itself, so these keys fit every class derived from it, while
// the layout and scroll keys further down fit only their own class and its descendants.
static_assert(is<decltype(dk::id), Widget, std::string>());
static_assert(is<decltype(dk::margins), Widget, Borders>());
static_assert(is<decltype(dk::horizontalAlignment), Widget, int>());
static_assert(is<decltype(dk::verticalAlignment), Widget, int>());
static_assert(is<decltype(dk::visibility), Widget, int>());
static_assert(is<decltype(dk::focusable), Widget, bool>());
static_assert(is<decltype(dk::wrapFocus), LinearLayoutWidget, bool>());
static_assert(is<decltype(dk::center), BorderLayoutWidget, Widget*>());
static_assert(is<decltype(dk::top), BorderLayoutWidget, Widget*>());
static_assert(is<decltype(dk::left), BorderLayoutWidget, Widget*>());
static_assert(is<decltype(dk::right), BorderLayoutWidget, Widget*>());
static_assert(is<decltype(dk::bottom), BorderLayoutWidget, Widget*>());
// The value type is the base class pointer. A pointer to a derived bar is accepted as well, as the
// test below does with DefaultScrollBarWidget.
static_assert(is<decltype(dk::scrollBar), ScrollLayerWidget, ScrollBarWidget*>());

// Sets one and the same key on unrelated classes and reads the value back through each class's own
// getter, which shows that the key reached the right setter at run time. The static checks above
// cover only the types.
TEST_F(UiTest, OneKeyServesEveryClassWithItsInterface)
{
    dk::WidgetBuilder<TextWidget> label(dk::text = std::string("a"));
    dk::WidgetBuilder<TextAreaWidget> area(dk::text = std::string("b"));
    dk::WidgetBuilder<TextEditWidget> edit(dk::text = std::string("c"), dk::maxInputCharacters = 20);
    EXPECT_EQ(label.widgetPtr()->getText(), "a");
    EXPECT_EQ(area.widgetPtr()->getText(), "b");
    EXPECT_EQ(edit.widgetPtr()->getText(), "c");
    // The edit widget shows its text through an inner text widget, so the value has to arrive
    // there as well as in the edit's own getter.
    EXPECT_EQ(edit.widgetPtr()->getTextWidget()->getText(), "c");
    EXPECT_EQ(edit.widgetPtr()->getMaxInputCharacters(), 20);

    dk::WidgetBuilder<ListViewWidget> list(dk::gap = 3.0f);
    // The gap is read from the list's inner layout, since the list passes the value on to it.
    EXPECT_EQ(list.widgetPtr()->getInner()->getGap(), 3.0f);
    // Held in a variable so that the test can compare addresses: the content must be this very
    // widget.
    Probe* inner = Probe::make(1, 1);
    dk::WidgetBuilder<PostProcessWidget> post(dk::content = inner);
    EXPECT_EQ(post.widgetPtr()->getContent(), inner);
    DefaultScrollBarWidget* bar = DefaultScrollBarWidget::make();
    dk::WidgetBuilder<ScrollLayerWidget> layer(dk::scrollBar = bar, dk::content = Probe::make(1, 1));
    EXPECT_EQ(layer.widgetPtr()->getScrollBar(), bar);
    // The temporary builder lives until the end of the full expression, so its widget can still be
    // read here. 999 is the limit when the key is not given.
    EXPECT_EQ(dk::WidgetBuilder<TextEditWidget>().widgetPtr()->getMaxInputCharacters(), 999);
}

// A member that no constructor sets: the builder's value-initialised creation zero-fills it.
template <typename T> class WithLooseMember : public T {
public:
    // Must stay without an initialiser, and the class without a constructor of its own. Either
    // could set the member or turn off the zero-filling that value-initialisation does before the
    // constructor runs, and the test would no longer show what the builder does.
    int loose;
    void* loosePointer;
};

// Builds the class under test with the two loose members added below it. T must therefore be open
// to derivation, and the derived class must be one the builder can create.
template <typename T> void expectZeroFilled()
{
    // One round proves little, because fresh memory may happen to hold zeros. Over eight rounds a
    // creation that leaves the members unset has more chances to land on used memory and show a
    // value other than zero.
    for (int i = 0; i < 8; ++i) {
        dk::WidgetBuilder<WithLooseMember<T>> builder;
        // A fatal assertion leaves only this function, which is why it returns void. The caller
        // goes on with its next class.
        ASSERT_NE(builder.widgetPtr(), nullptr);
        EXPECT_EQ(builder.widgetPtr()->loose, 0);
        EXPECT_EQ(builder.widgetPtr()->loosePointer, nullptr);
    }
}

// Each call makes a separate instantiation, so a class is covered only if it is named here. A new
// class that relies on zero-filled members needs its own line.
TEST_F(UiTest, TheZeroFilledClassesReadZeroInMembersNoConstructorSets)
{
    expectZeroFilled<FrameWidget>();
    expectZeroFilled<AnimatedFrameWidget>();
    expectZeroFilled<TextWidget>();
    expectZeroFilled<TextAreaWidget>();
    expectZeroFilled<ImageWidget>();
    expectZeroFilled<ImageNinePatchWidget>();
    expectZeroFilled<BorderLayoutWidget>();
    expectZeroFilled<TableLayoutWidget>();
    expectZeroFilled<TableRowsBackgroundInterleavedWidget>();
}

} // namespace
