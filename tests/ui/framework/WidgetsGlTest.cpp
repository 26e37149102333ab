// Framework widgets drawn into a real GL context and read back: the border frame's image over
// its outsets, turned and mirrored images, a half-transparent colour area, the grid lines of a
// table and a label inside its text widget.
#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine-ext/text/BitmapLabel.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/textures/TextureCache.h"
#include "framework/format/TextFormatter.h"
#include "framework/resources/ResourceManager.h"
#include "framework/skeleton/CCSpine.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "ui/framework/AreaWidgets.h"
#include "ui/framework/ColorAreaWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/IconWithTextWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiManager.h"

namespace {

using namespace glimmerix::ui;
namespace dk = glimmerix::ui::declarative;
using cocos2d::Color4B;
using cocos2d::Rect;
using rendertest::near;

// The test colours are opaque because rgbAt reports alpha as 255; a colour with another alpha
// would not match in a comparison over all four channels.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

// Adds to the render fixture what widget tests need: pictures registered under a name, the real
// resource tree, and a way to lay a widget out, draw it and read pixels back. Coordinates count
// from the bottom-left corner, as in the engine.
class WidgetsGlTest : public rendertest::RenderFixture {
protected:
    // Reads a pixel back with its alpha forced to 255, so that a comparison looks at the visible
    // colour and not at what blending left in the alpha channel.
    Color4B rgbAt(int x, int y) const
    {
        Color4B c = at(x, y);
        c.a = 255;
        return c;
    }

    // A sprite frame of the whole picture under `name`.
    void addFrame(const rendertest::Pixels& pixels, const std::string& name)
    {
        cocos2d::Texture2D* t = texture(pixels, name);
        // A fatal assertion leaves only this helper, not the test that called it, so the frame is
        // then simply not registered.
        ASSERT_NE(t, nullptr);
        cocos2d::SpriteFrame* frame =
            cocos2d::SpriteFrame::createWithTexture(t, Rect(0, 0, float(pixels.width), float(pixels.height)));
        // Widgets ask for their image by name, so the frame must be in the shared cache before a
        // widget that uses it is built.
        cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }

    // The build's resource tree through the platform's file layer (fonts, skeletons).
    void useResources()
    {
        // Paths marked as Resources are resolved below this directory. Tests that use fonts or
        // skeletons call this helper before they build their widgets.
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
    }

    static cocos2d::FontStyle font(int size = 24)
    {
        return cocos2d::FontStyle(qvutil::FilePath("fonts/NotoSerif.fnt", qvutil::Resources), size, false);
    }

