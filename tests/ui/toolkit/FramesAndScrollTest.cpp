// Frames, dividers, backgrounds and ornaments with the toolkit's sheet loaded (and without it:
// a missing frame image draws nothing), and the game's scroll layer placing its bar for the
// orientation.
#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/toolkit/BackgroundWidgets.h"
#include "ui/toolkit/BorderFrames.h"
#include "ui/toolkit/DecorationWidgets.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/toolkit/UiScrollLayerWidget.h"

namespace {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::Widget;

class FramesTest : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // The resource root is shared by the whole process, so the old value is kept and put back
        // in TearDown, also after a test that points it elsewhere.
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
    }
    void TearDown() override
    {
        // The frame cache is a singleton. Emptying it makes each test load the sheet itself
        // instead of finding frames left by another.
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
        RenderFixture::TearDown();
    }
    std::string previousRoot;
};

TEST_F(FramesTest, FramesReachBeyondTheirRectangleByTheirOutsetsAndAMissingImageDrawsNothing)
{
    ASSERT_TRUE(vhui::loadToolkitImages());
    auto* popup = Widget::create<vhui::FramePopupBorderWidget>();
    ASSERT_NE(popup->getFrameImage(), nullptr);
    popup->layout(cocos2d::Rect(0, 0, 300, 200));
    // The image reaches 29 beyond the rectangle on each side: it starts at -29 and measures 300 +
    // 2 * 29 = 358 by 200 + 2 * 29 = 258.
    EXPECT_EQ(popup->getFrameImage()->getPosition(), cocos2d::Vec2(-29, -29));
    EXPECT_TRUE(popup->getFrameImage()->getContentSize().equals(cocos2d::Size(358, 258)));
    auto* tab = Widget::create<vhui::window::FrameTabWindowBorderWidget>();
    EXPECT_EQ(tab->getImageOutset().top, 16.0f);
    EXPECT_EQ(tab->getContentPadding().bottom, 0.0f);

    // Both steps are needed for a missing image: the cached frames go, and the root points nowhere
    // so that the sheet cannot be loaded again.
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
    qvutil::setLocationRoot(qvutil::Resources, "/nonexistent");
    auto* missing = Widget::create<vhui::FrameWindowBorderWidget>();
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getFrameImage(), nullptr);
    // Makes no claim about a result; laying out a frame without an image just has to get through
    // without touching the null pointer.
    missing->layout(cocos2d::Rect(0, 0, 300, 200));
    auto* divider = Widget::create<vhui::DividerHorizontalLargeWidget>();
    ASSERT_NE(divider, nullptr);
    EXPECT_EQ(divider->getSprite(), nullptr);
}

TEST_F(FramesTest, ADividerStretchesAlongItsRowAtItsImagesHeight)
{
    vhui::loadToolkitImages();
    auto* divider = Widget::create<vhui::DividerHorizontalLargeWidget>();
    ASSERT_NE(divider->getSprite(), nullptr);
    EXPECT_EQ(divider->getHorizontalAlignment(), glimmerix::ui::AlignFill);
    const cocos2d::Size natural = divider->measure(1000, 1000);
    EXPECT_TRUE(natural.equals(cocos2d::Size(64, 8)));
    divider->layout(cocos2d::Rect(0, 0, 400, 30));
    // Only the width follows the row. The height stays at the image's 8, and the sprite is centred
    // in the 30 available: (30 - 8) / 2 = 11.
    EXPECT_TRUE(divider->getSprite()->getContentSize().equals(cocos2d::Size(400, 8)));
    EXPECT_EQ(divider->getSprite()->getPositionY(), 11.0f);
    divider->setOrientation(vhui::DividerWidget::Vertical);
    divider->layout(cocos2d::Rect(0, 0, 30, 400));
    // Turned vertical, the height stretches to 400 and the width stays at the image's 64, even
    // though the rectangle is only 30 wide.
    EXPECT_TRUE(divider->getSprite()->getContentSize().equals(cocos2d::Size(64, 400)));
    auto* soft = Widget::create<vhui::window::TabSeparatorWidget>();
    EXPECT_EQ(soft->getSprite()->getOpacity(), 128);
}

TEST_F(FramesTest, ALabelBackgroundNeverMeasuresSmallerThanItsImage)
{
    vhui::loadToolkitImages();
    auto* label = Widget::create<vhui::ShortLabelBackgroundWidget>();
    // Without content the image alone sets the size.
    EXPECT_TRUE(label->measure(1000, 1000).equals(cocos2d::Size(64, 24)));
    label->setContent(uitest::Probe::make(100, 10));
    // The width is the content's 100 plus 8. The content's height of 10 is too small for the
    // image, so the image's 24 holds.
    EXPECT_TRUE(label->measure(1000, 1000).equals(cocos2d::Size(108, 24)));
    label->layout(cocos2d::Rect(0, 0, 128, 40));
    // The image is scaled in width, 128 / 64 = 2, but keeps its height of 24 and is centred: (40 -
    // 24) / 2 = 8.
    EXPECT_FLOAT_EQ(label->getImage()->getScaleX(), 2.0f);
    EXPECT_EQ(label->getImage()->getPositionY(), 8.0f);
    auto* bar = Widget::create<vhui::UiBarBackgroundWidget>();
    bar->layout(cocos2d::Rect(0, 0, 200, 40));
    // Unlike the label background, the bar's image takes on the whole rectangle in both
    // directions, through its content size.
    EXPECT_TRUE(bar->getImage()->getContentSize().equals(cocos2d::Size(200, 40)));
}

