// The game's application object. The run loop launches it once; the window tells it when it is
// minimised, restored or closed; the run loop calls its termination hook after the last frame.
// The launch settles the window size, listens to the display and window-size events, sets the
// search paths, design resolution, cursor and icon, and starts the more-games manager, whose
// "closed" answer (one frame later) starts the first scene. Going to the background pauses the
// director and all sound and saves the user profile; the termination hook saves it when the
// background handler has not already done so on the way out. Main thread only.
#pragma once

#include "engine/platform/Application.h"
#include "platform/moregames/MoreGamesManager.h"

#include <string>

namespace cocos2d {
class EventListenerCustom;
class GLView;
} // namespace cocos2d

namespace varnholt {

class AppDelegate : public cocos2d::Application, public qvutil::MoreGamesDelegate {
public:
    // The audio pause reason the background sets.
    static constexpr int BackgroundAudioPauseReason = 1;
    // The smallest frame the display-change listener keeps.
    static constexpr int MinimumFrameWidth = 1280;
    static constexpr int MinimumFrameHeight = 720;

    AppDelegate();
    ~AppDelegate() override;

    // Always true.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Never throws.
    void applicationWillTerminate() override;

    void onMoreGamesClosed(const std::string& moduleName) override;

    bool isPauseOnBackground() const { return m_pauseOnBackground; }
    void setPauseOnBackground(bool pause) { m_pauseOnBackground = pause; }

private:
    void settleFirstStartResolution(cocos2d::GLView* view);
    void addEventListeners(cocos2d::GLView* view);
    void applyCursorAndIcon(cocos2d::GLView* view);
    void startMoreGames();
    // The running scene hears that the application is (in)active.
    void notifyActiveStateChanged(bool active);
    void runDailyRewardHooks();
    // The game's caches and services that must go before the director is reset.
    void tearDownGameServices();
    // Saves a profile that was used; a failed write is reported, never thrown into the window.
    void saveProfile();

    cocos2d::EventListenerCustom* m_resizedListener = nullptr;
    cocos2d::EventListenerCustom* m_displayListener = nullptr;
    bool m_pauseOnBackground = true;
    // The profile was saved by the background handler and nothing came to the foreground since.
    bool m_profileSavedInBackground = false;
};

} // namespace varnholt