    // Lays a widget out at `rect` under a plain root node and draws it.
    void show(Widget* widget, const Rect& rect, Color4B clear = kBlack)
    {
        cocos2d::Node* root = cocos2d::Node::create();
        root->addChild(widget);
        // Measuring comes before layout, as it would under a real parent, and with the same room
        // the rectangle offers.
        widget->measure(rect.size.width, rect.size.height);
        widget->layout(rect);
        drawNode(root, cocos2d::Color4F(clear));
        // An engine node can have only one parent, so the widget is taken out of the temporary
        // root and can be inspected or shown again. The false argument skips the cleanup that
        // would stop its actions.
        root->removeChild(widget, false);
    }
};

// The widget covers (50, 50) to (150, 90). An outset of 4 on all sides puts the image at (-4, -4)
// inside the widget and makes it 108 by 48, so on screen it reaches from (46, 46) to (154, 94).
// The red samples lie in that outer rim, and the black ones lie just beyond it at x 44 and y 95.
TEST_F(WidgetsGlTest, TheBorderFramesImageCoversTheWidgetAndItsOutsets)
{
    addFrame(rendertest::Pixels(12, 12, kRed), "frame.png");
    BorderFrameWidget::Style style;
    style.image = "frame.png";
    style.imageOutset = Borders{4, 4, 4, 4};
    BorderFrameWidget* frame = BorderFrameWidget::create(style);
    ASSERT_NE(frame->getFrameImage(), nullptr);
    show(frame, Rect(50, 50, 100, 40));
    EXPECT_EQ(frame->getFrameImage()->getPosition(), cocos2d::Vec2(-4, -4));
    EXPECT_EQ(frame->getFrameImage()->getContentSize(), cocos2d::Size(108, 48));
    EXPECT_TRUE(near(rgbAt(47, 47), kRed));
    EXPECT_TRUE(near(rgbAt(152, 92), kRed));
    EXPECT_TRUE(near(rgbAt(44, 70), kBlack));
    EXPECT_TRUE(near(rgbAt(100, 95), kBlack));
}

// The widget asks for the picture's own 12 by 12 whatever room is offered, but layout may give it
// more, and the nine-slice must then fill all of it. The rectangle spans y 100 to 140 and starts
// at x 10, so the samples at y 141 and x 8 stay black.
TEST_F(WidgetsGlTest, ANinePatchImageStretchesOverItsWholeRectangle)
{
    addFrame(rendertest::Pixels(12, 12, kRed), "patch.png");
    dk::WidgetBuilder<ImageNinePatchWidget> patch(dk::image = "patch.png");
    EXPECT_EQ(patch.widgetPtr()->measure(500, 500), cocos2d::Size(12, 12)) << "the frame's own size";
    show(patch.widgetPtr(), Rect(10, 100, 300, 40));
    EXPECT_EQ(patch.widgetPtr()->getNineSlice()->getContentSize(), cocos2d::Size(300, 40));
    EXPECT_TRUE(near(rgbAt(11, 101), kRed));
    EXPECT_TRUE(near(rgbAt(250, 138), kRed)); // clipped by the 256-pixel window beyond
    EXPECT_TRUE(near(rgbAt(150, 141), kBlack));
    EXPECT_TRUE(near(rgbAt(8, 120), kBlack));
}

TEST_F(WidgetsGlTest, TurnedAndMirroredImagesCoverTheirBox)
{
    // 20 by 10: the left half red, the right half blue.
    rendertest::Pixels pixels(20, 10, kRed);
    for (int y = 0; y < 10; ++y) {
        for (int x = 10; x < 20; ++x) {
            pixels.set(x, y, kBlue);
        }
    }
    addFrame(pixels, "halves.png");
    // A transform with two sample points, one in either half of the picture as it should appear on
    // screen.
    struct Case {
        int transform;
        // Sample points inside the box at (20, 20) and what they show.
        cocos2d::Vec2 first;
        Color4B firstColour;
        cocos2d::Vec2 second;
        Color4B secondColour;
    };
    // Upright pictures are sampled left and right at y 25. After a quarter turn the halves lie one
    // above the other, so the samples move to x 25, with the upper one at y 37, above the laid out
    // height of 10. Turned90 brings the red left half to the top, which is a clockwise turn.
    // Turned180 and MirroredHorizontally expect the same colours, since the picture does not vary
    // from top to bottom.
    const Case cases[] = {
        {ImageWidget::TransformNone, {22, 25}, kRed, {37, 25}, kBlue},
        {ImageWidget::Turned180, {22, 25}, kBlue, {37, 25}, kRed},
        {ImageWidget::Turned90, {25, 37}, kRed, {25, 22}, kBlue},
        {ImageWidget::Turned270, {25, 37}, kBlue, {25, 22}, kRed},
        {ImageWidget::MirroredHorizontally, {22, 25}, kBlue, {37, 25}, kRed},
    };
    for (const Case& c : cases) {
        dk::WidgetBuilder<ImageWidget> image(dk::image = "halves.png", dk::imageTransform = c.transform);
        // A quarter turn does not swap the measured width and height; the widget reports 20 by 10
        // for all transforms in the table.
        EXPECT_EQ(image.widgetPtr()->measure(100, 100), cocos2d::Size(20, 10)) << "the unturned size";
        show(image.widgetPtr(), Rect(20, 20, 20, 10));
        EXPECT_TRUE(near(rgbAt(int(c.first.x), int(c.first.y)), c.firstColour))
            << "transform " << c.transform;
        EXPECT_TRUE(near(rgbAt(int(c.second.x), int(c.second.y)), c.secondColour))
            << "transform " << c.transform;
    }
}

// A texture loaded from a file is cached under its path. When a widget switches from that file to
// a named frame, it must take the texture out of the cache, but only if nothing else is still
// showing it.
TEST_F(WidgetsGlTest, AnImagesFileTextureLeavesTheCacheWhenNoOneElseShowsIt)
{
    // These files exist only in the fixture's file table, encoded as PNG, so loading runs through
    // the normal path without touching the disk.
    files->files["images/plain.png"] = rendertest::Pixels(8, 4, kRed).png();
    files->files["images/shared.png"] = rendertest::Pixels(8, 4, kBlue).png();
    addFrame(rendertest::Pixels(2, 2, kBlue), "frame.png");
    cocos2d::TextureCache* cache = director()->getTextureCache();

    dk::WidgetBuilder<ImageWidget> image(dk::file = qvutil::FilePath("images/plain.png", qvutil::Resources));
    ASSERT_NE(cache->getTextureForKey("images/plain.png"), nullptr);
    EXPECT_EQ(image.widgetPtr()->measure(100, 100), cocos2d::Size(8, 4));
    image.widgetPtr()->setImage("frame.png");
    EXPECT_TRUE(image.widgetPtr()->getFile().getPath().empty()) << "the image clears the file";
    EXPECT_EQ(cache->getTextureForKey("images/plain.png"), nullptr);

    // A texture another sprite still shows stays.
    dk::WidgetBuilder<ImageWidget> first(dk::file = qvutil::FilePath("images/shared.png", qvutil::Resources));
    dk::WidgetBuilder<ImageWidget> second(dk::file =
                                              qvutil::FilePath("images/shared.png", qvutil::Resources));
    // The second widget still shows the shared file, so this first switch must leave the texture
    // cached. Only when the second one switches too may the entry go.
    first.widgetPtr()->setImage("frame.png");
    EXPECT_NE(cache->getTextureForKey("images/shared.png"), nullptr);
    second.widgetPtr()->setImage("frame.png");
    EXPECT_EQ(cache->getTextureForKey("images/shared.png"), nullptr);
}

// Black at alpha 128 over white leaves 255 * (1 - 128 / 255) = 127 in the colour channels. The
// tolerance of 3 allows for rounding in the blend. The area ends at x 50, so the sample at x 60
// shows the untouched background.
TEST_F(WidgetsGlTest, AColourAreaOfAlpha128IsHalfTransparent)
{
    dk::WidgetBuilder<ColorAreaWidget> area(dk::backgroundColor = Color4B(0, 0, 0, 128));
    show(area.widgetPtr(), Rect(10, 10, 40, 40), kWhite);
    EXPECT_TRUE(near(rgbAt(30, 30), Color4B(127, 127, 127, 255), 3));
    EXPECT_TRUE(near(rgbAt(60, 30), kWhite));
}

// Three columns of 20 with gaps of 10 need 20 + 10 + 20 + 10 + 20 = 80, the width used for the
// layout. The gaps are centred at 25 and 55, and the root's offset of 100 puts the lines at 125
// and 155. The samples at 110 and 140 are the middles of the first two columns, where no line may
// appear.
TEST_F(WidgetsGlTest, TheGridDrawsLinesBetweenTheTablesColumns)
{
    dk::WidgetBuilder<TableLayoutWidget> table(dk::horizontalGap = 10.0f, TableLayoutWidget::Column("a", 0),
                                               TableLayoutWidget::Column("b", 0),
                                               TableLayoutWidget::Column("c", 0));
    TableLayoutWidget::Row row;
    for (const char* id : {"a", "b", "c"}) {
        // Cells are matched to columns by id. Their minimum size is what gives the otherwise empty
        // columns a width.
        row.cells[id] = dk::WidgetBuilder<FrameWidget>(dk::minSize = cocos2d::Size(20, 40)).widgetPtr();
    }
    table.widgetPtr()->addRow(row);
    dk::WidgetBuilder<TableVerticalGridWidget> grid(table, dk::foregroundColor = kRed);
    cocos2d::Node* root = cocos2d::Node::create();
    root->setPosition(cocos2d::Vec2(100, 100));
    root->addChild(table.widgetPtr());
    root->addChild(grid.widgetPtr());
    // The grid is laid out before the table it follows, and its lines must still appear at the
    // table's gaps when both are drawn.
    grid.widgetPtr()->measure(80, 40);
    grid.widgetPtr()->layout(Rect(0, 0, 80, 40));
    table.widgetPtr()->measure(80, 40);
    table.widgetPtr()->layout(Rect(0, 0, 80, 40));
    drawNode(root);
    // Accepts a line one pixel to either side, because a thin line centred on a pixel boundary may
    // be drawn on the neighbouring column.
    auto redAround = [this](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (near(rgbAt(x + dx, y), kRed, 8)) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(redAround(125, 120));
    EXPECT_TRUE(redAround(155, 120));
    EXPECT_FALSE(redAround(110, 120));
    EXPECT_FALSE(redAround(140, 120));
}

TEST_F(WidgetsGlTest, ALabelDrawsItsTextInsideItsWidget)
{
    useResources();
    dk::WidgetBuilder<TextWidget> text(dk::fontStyle = font(), dk::text = "Hello");
    const cocos2d::Size size = text.widgetPtr()->measure(200, 100);
    ASSERT_NE(text.widgetPtr()->getLabel(), nullptr);
    EXPECT_GT(size.width, 20.0f);
    EXPECT_GT(size.height, 10.0f);
    const Rect box(40, 60, size.width, size.height);
    show(text.widgetPtr(), box);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The background is black, so a pixel with little red is either background or the
            // faint edge of a glyph and is not counted.
            if (rgbAt(x, y).r < 100) {
                continue;
            }
            // One pixel of slack around the box allows for smoothed glyph edges that spill over
            // its border.
            const bool in = x >= box.origin.x - 1 && x <= box.getMaxX() + 1 && y >= box.origin.y - 1 &&
                            y <= box.getMaxY() + 1;
            (in ? inside : outside) += 1;
        }
    }
    // The lower bound only proves that text was drawn at all; it does not pin the exact shapes of
    // the font.
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);
}

