/*
 * Converts between window pixels and design points, and turns raw window touches into touch
 * events. The frame size and design size together give one scale per axis, which the viewport,
 * scissor and touch conversions all share. Touch input runs through handleTouches, which keeps a
 * map of the touches in progress, and then dispatchTouches, which passes an event to the
 * director's dispatcher. The map owns a reference to each held touch until it ends, is cancelled
 * or is replaced, or until releaseTouches drops them all.
 */
#include "engine/view/GLView.h"

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace cocos2d {

GLView::~GLView()
{
    releaseTouches();
}

void GLView::setFrameSize(float width, float height)
{
    _screenSize = Size(width, height);
    // Until a design size is set there is nothing to scale, so the frame size is only stored. The
    // two sizes may therefore be set in either order.
    if (_designResolutionSize.width > 0.0f && _designResolutionSize.height > 0.0f) {
        updateDesignResolutionSize();
    }
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    // Both sides are used as divisors for the scale, so a size that is not positive is ignored and
    // the previous one stays.
    if (width <= 0.0f || height <= 0.0f) {
        return;
    }
    _designResolutionSize = Size(width, height);
    // Only stored: the scale computation below does not look at the policy.
    _resolutionPolicy = policy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize()
{
    // A frame without area, such as a minimized window may report, would give a scale of 0, and
    // the conversions back to design points divide by the scale.
    if (_screenSize.width <= 0.0f || _screenSize.height <= 0.0f) {
        _scaleX = 1.0f;
        _scaleY = 1.0f;
    } else {
        // The axes scale independently: an 800 x 600 design in a 1600 x 900 frame gives 2.0 and
        // 1.5, and a viewport that covers the frame.
        _scaleX = _screenSize.width / _designResolutionSize.width;
        _scaleY = _screenSize.height / _designResolutionSize.height;
    }
    _viewPortRect =
        Rect(0.0f, 0.0f, _designResolutionSize.width * _scaleX, _designResolutionSize.height * _scaleY);
    if (Director* director = Director::peekInstance()) {
        // Only the view the director currently uses may change its window size.
        if (director->getOpenGLView() == this) {
            director->updateWinSize(_designResolutionSize);
        }
    }
}

void GLView::setViewPortInPoints(float x, float y, float w, float h)
{
    glViewport(GLint(std::lround(x * _scaleX + _viewPortRect.origin.x)),
               GLint(std::lround(y * _scaleY + _viewPortRect.origin.y)), GLsizei(std::lround(w * _scaleX)),
               GLsizei(std::lround(h * _scaleY)));
}

void GLView::setScissorInPoints(float x, float y, float w, float h)
{
    // The edges are rounded outward so that no partly covered pixel is clipped. At scale 1.5, x =
    // 1 and w = 1 span 1.5 to 3.0, which becomes pixels 1 to 3, a width of 2.
    const auto x0 = GLint(std::floor(x * _scaleX + _viewPortRect.origin.x));
    const auto y0 = GLint(std::floor(y * _scaleY + _viewPortRect.origin.y));
    const auto x1 = GLint(std::ceil((x + w) * _scaleX + _viewPortRect.origin.x));
    const auto y1 = GLint(std::ceil((y + h) * _scaleY + _viewPortRect.origin.y));
    // A negative width or height makes glScissor fail with GL_INVALID_VALUE and keep the old box,
    // so it becomes an empty box instead.
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

bool GLView::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

Rect GLView::getScissorRect()
{
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    const float x = (float(box[0]) - _viewPortRect.origin.x) / _scaleX;
    const float y = (float(box[1]) - _viewPortRect.origin.y) / _scaleY;
    return Rect(x, y, float(box[2]) / _scaleX, float(box[3]) / _scaleY);
}

Vec2 GLView::viewToDesign(float x, float y) const
{
    // Window y runs down and design y runs up: in a frame 900 high at scale 1.5, window y = 150
    // becomes 750 and then design y = 500.
    const float glY = _screenSize.height - y;
    return Vec2((x - _viewPortRect.origin.x) / _scaleX, (glY - _viewPortRect.origin.y) / _scaleY);
}

void GLView::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouches(int(EventTouch::EventCode::BEGAN), num, ids, xs, ys);
}

void GLView::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouches(int(EventTouch::EventCode::MOVED), num, ids, xs, ys);
}

void GLView::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouches(int(EventTouch::EventCode::ENDED), num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouches(int(EventTouch::EventCode::CANCELLED), num, ids, xs, ys);
}

// Updates the touch map for the whole batch first and dispatches afterwards, so listeners see the
// touches of one call in a single event. Entries beyond MAX_TOUCHES are dropped.
void GLView::handleTouches(int eventCode, int num, intptr_t ids[], float xs[], float ys[])
{
    const auto code = EventTouch::EventCode(eventCode);
    std::vector<Touch*> touches;
    std::vector<Touch*> finished;
    std::vector<Touch*> replaced;
    for (int i = 0; i < num && i < EventTouch::MAX_TOUCHES; ++i) {
        const Vec2 p = viewToDesign(xs[i], ys[i]);
        auto it = _touches.find(ids[i]);
        Touch* touch = nullptr;
        if (code == EventTouch::EventCode::BEGAN) {
            if (it != _touches.end()) {
                // A begin for a touch still held (its end was lost, e.g. with the focus): the
                // old touch is cancelled first, so no listener keeps it as claimed.
                replaced.push_back(it->second);
                _touches.erase(it);
            }
            touch = new Touch();
            touch->setTouchInfo(int(ids[i]), p.x, p.y);
            // The map takes over the reference from new; it is released when the touch finishes,
            // is replaced or is dropped by releaseTouches.
            _touches[ids[i]] = touch;
        } else {
            // A move or end without a known begin is skipped, so listeners get no touch that never
            // started.
            if (it == _touches.end()) {
                continue;
            }
            touch = it->second;
            touch->setTouchInfo(int(ids[i]), p.x, p.y);
            if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED) {
                // The touch leaves the map before the dispatch, but its reference is kept in
                // finished. A listener that calls releaseTouches then cannot release it a second
                // time.
                _touches.erase(it);
                finished.push_back(touch);
            }
        }
        touches.push_back(touch);
    }
    if (!replaced.empty()) {
        // The cancel goes out before the new event, so listeners let go of the old touch before
        // they see its successor.
        dispatchTouches(int(EventTouch::EventCode::CANCELLED), replaced);
        for (Touch* touch : replaced) {
            touch->release();
        }
    }
    dispatchTouches(eventCode, touches);
    // Released only now because the event just dispatched still pointed to these touches.
    for (Touch* touch : finished) {
        touch->release();
    }
}

void GLView::dispatchTouches(int eventCode, const std::vector<Touch*>& touches)
{
    if (!touches.empty()) {
        // The event lives on the stack, so a listener must not keep a pointer to it after the
        // dispatch.
        EventTouch event;
        event.setEventCode(EventTouch::EventCode(eventCode));
        event.setTouches(touches);
        if (Director* director = Director::peekInstance()) {
            if (EventDispatcher* dispatcher = director->getEventDispatcher()) {
                dispatcher->dispatchEvent(&event);
            }
        }
    }
}

// Sends no cancel event to listeners. Clearing the map makes a repeated call harmless, as when the
// destructor runs after an earlier release.
void GLView::releaseTouches()
{
    for (auto& entry : _touches) {
        entry.second->release();
    }
    _touches.clear();
}

} // namespace cocos2d
