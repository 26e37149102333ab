// The desktop view: the game's single window and its OpenGL context on GLFW and GLEW. It opens the
// window in one of four modes from the configuration record (0 fixed-size window, 1 fullscreen on
// the primary monitor, 2 borderless window covering the primary monitor, 3 resizable window),
// switches modes at run time, turns GLFW's window, mouse, keyboard and text callbacks into engine
// events and the custom events of ViewEvents.h, and tells the run loop when the window is to close.
//
// GLFW callbacks talk to the current view (the one whose init ran last, until its end). Main thread
// only; the callbacks run inside pollEvents.
#pragma once

#include "engine/events/EventKeyboard.h"
#include "engine/math/Vec2.h"
#include "engine/view/GLView.h"
#include "platform/view/ApplicationConfig.h"

#include <string>

struct GLFWwindow;
struct GLFWmonitor;
struct GLFWcursor;

namespace cocos2d {

class GLFWView : public GLView {
public:
    // The window side limits of the resizable mode.
    static constexpr int MinResizableWidth = 480;
    static constexpr int MinResizableHeight = 320;

    ~GLFWView() override;

    // Creates the window from the record. A window that cannot be created leaves the view without
    // one (isOpenGLReady is false); init itself still succeeds.
    bool init(const ApplicationConfig& config);

    // Opens or switches the window to `mode` (0..3); a size of 0 or less lets the mode choose.
    virtual void setWindowMode(int mode, int width, int height);
    virtual int getWindowMode() const { return _windowMode; }
    // Mode 1 at the monitor's largest video mode.
    void setFullscreen() { setWindowMode(1, -1, -1); }
    // Mode 0 at the given size.
    void setWindowed(int width, int height) { setWindowMode(0, width, height); }

    // The printable name of the key for the current keyboard layout, or null.
    const char* getLayoutKeyName(EventKeyboard::KeyCode keyCode) const override;

    // Asks GLFW to close the window and stops being the current view. The window itself goes
    // with the last reference.
    void end() override;
    bool isOpenGLReady() override { return _window != nullptr; }
    void swapBuffers() override;
    // Sticky. A view without a window reports true: there is nothing to run frames for.
    bool windowShouldClose() override;
    // The refresh rate of the monitor that paces the frames (see pacingMonitor in FramePacing.h).
    int getRefreshRate() override;
    void setSwapInterval(int interval) override;
    // Closes the window as the window manager's close message does: the close flag is set, then
    // "glview_window_closing" and the application's background handler run (which save the game
    // and the profile). An exception a listener raises is thrown from here.
    void closeAsTheWindowWould();
    // Delivers the window's events. GLFW is C, so an exception a listener raises during the poll
    // is held until GLFW has returned and then thrown from here.
    void pollEvents() override;
    // Stores the frame size and resizes the window to it when it differs.
    void setFrameSize(float width, float height) override;
    void setCursorVisible(bool isVisible) override;
    // An image of 0 or less pixels or without pixels is ignored.
    virtual void setCursor(int width, int height, const unsigned char* rgba, int hotSpotX, int hotSpotY);
    virtual void setIcon(int width, int height, const unsigned char* rgba);

    // The window was minimised: the application goes to the background and the director pauses.
    virtual void onIconify();
    // The window was restored: the director resumes and the application comes to the foreground.
    virtual void onRestore();

    // This platform has no cursor clipping: the flag is kept for the options and re-applied on
    // window changes as a no-op.
    virtual void confineCursor(bool confine);
    bool isCursorConfined() const { return _cursorConfined; }

    GLFWwindow* getWindow() const { return _window; }
    GLFWmonitor* getMonitor() const { return _monitor; }
    void setMonitor(GLFWmonitor* monitor) { _monitor = monitor; }
    const std::string& getErrorText() const { return _errorText; }
    bool isCaptured() const { return _captured; }

    // The view GLFW callbacks talk to, or null.
    static GLFWView* getCurrentView() { return s_currentView; }

    // A window point (pixels, y down) in design space (points, y up).
    Vec2 toDesignSpace(float mouseX, float mouseY) const;

    // The character callback's conversion: the code point's low 16 bits as one UTF-16 unit in
    // UTF-8. False (no text) for the ten private-use code points some keyboards send for arrow and
    // editing keys, and for a lone surrogate.
    static bool characterToUtf8(unsigned int codePoint, std::string* utf8);

    // GLFW callbacks. Public so that tests can feed input to the current view without a window
    // system; each does nothing when there is no current view.
    static void onGLFWError(int errorCode, const char* description);
    static void onGLFWWindowPos(GLFWwindow* window, int x, int y);
    static void onGLFWWindowSize(GLFWwindow* window, int width, int height);
    static void onGLFWWindowClose(GLFWwindow* window);
    static void onGLFWWindowFocus(GLFWwindow* window, int focused);
    static void onGLFWWindowIconify(GLFWwindow* window, int iconified);
    static void onGLFWFramebufferSize(GLFWwindow* window, int width, int height);
    static void onGLFWMouseButton(GLFWwindow* window, int button, int action, int modifiers);
    static void onGLFWCursorPos(GLFWwindow* window, double x, double y);
    static void onGLFWScroll(GLFWwindow* window, double x, double y);
    static void onGLFWKey(GLFWwindow* window, int key, int scancode, int action, int modifiers);
    static void onGLFWChar(GLFWwindow* window, unsigned int codePoint);

protected:
    GLFWView();

    void installCallbacks();
    // The window placement of a mode after creation or a switch.
    void placeWindow(int mode, int width, int height);
    void reconfineCursor();
    void dispatchMouseEvent(int type, int button);
    // Design resolution of zero becomes the frame size.
    void adoptFrameSizeAsDesignSize();

    int _windowMode = -1;
    GLFWwindow* _window = nullptr;
    GLFWmonitor* _monitor = nullptr;
    GLFWcursor* _cursor = nullptr;
    std::string _errorText;
    float _mouseX = 0.0f;
    float _mouseY = 0.0f;
    bool _captured = false;
    bool _cursorConfined = false;
    // Mouse buttons held, one bit per GLFW button, for the button of move events.
    int _buttonsDown = 0;
    bool _glfwStarted = false;

    static GLFWView* s_currentView;
};

} // namespace cocos2d