TEST_F(WidgetsGlTest, EveryShownTextGoesThroughTheFormatter)
{
    useResources();
    // The variable belongs to the shared manager's formatter, and the widget's text refers to it
    // by the name in braces.
    UiManager::getInstance()->getFormatter()->setVariable("who", "World");
    dk::WidgetBuilder<TextWidget> text(dk::fontStyle = font(), dk::text = "Hello {who}");
    text.widgetPtr()->measure(500, 100);
    ASSERT_NE(text.widgetPtr()->getLabel(), nullptr);
    EXPECT_EQ(text.widgetPtr()->getLabel()->getString(), "Hello World");
    text.widgetPtr()->setText("{who}!");
    // The label already holds the formatted new text here, without another measure in between.
    EXPECT_EQ(text.widgetPtr()->getLabel()->getString(), "World!");

    // A single line without overflow is as wide as its text whatever the space; with overflow 1
    // the label gets the space as its limit.
    const float wide = text.widgetPtr()->measure(10, 100).width;
    EXPECT_GT(wide, 10.0f);
    EXPECT_EQ(text.widgetPtr()->getLabel()->getMaxWidth(), 0.0f);
    text.widgetPtr()->setTextOverflow(1);
    text.widgetPtr()->measure(10, 100);
    EXPECT_EQ(text.widgetPtr()->getLabel()->getMaxWidth(), 10.0f);
}

