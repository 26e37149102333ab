// Text and image widgets without a GL context: what they do before they have a label or an image.
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/AreaWidgets.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TextWidget.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"

namespace {

using namespace uitest;
namespace dk = glimmerix::ui::declarative;
using cocos2d::Size;

TEST_F(UiTest, ATextWithoutAFontFileMeasuresNothingAndMakesNoLabel)
{
    // The text is not empty, so the zero size comes from the lack of a font file and not from
    // having nothing to show.
    dk::WidgetBuilder<TextWidget> text(dk::text = "{T_APPNAME} hello");
    EXPECT_EQ(text.widgetPtr()->measure(100, 100), Size(0, 0));
    EXPECT_EQ(text.widgetPtr()->getLabel(), nullptr);

    dk::WidgetBuilder<TextAreaWidget> area(dk::text = "abc");
    EXPECT_EQ(area.widgetPtr()->getMaxLines(), -1) << "a text area wraps";
    // Must return quietly when there is no label to animate.
    area.widgetPtr()->playTypewriter(20.0f);
    EXPECT_EQ(area.widgetPtr()->getTypewriter(), nullptr) << "nothing without a label";
}

TEST_F(UiTest, ATextAreaMapsItsAlignmentToTheLabelsCode)
{
    struct Case {
        int textAlignment;
        int ownAlignment;
        int code;
    };
    // A textAlignment other than 0 wins over the widget's own alignment, so {1, 4} gives 6 and not
    // 8. With 0 the own alignment decides, as in {0, 4}, which gives 8. In either place 3 maps to
    // 7 and 4 to 8, and the other values tried here fall back to 6.
    const Case cases[] = {{0, 3, 7}, {0, 0, 6}, {0, 4, 8}, {3, 0, 7},
                          {4, 0, 8}, {1, 4, 6}, {2, 3, 6}, {9, 0, 6}};
    for (const Case& c : cases) {
        dk::WidgetBuilder<TextAreaWidget> area(dk::textAlignment = c.textAlignment,
                                               dk::horizontalAlignment = c.ownAlignment);
        EXPECT_EQ(area.widgetPtr()->labelAlignment(), c.code) << c.textAlignment << ", " << c.ownAlignment;
    }
}

TEST_F(UiTest, ImageWidgetsWithoutAnImage)
{
    // A file that cannot be loaded leaves the sprite without a texture.
    dk::WidgetBuilder<ImageWidget> image(dk::file = qvutil::FilePath("images/none.png", qvutil::Resources));
    EXPECT_EQ(image.widgetPtr()->getSprite()->getTexture(), nullptr);
    EXPECT_EQ(image.widgetPtr()->measure(100, 100), Size(0, 0));
    // Setting an image clears the file.
    image.widgetPtr()->setImage("missing_frame.png");
    EXPECT_TRUE(image.widgetPtr()->getFile().getPath().empty());

    dk::WidgetBuilder<ImageNinePatchWidget> nine;
    EXPECT_EQ(nine.widgetPtr()->measure(100, 100), Size(0, 0)) << "never given a frame";
    // Nothing is checked afterwards: the layout only has to get through without a frame.
    nine.widgetPtr()->layout(cocos2d::Rect(0, 0, 300, 40));
}

TEST_F(UiTest, TheGradientsDirectionFollowsItsOrientation)
{
    dk::WidgetBuilder<GradientAreaWidget> gradient;
    cocos2d::LayerGradient* layer = gradient.widgetPtr()->getGradient();
    // The initial direction differs from the one that setOrientation(0) gives below, so setting 0
    // explicitly is not the same as leaving the orientation alone.
    EXPECT_EQ(layer->getVector(), cocos2d::Vec2(0, 1));
    gradient.widgetPtr()->setOrientation(1);
    // The layer pointer was fetched once, so the widget has to update the existing layer rather
    // than build another.
    EXPECT_EQ(layer->getVector(), cocos2d::Vec2(1, 0));
    gradient.widgetPtr()->setOrientation(0);
    EXPECT_EQ(layer->getVector(), cocos2d::Vec2(0, -1));
}

TEST_F(UiTest, ASkeletonWidgetWithoutDataMeasuresNothing)
{
    // An animation name alone is not enough: with null data no node is built, and measuring has to
    // cope with that.
    dk::WidgetBuilder<SpineAnimationWidget> skeleton(dk::spineAnimation = "idle", dk::spineData = nullptr);
    EXPECT_EQ(skeleton.widgetPtr()->getNode(), nullptr);
    EXPECT_EQ(skeleton.widgetPtr()->measure(100, 100), Size(0, 0));
}

} // namespace
