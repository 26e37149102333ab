/*
 * Opens the game's window on GLFW and turns its callbacks into engine events. init starts GLFW and
 * sets the hints, and setWindowMode then creates the window, makes its context current and
 * installs the callbacks; the GLEW and OpenGL calls in init depend on that order. During
 * pollEvents the static callbacks find their view through s_currentView, update its mouse and size
 * state, and pass the input on to the touch handlers, the director or the event dispatcher. An
 * exception thrown on the way waits in s_heldException until GLFW has returned.
 */
#include "platform/view/GLFWView.h"

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventMouse.h"
#include "engine/platform/Application.h"
#include "platform/text/Utf8.h"
#include "platform/view/FramePacing.h"
#include "platform/view/KeyCodeMap.h"
#include "platform/view/ViewEvents.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <exception>
#include <unordered_set>

namespace cocos2d {

// GLFW hands its callbacks a window, not a view, so this pointer links them. init sets it; end and
// the destructor clear it.
GLFWView* GLFWView::s_currentView = nullptr;

namespace {

// The size a fixed-size window opens at when no size was given (GLFW refuses a window of 0 pixels).
constexpr int FallbackWindowWidth = 1280;
constexpr int FallbackWindowHeight = 720;

// Null while there is no director; callers then drop their event.
EventDispatcher* dispatcher()
{
    Director* director = Director::peekInstance();
    return director ? director->getEventDispatcher() : nullptr;
}

void dispatchCustom(const char* name, void* userData = nullptr)
{
    if (EventDispatcher* events = dispatcher()) {
        events->dispatchCustomEvent(name, userData);
    }
}

// The mode with the greatest area, starting from the current one; a tie keeps the earlier mode.
bool largestVideoMode(GLFWmonitor* monitor, int* width, int* height)
{
    if (!monitor) {
        return false;
    }
    const GLFWvidmode* best = glfwGetVideoMode(monitor);
    int count = 0;
    const GLFWvidmode* modes = glfwGetVideoModes(monitor, &count);
    for (int i = 0; modes && i < count; ++i) {
        // Areas are compared, not sides: 2560 x 1440 (3686400) replaces 1920 x 1080 (2073600).
        // Modes that differ just in refresh rate do not replace each other.
        if (!best || long(modes[i].width) * modes[i].height > long(best->width) * best->height) {
            best = &modes[i];
        }
    }
    if (!best) {
        return false;
    }
    *width = best->width;
    *height = best->height;
    return true;
}

// Both sides must be zero; a size with one side set counts as given.
bool isZeroSize(const Size& size)
{
    return std::fabs(size.width) <= FLT_EPSILON && std::fabs(size.height) <= FLT_EPSILON;
}

// Private-use code points that some keyboards send as the text of arrow and editing keys.
const std::unordered_set<unsigned int>& droppedCodePoints()
{
    static const std::unordered_set<unsigned int> s_dropped = {
        0xF700, 0xF701, 0xF702, 0xF703, 0xF728, 0xF729, 0xF72B, 0xF72C, 0xF72D, 0xF739,
    };
    return s_dropped;
}

// GLFW is C: an exception must not unwind through it. One raised while GLFW delivers an event is
// held here, the first one only, and thrown again when the poll returns.
std::exception_ptr s_heldException;

template <typename F, F Callback> struct Guarded;

// The specialisation takes the argument types from the callback's own type, so call has the
// signature GLFW expects. An exception after the first is dropped, since the first is the likelier
// cause.
template <typename... Args, void (*Callback)(Args...)> struct Guarded<void (*)(Args...), Callback> {
    static void call(Args... args) noexcept
    {
        try {
            Callback(args...);
        } catch (...) {
            if (!s_heldException) {
                s_heldException = std::current_exception();
            }
        }
    }
};

// The function GLFW is given for a callback of the view.
template <auto Callback> constexpr auto guarded = &Guarded<decltype(Callback), Callback>::call;

void rethrowHeldException()
{
    if (s_heldException) {
        std::exception_ptr held = s_heldException;
        // Cleared before the throw, because nothing after it runs; otherwise the same exception
        // would come out of the next poll too.
        s_heldException = nullptr;
        std::rethrow_exception(held);
    }
}

} // namespace

GLFWView::GLFWView()
{
    setViewName("cocos2dx");
    KeyCodeMap::rebuild();
}

GLFWView::~GLFWView()
{
    // Cleared first, so that a callback raised while the window is being destroyed finds no view.
    // The cursor and the window go before glfwTerminate, after which their handles are no longer
    // valid.
    if (s_currentView == this) {
        s_currentView = nullptr;
    }
    if (_cursor) {
        glfwDestroyCursor(_cursor);
        _cursor = nullptr;
    }
    if (_window) {
        glfwDestroyWindow(_window);
        _window = nullptr;
    }
    if (_glfwStarted) {
        glfwTerminate();
    }
}

bool GLFWView::init(const ApplicationConfig& config)
{
    s_currentView = this;
    // An exception an earlier view never polled out is not this window's.
    s_heldException = nullptr;
    // GLFW accepts this callback before glfwInit. With s_currentView already set, errors raised by
    // glfwInit itself reach the view's error text.
    glfwSetErrorCallback(guarded<&GLFWView::onGLFWError>);
    _glfwStarted = glfwInit() == GLFW_TRUE;

    // Must come before setWindowMode, which titles the new window with the view's name.
    setViewName(config.title);

    if (_glfwStarted) {
        // Hints outlast a window, so they are reset before the record's values go in. They affect
        // just windows created later, hence their place before setWindowMode.
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        glfwWindowHint(GLFW_RED_BITS, config.redBits);
        glfwWindowHint(GLFW_GREEN_BITS, config.greenBits);
        glfwWindowHint(GLFW_BLUE_BITS, config.blueBits);
        glfwWindowHint(GLFW_ALPHA_BITS, config.alphaBits);
        glfwWindowHint(GLFW_DEPTH_BITS, config.depthBits);
        glfwWindowHint(GLFW_STENCIL_BITS, config.stencilBits);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, config.glMajorVersion);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, config.glMinorVersion);