TEST_F(WidgetsGlTest, TheTypewriterRevealsNOverSpeedSecondsAndASecondOneStopsTheFirst)
{
    useResources();
    // Sixty characters without a space, measured in a width of 5000 so that they stay on one line.
    // The glyph count of 60 is what makes the timings below easy to compute.
    const std::string sixty = "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij";
    dk::WidgetBuilder<TextAreaWidget> area(dk::fontStyle = font(12), dk::text = sixty);
    cocos2d::Node* root = cocos2d::Node::create();
    root->addChild(area.widgetPtr());
    // The engine keeps a node's actions paused until the node has entered a running tree. The root
    // is entered by hand, since no scene is running it here.
    root->onEnter();
    area.widgetPtr()->measure(5000, 100);
    cocos2d::BitmapLabel* label = area.widgetPtr()->getLabel();
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getGlyphCount(), 60);
    cocos2d::ActionManager* actions = director()->getActionManager();

    area.widgetPtr()->playTypewriter(20.0f);
    ASSERT_NE(area.widgetPtr()->getTypewriter(), nullptr);
    // An interval action of the engine spends its first update on starting and ignores the time
    // passed to it. The step of 0 uses that up, so the next 1.5 s count in full: 1.5 * 20 = 30 of
    // the 60 glyphs.
    actions->update(0.0f);
    actions->update(1.5f);
    EXPECT_NEAR(area.widgetPtr()->getVisibleGlyphs(), 30, 1);
    EXPECT_NEAR(label->getVisibleGlyphCount(), 30, 1);

    // A second reveal replaces the first instead of running beside it.
    area.widgetPtr()->playTypewriter(60.0f);
    EXPECT_EQ(area.widgetPtr()->getNumberOfRunningActions(), 1);
    actions->update(0.0f);
    // At speed 60 the whole text takes 60 / 60 = 1 s, and 1.01 s is just past the end.
    actions->update(1.01f);
    EXPECT_EQ(area.widgetPtr()->getVisibleGlyphs(), 60);
    actions->update(0.0f);
    EXPECT_EQ(area.widgetPtr()->getTypewriter(), nullptr) << "released at its end";

    area.widgetPtr()->playTypewriter(20.0f);
    actions->update(0.0f);
    actions->update(0.5f);
    // Stopping after 0.5 s, with only some 10 glyphs due, must show the whole text. A count of -1
    // stands for no limit, in the widget as well as in its label.
    area.widgetPtr()->stopTypewriter();
    EXPECT_EQ(area.widgetPtr()->getVisibleGlyphs(), -1);
    EXPECT_EQ(label->getVisibleGlyphCount(), -1);
    EXPECT_EQ(area.widgetPtr()->getNumberOfRunningActions(), 0);

    // No speed: everything at once, and no reveal of endless length.
    area.widgetPtr()->setVisibleGlyphs(5);
    area.widgetPtr()->playTypewriter(0.0f);
    EXPECT_EQ(area.widgetPtr()->getVisibleGlyphs(), -1);
    EXPECT_EQ(area.widgetPtr()->getTypewriter(), nullptr);
    root->onExit();
}

