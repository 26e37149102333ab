// The property store of the player's profile as the game model reaches it: research, daily-reward
// and other keys that belong to the player rather than to one map. The profile lives in a library
// the model does not link, so the game installs the source at start-up; without one a store of
// this process serves (tests, the headless runner), which is lost at exit.
#pragma once

#include "framework/core/Properties.h"

namespace game {

using ProfilePropertiesSource = glimmerix::Properties* (*)();

// Null goes back to the store of this process.
void setProfilePropertiesSource(ProfilePropertiesSource source);
// The installed source's store; never null.
glimmerix::Properties& getProfileProperties();

} // namespace game
