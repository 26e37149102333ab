// The post-process widgets in a real GL context: the render texture is made by the first layout
// and only grows, and what is drawn into it reaches the screen through the sprite, over opaque
// black; a UI stack's background shows what its painter draws under the stack, and what lies
// below its dimmer stays on the screen until the background covers it.
#include "engine/2d/ClippingNode.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/renderer/Renderer.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "ui/framework/ColorAreaWidget.h"
#include "ui/framework/PostProcessWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/UiStack.h"

namespace {

using namespace glimmerix::ui;
namespace dk = glimmerix::ui::declarative;
using cocos2d::Color4B;
using cocos2d::Rect;
using rendertest::near;

class CountingRenderer : public PostProcessRendererWidget {
public:
    void onRenderTextureCreated(cocos2d::RenderTexture* texture) override { ++created; }
    int created = 0;
};

// A state that covers the states below it, and measures nothing: the stack's background shows
// around it everywhere.
class CoveringState : public UiState {
protected:
    friend class Widget;
    CoveringState() { setStateFlags(CoveringFlag | ModalFlag); }
};

// A state painted green all over: what a scene shows under its windows (the main menu).
class PaintedState : public UiState {
protected:
    friend class Widget;
    void build() override
    {
        paint = cocos2d::LayerColor::create(Color4B(0, 255, 0, 255));
        addChild(paint);
    }
    void onLayout(const Rect& rect) override { paint->setContentSize(rect.size); }

    cocos2d::LayerColor* paint = nullptr;
};

class PostProcessGlTest : public rendertest::RenderFixture {};

TEST_F(PostProcessGlTest, TheRenderTextureOnlyGrows)
{
    dk::WidgetBuilder<CountingRenderer> builder;
    CountingRenderer* widget = builder.widgetPtr();
    widget->begin();
    widget->end();
    EXPECT_EQ(widget->getRenderTexture(), nullptr) << "begin and end before the first layout do nothing";

    widget->layout(Rect(0, 0, 800, 600));
    cocos2d::RenderTexture* first = widget->getRenderTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(widget->created, 1);
    EXPECT_EQ(widget->getSprite()->getParent(), widget);
    widget->layout(Rect(0, 0, 400, 300));
    EXPECT_EQ(widget->getRenderTexture(), first) << "a smaller layout keeps the texture";
    widget->layout(Rect(0, 0, 1000, 600));
    EXPECT_NE(widget->getRenderTexture(), first);
    EXPECT_EQ(widget->created, 2);
    EXPECT_EQ(widget->getSprite()->getParent(), widget);
    EXPECT_EQ(widget->getSprite()->getScaleX(), 1.0f);
}

TEST_F(PostProcessGlTest, TheContentIsDrawnThroughTheTextureOverOpaqueBlack)
{
    dk::WidgetBuilder<PostProcessWidget> empty;
    EXPECT_EQ(empty.widgetPtr()->measure(100, 100), cocos2d::Size(0, 0));

    dk::WidgetBuilder<ColorAreaWidget> area(dk::backgroundColor = Color4B(255, 0, 0, 128));
    dk::WidgetBuilder<PostProcessWidget> post(dk::content = area.widgetPtr());
    cocos2d::Node* root = cocos2d::Node::create();
    root->addChild(post.widgetPtr());
    post.widgetPtr()->measure(100, 100);
    post.widgetPtr()->layout(Rect(20, 20, 100, 100));
    drawNode(root, cocos2d::Color4F(1, 1, 1, 1));
    // Half-transparent red over the texture's black, then shown opaque over the white window.
    EXPECT_TRUE(near(at(60, 60), Color4B(128, 0, 0, 255), 4))
        << int(at(60, 60).r) << "," << int(at(60, 60).g);
    EXPECT_TRUE(near(at(200, 200), Color4B(255, 255, 255, 255), 2));

    // A new content replaces the old one under the same container.
    dk::WidgetBuilder<ColorAreaWidget> other(dk::backgroundColor = Color4B(0, 0, 255, 255));
    cocos2d::Node* container = post.widgetPtr()->getContainer();
    post.widgetPtr()->setContent(other.widgetPtr());
    EXPECT_EQ(area.widgetPtr()->getParent(), nullptr);
    EXPECT_EQ(area.widgetPtr()->getParentWidget(), nullptr);
    EXPECT_EQ(other.widgetPtr()->getParent(), container);
    EXPECT_TRUE(post.widgetPtr()->needsLayout());
}

TEST_F(PostProcessGlTest, AnEmptyCaptureShowsThePlainBlackThePassesWouldGive)
{
    // The UI stack's pair: the inner widget is the target, the outer one shows it processed.
    dk::WidgetBuilder<PostProcessRendererWidget> inner;
    dk::WidgetBuilder<PostProcessWidget> outer(dk::content = inner.widgetPtr());
    cocos2d::Node* root = cocos2d::Node::create();
    root->setCascadeOpacityEnabled(true);
    root->addChild(outer.widgetPtr());
    outer.widgetPtr()->setCascadeOpacityEnabled(true);
    outer.widgetPtr()->measure(100, 100);
    outer.widgetPtr()->layout(Rect(20, 20, 100, 100));
    root->setOpacity(128);
    auto frame = [&](bool nothingDrawn) {
        inner.widgetPtr()->begin();
        inner.widgetPtr()->end();
        inner.widgetPtr()->setNothingDrawn(nothingDrawn);
        renderer()->clearDrawStats();
        drawNode(root, cocos2d::Color4F(1, 1, 1, 1));
        return at(60, 60);
    };
    const Color4B processed = frame(false);
    EXPECT_EQ(outer.widgetPtr()->getPlainFill(), nullptr);
    EXPECT_TRUE(near(processed, Color4B(127, 127, 127, 255), 2)) << int(processed.r);

    const Color4B plain = frame(true);
    ASSERT_NE(outer.widgetPtr()->getPlainFill(), nullptr);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1) << "no pass is drawn";
    EXPECT_TRUE(near(plain, processed, 0)) << int(plain.r) << " against " << int(processed.r);
    EXPECT_TRUE(near(at(150, 150), Color4B(255, 255, 255, 255), 0)) << "the fill covers the texture alone";