TEST_F(WidgetsGlTest, ASkeletonWidgetCentresItsNodeAndNullDataRemovesIt)
{
    useResources();
    spine::CCSpineSkeletonData* data =
        util::ResourceManager::getInstance()->getSkeletonData("menu/menu_logo.json");
    ASSERT_NE(data, nullptr);
    // The animation set before the data plays when the data comes.
    dk::WidgetBuilder<SpineAnimationWidget> skeleton(dk::spineAnimation = "idle", dk::spineData = data);
    spine::CCSpineSkeletonNode* node = skeleton.widgetPtr()->getNode();
    ASSERT_NE(node, nullptr);
    // The size comes from the skeleton data and not from the 500 by 500 on offer.
    EXPECT_EQ(skeleton.widgetPtr()->measure(500, 500), cocos2d::Size(data->getWidth(), data->getHeight()));
    skeleton.widgetPtr()->layout(Rect(0, 0, 100, 60));
    // The node sits at the middle of the 100 by 60 area, whatever the size of the skeleton.
    EXPECT_EQ(node->getPosition(), cocos2d::Vec2(50, 30));
    // Clearing the data must take the node out of the children too, and the widget then measures
    // as empty. The old node pointer is not used after this.
    skeleton.widgetPtr()->setSpineData(nullptr);
    EXPECT_EQ(skeleton.widgetPtr()->getNode(), nullptr);
    EXPECT_EQ(skeleton.widgetPtr()->getChildrenCount(), 0);
    EXPECT_EQ(skeleton.widgetPtr()->measure(500, 500), cocos2d::Size(0, 0));
}

TEST_F(WidgetsGlTest, AnIconWithTextPutsItsTextAtTheEndBesideTheIconAndCentredWithout)
{
    useResources();
    addFrame(rendertest::Pixels(16, 16, kRed), "icon.png");
    dk::WidgetBuilder<IconWithTextWidget> widget(dk::fontStyle = font(), dk::icon = "icon.png",
                                                 dk::text = "42");
    IconWithTextWidget* w = widget.widgetPtr();
    TextWidget* text = w->getTextWidget();
    ASSERT_NE(text, nullptr);
    const cocos2d::Size size = w->measure(300, 100);
    // The text's own size is known only after the outer widget has been measured, because that
    // measures the text on the way.
    const float textWidth = text->getMeasuredSize().width;
    // The icon and the text are added up without a gap between them.
    EXPECT_FLOAT_EQ(size.width, 16.0f + textWidth);
    w->layout(Rect(0, 0, 200, size.height));
    EXPECT_FLOAT_EQ(text->getLayoutRect().getMaxX(), 200.0f) << "at the end of its area";
    // The sprite is positioned by its centre, so an icon 16 wide at the left edge has x 8.
    EXPECT_EQ(w->getIconSprite()->getPosition().x, 8.0f);

    w->setIcon("");
    EXPECT_EQ(w->getIconSprite(), nullptr);
    // Taking the icon away changes the arrangement, so the widget is measured and laid out again.
    // In the same width of 200 the text's middle must now be at 100 instead of its right edge at
    // 200.
    w->measure(300, 100);
    w->layout(Rect(0, 0, 200, size.height));
    EXPECT_FLOAT_EQ(text->getLayoutRect().getMidX(), 100.0f) << "centred without an icon";
}

} // namespace
