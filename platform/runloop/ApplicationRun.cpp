// The run loop of the engine's application class (declared by the engine, defined here because it
// opens the desktop view, pumps the platform's main-thread queue and shuts the platform down); the
// frame interval it paces by starts at the view's monitor's rate.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/StartupTrace.h"
#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/managers/CCSingleton.h"
#include "platform/runloop/ApplicationShutdown.h"
#include "platform/store/StoreClient.h"
#include "platform/view/ApplicationConfig.h"
#include "platform/view/FramePacing.h"
#include "platform/view/FrameTimeLog.h"
#include "platform/view/OpenGLView.h"
#include "platform/view/WindowCloseRequest.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

namespace cocos2d {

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

    _pacing.setInterval(frameIntervalForRefreshRate(monitorRefreshRate(pacingMonitor(view))), false);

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
    _pacing.start(currentMilliseconds());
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
        const uint32_t sleepMs = _pacing.frameEnded(currentMilliseconds());
        if (sleepMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
        }
    }

    runShutdownSequence(this, view);
    return 0;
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