    // Something drawn again goes through the passes.
    frame(false);
    EXPECT_GT(renderer()->getDrawnBatches(), 1);
}

TEST_F(PostProcessGlTest, AReducedResolutionTargetShowsItsContentInPlaceAndClipsThere)
{
    // Blue over the whole window, and red clipped by a rectangle to a box in its middle: both must
    // land where they would on the screen although the texture has half the pixels each way.
    dk::WidgetBuilder<ColorAreaWidget> area(dk::backgroundColor = Color4B(0, 0, 255, 255));
    cocos2d::ClippingRectangleNode* clip = cocos2d::ClippingRectangleNode::create(Rect(80, 60, 100, 80));
    clip->addChild(cocos2d::LayerColor::create(Color4B(255, 0, 0, 255), kSize, kSize));
    area.widgetPtr()->addChild(clip);
    dk::WidgetBuilder<PostProcessWidget> post(dk::content = area.widgetPtr());
    post.widgetPtr()->setResolutionScale(0.5f);
    cocos2d::Node* root = cocos2d::Node::create();
    root->addChild(post.widgetPtr());
    post.widgetPtr()->measure(kSize, kSize);
    post.widgetPtr()->layout(Rect(0, 0, kSize, kSize));
    ASSERT_NE(post.widgetPtr()->getRenderTexture(), nullptr);
    EXPECT_EQ(post.widgetPtr()->getSprite()->getTexture()->getPixelsWide(), kSize / 2);
    EXPECT_EQ(post.widgetPtr()->getSprite()->getTexture()->getPixelsHigh(), kSize / 2);
    drawNode(root, cocos2d::Color4F(1, 1, 1, 1));
    const Color4B red(255, 0, 0, 255);
    const Color4B blue(0, 0, 255, 255);
    // Away from the clip's edges (the texture's filtering blends across a pixel there).
    const struct {
        int x, y;
        Color4B colour;
    } probes[] = {{130, 100, red}, {90, 70, red},    {170, 130, red}, {60, 100, blue}, {200, 100, blue},
                  {130, 40, blue}, {130, 160, blue}, {20, 230, blue}, {240, 20, blue}};
    for (const auto& probe : probes) {
        const Color4B got = at(probe.x, probe.y);
        EXPECT_TRUE(near(got, probe.colour, 8)) << "at " << probe.x << "," << probe.y << ": " << int(got.r)
                                                << "," << int(got.g) << "," << int(got.b);
    }

    // Scales outside (0, 1] are refused.
    post.widgetPtr()->setResolutionScale(0.0f);
    post.widgetPtr()->setResolutionScale(1.5f);
    EXPECT_EQ(post.widgetPtr()->getResolutionScale(), 0.5f);
}

