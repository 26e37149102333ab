/*
 * Takes the process from platform start-up through the run loop to the release of the model's
 * services. One configuration record is filled twice, first with fixed defaults and then from the
 * user profile, before the delegate runs with it. The model hooks go in before the profile is
 * first fetched, so its player folder look-up is already set.
 */
#include "app/ApplicationMain.h"

#include "app/AppDelegate.h"
#include "app/ModelHooks.h"
#include "app/PlatformInit.h"
#include "platform/profile/UserProfile.h"

namespace varnholt {

void applyStartupDefaults(cocos2d::ApplicationConfig& config)
{
    config.width = 1280;
    config.height = 720;
    config.vsync = true;
    config.redBits = 8;
    config.greenBits = 8;
    config.blueBits = 8;
    config.alphaBits = 0;
    config.glMajorVersion = 2;
    config.glMinorVersion = 0;
}

// Leaves the OpenGL version alone, so applyStartupDefaults has to run first.
void applyProfileSettings(cocos2d::ApplicationConfig& config, const game::UserProfile& profile)
{
    config.title = DisplayTitle;
    const int windowMode = profile.getWindowMode();
    const int width = profile.getResolutionWidth();
    const int height = profile.getResolutionHeight();
    const bool vsync = profile.isVSyncEnabled();

    config.redBits = 8;
    config.greenBits = 8;
    config.blueBits = 8;
    config.alphaBits = 8;
    config.depthBits = 24;
    config.stencilBits = 8;

    // A stored -1 also passes through in the other modes; the delegate's launch then replaces it.
    config.width = windowMode == 3 ? -1 : width;
    config.height = windowMode == 3 ? -1 : height;
    config.windowMode = windowMode;
    config.vsync = vsync;
}

} // namespace varnholt

varnholt::AppDelegate* createAppDelegate(cocos2d::ApplicationConfig& config)
{
    varnholt::applyProfileSettings(config, *game::UserProfile::getInstance());
    return new varnholt::AppDelegate();
}

int applicationMain()
{
    qvutil::initPlatform();
    varnholt::installModelHooks();

    cocos2d::ApplicationConfig config;
    varnholt::applyStartupDefaults(config);
    varnholt::AppDelegate* delegate = createAppDelegate(config);
    const int result = delegate->run(config);
    delete delegate;
    varnholt::releaseModelServices();
    return result;
}
