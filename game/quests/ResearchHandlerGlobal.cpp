#include "game/quests/ResearchHandlerGlobal.h"

#include "game/instance/ProfileProperties.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace varnholt {

namespace {

constexpr const char* CurrentKey = "research.current";
constexpr const char* TimeoutKey = "research.timeout";

} // namespace

ResearchHandlerGlobal::ResearchHandlerGlobal(game::GameInstance* game,
                                             const game::ResearchCatalogue* catalogue)
    : ResearchHandler(game, catalogue)
{
}

std::string ResearchHandlerGlobal::getResearchKey(const game::Research* research)
{
    std::ostringstream key;
    key << "research." << research->id;
    return key.str();
}

void ResearchHandlerGlobal::restore()
{
    glimmerix::Properties& profile = game::getProfileProperties();
    const std::string id = profile.getString(CurrentKey);
    if (id.empty()) {
        return;
    }
    game::Research* research = findResearch(id);
    // An edited or older profile may name an item that is unknown, done already or out of reach:
    // finishing would refuse it every second and no other research could start.
    if (!research || current || !research->isAvailable(game) || isResearched(research)) {
        profile.remove(CurrentKey);
        profile.remove(TimeoutKey);
        return;
    }
    float timeout = profile.get<float>(TimeoutKey, DefaultTimeout);
    if (!std::isfinite(timeout)) {
        timeout = DefaultTimeout;
    }
    // A huge value would lose the countdown's steps in the float's precision and never reach
    // zero; no running research has more left than its duration (or the default).
    timeout = std::min(timeout, std::max(research->duration, DefaultTimeout));
    current = research;
    remaining = timeout;
    refreshTimerTicket();
}

void ResearchHandlerGlobal::setResearched(game::Research* research)
{
    if (research) {
        game::getProfileProperties().set(getResearchKey(research), true);
    }
}

bool ResearchHandlerGlobal::isResearched(const game::Research* research) const
{
    return research && game::getProfileProperties().get<bool>(getResearchKey(research), false);
}

std::shared_ptr<game::DataChunk> ResearchHandlerGlobal::createChunk()
{
    glimmerix::Properties& profile = game::getProfileProperties();
    if (current) {
        profile.set<std::string>(CurrentKey, current->id);
        profile.set(TimeoutKey, remaining);
    } else {
        profile.remove(CurrentKey);
        profile.remove(TimeoutKey);
    }
    return nullptr;
}

} // namespace varnholt
