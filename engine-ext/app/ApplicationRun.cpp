// The run loop and frame interval of the engine's application class (declared by the engine,
// defined here because they need the desktop view and the platform layer).
#include "engine-ext/app/ApplicationConfig.h"
#include "engine-ext/app/ApplicationShutdown.h"
#include "engine-ext/app/FramePacing.h"
#include "engine-ext/app/FrameTimeLog.h"
#include "engine-ext/app/OpenGLView.h"
#include "engine-ext/app/WindowCloseRequest.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/StartupTrace.h"
#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/managers/CCSingleton.h"
#include "platform/store/StoreClient.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

namespace cocos2d {

namespace {

// The monitor whose refresh rate paces the frames: the view's, else the primary monitor, which
// then becomes the view's.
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

} // namespace

int Application::run()
{
    ApplicationConfig config;
    return run(config);
}

int Application::run(ApplicationConfig& config)
{
    StartupTrace::begin("launch: window and GL context");
    Director* director = Director::getInstance();
    OpenGLView* view = OpenGLView::create(config);
    StartupTrace::end("launch: window and GL context");
    if (view && view->isOpenGLReady()) {
        director->setOpenGLView(view);
        qvutil::installMainThreadPump();
    }

    _frameIntervalMs = frameIntervalForRefreshRate(monitorRefreshRate(pacingMonitor(view)));
    _frameLimiter = false;

    if (!view || !view->isOpenGLReady()) {
        // Without a window there is nothing to run frames for; shut down instead of spinning.
        std::fprintf(stderr, "The game window could not be created. %s\n",
                     view ? view->getErrorText().c_str() : "");
        if (view) {
            view->retain();
        }
        runShutdownSequence(this, view);
        return 1;
    }

    // Frames run from the launch on, before the first scene exists: the platform pump inside them
    // delivers the message that starts that scene.
    director->startAnimation();
    StartupTrace::begin("launch: application set-up");
    if (!applicationDidFinishLaunching()) {
        return 1;
    }
    StartupTrace::next("launch: application set-up", "launch: first frame drawn");

    view->retain();
    // Only measuring runs set its variable.
    FrameTimeLog frameLog;
    bool firstFrame = true;
    uint32_t last = currentMilliseconds();
    uint32_t frameStart = last;
    DisplayPaceProbe paceProbe;
    while (!view->windowShouldClose()) {
        if (takeWindowCloseRequest()) {
            // A termination signal: the window closes the normal way, on this thread.
            view->closeAsTheWindowWould();
            continue;
        }
        const auto frameBegin = std::chrono::steady_clock::now();
        view->pollEvents();
        director->mainLoop();
        const auto frameEnd = std::chrono::steady_clock::now();
        frameLog.record(frameBegin, frameEnd);
        if (firstFrame) {
            firstFrame = false;
            StartupTrace::end("launch: first frame drawn");
            StartupTrace::end("launch: window, GL and engine, to the first frame");
        }
        if (!_frameLimiter) {
            // Without vertical sync, or with swaps that do not wait for it, frames would come as
            // fast as they are drawn: once they clearly outrun the display, they are paced to it.
            const uint32_t now = currentMilliseconds();
            if (paceProbe.record(elapsedMilliseconds(now, frameStart), _frameIntervalMs)) {
                _frameLimiter = true;
                last = now;
            }
            frameStart = now;
        }
        if (_frameLimiter) {
            const uint32_t now = currentMilliseconds();
            const uint32_t sleepMs =
                limiterSleepMilliseconds(elapsedMilliseconds(now, last), _frameIntervalMs);
            if (sleepMs > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
            }
            // The next frame starts when the sleep was to end: its own work is what it measures,
            // and what the sleep overran is taken from the next one.
            last = now + sleepMs;
        }
    }

    runShutdownSequence(this, view);
    return 0;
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
    _frameIntervalMs = settings.frameIntervalMs;
    _frameLimiter = settings.limiter;
    if (view && view->isOpenGLReady()) {
        glfwSwapInterval(settings.swapInterval);
    }
}

float Application::getAnimationInterval()
{
    return float(double(_frameIntervalMs) / 1000.0);
}

void runShutdownSequence(Application* app, GLView* view)
{
    if (app) {
        try {
            app->applicationWillTerminate();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Shut-down: the termination hook failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "Shut-down: the termination hook failed.\n");
        }
    }

    PoolManager::getInstance()->getCurrentPool()->clear();

    if (Director* director = Director::peekInstance()) {
        director->reset();
        if (GLView* directorView = director->getOpenGLView()) {
            directorView->end();
            director->setOpenGLView(nullptr);
        }
        director->release();
    }

    if (view) {
        view->release();
    }

    SteamAPI_Shutdown();
    qvutil::releaseSingletons();
}

} // namespace cocos2d
