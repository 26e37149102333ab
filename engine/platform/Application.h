// The platform's application object: the process's only instance (getInstance points to it while
// it lives). The engine defines the singleton and the destructor, which destroys the autorelease
// pool manager; the run loop (`run`) and the frame interval (`setAnimationInterval`,
// `getAnimationInterval`) belong to the application shell and are defined there, so only
// programs that link the shell may create an Application. The engine itself never calls them.
#pragma once

#include "engine/platform/ApplicationProtocol.h"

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

protected:
    // Milliseconds per frame and whether the run loop sleeps away the rest of each frame.
    int _frameIntervalMs = 16;
    bool _frameLimiter = true;

private:
    static Application* s_sharedApplication;
};

} // namespace cocos2d
