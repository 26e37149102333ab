/*
 * Opens a real window view, calls its GLFW callbacks directly and checks the engine events that
 * come out. The fixture hands the view to the director and registers listeners that turn each
 * event into a short string in one shared log, so comparing the log also catches extra, missing or
 * reordered events. Other tests switch window modes and ask GLFW itself for the result, or check
 * frame pacing, images and exceptions thrown by listeners. The listeners belong to the director's
 * dispatcher, so they are registered after the director has its view and go away with it.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventMouse.h"
#include "engine/events/Touch.h"
#include "engine/platform/Application.h"
#include "platform/view/FramePacing.h"
#include "platform/view/OpenGLView.h"
#include "platform/view/ViewEvents.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using cocos2d::GLFWView;

// The tests construct one of these and never pass it to the view, so the counts also show that the
// view finds the running application by itself.
class CountingApplication : public cocos2d::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }

    int background = 0;
    int foreground = 0;
};

// Default stream formatting drops a zero fraction, so a position of 50.0 and 215.0 reads
// "(50,215)" in the expected logs.
std::string point(const cocos2d::Vec2& p)
{
    std::ostringstream out;
    out << "(" << p.x << "," << p.y << ")";
    return out.str();
}

class GLFWViewTest : public ::testing::Test {
protected:
    // A fatal assertion here makes GoogleTest skip the test body, so the tests use the view and
    // the director without checking them.
    void SetUp() override
    {
        cocos2d::ApplicationConfig config;
        config.title = "ViewTest";
        config.width = 640;
        config.height = 480;
        // Mode 0 is the decorated window of fixed size; the mode test below starts from it.
        config.windowMode = 0;
        config.redBits = config.greenBits = config.blueBits = config.alphaBits = 8;
        config.depthBits = 24;
        config.stencilBits = 8;
        view = cocos2d::OpenGLView::create(config);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isOpenGLReady()) << view->getErrorText();
        // The fixture's own reference keeps the view alive when TearDown empties the autorelease
        // pool.
        view->retain();
        director = cocos2d::Director::getInstance();
        director->setOpenGLView(view);
        // Comes last because the listeners go to the director's dispatcher.
        recordEvents();
    }

    // The order matters: the director goes first, with the listeners that capture this fixture,
    // then whatever the pool still holds. The fixture's reference is given up last, so the view is
    // still alive while the others let go of it.
    void TearDown() override
    {
        cocos2d::Director::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        if (view) {
            view->release();
        }
    }

    void recordEvents()
    {
        cocos2d::EventDispatcher* dispatcher = director->getEventDispatcher();
        for (const char* name : {cocos2d::EVENT_GLVIEW_WINDOW_RESIZED, cocos2d::EVENT_GLVIEW_WINDOW_FOCUSED,
                                 cocos2d::EVENT_GLVIEW_WINDOW_UNFOCUSED, cocos2d::EVENT_GLVIEW_WINDOW_CLOSING,
                                 cocos2d::EVENT_COME_TO_BACKGROUND, cocos2d::EVENT_COME_TO_FOREGROUND}) {
            // These events are logged by bare name; their user data is not read.
            dispatcher->addCustomEventListener(
                name, [this](cocos2d::EventCustom* e) { log.push_back(e->getEventName()); });
        }
        dispatcher->addCustomEventListener(cocos2d::EVENT_CHARACTER_INPUT, [this](cocos2d::EventCustom* e) {
            // The user data is a pointer to the typed text. It is copied into the log at once, so
            // nothing depends on how long the sender keeps the string.
            log.push_back("text " + *static_cast<std::string*>(e->getUserData()));
        });

        auto* mouse = cocos2d::EventListenerMouse::create();
        // Captured by value in the listeners below, because this local is gone by the time an
        // event arrives.
        auto describe = [this](const char* what, cocos2d::EventMouse* e) {
            log.push_back(std::string(what) + " " + std::to_string(int(e->getMouseButton())) + " " +
                          point(e->getLocation()));
        };
        mouse->onMouseDown = [describe](cocos2d::EventMouse* e) { describe("down", e); };
        mouse->onMouseUp = [describe](cocos2d::EventMouse* e) { describe("up", e); };
        mouse->onMouseMove = [describe](cocos2d::EventMouse* e) { describe("move", e); };
        mouse->onMouseScroll = [this](cocos2d::EventMouse* e) {
            // Just the vertical scroll is logged, cut to a whole number.
            log.push_back("scroll " + std::to_string(int(e->getScrollY())) + " " + point(e->getLocation()));
        };
        // A fixed priority needs no node on a running scene. In cocos2d-x, zero is reserved for
        // listeners tied to the scene graph, hence 1.
        dispatcher->addEventListenerWithFixedPriority(mouse, 1);

        auto* touches = cocos2d::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](cocos2d::Touch* t, cocos2d::Event*) {
            log.push_back("touch began " + point(t->getLocation()));
            // Returning true claims the touch; otherwise a one-by-one listener would get neither
            // its moves nor its end.
            return true;
        };
        touches->onTouchMoved = [this](cocos2d::Touch* t, cocos2d::Event*) {
            log.push_back("touch moved " + point(t->getLocation()));
        };
        touches->onTouchEnded = [this](cocos2d::Touch* t, cocos2d::Event*) {
            log.push_back("touch ended " + point(t->getLocation()));
        };
        dispatcher->addEventListenerWithFixedPriority(touches, 1);

        auto* keys = cocos2d::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](cocos2d::EventKeyboard::KeyCode k, cocos2d::Event*) {
            log.push_back("key pressed " + std::to_string(int(k)));
        };
        keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode k, cocos2d::Event*) {
            log.push_back("key released " + std::to_string(int(k)));
        };
        dispatcher->addEventListenerWithFixedPriority(keys, 1);
    }

    // Finds the video mode with the largest area, which the mode test uses to work out its
    // expected sizes. It returns through pointers because ASSERT macros need a void function. The
    // mode arrays belong to GLFW and must not be freed.
    static void largestMode(int* width, int* height)
    {
        GLFWmonitor* primary = glfwGetPrimaryMonitor();
        ASSERT_NE(primary, nullptr);
        const GLFWvidmode* best = glfwGetVideoMode(primary);
        int count = 0;
        const GLFWvidmode* modes = glfwGetVideoModes(primary, &count);
        for (int i = 0; i < count; ++i) {
            // The search starts from the current mode and a strict comparison keeps the earlier of
            // two equal areas.
            if (modes[i].width * modes[i].height > best->width * best->height) {
                best = &modes[i];
            }
        }
        *width = best->width;
        *height = best->height;
    }

    cocos2d::OpenGLView* view = nullptr;
    cocos2d::Director* director = nullptr;
    // Events in order of arrival. No test clears it, so an expected log covers everything since
    // the end of SetUp.
    std::vector<std::string> log;
};

TEST_F(GLFWViewTest, OpensAFixedWindowFromTheRecord)
{
    EXPECT_EQ(view->getViewName(), "ViewTest");
    EXPECT_EQ(view->getWindowMode(), 0);
    EXPECT_TRUE(view->getFrameSize().equals(cocos2d::Size(640, 480)));
    EXPECT_TRUE(view->getDesignResolutionSize().equals(cocos2d::Size(640, 480)));
    EXPECT_TRUE(director->getWinSize().equals(cocos2d::Size(640, 480)));
    // Asked of GLFW rather than the view, so the real window is checked and not just the view's
    // record of it.
    EXPECT_EQ(glfwGetWindowAttrib(view->getWindow(), GLFW_DECORATED), GLFW_TRUE);
    EXPECT_EQ(glfwGetWindowAttrib(view->getWindow(), GLFW_RESIZABLE), GLFW_FALSE);
    EXPECT_EQ(view->getMonitor(), nullptr);
    EXPECT_FALSE(view->isCursorConfined());
    EXPECT_FALSE(view->windowShouldClose());
}

TEST_F(GLFWViewTest, SwitchesBetweenTheFourModes)
{
    int largestWidth = 0;
    int largestHeight = 0;
    largestMode(&largestWidth, &largestHeight);

    // Sizes of -1 ask for the default, three quarters of the largest mode in whole-number
    // arithmetic: 1366x768 gives 1024x576.
    view->setWindowMode(3, -1, -1);
    EXPECT_TRUE(view->getFrameSize().equals(
        cocos2d::Size(float(largestWidth * 3 / 4), float(largestHeight * 3 / 4))));
    EXPECT_EQ(glfwGetWindowAttrib(view->getWindow(), GLFW_RESIZABLE), GLFW_TRUE);
    EXPECT_EQ(glfwGetWindowAttrib(view->getWindow(), GLFW_DECORATED), GLFW_TRUE);

    // Width and height are limited separately: twice the largest width is cut to that width, while
    // the height of 100 stays.
    view->setWindowMode(3, largestWidth * 2, 100);
    EXPECT_TRUE(view->getFrameSize().equals(cocos2d::Size(float(largestWidth), 100.0f)));

    // Mode 2 is the undecorated one. It covers the largest mode whatever size is passed, and
    // unlike full screen it leaves the cursor free.
    view->setWindowMode(2, 640, 480);
    EXPECT_TRUE(view->getFrameSize().equals(cocos2d::Size(float(largestWidth), float(largestHeight))));
    EXPECT_EQ(glfwGetWindowAttrib(view->getWindow(), GLFW_DECORATED), GLFW_FALSE);
    EXPECT_FALSE(view->isCursorConfined());

    view->setFullscreen();
    EXPECT_EQ(view->getWindowMode(), 1);
    EXPECT_TRUE(view->isCursorConfined());
    EXPECT_EQ(view->getMonitor(), glfwGetPrimaryMonitor());
    EXPECT_EQ(glfwGetWindowMonitor(view->getWindow()), glfwGetPrimaryMonitor());
    EXPECT_TRUE(view->getFrameSize().equals(cocos2d::Size(float(largestWidth), float(largestHeight))));

    // Leaving full screen has to undo all of it: the monitor is given up, the cursor freed and the
    // decoration restored, with the requested size applied.
    view->setWindowed(800, 600);
    EXPECT_EQ(view->getWindowMode(), 0);
    EXPECT_EQ(glfwGetWindowMonitor(view->getWindow()), nullptr);
    EXPECT_EQ(view->getMonitor(), nullptr);
    EXPECT_FALSE(view->isCursorConfined());
    EXPECT_EQ(glfwGetWindowAttrib(view->getWindow(), GLFW_DECORATED), GLFW_TRUE);
    EXPECT_EQ(glfwGetWindowAttrib(view->getWindow(), GLFW_RESIZABLE), GLFW_FALSE);
    EXPECT_TRUE(view->getFrameSize().equals(cocos2d::Size(800, 600)));
}

TEST_F(GLFWViewTest, WindowSizeChangesKeepTheDesignResolutionAndAreAnnounced)
{
    // A size of 0x0 is ignored altogether: the frame stays at 640x480 and no resize event goes
    // out.
    GLFWView::onGLFWWindowSize(view->getWindow(), 0, 0);
    EXPECT_TRUE(view->getFrameSize().equals(cocos2d::Size(640, 480))) << "a minimised window keeps its frame";
    EXPECT_TRUE(log.empty());

    GLFWView::onGLFWWindowSize(view->getWindow(), 800, 600);
    EXPECT_TRUE(view->getFrameSize().equals(cocos2d::Size(800, 600)));
    EXPECT_TRUE(view->getDesignResolutionSize().equals(cocos2d::Size(640, 480)));
    // The design width stays 640 while the frame grows to 800, so the scale becomes 1.25.
    EXPECT_FLOAT_EQ(view->getScaleX(), 800.0f / 640.0f);
    EXPECT_EQ(log, std::vector<std::string>{cocos2d::EVENT_GLVIEW_WINDOW_RESIZED});
}

TEST_F(GLFWViewTest, LeftButtonIsATouchAndMouseEventsCarryDesignPositions)
{
    // Design space at half the frame: a window pixel is half a point, y flipped.
    view->setDesignResolutionSize(320, 240, cocos2d::ResolutionPolicy::EXACT_FIT);
    // GLFW counts from the top left. At a scale of 2, (100,50) becomes x = 100 / 2 = 50 and y =
    // 240 - 50 / 2 = 215.
    GLFWView::onGLFWCursorPos(view->getWindow(), 100, 50);
    GLFWView::onGLFWMouseButton(view->getWindow(), GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    GLFWView::onGLFWCursorPos(view->getWindow(), 200, 100);
    GLFWView::onGLFWMouseButton(view->getWindow(), GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    // The right button gives mouse events with button 1 and no touch lines.
    GLFWView::onGLFWMouseButton(view->getWindow(), GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    GLFWView::onGLFWCursorPos(view->getWindow(), 202, 100);
    GLFWView::onGLFWMouseButton(view->getWindow(), GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0);
    // The vertical scroll changes sign on its way to the engine, so 2 is logged as -2.
    GLFWView::onGLFWScroll(view->getWindow(), 0.0, 2.0);

    // For the left button the touch comes before the matching mouse event. A move carries the held
    // button, or -1 when none is down.
    const std::vector<std::string> expected = {
        "move -1 (50,215)", "touch began (50,215)",  "down 0 (50,215)",     "touch moved (100,190)",
        "move 0 (100,190)", "touch ended (100,190)", "up 0 (100,190)",      "down 1 (100,190)",
        "move 1 (101,190)", "up 1 (101,190)",        "scroll -2 (101,190)",
    };
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(view->isCaptured());
}

TEST_F(GLFWViewTest, LeftButtonOutsideTheViewportStartsNoTouch)
{
    // Design and frame are both 640x480 here, so y = 480 - (-10) = 490. Mouse events still go out
    // with positions outside the viewport; the touch alone is held back.
    GLFWView::onGLFWCursorPos(view->getWindow(), -10, -10);
    GLFWView::onGLFWMouseButton(view->getWindow(), GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    // Capture follows the held left button, even when the press began no touch.
    EXPECT_TRUE(view->isCaptured());
    GLFWView::onGLFWMouseButton(view->getWindow(), GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);

    const std::vector<std::string> expected = {
        "move -1 (-10,490)",
        "down 0 (-10,490)",
        "up 0 (-10,490)",
    };
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(view->isCaptured());
}

TEST_F(GLFWViewTest, KeysArriveAsEngineKeyCodesWithoutRepeats)
{
    GLFWView::onGLFWKey(view->getWindow(), GLFW_KEY_A, 38, GLFW_PRESS, 0);
    // The repeat leaves no line in the log: a held key is one press and one release.
    GLFWView::onGLFWKey(view->getWindow(), GLFW_KEY_A, 38, GLFW_REPEAT, 0);
    GLFWView::onGLFWKey(view->getWindow(), GLFW_KEY_A, 38, GLFW_RELEASE, 0);
    // The menu key maps to KEY_NONE, yet its press is still sent, with code 0.
    GLFWView::onGLFWKey(view->getWindow(), GLFW_KEY_MENU, 135, GLFW_PRESS, 0);

    const int a = int(cocos2d::EventKeyboard::KeyCode::KEY_A);
    const std::vector<std::string> expected = {
        "key pressed " + std::to_string(a),
        "key released " + std::to_string(a),
        "key pressed 0",
    };
    EXPECT_EQ(log, expected);

    // Keys without a table pair, or only the unknown key's, have no printable name.
    EXPECT_EQ(view->getLayoutKeyName(cocos2d::EventKeyboard::KeyCode::KEY_DPAD_UP), nullptr);
    EXPECT_EQ(view->getLayoutKeyName(cocos2d::EventKeyboard::KeyCode::KEY_NONE), nullptr);
}

TEST_F(GLFWViewTest, TypedTextFocusAndCloseRaiseTheirCustomEvents)
{
    // Has to exist before the close callback runs, since closing calls into the application.
    CountingApplication app;
    GLFWView::onGLFWChar(view->getWindow(), 0xE9);
    // A code point that stands for an editing key is dropped, so just the first character gives a
    // text event, as two UTF-8 bytes.
    GLFWView::onGLFWChar(view->getWindow(), 0xF700);
    GLFWView::onGLFWWindowFocus(view->getWindow(), GLFW_TRUE);
    GLFWView::onGLFWWindowFocus(view->getWindow(), GLFW_FALSE);
    GLFWView::onGLFWWindowClose(view->getWindow());

    // There is no come-to-background entry: closing tells the application without raising that
    // custom event.
    const std::vector<std::string> expected = {
        "text \xC3\xA9",
        cocos2d::EVENT_GLVIEW_WINDOW_FOCUSED,
        cocos2d::EVENT_GLVIEW_WINDOW_UNFOCUSED,
        cocos2d::EVENT_GLVIEW_WINDOW_CLOSING,
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(app.background, 1) << "closing the window sends the application to the background";
}

TEST_F(GLFWViewTest, MinimiseAndRestorePauseAndResumeOnce)
{
    CountingApplication app;
    GLFWView::onGLFWWindowIconify(view->getWindow(), GLFW_TRUE);
    // GLFW's state is repeated on purpose. The second call must change nothing, or the application
    // would be told twice and the log would hold duplicates.
    GLFWView::onGLFWWindowIconify(view->getWindow(), GLFW_TRUE);
    EXPECT_TRUE(director->isPaused());
    EXPECT_EQ(app.background, 1);

    GLFWView::onGLFWWindowIconify(view->getWindow(), GLFW_FALSE);
    GLFWView::onGLFWWindowIconify(view->getWindow(), GLFW_FALSE);
    EXPECT_FALSE(director->isPaused());
    // The first frame after a restore counts no elapsed time, so the time spent minimised does not
    // reach the game as one huge step.
    EXPECT_TRUE(director->isNextDeltaTimeZero());
    EXPECT_EQ(app.foreground, 1);

    const std::vector<std::string> expected = {cocos2d::EVENT_COME_TO_BACKGROUND,
                                               cocos2d::EVENT_COME_TO_FOREGROUND};
    EXPECT_EQ(log, expected);
}

TEST_F(GLFWViewTest, CloseRequestIsSticky)
{
    glfwSetWindowShouldClose(view->getWindow(), GLFW_TRUE);
    // This query makes the view remember the request; clearing GLFW's flag afterwards no longer
    // changes the answer.
    EXPECT_TRUE(view->windowShouldClose());
    glfwSetWindowShouldClose(view->getWindow(), GLFW_FALSE);
    EXPECT_TRUE(view->windowShouldClose());
}

// The application's frame interval takes the refresh rate of the director's view: on a 120 Hz
// monitor a frame every 1/120 s is the monitor's own pace, where the default 60 Hz would need the
// sleeping limiter. The view keeps the monitor it was paced by.
TEST_F(GLFWViewTest, TheApplicationPacesByTheRefreshRateOfTheViewsMonitor)
{
    // Derives from the application to reach its protected pacing state.
    class PacedApplication : public CountingApplication {
    public:
        bool limiter() const { return _pacing.limiter(); }
        int frameIntervalMs() const { return _pacing.frameIntervalMs(); }
    } app;
    cocos2d::setRefreshRateOverride(120);
    app.setAnimationInterval(1.0f / 120.0f);
    // Taken back before the checks, so the rate must have been read while the interval was being
    // set. 1/120 s is 8.33 ms, kept as 8.
    cocos2d::setRefreshRateOverride(0);
    EXPECT_EQ(app.frameIntervalMs(), 8);
    EXPECT_FALSE(app.limiter());
    EXPECT_EQ(view->getMonitor(), glfwGetPrimaryMonitor());
}

TEST_F(GLFWViewTest, CursorAndIconTakeImagesAndIgnoreEmptyOnes)
{
    // 16 x 16 pixels of four bytes each; the cursor's hot spot at (8,8) is the middle of the
    // image.
    std::vector<unsigned char> pixels(16 * 16 * 4, 200);
    view->setCursor(16, 16, pixels.data(), 8, 8);
    view->setIcon(16, 16, pixels.data());
    // Covers both kinds of empty image: no size at all, and a proper size without pixels.
    view->setCursor(0, 0, nullptr, 0, 0);
    view->setIcon(16, 16, nullptr);
    EXPECT_TRUE(view->isOpenGLReady());
}

TEST_F(GLFWViewTest, AnExceptionFromAListenerDoesNotUnwindThroughGlfwAndLeavesThePollInstead)
{
    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyPressed = [](cocos2d::EventKeyboard::KeyCode, cocos2d::Event*) {
        throw std::runtime_error("key");
    };
    // Priority 2 runs after the recording listener at 1, as lower values go first in cocos2d-x.
    director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 2);
    director->getEventDispatcher()->addCustomEventListener(
        cocos2d::EVENT_GLVIEW_WINDOW_CLOSING, [](cocos2d::EventCustom*) { throw std::logic_error("close"); });

    // The functions GLFW itself calls for this window (GLFW is C: nothing may unwind through it).
    GLFWwindow* window = view->getWindow();
    // GLFW has no getter for callbacks. Setting one returns the previous one, so it is swapped out
    // for a moment and put straight back.
    const GLFWkeyfun keyCallback = glfwSetKeyCallback(window, nullptr);
    glfwSetKeyCallback(window, keyCallback);
    const GLFWwindowclosefun closeCallback = glfwSetWindowCloseCallback(window, nullptr);
    glfwSetWindowCloseCallback(window, closeCallback);
    ASSERT_NE(keyCallback, nullptr);
    ASSERT_NE(closeCallback, nullptr);

    EXPECT_NO_THROW(keyCallback(window, GLFW_KEY_A, 38, GLFW_PRESS, 0));
    EXPECT_NO_THROW(closeCallback(window));
    // The first exception leaves the poll, so it still reaches the process's catch-all.
    EXPECT_THROW(view->pollEvents(), std::runtime_error);
    // One exception is kept, and rethrowing it clears it: the later logic_error from the close
    // listener does not surface here.
    EXPECT_NO_THROW(view->pollEvents());
}

// Uses no fixture, because the fixture insists on a working window. Creation still returns a view,
// which carries the error text and asks to close, so a loop that tests windowShouldClose ends by
// itself.
TEST(GLFWViewWithoutWindowTest, AWindowThatCannotBeCreatedEndsTheLoop)
{
    cocos2d::ApplicationConfig config;
    config.width = 320;
    config.height = 200;
    // No driver offers this context version, so the window cannot be created.
    config.glMajorVersion = 99;
    cocos2d::OpenGLView* view = cocos2d::OpenGLView::create(config);
    ASSERT_NE(view, nullptr);
    view->retain();
    EXPECT_FALSE(view->isOpenGLReady());
    EXPECT_FALSE(view->getErrorText().empty());
    EXPECT_TRUE(view->windowShouldClose());
    // The pool gives up its reference first; the release below then drops the test's own.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    view->release();
}

} // namespace
