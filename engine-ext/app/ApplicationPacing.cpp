// The frame interval of the engine's application class (declared by the engine, defined here
// because it needs the desktop view); the run loop that paces its frames by it is the platform's
// (platform/runloop/ApplicationRun.cpp).
#include "engine-ext/app/FramePacing.h"
#include "engine-ext/app/OpenGLView.h"
#include "engine/core/Director.h"
#include "engine/platform/Application.h"

#include <GLFW/glfw3.h>

namespace cocos2d {

GLFWmonitor* pacingMonitor(GLFWView* view)
{
    if (!view || !view->isOpenGLReady()) {
        return nullptr;
    }
    GLFWmonitor* monitor = view->getMonitor();
    if (!monitor) {
        monitor = glfwGetPrimaryMonitor();
        view->setMonitor(monitor);
    }
    return monitor;
}

void Application::setAnimationInterval(float interval)
{
    Director* director = Director::peekInstance();
    auto* view = director ? dynamic_cast<GLFWView*>(director->getOpenGLView()) : nullptr;
    const AnimationIntervalSettings settings =
        animationIntervalSettings(interval, monitorRefreshRate(pacingMonitor(view)));
    if (!settings.accepted) {
        return;
    }
    _pacing.setInterval(settings.frameIntervalMs, settings.limiter);
    if (view && view->isOpenGLReady()) {
        glfwSwapInterval(settings.swapInterval);
    }
}

float Application::getAnimationInterval()
{
    return float(double(_pacing.frameIntervalMs()) / 1000.0);
}

void Application::setVerticalSync(bool enabled)
{
    Director* director = Director::peekInstance();
    GLView* view = director ? director->getOpenGLView() : nullptr;
    if (view && view->isOpenGLReady()) {
        glfwSwapInterval(enabled ? 1 : 0);
    }
    _pacing.restartProbe();
}

} // namespace cocos2d
