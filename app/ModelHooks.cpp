/*
 * Connects the game model to the engine and platform through small adapter functions that it calls
 * back later. Installing only hands these over; the random generator, frame cache and social
 * manager are consulted anew at each call, so an answer follows their current state.
 */
#include "app/ModelHooks.h"

#include "engine/2d/SpriteFrameCache.h"
#include "game/eco/ModifierCatalogue.h"
#include "game/instance/PlayerProfile.h"
#include "game/instance/ProductServices.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "game/quests/Objective.h"
#include "game/world/RandomSource.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/profile/UserProfile.h"
#include "platform/social/SocialGamingManager.h"
#include "platform/util/Random.h"
#include "scenes/NextScenarioLoader.h"
#include "ui/hud/VarnholtGameUi.h"
#include "ui/quests/UiObjectiveHooks.h"

#include <cstdint>
#include <functional>
#include <string>

namespace varnholt {

namespace {

// Each draw advances the platform's shared generator, so an extra call changes the numbers that
// follow.
std::uint32_t nextGlobalRandom()
{
    return qvutil::globalRandom.nextUInt32();
}

bool hasSpriteFrame(const std::string& frameName)
{
    return cocos2d::SpriteFrameCache::getInstance()->hasSpriteFrame(frameName);
}

// The store back end with per-player folders keeps each signed-in player's profile apart.
std::string playerFolder()
{
    qvutil::SocialGamingManager* social = qvutil::SocialGamingManager::getInstance();
    if (social->getConnectorType("SocialGamingPlugin") != "gameroom") {
        return std::string();
    }
    qvutil::SocialGamingPlayer* player = social->getLocalPlayer();
    // A player with id "42" gives "fb-42"; with no player or an empty id the result is empty, as
    // with any other back end.
    return player && !player->id.empty() ? "fb-" + player->id : std::string();
}

} // namespace

void installModelHooks()
{
    // Must be set before the profile is first loaded, which createAppDelegate does soon after.
    game::UserProfile::setPlayerFolderLookup(&playerFolder);
    game::map::setRandomSource(&nextGlobalRandom);
    game::eco::ModifierCatalogue::setFrameLookup(&hasSpriteFrame);
    game::Objective::setFrameLookup(&hasSpriteFrame);
    game::installUiObjectiveHooks();
    game::scenes::mapscene::VarnholtGameUi::installMapShake();
    game::scenes::installNextScenarioLoader();
    setMainThreadPoster([](std::function<void()> call) { qvutil::runOnMainThread(std::move(call)); });
    game::PlayerProfile::installAsPlayerProfile();
}

void releaseModelServices()
{
    // The watcher ends while the profile store is still installed.
    VarnholtSaveGameSpaceWatcher::releaseInstance();
    game::PlayerProfile::removeAsPlayerProfile();
}

} // namespace varnholt
