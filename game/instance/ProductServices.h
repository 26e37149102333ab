// What the product's game side needs of the platform, handed to it at start-up: the game model
// links neither the engine nor the platform's profile, so the shell installs the main-thread
// queue, the player's context and the profile's saver, and the save-games folder here (the
// profile's property store comes through game::setProfilePropertiesSource). Without an
// installed service a local stand-in serves: a queue that runPendingMainThreadCalls drains, and the folder
// "savegames" at the top of the save root.
#pragma once

#include "platform/files/FilePath.h"

#include <cstddef>
#include <functional>

namespace glimmerix {
class Properties;
}

namespace game {
class Context;
}

namespace varnholt {

using MainThreadPoster = std::function<void(std::function<void()>)>;

// Installed once, before any other thread starts.
void setMainThreadPoster(MainThreadPoster poster);
// Appends the call to the main-thread queue. Any thread.
void postToMainThread(std::function<void()> call);
// Runs the calls queued on the stand-in queue (none when the real queue is installed), in the
// order queued; calls queued meanwhile wait for the next drain. Returns how many ran.
std::size_t runPendingMainThreadCalls();

void setSaveGamesFolder(const qvutil::Directory& folder);
// The root of all save groups.
qvutil::Directory getSaveGamesFolder();

// The player's context and the saver of the player's profile. Null restores the stand-ins.
void setPlayerProfile(game::Context* context, std::function<bool()> saver);
game::Context* getPlayerContext();
// The player's property store (town level, experience, research): game::getProfileProperties.
glimmerix::Properties& getPlayerProperties();
// Saves the player's profile; true without a saver.
bool savePlayerProfile();

} // namespace varnholt
