// The platform's application object: the process's only instance (getInstance points to it while
// it lives). The engine defines the singleton, the destructor, which destroys the autorelease pool
// manager, and the frame interval (`setAnimationInterval`, `getAnimationInterval`,
// `setVerticalSync`), which it sets through the director's view (GLView's refresh rate and swap
// interval). The run loop (`run`) belongs to the application shell and is defined there
// (platform/runloop), so only programs that link the shell may run an Application; the engine
// itself never calls it.
#pragma once

#include "engine/platform/ApplicationProtocol.h"
#include "engine/platform/FramePacer.h"

namespace cocos2d {

struct ApplicationConfig;

class Application : public ApplicationProtocol {
public:
    Application();
    ~Application() override;

    static Application* getInstance();

    // Runs the frames until the window is to close; 0 after a normal end, 1 when the launch
    // handler refuses.
    int run();
    // The same with the window and context configuration the view is created from.
    int run(ApplicationConfig& config);

    void setAnimationInterval(float interval) override;
    float getAnimationInterval() override;
    // Turns vertical sync on (swap interval 1) or off (0) in the window's context, once there is
    // one. The frames seen so far were paced by the old swap interval: the pacer judges anew.
    void setVerticalSync(bool enabled);

protected:
    // The frame interval, the sleeping limiter and the probe that turns it on.
    FramePacer _pacing;

private:
    static Application* s_sharedApplication;
};

} // namespace cocos2d
