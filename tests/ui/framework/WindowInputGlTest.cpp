// The text edit and a tooltip in a real window of this process, on an X server of its own, driven
// with XTest: a click starts the edit, typed characters and Enter commit it, Escape restores the
// committed text, a held Backspace deletes every 0.15 s; a tooltip is drawn on its best side of
// its anchor (read back from the screen) and glides to another side once the anchor moves where
// the first no longer fits.
#include "engine/2d/LayerColor.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "platform/view/OpenGLView.h"
#include "ui/framework/ColorAreaWidget.h"
#include "ui/framework/Layout.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/RootLayer.h"
#include "ui/framework/TextEditWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "tests/support/PrivateXServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

namespace {

using namespace glimmerix::ui;
namespace dk = glimmerix::ui::declarative;
using Clock = std::chrono::steady_clock;
using cocos2d::Rect;

constexpr int Width = 640;
constexpr int Height = 480;

int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

// The viewable top-level window of this process.
Window findWindow(Display* dpy, Window root)
{
    Window rootRet = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, root, &rootRet, &parent, &children, &count)) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attrs;
        if (XGetWindowAttributes(dpy, children[i], &attrs) && attrs.map_state == IsViewable &&
            attrs.width == Width && attrs.height == Height) {
            found = children[i];
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

// Children at rectangles the test gives them.
class Board : public Layout {
public:
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override
    {
        for (const RefPtr<Widget>& child : getChildrenWidgets()) {
            child->measure(places[child.get()].size.width, places[child.get()].size.height);
        }
        return cocos2d::Size(maxWidth, maxHeight);
    }
    void onLayout(const Rect& rect) override
    {
        for (const RefPtr<Widget>& child : getChildrenWidgets()) {
            auto it = places.find(child.get());
            child->layout(it != places.end() ? it->second : rect);
        }
    }
    std::map<Widget*, Rect> places;
};

// A red box that records how it was placed.
class Bubble : public TooltipContentWidget {
public:
    void build() override
    {
        box = cocos2d::LayerColor::create(cocos2d::Color4B(255, 0, 0, 255));
        addChild(box);
    }
    cocos2d::Size computeSize(float, float) override { return cocos2d::Size(100, 50); }
    void onLayout(const Rect& rect) override { box->setContentSize(rect.size); }
    cocos2d::LayerColor* box = nullptr;
};

class WindowInputGlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        XSetErrorHandler(ignoreXErrors);
        ASSERT_TRUE(server.start()) << "could not start a private Xvfb";
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(server.display(), &event, &error, &major, &minor));
        setenv("DISPLAY", server.name().c_str(), 1);

        cocos2d::ApplicationConfig config;
        config.title = "WindowInputGlTest";
        config.width = Width;
        config.height = Height;
        config.windowMode = 0;
        config.redBits = config.greenBits = config.blueBits = config.alphaBits = 8;
        config.depthBits = 24;
        config.stencilBits = 8;
        view = cocos2d::OpenGLView::create(config);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isOpenGLReady()) << view->getErrorText();
        view->retain();
        director = cocos2d::Director::getInstance();
        director->setOpenGLView(view);

        scene = cocos2d::Scene::create();
        root = RootLayer::create();
        root->setDesignSize(cocos2d::Size(Width, Height));
        board = dk::WidgetBuilder<Board>().widgetPtr();
        root->setWidget(board);
        scene->addChild(root);
        director->runWithScene(scene);
        frames(0.3);
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!window && Clock::now() < deadline) {
            window = findWindow(server.display(), DefaultRootWindow(server.display()));
            frames(0.05);
        }
        ASSERT_NE(window, Window(0));
        XSetInputFocus(server.display(), window, RevertToParent, CurrentTime);
        XSync(server.display(), False);
    }

    void TearDown() override
    {
        cocos2d::Director::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        if (view) {
            view->release();
        }
    }

    void place(Widget* widget, const Rect& rect)
    {
        board->places[widget] = rect;
        if (widget->getParentWidget() != board) {
            board->addChild(widget);
        }
        board->invalidateLayout();
    }

    // Runs frames for the given real time, and at least three of them, so that a stalled machine
    // still gets the frame that reacts and the frame after it.
    void frames(double seconds)
    {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        int count = 0;
        do {
            view->pollEvents();
            director->mainLoop();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ++count;
        } while (Clock::now() < end || count < 3);
    }

    // Window coordinates, counted from the top-left corner.
    void moveTo(int x, int y)
    {
        int rx = 0, ry = 0;
        Window child = 0;
        XTranslateCoordinates(server.display(), window, DefaultRootWindow(server.display()), x, y, &rx, &ry,
                              &child);
        XTestFakeMotionEvent(server.display(), DefaultScreen(server.display()), rx, ry, 0);
        XSync(server.display(), False);
        frames(0.05);
    }
    // Press and release a frame apart: however long the frames, the press is not held on through
    // more of them than a click is.
    void click(int x, int y)
    {
        moveTo(x, y);
        XTestFakeButtonEvent(server.display(), 1, True, 0);
        XSync(server.display(), False);
        view->pollEvents();
        director->mainLoop();
        XTestFakeButtonEvent(server.display(), 1, False, 0);
        XSync(server.display(), False);
        frames(0.1);
    }
    // Frames of a fixed step, whatever time they take: for what moves with the time the frames say.
    void steppedFrames(int count, float step)
    {
        for (int i = 0; i < count; ++i) {
            view->pollEvents();
            director->mainLoop(step);
        }
    }
    // Runs frames until the condition holds or `seconds` have passed; on a loaded machine the
    // server's events can reach the window a few frames late.
    template <typename Condition> bool settle(Condition condition, double seconds = 60.0)
    {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!condition() && Clock::now() < end) {
            frames(0.02);
        }
        return condition();
    }
    void key(KeySym sym, bool pressed)
    {
        XTestFakeKeyEvent(server.display(), XKeysymToKeycode(server.display(), sym), pressed ? True : False,
                          0);
        XSync(server.display(), False);
    }
    void tap(KeySym sym)
    {
        key(sym, true);
        frames(0.03);
        key(sym, false);
        frames(0.05);
    }
    // The red of the screen at a point of the design (y up).
    bool redAt(float x, float y)
    {
        int rx = 0, ry = 0;
        Window child = 0;
        XTranslateCoordinates(server.display(), window, DefaultRootWindow(server.display()), int(x),
                              Height - 1 - int(y), &rx, &ry, &child);
        XImage* image = XGetImage(server.display(), DefaultRootWindow(server.display()), rx, ry, 1, 1,
                                  AllPlanes, ZPixmap);
        if (!image) {
            return false;
        }
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return ((pixel >> 16) & 0xff) > 200 && ((pixel >> 8) & 0xff) < 50 && (pixel & 0xff) < 50;
    }

    vhtest::PrivateXServer server{"1024x768x24"};
    cocos2d::OpenGLView* view = nullptr;
    cocos2d::Director* director = nullptr;
    cocos2d::Scene* scene = nullptr;
    RootLayer* root = nullptr;
    Board* board = nullptr;
    Window window = 0;
};

