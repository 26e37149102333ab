// The application interface the engine calls back: launch, background and foreground, the
// termination hook and the frame interval.
#pragma once

namespace cocos2d {

class ApplicationProtocol {
public:
    virtual ~ApplicationProtocol() = default;

    // The launch handler; false ends the run loop at once.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Called by the run loop after the last frame; must not throw.
    virtual void applicationWillTerminate() {}
    // Seconds per frame.
    virtual void setAnimationInterval(float interval) = 0;
    virtual float getAnimationInterval() = 0;
};

} // namespace cocos2d
