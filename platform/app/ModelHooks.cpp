/*
 * Connects the game model to the random generator, the sprite-frame cache, the main-thread queue
 * and the player's profile. installModelHooks() hands over small functions that fetch the engine
 * and profile singletons on each call. releaseModelServices() withdraws the profile again at the
 * end.
 */
#include "platform/app/ModelHooks.h"

#include "engine/2d/SpriteFrameCache.h"
#include "game/eco/ModifierCatalogue.h"
#include "game/instance/ProductServices.h"
#include "game/instance/ProfileProperties.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "game/quests/Objective.h"
#include "game/quests/ui/UiObjectiveHooks.h"
#include "game/world/RandomSource.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/profile/UserProfile.h"
#include "platform/util/Random.h"

#include <cstdint>
#include <functional>
#include <string>

namespace varnholt {

namespace {

std::uint32_t nextGlobalRandom()
{
    return qvutil::globalRandom.nextUInt32();
}

bool hasSpriteFrame(const std::string& frameName)
{
    return cocos2d::SpriteFrameCache::getInstance()->hasSpriteFrame(frameName);
}

// The pointer leads into the profile singleton, which keeps ownership.
glimmerix::Properties* profileProperties()
{
    return &game::UserProfile::getInstance()->getProperties();
}

} // namespace

void installModelHooks()
{
    game::map::setRandomSource(&nextGlobalRandom);
    game::eco::ModifierCatalogue::setFrameLookup(&hasSpriteFrame);
    game::setProfilePropertiesSource(&profileProperties);
    game::Objective::setFrameLookup(&hasSpriteFrame);
    game::installUiObjectiveHooks();
    setMainThreadPoster([](std::function<void()> call) { qvutil::runOnMainThread(std::move(call)); });
    game::UserProfile* profile = game::UserProfile::getInstance();
    // The model gets the profile itself and a way to save it.
    setPlayerProfile(profile, [] { return game::UserProfile::getInstance()->save(); });
    setSaveGamesFolder(profile->getSaveGamesFolder());
}

void releaseModelServices()
{
    // Only the watcher and the profile hooks go; the random source, frame look-ups and main-thread
    // poster stay installed.
    VarnholtSaveGameSpaceWatcher::releaseInstance();
    setPlayerProfile(nullptr, nullptr);
    game::setProfilePropertiesSource(nullptr);
}

} // namespace varnholt