TEST_F(WindowInputGlTest, TheTextEditTakesTypedTextCommitsCancelsAndRepeatsBackspace)
{
    int changes = 0;
    dk::WidgetBuilder<TextEditWidget> builder(
        dk::onTextChanged = [&changes](const std::string&) { ++changes; });
    TextEditWidget* edit = builder.widgetPtr();
    place(edit, Rect(20, 400, 200, 40));
    frames(0.1);

    click(120, Height - 420);
    ASSERT_TRUE(settle([edit] { return edit->isEditing(); }));
    tap(XK_a);
    tap(XK_b);
    tap(XK_Return);
    EXPECT_FALSE(edit->isEditing());
    EXPECT_EQ(edit->getText(), "ab");
    EXPECT_EQ(changes, 1);

    click(120, Height - 420);
    ASSERT_TRUE(settle([edit] { return edit->isEditing(); }));
    tap(XK_c);
    EXPECT_EQ(edit->getEditText(), "abc");
    tap(XK_Escape);
    EXPECT_EQ(edit->getText(), "ab");
    EXPECT_EQ(edit->getTextWidget()->getText(), "ab") << "the committed text is shown again";

    click(120, Height - 420);
    ASSERT_TRUE(settle([edit] { return edit->isEditing(); }));
    for (KeySym k : {XK_c, XK_d, XK_e, XK_f, XK_g, XK_h}) {
        tap(k);
    }
    ASSERT_EQ(edit->getEditText(), "abcdefgh");
    // Held for 0.4 s: one at once, one at 0.15 s and one at 0.30 s. A machine whose frames come
    // slowly holds it longer (at least three frames): one more each 0.15 s of that.
    const auto down = Clock::now();
    key(XK_BackSpace, true);
    frames(0.4);
    key(XK_BackSpace, false);
    const double held = std::chrono::duration<double>(Clock::now() - down).count();
    frames(0.3);
    const std::size_t most = 1 + std::size_t(held / 0.15);
    EXPECT_GE(edit->getEditText().size(), 8u - std::min<std::size_t>(8u, most)) << "held " << held << " s";
    EXPECT_LE(edit->getEditText().size(), 6u);
    EXPECT_EQ(edit->getEditText(), std::string("abcdefgh").substr(0, edit->getEditText().size()));
    const std::string left = edit->getEditText();
    frames(0.3);
    EXPECT_EQ(edit->getEditText(), left) << "released";
}