TEST_F(FramesTest, TheOrnamentsMirrorEachOtherAndSitOutsideTheContent)
{
    vhui::loadToolkitImages();
    using Corner = vhui::window::DecorationsWidgetBase;
    auto* window = Widget::create<vhui::window::WindowInnerDecorationsWidget>();
    window->layout(cocos2d::Rect(0, 0, 300, 200));
    const auto pos = [](Corner* w, int c) { return w->getOrnament(c)->getPosition(); };
    // Each ornament sits one unit outside its corner, so the 300 x 200 window has them at -1 and
    // at 301, 201.
    EXPECT_EQ(pos(window, Corner::LowerLeft), cocos2d::Vec2(-1, -1));
    EXPECT_EQ(pos(window, Corner::UpperRight), cocos2d::Vec2(301, 201));
    EXPECT_FALSE(window->getOrnament(Corner::LowerLeft)->isFlippedX());
    // Right corners are mirrored in x and upper corners in y, with the lower left as the
    // unmirrored one; the upper right needs both.
    EXPECT_TRUE(window->getOrnament(Corner::LowerRight)->isFlippedX());
    EXPECT_TRUE(window->getOrnament(Corner::UpperLeft)->isFlippedY());
    EXPECT_TRUE(window->getOrnament(Corner::UpperRight)->isFlippedX());
    EXPECT_TRUE(window->getOrnament(Corner::UpperRight)->isFlippedY());

    auto* popup = Widget::create<vhui::window::PopupInnerDecorationsWidget>();
    popup->layout(cocos2d::Rect(0, 0, 300, 200));
    EXPECT_EQ(pos(popup, Corner::LowerLeft), cocos2d::Vec2(-3, -3));
    // The popup's upper left corner is not mirrored in y as the window's is, so the rules for the
    // two sets are not interchangeable.
    EXPECT_FALSE(popup->getOrnament(Corner::UpperLeft)->isFlippedY());
    EXPECT_TRUE(popup->getOrnament(Corner::UpperRight)->isFlippedX());
    auto* outer = Widget::create<vhui::window::WindowOuterDecorationsWidget>();
    outer->layout(cocos2d::Rect(0, 0, 300, 200));
    // The outer set has no offset and sits exactly on the corner; y grows upwards, so the upper
    // edge is at 200.
    EXPECT_EQ(pos(outer, Corner::UpperLeft), cocos2d::Vec2(0, 200));
}

TEST_F(FramesTest, TheScrollLayerPlacesItsBarForTheOrientation)
{
    vhui::loadToolkitImages();
    dk::WidgetBuilder<vhui::UiScrollLayerWidget> builder;
    vhui::UiScrollLayerWidget* layer = builder.widgetPtr();
    glimmerix::ui::DefaultScrollBarWidget* bar = layer->getDefaultScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(layer->getScrollBar(), bar);
    EXPECT_EQ(bar->getVisibilityMode(), glimmerix::ui::ScrollBarWidget::AlwaysShown);
    // A vertical layer keeps the bar 8 off at the top with a gap of 10. Turning it horizontal
    // moves the 8 to the left margin and clears both the top margin and the gap.
    EXPECT_EQ(bar->getMarginTop(), 8.0f);
    EXPECT_EQ(bar->getMarginLeft(), 0.0f);
    EXPECT_EQ(bar->getGap(), 10.0f);

    layer->setOrientation(glimmerix::ui::ScrollLayerWidget::Horizontal);
    EXPECT_EQ(bar->getMarginLeft(), 8.0f);
    EXPECT_EQ(bar->getMarginTop(), 0.0f);
    EXPECT_EQ(bar->getGap(), 0.0f);
    EXPECT_EQ(bar->getOrientation(), glimmerix::ui::ScrollLayerWidget::Horizontal);

    // The same orientation again puts margins and gap back without telling the layer.
    bar->setMargins(1, 1, 1, 1);
    bar->setGap(3.0f);
    // Turned on the bar alone, so bar and layer now differ. The bar still being vertical at the
    // end shows that the repeated call did not pass the orientation on.
    bar->setOrientation(glimmerix::ui::ScrollLayerWidget::Vertical);
    layer->setOrientation(glimmerix::ui::ScrollLayerWidget::Horizontal);
    EXPECT_EQ(bar->getMarginLeft(), 8.0f);
    EXPECT_EQ(bar->getGap(), 0.0f);
    EXPECT_EQ(bar->getOrientation(), glimmerix::ui::ScrollLayerWidget::Vertical);
}

} // namespace
