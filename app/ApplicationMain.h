// The application main: platform initialisation, the window configuration record, the delegate
// and the run loop, and what remains of the shut-down after the run loop has done its part.
#pragma once

#include "platform/view/ApplicationConfig.h"

namespace game {
class UserProfile;
}

namespace varnholt {

class AppDelegate;

// The product's display title, which is also the window title.
inline constexpr const char* DisplayTitle = "Varnholt";

// 1280 x 720, vertical sync on, 8/8/8/0 colour bits, OpenGL 2.0.
void applyStartupDefaults(cocos2d::ApplicationConfig& config);

// The title, the profile's window mode, resolution and vertical sync, RGBA 8/8/8/8, depth 24 and
// stencil 8. The resizable mode (3) gets -1 x -1 whatever the profile stores: the view picks.
void applyProfileSettings(cocos2d::ApplicationConfig& config, const game::UserProfile& profile);

} // namespace varnholt

// Fills the record from the user profile (loading it on first use) and returns the new delegate,
// which becomes the application instance.
varnholt::AppDelegate* createAppDelegate(cocos2d::ApplicationConfig& config);

// Returns the run loop's result: 0 after a normal end.
int applicationMain();