TEST_F(WindowInputGlTest, ATooltipIsDrawnOnItsBestSideAndGlidesWhenItNoLongerFits)
{
    dk::WidgetBuilder<ColorAreaWidget> anchor(dk::backgroundColor = cocos2d::Color4B(0, 0, 255, 255));
    place(anchor.widgetPtr(), Rect(300, 200, 40, 40));
    dk::WidgetBuilder<TooltipContainerWidget> container;
    place(container.widgetPtr(), Rect(0, 0, Width, Height));
    frames(0.1);

    dk::WidgetBuilder<TooltipControllerUiWidget> controller;
    controller.widgetPtr()->useWorldBounds();
    controller.widgetPtr()->setTarget(anchor.widgetPtr());
    dk::WidgetBuilder<TooltipWidget> tooltip;
    tooltip.widgetPtr()->setContent(dk::WidgetBuilder<Bubble>().widgetPtr());
    tooltip.widgetPtr()->setController(controller.widgetPtr());
    container.widgetPtr()->showTooltip(tooltip.widgetPtr());
    frames(0.3);

    // Left of the anchor: (200, 195, 100, 50).
    EXPECT_EQ(controller.widgetPtr()->getSide(), TooltipControllerWidget::LeftSide);
    EXPECT_TRUE(redAt(250, 220));
    EXPECT_FALSE(redAt(390, 220));

    // The anchor moves to the left edge: no room on the left, the tooltip glides to the right (three
    // frames of 1/60 s, however long they take to draw, do not bring it there).
    place(anchor.widgetPtr(), Rect(40, 200, 40, 40));
    steppedFrames(3, 1.0f / 60.0f);
    EXPECT_EQ(controller.widgetPtr()->getSide(), TooltipControllerWidget::RightSide);
    EXPECT_FALSE(controller.widgetPtr()->getCurrentRect().equals(controller.widgetPtr()->getTargetRect()))
        << "still on its way";
    frames(2.0);
    EXPECT_TRUE(controller.widgetPtr()->getCurrentRect().equals(controller.widgetPtr()->getTargetRect()));
    EXPECT_TRUE(redAt(130, 220));
    EXPECT_FALSE(redAt(290, 220));
}

} // namespace
