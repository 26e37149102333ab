// Colour areas and the UI stack's dimmer drawn into a real GL context and read back.
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "ui/framework/ColorAreaWidget.h"
#include "ui/framework/IRenderTarget.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/UiStack.h"

namespace {

using namespace glimmerix::ui;
using cocos2d::Color4B;
using rendertest::near;

// The frame buffer's alpha blends too; only the colour is compared.
class ColorAreaGlTest : public rendertest::RenderFixture {
protected:
    Color4B rgbAt(int x, int y) const
    {
        Color4B c = at(x, y);
        c.a = 255;
        return c;
    }
};

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGrey(200, 200, 200, 255);

// A state painted in one colour, of a fixed size (or as large as it is laid out when zero).
class PaintedState : public UiState {
public:
    static PaintedState* make(Color4B colour, cocos2d::Size size, uint8_t flags)
    {
        PaintedState* state = Widget::create<PaintedState>();
        state->area->setBackgroundColor(colour);
        state->preferred = size;
        state->setStateFlags(flags);
        return state;
    }
    void build() override
    {
        area = ColorAreaWidget::create();
        attachChild(area, this);
    }
    cocos2d::Size computeSize(float, float) override { return preferred; }
    void onLayout(const cocos2d::Rect& rect) override { area->layout(rect); }