TEST_F(PostProcessGlTest, AStackThatReservesMakesTheTexturesWithItsLayout)
{
    dk::WidgetBuilder<CountingRenderer> inner;
    dk::WidgetBuilder<PostProcessWidget> outer(dk::content = inner.widgetPtr());
    UiStack* stack = UiStack::create();
    stack->setBackgroundRenderTarget(inner.widgetPtr());
    stack->setBackgroundWidget(outer.widgetPtr());
    stack->measure(200, 100);
    stack->layout(Rect(0, 0, 200, 100));
    EXPECT_EQ(inner.widgetPtr()->getRenderTexture(), nullptr) << "without the flag, nothing until the dimmer";

    stack->setReservesBackground(true);
    stack->invalidateLayout();
    stack->measure(200, 100);
    stack->layout(Rect(0, 0, 200, 100));
    ASSERT_NE(inner.widgetPtr()->getRenderTexture(), nullptr);
    EXPECT_NE(outer.widgetPtr()->getRenderTexture(), nullptr);
    EXPECT_EQ(inner.widgetPtr()->created, 1);
    // The dimmer's layout at the same size finds it.
    inner.widgetPtr()->layout(Rect(0, 0, 200, 100));
    EXPECT_EQ(inner.widgetPtr()->created, 1);
}

TEST_F(PostProcessGlTest, AStackShowsWhatItsPainterDrawsUnderItAndCoversItOnceFadedIn)
{
    // The scene's pair, without shaders: the passes copy the picture.
    dk::WidgetBuilder<PostProcessRendererWidget> inner;
    dk::WidgetBuilder<PostProcessWidget> outer(dk::content = inner.widgetPtr());
    UiStack* stack = UiStack::create();
    stack->setBackgroundRenderTarget(inner.widgetPtr());
    stack->setBackgroundWidget(outer.widgetPtr());
    // Red over the left half, under the stack but outside its tree (as a scene's map lies).
    cocos2d::Node* root = cocos2d::Node::create();
    cocos2d::LayerColor* under = cocos2d::LayerColor::create(Color4B(255, 0, 0, 255), kSize / 2, kSize);
    root->addChild(under);
    root->addChild(stack);
    // On stage, so that the dimmer's fades run.
    root->onEnter();
    int painted = 0;
    stack->setBackgroundPainter([&](cocos2d::Renderer* renderer) {
        ++painted;
        under->visit(renderer, root->getNodeToWorldTransform(), cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
    });
    auto frame = [&]() {
        stack->measure(kSize, kSize);
        stack->layout(Rect(0, 0, kSize, kSize));
        drawNode(root, cocos2d::Color4F(1, 1, 1, 1));
    };
    auto advance = [&](float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            director()->getActionManager()->update(1.0f / 60.0f);
        }
    };
    frame();
    EXPECT_EQ(painted, 0) << "no covering state, no background";
    EXPECT_FALSE(stack->coversBackground());

    CoveringState* window = Widget::create<CoveringState>();
    stack->push(window);
    frame();
    EXPECT_EQ(painted, 1);
    EXPECT_FALSE(stack->coversBackground()) << "the background is fading in";
    advance(UiStack::DimmerFadeSeconds + 0.1f);
    EXPECT_TRUE(stack->coversBackground());
    outer.widgetPtr()->setTint(cocos2d::Color3B(128, 128, 128));
    frame();
    // The painted red, darkened by the tint, over the red drawn directly; the target's black over
    // the white window.
    EXPECT_TRUE(near(at(kSize / 4, kSize / 2), Color4B(128, 0, 0, 255), 4));
    EXPECT_TRUE(near(at(kSize * 3 / 4, kSize / 2), Color4B(0, 0, 0, 255), 2));

    // Closing fades the background out: what lies under shows through at once.
    stack->remove(window);
    stack->refresh();
    EXPECT_FALSE(stack->coversBackground());
    advance(UiStack::DimmerFadeSeconds + 0.1f);
    EXPECT_FALSE(stack->coversBackground());

    // The dark colour area in the background's place is no cover.
    stack->setBackgroundWidget(nullptr);
    stack->push(Widget::create<CoveringState>());
    advance(UiStack::DimmerFadeSeconds + 0.1f);
    EXPECT_TRUE(stack->isDimmerShown());
    EXPECT_FALSE(stack->coversBackground());
    root->onExit();
}

