// Base of the window the director draws into. The desktop view derives from it and supplies the
// window, the event pump and the buffer swap; this base keeps the frame size, the design
// resolution (exact fit: the design size is stretched over the whole frame) and the viewport, and
// holds the close request that the director's last pop and the main-menu quit set. It also turns
// window touches into design-space touches and sets the GL viewport and scissor box in points.
#pragma once

#include "engine/base/Ref.h"
#include "engine/events/EventKeyboard.h"
#include "engine/math/Geometry.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

class Touch;

enum class ResolutionPolicy { EXACT_FIT = 0, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH, UNKNOWN };

class GLView : public Ref {
public:
    ~GLView() override;

    // Closes the window at shut-down.
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void pollEvents() {}
    virtual void setCursorVisible(bool isVisible) {}
    virtual void setIMEKeyboardState(bool open) {}
    // The printable name of a key in the current keyboard layout, or null (no window, or a key
    // without one).
    virtual const char* getLayoutKeyName(EventKeyboard::KeyCode keyCode) const { return nullptr; }

    // The refresh rate in Hz of the display that paces the frames; a view without one gives the
    // default rate (60).
    virtual int getRefreshRate() { return 60; }
    // The buffer swap interval of the view's context: 0 swaps at once, n waits for n refreshes.
    // Nothing without a context.
    virtual void setSwapInterval(int interval) {}

    // Sticky: once requested, the run loop sees windowShouldClose and shuts down.
    virtual void requestClose() { _closeRequested = true; }
    bool isCloseRequested() const { return _closeRequested; }
    virtual bool windowShouldClose() { return _closeRequested; }

    // The window's drawable size in pixels; the scale and viewport follow it.
    virtual void setFrameSize(float width, float height);
    virtual Size getFrameSize() const { return _screenSize; }
    // Only EXACT_FIT is built: the design size is stretched over the whole frame. Tells the
    // director the new window size.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    virtual Size getVisibleSize() const { return _designResolutionSize; }
    virtual Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Sets the GL viewport from a rectangle in design points.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    // The viewport of the design area inside the frame, in pixels.
    virtual const Rect& getViewPortRect() const { return _viewPortRect; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // The GL scissor box from a rectangle in design points.
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    // The current scissor box in design points.
    virtual Rect getScissorRect();

    // Window coordinates (pixels, y down) to touches in design points (y up), dispatched to the
    // director's event dispatcher.
    virtual void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]);
    // The design point of a window point.
    Vec2 viewToDesign(float x, float y) const;
    // Releases the touches still held (the desktop view calls it when it closes).
    void releaseTouches();

    void setViewName(const std::string& viewName) { _viewName = viewName; }
    const std::string& getViewName() const { return _viewName; }

protected:
    GLView() = default;

    void updateDesignResolutionSize();
    void handleTouches(int eventCode, int num, intptr_t ids[], float xs[], float ys[]);
    void dispatchTouches(int eventCode, const std::vector<Touch*>& touches);

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::EXACT_FIT;
    std::string _viewName;
    bool _closeRequested = false;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    // Touches that began and have not ended, by id (retained).
    std::unordered_map<intptr_t, Touch*> _touches;
};

} // namespace cocos2d