        setWindowMode(config.windowMode, config.width, config.height);
    }

    if (_window) {
        int width = 0;
        int height = 0;
        glfwGetFramebufferSize(_window, &width, &height);
        setFrameSize(float(width), float(height));
        // GLEW loads its function pointers from the current context, which setWindowMode has set;
        // glEnable below relies on both.
        glewInit();
        glfwSwapInterval(config.vsync ? 1 : 0);
        // Lets vertex shaders set the point size through gl_PointSize.
        glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    }
    if (_cursorConfined) {
        confineCursor(true);
    }
    return true;
}

// Works in three steps: the mode settles style and size, the result is recorded in the view, and
// then the window is created or changed and placed. The record is made even when GLFW did not
// start.
void GLFWView::setWindowMode(int mode, int width, int height)
{
    GLFWmonitor* primary = _glfwStarted ? glfwGetPrimaryMonitor() : nullptr;
    GLFWmonitor* wantedMonitor = nullptr;
    int largestWidth = 0;
    int largestHeight = 0;
    const bool hasLargest = largestVideoMode(primary, &largestWidth, &largestHeight);

    // Window styles become GLFW attributes: hints for a window still to be created, attributes
    // of an existing one.
    auto applyStyle = [this](bool decorated, bool resizable) {
        if (_window) {
            glfwSetWindowAttrib(_window, GLFW_DECORATED, decorated ? GLFW_TRUE : GLFW_FALSE);
            glfwSetWindowAttrib(_window, GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
        } else {
            glfwWindowHint(GLFW_DECORATED, decorated ? GLFW_TRUE : GLFW_FALSE);
            glfwWindowHint(GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
        }
    };

    switch (mode) {
    case 0:
        applyStyle(true, false);
        _cursorConfined = false;
        // The fallback is for a window still to be created. An existing window given no size keeps
        // the one it has.
        if ((width <= 0 || height <= 0) && !_window) {
            width = FallbackWindowWidth;
            height = FallbackWindowHeight;
        }
        break;
    case 1:
        // No style is applied here, as a fullscreen window shows no frame. A given size is passed
        // to GLFW, which picks the closest video mode of the monitor.
        _cursorConfined = true;
        if ((width <= 0 || height <= 0) && hasLargest) {
            width = largestWidth;
            height = largestHeight;
        }
        wantedMonitor = primary;
        break;
    case 2:
        applyStyle(false, false);
        _cursorConfined = false;
        // The requested size is ignored, since this window is meant to cover the monitor.
        if (hasLargest) {
            width = largestWidth;
            height = largestHeight;
        }
        break;
    case 3:
        applyStyle(true, true);
        _cursorConfined = false;
        // Without a size the window takes three quarters of the largest mode: 1920 x 1080 gives
        // 1440 x 810.
        if ((width <= 0 || height <= 0) && hasLargest) {
            width = largestWidth * 3 / 4;
            height = largestHeight * 3 / 4;
        }
        // A given size is cut side by side to the largest mode: 3000 x 500 becomes 1920 x 500 on a
        // 1920 x 1080 monitor.
        if (hasLargest) {
            width = std::min(width, largestWidth);
            height = std::min(height, largestHeight);
        }
        break;
    default:
        break;
    }

    _windowMode = mode;
    // Null outside fullscreen, which makes pacingMonitor look up the primary monitor again after a
    // switch.
    _monitor = mode == 1 ? wantedMonitor : nullptr;
    // The base method is named on purpose: the override would also resize the window, which is
    // decided further down.
    GLView::setFrameSize(float(width), float(height));
    adoptFrameSizeAsDesignSize();

    if (!_glfwStarted) {
        return;
    }
    if (_window) {
        // Equal monitors mean that the window stays fullscreen or stays windowed, so a resize is
        // enough. Going from one to the other needs glfwSetWindowMonitor.
        if (glfwGetWindowMonitor(_window) == wantedMonitor) {
            if (width > 0 && height > 0) {
                glfwSetWindowSize(_window, width, height);
            }
        } else {
            if (width <= 0 || height <= 0) {
                glfwGetWindowSize(_window, &width, &height);
            }
            // The position 0, 0 is provisional for a windowed mode; placeWindow moves the window
            // afterwards.
            glfwSetWindowMonitor(_window, wantedMonitor, 0, 0, width, height, GLFW_DONT_CARE);
        }
    } else {
        _window = glfwCreateWindow(width, height, getViewName().c_str(), wantedMonitor, nullptr);
        if (_window) {
            glfwMakeContextCurrent(_window);
            // Done once per window: the callbacks stay installed through later mode switches.
            installCallbacks();
        }
    }
    if (_window) {
        placeWindow(mode, width, height);
    }
}

// Fullscreen falls to the default branch, because GLFW places that window itself.
void GLFWView::placeWindow(int mode, int width, int height)
{
    GLFWmonitor* primary = glfwGetPrimaryMonitor();
    auto centre = [&]() {
        const GLFWvidmode* video = primary ? glfwGetVideoMode(primary) : nullptr;
        if (!video) {
            return;
        }
        int monitorX = 0;
        int monitorY = 0;
        glfwGetMonitorPos(primary, &monitorX, &monitorY);
        // A 1280 x 720 window on a 1920 x 1080 monitor lands at 320, 180. A window larger than the
        // monitor gives a negative value, raised to 0 so that its top left corner stays in view.
        // The monitor's own offset is added last.
        int x = (video->width - width) / 2;
        int y = (video->height - height) / 2;
        if (x < 1) {
            x = 0;
        }
        if (y < 1) {
            y = 0;
        }
        glfwSetWindowPos(_window, x + monitorX, y + monitorY);
    };

    switch (mode) {
    case 0:
        centre();
        break;
    case 2:
        if (primary) {
            int monitorX = 0;
            int monitorY = 0;
            glfwGetMonitorPos(primary, &monitorX, &monitorY);
            glfwSetWindowPos(_window, monitorX, monitorY);
        }
        break;
    case 3:
        glfwSetWindowSizeLimits(_window, MinResizableWidth, MinResizableHeight, GLFW_DONT_CARE,
                                GLFW_DONT_CARE);
        centre();
        break;
    default:
        break;
    }
}

void GLFWView::installCallbacks()
{
    glfwSetWindowPosCallback(_window, guarded<&GLFWView::onGLFWWindowPos>);
    glfwSetWindowSizeCallback(_window, guarded<&GLFWView::onGLFWWindowSize>);
    glfwSetWindowCloseCallback(_window, guarded<&GLFWView::onGLFWWindowClose>);
    glfwSetWindowFocusCallback(_window, guarded<&GLFWView::onGLFWWindowFocus>);
    glfwSetWindowIconifyCallback(_window, guarded<&GLFWView::onGLFWWindowIconify>);
    glfwSetFramebufferSizeCallback(_window, guarded<&GLFWView::onGLFWFramebufferSize>);
    glfwSetMouseButtonCallback(_window, guarded<&GLFWView::onGLFWMouseButton>);
    glfwSetCursorPosCallback(_window, guarded<&GLFWView::onGLFWCursorPos>);
    glfwSetScrollCallback(_window, guarded<&GLFWView::onGLFWScroll>);
    glfwSetKeyCallback(_window, guarded<&GLFWView::onGLFWKey>);
    glfwSetCharCallback(_window, guarded<&GLFWView::onGLFWChar>);
}

// Goes back from the engine's key code to a GLFW key, then asks GLFW for its name. The scancode 0
// is ignored because a key is given. GLFW returns null for keys that print nothing, and the string
// stays its property.
const char* GLFWView::getLayoutKeyName(EventKeyboard::KeyCode keyCode) const
{
    const int glfwKey = KeyCodeMap::firstGlfwKeyFor(keyCode);
    if (glfwKey == GLFW_KEY_UNKNOWN || !_glfwStarted) {
        return nullptr;
    }
    return glfwGetKeyName(glfwKey, 0);
}

void GLFWView::end()
{
    // From here on the callbacks find no current view, so input that still arrives is ignored.
    // Without a window nothing changes.
    if (_window) {
        if (s_currentView == this) {
            s_currentView = nullptr;
        }
        glfwSetWindowShouldClose(_window, GLFW_TRUE);
    }
    // The director releases its reference right after end(), and the run loop its own: the window
    // is destroyed with the last one.
}

void GLFWView::swapBuffers()
{
    if (_window) {
        glfwSwapBuffers(_window);
    }
}

bool GLFWView::windowShouldClose()
{
    if (!_window) {
        // Without a window the run loop would spin without end.
        return true;
    }
    // GLFW's flag is read until it is first seen set. A close callback can still clear it before
    // that; afterwards clearing it has no effect.
    if (!_closeRequested) {
        _closeRequested = glfwWindowShouldClose(_window) == GLFW_TRUE;
    }
    return _closeRequested;
}

int GLFWView::getRefreshRate()
{
    return monitorRefreshRate(pacingMonitor(this));
}

void GLFWView::setSwapInterval(int interval)
{
    // The interval belongs to the current context, which exists just with a window.
    if (isOpenGLReady()) {
        glfwSwapInterval(interval);
    }
}

void GLFWView::closeAsTheWindowWould()
{
    if (_window) {
        // As GLFW does it: the flag first, so that the callback may still clear it.
        glfwSetWindowShouldClose(_window, GLFW_TRUE);
    }
    // Takes the same guarded route as a close that GLFW reports, so the first exception is held
    // and rethrown below. The callback ignores its window argument, so a view without a window may
    // pass null.
    guarded<&GLFWView::onGLFWWindowClose>(_window);
    rethrowHeldException();
}

void GLFWView::pollEvents()
{
    if (_glfwStarted) {
        glfwPollEvents();
    }
    rethrowHeldException();
}

void GLFWView::setFrameSize(float width, float height)
{
    GLView::setFrameSize(width, height);
    adoptFrameSizeAsDesignSize();
    if (_window && width > 0.0f && height > 0.0f) {
        int clientWidth = 0;
        int clientHeight = 0;
        glfwGetWindowSize(_window, &clientWidth, &clientHeight);
        // Compared as whole numbers, so 800.7 matches a window 800 wide and causes no resize. The
        // callback for a resize made here stores the size through the base method and does not
        // come back to this one.
        if (clientWidth != int(width) || clientHeight != int(height)) {
            glfwSetWindowSize(_window, int(width), int(height));
        }
    }
}

void GLFWView::adoptFrameSizeAsDesignSize()
{
    // Applies until a design size is set; after that the frame size no longer replaces it.
    if (isZeroSize(_designResolutionSize) && _screenSize.width > 0.0f && _screenSize.height > 0.0f) {
        setDesignResolutionSize(_screenSize.width, _screenSize.height, _resolutionPolicy);
    }
}

void GLFWView::setCursorVisible(bool isVisible)
{
    if (_window) {
        // The hidden mode leaves the cursor free to move and keeps its positions coming; it is
        // neither locked nor confined.
        glfwSetInputMode(_window, GLFW_CURSOR, isVisible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
    }
}

void GLFWView::setCursor(int width, int height, const unsigned char* rgba, int hotSpotX, int hotSpotY)
{
    if (!_window || width <= 0 || height <= 0 || !rgba) {
        return;
    }
    GLFWimage image;
    image.width = width;
    image.height = height;
    // GLFWimage wants a non-const pointer, but GLFW just reads the pixels and copies them before
    // it returns, so the caller may free them afterwards.
    image.pixels = const_cast<unsigned char*>(rgba);
    GLFWcursor* cursor = glfwCreateCursor(&image, hotSpotX, hotSpotY);
    if (!cursor) {
        return;
    }
    // The new cursor is in use before the old one is destroyed, so the window does not fall back
    // to the default arrow in between. If creation failed above, the old cursor stays.
    glfwSetCursor(_window, cursor);
    if (_cursor) {
        glfwDestroyCursor(_cursor);
    }
    _cursor = cursor;
}

void GLFWView::setIcon(int width, int height, const unsigned char* rgba)
{
    if (!_window || width <= 0 || height <= 0 || !rgba) {
        return;
    }
    GLFWimage image;
    image.width = width;
    image.height = height;
    image.pixels = const_cast<unsigned char*>(rgba);
    glfwSetWindowIcon(_window, 1, &image);
}

void GLFWView::onIconify()
{
    Director* director = Director::getInstance();
    // An already paused director means no background notice and no event. Otherwise both go out
    // before the pause, while the director is still running.
    if (director->isPaused()) {
        return;
    }
    if (Application* app = Application::getInstance()) {
        app->applicationDidEnterBackground();
    }
    dispatchCustom(EVENT_COME_TO_BACKGROUND);
    director->pause();
}

void GLFWView::onRestore()
{
    Director* director = Director::getInstance();
    if (!director->isPaused()) {
        return;
    }
    // The reverse of onIconify: the director runs again before the application and the listeners
    // hear of it.
    director->resume();
    if (Application* app = Application::getInstance()) {
        app->applicationWillEnterForeground();
    }
    dispatchCustom(EVENT_COME_TO_FOREGROUND);
}

void GLFWView::confineCursor(bool confine)
{
    _cursorConfined = confine;
}

void GLFWView::reconfineCursor()
{
    if (_cursorConfined) {
        // Goes through the virtual method, so a subclass that does confine the cursor gets to
        // renew it after a window change.
        confineCursor(true);
    }
}

Vec2 GLFWView::toDesignSpace(float mouseX, float mouseY) const
{
    // Takes off the viewport's offset, flips y and divides by the scale. With a viewport at 0, 0
    // of 1920 x 1080 and scale 1.5, the window point 960, 270 becomes 640, 540. The scales must
    // not be zero.
    return Vec2((mouseX - _viewPortRect.origin.x) / _scaleX,
                (_viewPortRect.origin.y + _viewPortRect.size.height - mouseY) / _scaleY);
}

bool GLFWView::characterToUtf8(unsigned int codePoint, std::string* utf8)
{
    const unsigned int unit = codePoint & 0xFFFFu;
    // Emptied before the checks, so a rejected character leaves no old text behind.
    utf8->clear();
    if (droppedCodePoints().count(unit) || (unit >= 0xD800 && unit <= 0xDFFF)) {
        return false;
    }
    qvutil::appendUtf8(unit, *utf8);
    return true;
}

void GLFWView::dispatchMouseEvent(int type, int button)
{
    EventDispatcher* events = dispatcher();
    if (!events) {
        return;
    }
    // The event lives on the stack; a listener must not keep its pointer beyond the dispatch.
    EventMouse event(static_cast<EventMouse::MouseEventType>(type));
    const Vec2 p = toDesignSpace(_mouseX, _mouseY);
    event.setCursorPosition(p.x, p.y);
    event.setMouseButton(button);
    events->dispatchEvent(&event);
}

// Callbacks

void GLFWView::onGLFWError(int errorCode, const char* description)
{
    GLFWView* view = s_currentView;
    if (!view) {
        return;
    }
    char text[512];
    // Before the window exists, errors add up line by line, so a failed start keeps its whole
    // list. Later each error replaces the text. Messages are cut to fit the buffer.
    if (view->_window) {
        std::snprintf(text, sizeof(text), "GLFWError #%d Happen, %s", errorCode,
                      description ? description : "");
        view->_errorText = text;
    } else {
        std::snprintf(text, sizeof(text), "GLFWError #%d Happen, %s\n", errorCode,
                      description ? description : "");
        view->_errorText += text;
    }
}

void GLFWView::onGLFWWindowPos(GLFWwindow*, int, int)
{
    GLFWView* view = s_currentView;
    if (!view) {
        return;
    }
    if (Director* director = Director::peekInstance()) {
        director->setViewport();
    }
    view->reconfineCursor();
}

void GLFWView::onGLFWWindowSize(GLFWwindow*, int width, int height)
{
    GLFWView* view = s_currentView;
    if (!view || width == 0 || height == 0) {
        // A minimised window reports 0 x 0: the frame keeps its size.
        return;
    }
    // Copied before the frame changes, so the test below sees the design size that held before
    // this resize.
    const Size design = view->_designResolutionSize;
    // The window already has this size, so the base method stores it without sending a resize
    // back.
    view->GLView::setFrameSize(float(width), float(height));
    if (isZeroSize(design)) {
        view->adoptFrameSizeAsDesignSize();
    } else {
        // The same design size is set again so that it is fitted to the new frame.
        view->setDesignResolutionSize(design.width, design.height, view->_resolutionPolicy);
    }
    if (Director* director = Director::peekInstance()) {
        director->setViewport();
    }
    // Sent after the frame, design size and director viewport are updated, so listeners meet the
    // new values.
    dispatchCustom(EVENT_GLVIEW_WINDOW_RESIZED);
    if (view->_window) {
        glViewport(0, 0, width, height);
    }
    view->reconfineCursor();
}

void GLFWView::onGLFWWindowClose(GLFWwindow*)
{
    if (!s_currentView) {
        return;
    }
    // Listeners hear of the close before the application does. The close flag is not touched here;
    // the loop reads it through windowShouldClose.
    dispatchCustom(EVENT_GLVIEW_WINDOW_CLOSING);
    if (Application* app = Application::getInstance()) {
        app->applicationDidEnterBackground();
    }
}

void GLFWView::onGLFWWindowFocus(GLFWwindow*, int focused)
{
    GLFWView* view = s_currentView;
    if (!view) {
        return;
    }
    if (focused) {
        dispatchCustom(EVENT_GLVIEW_WINDOW_FOCUSED);
        view->reconfineCursor();
    } else {
        dispatchCustom(EVENT_GLVIEW_WINDOW_UNFOCUSED);
    }
}

void GLFWView::onGLFWWindowIconify(GLFWwindow*, int iconified)
{
    GLFWView* view = s_currentView;
    if (!view) {
        return;
    }
    if (iconified) {
        view->onIconify();
    } else {
        view->onRestore();
    }
}

void GLFWView::onGLFWFramebufferSize(GLFWwindow*, int, int)
{
    if (GLFWView* view = s_currentView) {
        view->reconfineCursor();
    }
}

void GLFWView::onGLFWMouseButton(GLFWwindow*, int button, int action, int)
{
    GLFWView* view = s_currentView;
    if (!view) {
        return;
    }
    // Bit 31 is the sign bit of an int, so buttons stop at 30.
    if (button >= 0 && button < 31) {
        if (action == GLFW_PRESS) {
            view->_buttonsDown |= 1 << button;
        } else if (action == GLFW_RELEASE) {
            view->_buttonsDown &= ~(1 << button);
        }
    }
    // The left button doubles as a single touch with id 0, which is handled before the mouse event
    // goes out.
    if (button == GLFW_MOUSE_BUTTON_LEFT) {
        intptr_t id = 0;
        float x = view->_mouseX;
        float y = view->_mouseY;
        if (action == GLFW_PRESS) {
            view->_captured = true;
            const Rect& viewport = view->getViewPortRect();
            // A zero viewport has not been set yet and accepts any point. A press outside the
            // viewport sends no touch begin, though the button still counts as captured.
            if (viewport.equals(Rect::ZERO) || viewport.containsPoint(Vec2(x, y))) {
                view->handleTouchesBegin(1, &id, &x, &y);
            }
        } else if (action == GLFW_RELEASE && view->_captured) {
            view->_captured = false;
            view->handleTouchesEnd(1, &id, &x, &y);
        }
    }
    if (action == GLFW_PRESS) {
        view->dispatchMouseEvent(int(EventMouse::MouseEventType::MOUSE_DOWN), button);
    } else if (action == GLFW_RELEASE) {
        view->dispatchMouseEvent(int(EventMouse::MouseEventType::MOUSE_UP), button);
    }
}

void GLFWView::onGLFWCursorPos(GLFWwindow*, double x, double y)
{
    GLFWView* view = s_currentView;
    if (!view) {
        return;
    }
    // Stored first: button and scroll callbacks carry no position and use this last one.
    view->_mouseX = float(x);
    view->_mouseY = float(y);
    if (view->_captured) {
        intptr_t id = 0;
        float tx = view->_mouseX;
        float ty = view->_mouseY;
        view->handleTouchesMove(1, &id, &tx, &ty);
    }
    // A move event names one button, with left before right before middle. With right and middle
    // held, _buttonsDown is 6 and the event says right.
    int button = int(EventMouse::MouseButton::BUTTON_UNSET);
    if (view->_buttonsDown & (1 << GLFW_MOUSE_BUTTON_LEFT)) {
        button = GLFW_MOUSE_BUTTON_LEFT;
    } else if (view->_buttonsDown & (1 << GLFW_MOUSE_BUTTON_RIGHT)) {
        button = GLFW_MOUSE_BUTTON_RIGHT;
    } else if (view->_buttonsDown & (1 << GLFW_MOUSE_BUTTON_MIDDLE)) {
        button = GLFW_MOUSE_BUTTON_MIDDLE;
    }
    view->dispatchMouseEvent(int(EventMouse::MouseEventType::MOUSE_MOVE), button);
}

void GLFWView::onGLFWScroll(GLFWwindow*, double x, double y)
{
    GLFWView* view = s_currentView;
    if (!view) {
        return;
    }
    EventDispatcher* events = dispatcher();
    if (!events) {
        return;
    }
    EventMouse event(EventMouse::MouseEventType::MOUSE_SCROLL);
    const Vec2 p = view->toDesignSpace(view->_mouseX, view->_mouseY);
    event.setCursorPosition(p.x, p.y);
    // The vertical sign is turned: a scroll of 1 upwards in GLFW reaches listeners as -1.
    event.setScrollData(float(x), -float(y));
    events->dispatchEvent(&event);
}

void GLFWView::onGLFWKey(GLFWwindow*, int key, int, int action, int)
{
    // Repeats are dropped, so a held key gives one press and one release.
    if (!s_currentView || action == GLFW_REPEAT) {
        return;
    }
    EventDispatcher* events = dispatcher();
    if (!events) {
        return;
    }
    EventKeyboard event(KeyCodeMap::toKeyCode(key), action == GLFW_PRESS);
    events->dispatchEvent(&event);
}

void GLFWView::onGLFWChar(GLFWwindow*, unsigned int codePoint)
{
    if (!s_currentView) {
        return;
    }
    std::string text;
    if (!characterToUtf8(codePoint, &text) || text.empty()) {
        return;
    }
    // Listeners get a pointer to this local string and must copy the text if they want to keep it.
    dispatchCustom(EVENT_CHARACTER_INPUT, &text);
}

} // namespace cocos2d
