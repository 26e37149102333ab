/*
 * Registers the process's application object and turns requests for a frame interval or vertical
 * sync into settings for the frame pacer and the view's swap interval. Both requests work without
 * a director or view; then only the pacer changes.
 */
#include "engine/platform/Application.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/view/GLView.h"

namespace cocos2d {

Application* Application::s_sharedApplication = nullptr;

Application::Application()
{
    s_sharedApplication = this;
}

Application::~Application()
{
    // The pools go first, while getInstance still returns this object.
    PoolManager::destroyInstance();
    if (s_sharedApplication == this) {
        s_sharedApplication = nullptr;
    }
}

Application* Application::getInstance()
{
    return s_sharedApplication;
}

void Application::setAnimationInterval(float interval)
{
    Director* director = Director::peekInstance();
    GLView* view = director ? director->getOpenGLView() : nullptr;
    // For example, 1/30 s at 60 Hz gives 33 ms, swap interval 2 and no limiter.
    const AnimationIntervalSettings settings =
        animationIntervalSettings(interval, view ? view->getRefreshRate() : DefaultRefreshRate);
    if (!settings.accepted) {
        return;
    }
    _pacing.setInterval(settings.frameIntervalMs, settings.limiter);
    if (view) {
        view->setSwapInterval(settings.swapInterval);
    }
}

float Application::getAnimationInterval()
{
    // Reports the stored whole milliseconds: after a request for 1/60 s it returns 0.016.
    return float(double(_pacing.frameIntervalMs()) / 1000.0);
}

void Application::setVerticalSync(bool enabled)
{
    Director* director = Director::peekInstance();
    if (GLView* view = director ? director->getOpenGLView() : nullptr) {
        view->setSwapInterval(enabled ? 1 : 0);
    }
    _pacing.restartProbe();
}

} // namespace cocos2d
