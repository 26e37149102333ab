#include "platform/app/ModelHooks.h"

#include "engine/2d/SpriteFrameCache.h"
#include "game/eco/ModifierCatalogue.h"
#include "game/instance/ProfileProperties.h"
#include "game/quests/Objective.h"
#include "game/world/RandomSource.h"
#include "platform/profile/UserProfile.h"
#include "platform/util/Random.h"

#include <cstdint>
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
}

} // namespace varnholt