    ColorAreaWidget* area = nullptr;
    cocos2d::Size preferred;

protected:
    friend class Widget;
};

TEST_F(ColorAreaGlTest, AColourAreaFillsItsLayoutRectangleOnlyOnceItsColourWasSet)
{
    cocos2d::Node* root = cocos2d::Node::create();
    ColorAreaWidget* red = ColorAreaWidget::create();
    red->setBackgroundColor(kRed);
    root->addChild(red);
    red->layout(cocos2d::Rect(10, 20, 50, 40));
    // The default colour, opaque black, never reaches the layer: nothing is drawn.
    ColorAreaWidget* unset = ColorAreaWidget::create();
    unset->setBackgroundColor(Color4B(0, 0, 0, 255));
    root->addChild(unset);
    unset->layout(cocos2d::Rect(100, 100, 50, 50));
    ColorAreaWidget* half = ColorAreaWidget::create();
    half->setBackgroundColor(Color4B(0, 0, 0, 128));
    root->addChild(half);
    half->layout(cocos2d::Rect(200, 0, 56, 56));

    drawNode(root, cocos2d::Color4F(1, 1, 1, 1));
    EXPECT_TRUE(near(rgbAt(10, 20), kRed));
    EXPECT_TRUE(near(rgbAt(59, 59), kRed));
    EXPECT_TRUE(near(rgbAt(60, 30), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(near(rgbAt(125, 125), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(near(rgbAt(220, 20), Color4B(127, 127, 127, 255), 3));
}

TEST_F(ColorAreaGlTest, TheDimmerDarkensEverythingBelowTheCoveringStateAndFadesAway)
{
    cocos2d::Node* root = cocos2d::Node::create();
    UiStack* stack = UiStack::create();
    root->addChild(stack);
    root->onEnter();
    stack->setBaseState(PaintedState::make(kGrey, cocos2d::Size(0, 0), 0));
    PaintedState* popup =
        PaintedState::make(kRed, cocos2d::Size(64, 64), UiState::ModalFlag | UiState::CoveringFlag);
    stack->push(popup);
    stack->measure(kSize, kSize);
    stack->layout(cocos2d::Rect(0, 0, kSize, kSize));

    cocos2d::ActionManager* actions = director()->getActionManager();
    actions->update(0.0f);
    actions->update(1.0f);
    drawNode(root);
    // The dimmer: black at 100 / 255 over the grey base state.
    const int dimmed = int(200.0f * (1.0f - 100.0f / 255.0f) + 0.5f);
    EXPECT_TRUE(near(rgbAt(5, 5), Color4B(dimmed, dimmed, dimmed, 255), 3));
    EXPECT_TRUE(near(rgbAt(250, 250), Color4B(dimmed, dimmed, dimmed, 255), 3));
    // The popup is centred above the dimmer.
    EXPECT_TRUE(near(rgbAt(128, 128), kRed));
    EXPECT_TRUE(near(rgbAt(96, 96), kRed));
    EXPECT_TRUE(near(rgbAt(94, 128), Color4B(dimmed, dimmed, dimmed, 255), 3));

    popup->close();
    actions->update(0.0f);
    actions->update(1.0f);
    actions->update(0.0f);
    drawNode(root);
    EXPECT_TRUE(near(rgbAt(5, 5), kGrey));
    EXPECT_TRUE(near(rgbAt(128, 128), kGrey));
    root->onExit();
}

TEST_F(ColorAreaGlTest, DebugBoundsOutlineTheLayoutRectangleOnlyWhileTheFlagIsSet)
{
    cocos2d::Node* root = cocos2d::Node::create();
    ColorAreaWidget* widget = ColorAreaWidget::create();
    widget->setBackgroundColor(kGrey);
    root->addChild(widget);
    widget->setMargins(6, 6, 6, 6);
    widget->layout(cocos2d::Rect(34, 34, 112, 112));
    // Whether a pixel of row y between x0 and x1 shows the colour (a line of width 1 may fall on
    // either side of a pixel border).
    auto lineNear = [this](int x0, int x1, int y, Color4B colour) {
        for (int x = x0; x <= x1; ++x) {
            if (near(rgbAt(x, y), colour, 3)) {
                return true;
            }
        }
        return false;
    };

    drawNode(root);
    EXPECT_FALSE(lineNear(38, 42, 90, kRed));
    UiManager::getInstance()->setFlags(UiManager::DebugBoundsFlag);
    drawNode(root);
    UiManager::getInstance()->setFlags(0);
    // Red on the edge of the layout rectangle, blue on the margins' edge, the inside untouched.
    EXPECT_TRUE(lineNear(38, 42, 90, kRed)) << "left edge at 40";
    EXPECT_TRUE(lineNear(32, 36, 90, Color4B(0, 0, 255, 255))) << "margin edge at 34";
    EXPECT_TRUE(near(rgbAt(90, 90), kGrey));
    drawNode(root);
    EXPECT_FALSE(lineNear(38, 42, 90, kRed)) << "the draw node is not kept";
}

// Records when the stack begins and ends drawing into it, and what the renderer had queued.
class RecordingTarget : public IRenderTarget {
public:
    void begin() override { calls.push_back("begin"); }
    void end() override { calls.push_back("end"); }
    void setNothingDrawn(bool nothing) override { calls.push_back(nothing ? "nothing drawn" : "drawn"); }
    std::vector<std::string> calls;
};

TEST_F(ColorAreaGlTest, EverythingBelowTheDimmerGoesThroughTheBackgroundRenderTarget)
{
    cocos2d::Node* root = cocos2d::Node::create();
    UiStack* stack = UiStack::create();
    root->addChild(stack);
    root->onEnter();
    RecordingTarget target;
    stack->setBackgroundRenderTarget(&target);
    stack->setBaseState(PaintedState::make(kGrey, cocos2d::Size(0, 0), 0));
    stack->measure(kSize, kSize);
    stack->layout(cocos2d::Rect(0, 0, kSize, kSize));
    drawNode(root);
    EXPECT_TRUE(target.calls.empty()) << "no dimmer, no target";

    stack->push(PaintedState::make(kRed, cocos2d::Size(64, 64), UiState::CoveringFlag));
    stack->measure(kSize, kSize);
    stack->layout(cocos2d::Rect(0, 0, kSize, kSize));
    drawNode(root);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"begin", "end", "drawn"}));
    // This target captures nothing, so the base state reaches the screen, and the popup is
    // drawn after the target ended.
    EXPECT_TRUE(near(rgbAt(128, 128), kRed));

    // With the base state hidden nothing lies below the dimmer, and the target hears so.
    target.calls.clear();
    stack->getBaseState()->setVisible(false);
    drawNode(root);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"begin", "end", "nothing drawn"}));
    stack->setBackgroundRenderTarget(nullptr);
    root->onExit();
}

} // namespace