TEST_F(PostProcessGlTest, WhatLiesBelowTheDimmerStaysOnTheScreenUntilTheBackgroundCoversIt)
{
    dk::WidgetBuilder<PostProcessRendererWidget> inner;
    dk::WidgetBuilder<PostProcessWidget> outer(dk::content = inner.widgetPtr());
    // The background darkens what it copies, so that the copy tells itself from the original.
    outer.widgetPtr()->setTint(cocos2d::Color3B(128, 128, 128));
    UiStack* stack = UiStack::create();
    stack->setBackgroundRenderTarget(inner.widgetPtr());
    stack->setBackgroundWidget(outer.widgetPtr());
    stack->setBaseState(Widget::create<PaintedState>());
    cocos2d::Node* root = cocos2d::Node::create();
    root->addChild(stack);
    root->onEnter();
    auto frame = [&]() {
        stack->measure(kSize, kSize);
        stack->layout(Rect(0, 0, kSize, kSize));
        drawNode(root, cocos2d::Color4F(1, 1, 1, 1));
        return at(kSize * 3 / 4, kSize / 2);
    };
    auto advance = [&](float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            director()->getActionManager()->update(1.0f / 60.0f);
        }
    };
    const Color4B green(0, 255, 0, 255);
    const Color4B copy(0, 128, 0, 255);
    EXPECT_TRUE(near(frame(), green));

    // The window's first frame: the background has not begun to fade in, and the state under it
    // shows as it was rather than the empty frame.
    CoveringState* window = Widget::create<CoveringState>();
    stack->push(window);
    EXPECT_TRUE(near(frame(), green));
    // Half-way the copy lies half over it; once faded in, the copy alone shows.
    advance(UiStack::DimmerFadeSeconds / 2.0f);
    const Color4B halfWay = frame();
    EXPECT_GT(halfWay.g, copy.g + 30);
    EXPECT_LT(halfWay.g, green.g - 30);
    advance(UiStack::DimmerFadeSeconds);
    ASSERT_TRUE(stack->coversBackground());
    EXPECT_TRUE(near(frame(), copy, 4));

    // Closing fades the copy out over the state again, not over the empty frame's white.
    stack->remove(window);
    stack->refresh();
    advance(UiStack::DimmerFadeSeconds / 2.0f);
    const Color4B closing = frame();
    EXPECT_GT(closing.g, copy.g + 10);
    EXPECT_LT(closing.g, green.g - 10);
    EXPECT_LT(closing.r, 10);
    advance(UiStack::DimmerFadeSeconds);
    EXPECT_FALSE(stack->isDimmerShown());
    EXPECT_TRUE(near(frame(), green));
    root->onExit();
}

} // namespace
